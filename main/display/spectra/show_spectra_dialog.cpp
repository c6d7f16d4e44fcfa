// The "Options of showing of spectra" dialog.
#include "main/display/spectra/show_spectra_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/color_dialog.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/data_window.h"
#include "main/shell/services/help.h"

// Shows the display options of one data set and, after OK, rebuilds what depends on them.
// run_show_spectra_dialog checks the view and runs the dialog modally; the constructor fills the
// check boxes from the display state and accept stores them there. The constructor uses the
// display state unchecked, so a caller must make sure it exists.
ShowSpectraDialog::ShowSpectraDialog(PlotView* view, QWidget* owner) : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("SHOWSPECTRA"));
  setWindowTitle(QStringLiteral("Options of showing of spectra"));
  DisplayState& d = *view_->display;
  // Cleared before the check box below reads it. That box is disabled in a hidden group, so accept
  // stores 0 again, and Cancel leaves the switch cleared too.
  d.tic_chart = 0;
  auto* layout = new QVBoxLayout(this);
  coloured_ = new QCheckBox(QStringLiteral("Color Selected Peaks"), this);
  set_control_id(coloured_, kColouredPeaksCheck);
  coloured_->setChecked(d.coloured_selection != 0);
  layout->addWidget(coloured_);
  auto* row = new QHBoxLayout;
  QPushButton* font = add_control_button(this, "&Font ...", kShowSpectraFontButton);
  QPushButton* colors = add_control_button(this, "Co&lors...", kShowSpectraColorsButton);
  row->addWidget(font);
  row->addWidget(colors);
  layout->addLayout(row);
  auto* group = new QGroupBox(QStringLiteral("TIC Spectrum Chart"), this);
  set_control_id(group, kTicSpectrumChartGroup);
  auto* group_layout = new QVBoxLayout(group);
  tic_chart_ = new QCheckBox(QStringLiteral("Show TIC Spectrum Chart"), group);
  set_control_id(tic_chart_, kTicSpectrumChartCheck);
  tic_chart_->setChecked(d.tic_chart != 0);
  tic_chart_->setEnabled(false);
  group_layout->addWidget(tic_chart_);
  layout->addWidget(group);
  group->hide();
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = add_control_button(this, "&OK", 1);
  QPushButton* cancel = add_control_button(this, "&Cancel", 2);
  QPushButton* help = add_control_button(this, "&Help", kShowSpectraHelpButton);
  ok->setDefault(true);
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kShowSpectraHelpContext); });
  // The font and colour dialogs open right at the click; accept has no part in what they do.
  connect(font, &QPushButton::clicked, this, [this] { choose_pane_font(this, view_); });
  connect(colors, &QPushButton::clicked, this, [this] { choose_colors(this, view_); });
}

void ShowSpectraDialog::accept() {
  DisplayState& d = *view_->display;
  d.coloured_selection = coloured_->isChecked() ? 1 : 0;
  d.tic_chart = tic_chart_->isChecked() ? 1 : 0;
  QDialog::accept();
  // The refresh hook may be unset, hence the test. It runs after the display state has its new
  // values, and before exec returns to run_show_spectra_dialog.
  if (data_set_menu_refresh()) data_set_menu_refresh()(*view_);
}

bool run_show_spectra_dialog(QWidget* panel, PlotView* view) {
  if (view == nullptr || view->display == nullptr) return false;
  ShowSpectraDialog dialog(view, panel);
  // Anything but OK ends here, with no refresh and the panel left as it is.
  if (dialog.exec() != QDialog::Accepted) return false;
  auto* window = static_cast<DataWindow*>(view->data_window);
  refresh_view_data(view);
  if (window != nullptr && window->panes() != nullptr) window->panes()->update();
  // Reset before the panel is made anew, so create_info_panel already meets the state 0.
  view->display->results_state = 0;
  create_info_panel(window, view);
  // The panel is taken from the display state again because create_info_panel has just replaced
  // it; `panel` is the old one. Either the panel or its control may be absent.
  if (auto* made = static_cast<QWidget*>(view->display->panel_window))
    if (QWidget* target = find_control(made, kCommandTarget))
      target->setEnabled(view->display->tic_chart != 0);
  return true;
}
