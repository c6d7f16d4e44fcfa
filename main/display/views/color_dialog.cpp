// The colour dialog CONFIRMCOLOR.
#include "main/display/views/color_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/shell/services/help.h"
#include "platform/user_interface.h"

namespace {

// Lets the user pick a colour scheme and edit its colours, then applies the scheme to a view.
// choose_colors loads the shared table, runs the dialog and applies the scheme if the dialog was
// accepted. Choosing a scheme or an element fills the three number fields from the table, and
// typing in a field writes straight back to it. The table from color_schemes() is thus the one
// state that the dialog, the views and the ini file share.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kComponentDigits = 3;

const char* ini_of(const PlotView* view) {
  return view != nullptr && view->context != nullptr ? view->context->ini_file : nullptr;
}

QPushButton* add_button(QHBoxLayout* row, const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text));
  set_control_id(button, id);
  // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus; with
  // this off, OK stays the default.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

}  // namespace

// Sets the colours first, then creates the pens, and repaints last so that the window is drawn
// with the new ones. A null view is ignored, and the repaint needs both a registered hook and a
// data window.
void apply_scheme_to_view(PlotView* view) {
  if (view == nullptr) return;
  apply_color_scheme(0, view);
  create_view_pens(0, 1, view, view->pens);
  if (display_program().repaint != nullptr && view->data_window != nullptr)
    display_program().repaint(view->data_window);
}

ColorDialog::ColorDialog(PlotView* view, QWidget* owner) : QDialog(owner), view_(view) {
  setWindowTitle(QStringLiteral("Color"));
  setObjectName(QStringLiteral("CONFIRMCOLOR"));
  auto* grid = new QGridLayout;
  schemes_ = new QComboBox;
  set_control_id(schemes_, kSchemeCombo);
  // Items are added in index order, so a combo index serves directly as the scheme or element
  // index into the table.
  for (int s = 0; s < kColorSchemes; ++s)
    schemes_->addItem(QString::fromLatin1(builtin_scheme_name(s)));
  elements_ = new QComboBox;
  set_control_id(elements_, kElementCombo);
  for (int e = 0; e < kSchemeElements; ++e)
    elements_->addItem(QString::fromLatin1(scheme_element_name(e)));
  grid->addWidget(new QLabel(QStringLiteral("Color Schema:")), 0, 0);
  grid->addWidget(schemes_, 0, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("Screen Elements:")), 1, 0);
  grid->addWidget(elements_, 1, 1, 1, 5);
  const char* labels[3] = {"&Red:", "&Green:", "Bl&ue:"};
  const int ids[3] = {kRedEdit, kGreenEdit, kBlueEdit};
  for (int c = 0; c < 3; ++c) {
    auto* label = new QLabel(QString::fromLatin1(labels[c]));
    components_[c] = new QLineEdit;
    components_[c]->setMaxLength(kComponentDigits);
    // Three digits up to 999 can be typed; take_component brings larger values into 0-255.
    components_[c]->setValidator(new QIntValidator(0, 999, components_[c]));
    set_control_id(components_[c], ids[c]);
    // The buddy is what makes the label's Alt shortcut move the focus to its field.
    label->setBuddy(components_[c]);
    grid->addWidget(label, 2, 2 * c);
    grid->addWidget(components_[c], 2, 2 * c + 1);
    connect(components_[c], &QLineEdit::textChanged, this,
            [this, c](const QString& text) { take_component(c, text); });
  }
  auto* row = new QHBoxLayout;
  QPushButton* ok = add_button(row, "OK", kOkButton);
  ok->setDefault(true);
  QPushButton* cancel = add_button(row, "Cancel", kCancelButton);
  QPushButton* apply = add_button(row, "&Apply", kApplyButton);
  QPushButton* help = add_button(row, "&Help", kColorHelpButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(row);

  connect(ok, &QPushButton::clicked, this, &ColorDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, &ColorDialog::apply_selected);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kColorHelpTopic); });
  connect(schemes_, &QComboBox::currentIndexChanged, this, [this] { show_selected_color(); });
  connect(elements_, &QComboBox::currentIndexChanged, this, [this] { show_selected_color(); });

  elements_->setCurrentIndex(0);
  schemes_->setCurrentIndex(current_scheme());
  // Called explicitly because setCurrentIndex emits no signal when the index does not change,
  // which would leave the fields empty.
  show_selected_color();
  if (owner != nullptr) {
    // The size must be settled before the move, which centres the dialog by its own rect.
    adjustSize();
    move(owner->geometry().center() - rect().center());
  }
}

// A combo box with no selection reports -1, which becomes scheme 0 here.
int ColorDialog::selected_scheme() const {
  return std::clamp(schemes_->currentIndex(), 0, kColorSchemes - 1);
}

void ColorDialog::show_selected_color() {
  const int scheme = schemes_->currentIndex();
  const int element = elements_->currentIndex();
  if (scheme < 0 || element < 0) return;
  const ColorValue color = color_schemes().schemes[scheme].colors[element];
  const int values[3] = {red_of(color), green_of(color), blue_of(color)};
  // setText emits textChanged at once, which calls take_component; the flag makes it return, so
  // only edits by the user write to the table.
  showing_ = true;
  for (int c = 0; c < 3; ++c) components_[c]->setText(QString::number(values[c]));
  showing_ = false;
}

void ColorDialog::take_component(int component, const QString& text) {
  const int scheme = schemes_->currentIndex();
  const int element = elements_->currentIndex();
  if (showing_ || scheme < 0 || element < 0) return;
  // An empty field counts as 0, and larger numbers wrap: 300 is stored as 300 - 256 = 44, while
  // the field still shows 300.
  const int value = text.left(kComponentDigits).toInt() % 256;
  ColorValue& color = color_schemes().schemes[scheme].colors[element];
  // The colour is one packed value, so it is split, one part replaced and the whole packed again.
  int rgb[3] = {red_of(color), green_of(color), blue_of(color)};
  rgb[component] = value;
  color = color_value(rgb[0], rgb[1], rgb[2]);
}

// Shows the scheme in the view while the dialog stays open; nothing is saved here.
void ColorDialog::apply_selected() {
  color_schemes().current = selected_scheme();
  apply_scheme_to_view(view_);
}

void ColorDialog::confirm() {
  color_schemes().current = selected_scheme();
  int answer = platform::user_interface().ask(
      this, "Save color setting", "All changes will be saved now", platform::MessageButtons::YesNo,
      platform::MessageIcon::Question, platform::kAnswerNo, {});
  // Only Yes saves the table. Any other answer still accepts the dialog, so choose_colors applies
  // the scheme either way.
  if (answer == platform::kAnswerYes) load_or_save_color_schemes(1, ini_of(view_));
  accept();
}

int choose_colors(QWidget* owner, PlotView* view) {
  // Loading comes before the dialog is built, since its constructor reads the current scheme and
  // colours.
  load_or_save_color_schemes(0, ini_of(view));
  ColorDialog dialog(view, owner);
  const int result = dialog.exec();
  if (result == QDialog::Accepted) apply_scheme_to_view(view);
  return result;
}
