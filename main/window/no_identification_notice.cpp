// The notice of an analysis without a readable result: one red line on grey and OK.
#include "main/window/no_identification_notice.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/shell/services/window_utilities.h"

namespace {

// Builds a modal dialog on the stack, which owns its layout, warning line and button, and blocks
// in exec() until it is closed; how it was closed is not passed on.
constexpr int kNoticeOk = 1;  // "OK"

}  // namespace

void run_no_identification_notice(QWidget* owner) {
  QDialog notice(owner);
  notice.setObjectName(QStringLiteral("NOIDENTTIF"));
  notice.setWindowTitle(QStringLiteral("Dialog"));
  auto* layout = new QVBoxLayout(&notice);
  QLabel* line = add_warning_line(&notice);
  line->setText(QString::fromLatin1(kNoIdentificationText));
  layout->addWidget(line);
  auto* ok = new QPushButton(QStringLiteral("OK"), &notice);
  set_control_id(ok, kNoticeOk);
  ok->setDefault(true);
  layout->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &notice, &QDialog::accept);
  // The size is settled before centring, so that the position is worked out from the final width
  // and height.
  notice.adjustSize();
  center_dialog(&notice);
  ok->setFocus();
  notice.exec();
}
