// The "Show Window" dialog and the hidden panes of the INI.
#include "main/display/windows/show_window_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "jobs/dialogs/control_ids.h"
#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"

namespace {

// Lets the user choose which of a data set's four panes are shown, through switches in the display
// state where 1 hides a pane and 0 shows it. The dialog fills its boxes from requested_panes and
// accept() writes them back inverted, while take_hidden_panes() sets the same switches straight
// from the INI. Names, control ids, boxes and switches share the index 0 to 3, so their order must
// stay the same everywhere.
constexpr const char* kPaneNames[4] = {"&Ion chromatogram", "&Component profile", "&Scan",
                                       "&Library"};

}  // namespace

ShowWindowDialog::ShowWindowDialog(PlotView* view, QWidget* owner) : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("SHOWSPSET"));
  setWindowTitle(QStringLiteral("Show Window"));
  DisplayState& d = *view_->display;
  int keep_no_gcms = 0;
  if (view_->context != nullptr) {
    read_int_setting(view_->context->ini_file, kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
    // Writing the value back leaves the key standing in the INI file whatever was there before.
    write_int_setting(view_->context->ini_file, kMainSection, "KEEPNOGCMS", keep_no_gcms);
  }
  if (keep_no_gcms > 0) {
    // The requested switch unticks the box and the default switch greys it, so OK stores 1 for
    // this pane again. Both are set before the loop reads them, and Cancel does not undo them.
    d.requested_panes[0] = 1;
    d.default_panes[0] = 1;
  }
  auto* layout = new QVBoxLayout(this);
  for (int k = 0; k < 4; ++k) {
    boxes_[k] = new QCheckBox(QString::fromLatin1(kPaneNames[k]), this);
    set_control_id(boxes_[k], kShowPaneChecks[k]);
    boxes_[k]->setChecked(d.requested_panes[k] == 0);
    boxes_[k]->setEnabled(d.default_panes[k] == 0);
    layout->addWidget(boxes_[k]);
  }
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  set_control_id(ok, 1);
  set_control_id(cancel, 2);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShowWindowDialog::accept() {
  for (int k = 0; k < 4; ++k) view_->display->requested_panes[k] = boxes_[k]->isChecked() ? 0 : 1;
  QDialog::accept();
}

void take_hidden_panes(PlotView& view) {
  int hidden[4] = {};
  read_int_list_setting(view.context->ini_file, kMainSection, "HIDDEN_WINDOWS", hidden, 4,
                        "0 0 0 0");
  // A value other than 1 shows the pane: "0 2 0 1" hides the library pane alone.
  for (int n = 0; n < 4; ++n) view.display->requested_panes[n] = hidden[n] == 1 ? 1 : 0;
}
