// The "Display Threshold" dialog.
#include "main/display/panels/display_threshold_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/views/view_records.h"
#include "main/display/views/view_set_table.h"
#include "main/shell/services/edit_filters.h"
#include "platform/c_locale.h"

namespace {

// Lets the user set the signal share below which components are left out of the display. While the
// text is edited, threshold_of turns it into a number and the count line is rewritten, with the
// view left alone. Only OK stores the threshold, marks the components below it and chooses the
// component number again. Both paths read the text through threshold_of, so OK applies the
// threshold the count was made for.
constexpr int kReadCharacters = 6;

int last_component(const PlotView& view) {
  // Comes out below 0 when the view holds no components, so the loops that run up to it do
  // nothing.
  return std::min(view.highest_component, static_cast<int>(view.components.size()) - 1);
}

double ra_of(const PlotView& view, int c) {
  // An empty slot counts as 0, so it passes a threshold of 0 and falls below any higher one.
  return view.components[c] != nullptr ? view.components[c]->ra_value : 0;
}

double time_of(const PlotView& view, int c) {
  return c < static_cast<int>(view.component_times.size()) ? view.component_times[c] : 0;
}

}  // namespace

double threshold_of(const char* text, const PlotView& view) {
  // Only the first six characters count: "12.3456" is read as 12.345.
  const std::string read(text, std::min<std::size_t>(std::strlen(text), kReadCharacters));
  double t = platform::atof_c(read.c_str());
  if (t <= 0) t = 0;
  // With a largest value of 35.2 an entry of 80 becomes 35.2. A largest value of 0 or less sets no
  // upper limit.
  if (view.largest_ra > 0 && view.largest_ra < t) t = view.largest_ra;
  return t;
}

std::string threshold_count_text(double threshold, const PlotView& view) {
  int spectra = 0;
  int times = 0;
  bool counted = false;
  double last_time = 0;
  for (int c = 0; c <= last_component(view); ++c) {
    if (ra_of(view, c) < threshold) continue;
    ++spectra;
    // Neighbouring spectra with the same time make one component: times 5.1, 5.1 and 5.4 are three
    // spectra of two components. `counted` makes sure the first one is counted even when its time
    // is 0, the starting value of last_time.
    if (!counted || time_of(view, c) != last_time) ++times;
    counted = true;
    last_time = time_of(view, c);
  }
  return platform::format_c(
      "There %s %d %s of %d component%s between %.3f%% and %.3f%% of total signal",
      spectra == 1 ? "is" : "are", spectra, spectra == 1 ? "spectrum" : "spectra", times,
      times == 1 ? "" : "s", threshold, view.largest_ra);
}

DisplayThresholdDialog::DisplayThresholdDialog(PlotView* view, QWidget* owner)
    : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("ENTERLIMITS"));
  setWindowTitle(QStringLiteral("Display Threshold"));
  auto* layout = new QGridLayout(this);
  auto* purpose = new QLabel(
      QStringLiteral("Only components with signal strengths above this value will be shown"), this);
  set_control_id(purpose, kThresholdPurposeText);
  layout->addWidget(purpose, 0, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Percent of total signal:"), this), 1, 0);
  edit_ = new QLineEdit(this);
  set_control_id(edit_, kThresholdEdit);
  install_decimal_filter(edit_);
  layout->addWidget(edit_, 1, 1);
  count_ = new QLabel(this);
  set_control_id(count_, kThresholdCountText);
  layout->addWidget(count_, 2, 0, 1, 2);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const double t = threshold_of(text.toLatin1().constData(), *view_);
    count_->setText(QString::fromLatin1(threshold_count_text(t, *view_)));
  });
  // The text is set after the connection is made, so its change signal also fills the count line
  // for the first time.
  edit_->setText(
      QString::fromLatin1(platform::format_c("%.3f", display_program().display_threshold).c_str()));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = add_control_button(this, "OK", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  // The help button has no page to show.
  QPushButton* help = add_control_button(this, "&Help", kThresholdHelpButton);
  help->setEnabled(false);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(help, QDialogButtonBox::HelpRole);
  layout->addWidget(buttons, 3, 0, 1, 2);
  // The call is virtual, so naming QDialog::accept still runs this class's own accept.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DisplayThresholdDialog::accept() {
  const double t = threshold_of(edit_->text().toLatin1().constData(), *view_);
  display_program().display_threshold = t;
  // The loop below only ever sets entries to -1, so the list must be reset first, or a lower
  // threshold could not bring back components left out earlier.
  show_all_components(*view_);
  for (int c = 0; c <= last_component(*view_); ++c)
    if (ra_of(*view_, c) < t && c < static_cast<int>(view_->display_entries.size()))
      view_->display_entries[c] = -1;
  // Chosen after the marking, since an earlier choice could be a component that has just been left
  // out.
  view_->component_number = first_shown_component(*view_);
  QDialog::accept();
}
