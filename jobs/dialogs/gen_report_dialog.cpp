// The Generate Report dialog over the report request.
#include "jobs/dialogs/gen_report_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/fields_option_dialog.h"
#include "jobs/dialogs/file_names.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/window_placement.h"
#include "platform/c_locale.h"
#include "platform/common_dialogs.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Edits a report request owned by the caller and generates the report from it. The constructor
// builds the controls and fills them from the request. After that the check boxes and the hit
// count write back on each change, while the paths are read by TakeFields. Choosing a file and
// generating both start with TakeFields, so an invalid hit count stops either one. The dialog
// closes as accepted only when the report was not refused by a write failure.
constexpr int kPathLength = 256;  // what the two path fields take
constexpr unsigned kMinHits = 1;
constexpr unsigned kMaxHits = 32000;
constexpr int kTitleLength = 259;  // a longer file title proposes no name
constexpr const char* kReportFilters = "Report Files (*.txt);;All Files (*.*)";

void warn(QWidget* owner, const std::string& text) {
  platform::user_interface().show_message(owner, job_application().title(), text,
                                          platform::MessageIcon::Warning);
}

}  // namespace

// Keeps a reference to the request, not a copy, so the request must outlive the dialog.
CGenReport::CGenReport(brenix::ReportRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request) {
  setObjectName("CGenReport");
  apply_template(*this, "Generate Report", 250, 118);
  add_static_text(*this, -1, "GC/MS result:", QRect(7, 7, 60, 8));
  m_edResultFile = add_edit(*this, kResultFileEdit, QRect(7, 17, 236, 12), true);
  m_edResultFile->setMaxLength(kPathLength);
  QLabel* report_label = add_static_text(*this, -1, "Report &file:", QRect(7, 34, 60, 8));
  m_edReportFile = add_edit(*this, kReportFileEdit, QRect(7, 44, 212, 12));
  report_label->setBuddy(m_edReportFile);
  m_edReportFile->setMaxLength(kPathLength);
  auto* choose = add_push_button(*this, kChooseReportFileButton, " ... ", QRect(222, 44, 21, 12));
  m_btnAppend = add_check_box(*this, kAppendReportBox, "&Append to report file", 7, 62, 120);
  m_btnAllHits = add_check_box(*this, kReportAllHitsBox, "&Report all hits", 7, 76, 100);
  add_static_text(*this, kFirstHitsLabel, "Include only first", QRect(17, 92, 60, 8));
  m_edHits = add_edit(*this, kFirstHitsEdit, QRect(80, 90, 30, 12));
  add_static_text(*this, kHitsLabel, "hits", QRect(114, 92, 20, 8));
  auto* generate = add_push_button(*this, 1, "&Generate", QRect(193, 62, 50, 14), true);
  auto* cancel = add_push_button(*this, 2, "&Cancel", QRect(193, 80, 50, 14));
  auto* help = add_push_button(*this, kReportHelpButton, "&Help", QRect(193, 98, 50, 14));
  auto* options =
      add_push_button(*this, kReportOptionsButton, "&Report Options", QRect(130, 98, 60, 14));
  options->hide();
  options->setEnabled(false);

  // The fields are filled before the signals are connected, so that setting the hit count does not
  // run the textChanged handler and write into the request.
  m_edResultFile->setText(job_text(m_request.m_strResultFile));
  m_edReportFile->setText(job_text(m_request.m_strReportFile));
  m_btnAppend->setChecked(m_request.m_bAppend != 0);
  m_btnAllHits->setChecked(m_request.m_bReportAllHits != 0);
  m_edHits->setText(QString::number(m_request.m_nHits));
  // Needs the check box state set just above and the three hit controls created earlier.
  EnableHitControls();

  connect(generate, &QPushButton::clicked, this, &CGenReport::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &CGenReport::ShowHelp);
  connect(choose, &QPushButton::clicked, this, &CGenReport::ChooseReportFile);
  connect(options, &QPushButton::clicked, this, [] { choose_report_columns(); });
  // The clicked signal comes from the user, not from setChecked, so filling the box never runs
  // this handler. The request is updated at once, and Cancel does not take the change back.
  connect(m_btnAllHits, &QCheckBox::clicked, this, [this](bool checked) {
    m_request.m_bReportAllHits = checked ? 1 : 0;
    EnableHitControls();
  });
  connect(m_btnAppend, &QCheckBox::clicked, this,
          [this](bool checked) { m_request.m_bAppend = checked ? 1 : 0; });
  // The request follows the typing without a range check: text that gives no integer stores 0.
  // TakeFields checks the range before the count is used for a report.
  connect(m_edHits, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_request.m_nHits =
        static_cast<unsigned>(platform::profile_int_of_text(latin1(text)).value_or(0));
  });
}

// The hit count and its two labels are usable only while "Report all hits" is off. The looked-up
// controls are used without a null check, so all three ids must exist in the dialog before this
// runs.
void CGenReport::EnableHitControls() {
  const bool first_hits = !m_btnAllHits->isChecked();
  for (int id : {kFirstHitsEdit, kFirstHitsLabel, kHitsLabel})
    find_control(this, id)->setEnabled(first_hits);
}

// Checks the hit count before copying any field, so a refusal leaves the paths in the request as
// they were. The check also applies while all hits are reported and the count is disabled.
bool CGenReport::TakeFields() {
  const std::optional<int> hits = platform::profile_int_of_text(latin1(m_edHits->text()));
  // The bounds are unsigned for the "%u" message and are cast to int here so that the comparison
  // is signed. 1 and 32000 themselves pass; 0 and 32001 are refused.
  if (!hits || *hits < static_cast<int>(kMinHits) || *hits > static_cast<int>(kMaxHits)) {
    warn(this,
         platform::format_c("Please enter an integer between %u and %u.", kMinHits, kMaxHits));
    m_edHits->setFocus();
    return false;
  }
  m_request.m_nHits = static_cast<unsigned>(*hits);
  m_request.m_strReportFile = latin1(m_edReportFile->text());
  m_request.m_strResultFile = latin1(m_edResultFile->text());
  m_request.m_bAppend = m_btnAppend->isChecked() ? 1 : 0;
  m_request.m_bReportAllHits = m_btnAllHits->isChecked() ? 1 : 0;
  return true;
}

// Takes the fields first because the proposed name comes from the request's report path, which may
// be older than the text in the edit field.
void CGenReport::ChooseReportFile() {
  if (!TakeFields()) return;
  std::string title = file_title(m_request.m_strReportFile);
  // A title of 259 characters is still proposed; one of 260 is cleared and the file dialog opens
  // without a name.
  if (static_cast<int>(title.size()) > kTitleLength) title.clear();
  const std::optional<std::string> chosen =
      platform::common_dialogs().open_file(this, {"", kReportFilters, title, ""});
  // Cancelling the file dialog keeps the report path, though the other fields have already been
  // taken into the request.
  if (!chosen) return;
  m_request.m_strReportFile = with_default_extension(*chosen, "txt");
  m_edReportFile->setText(job_text(m_request.m_strReportFile));
}

// Does nothing, without a message, unless the request has both an owner window and a help file.
void CGenReport::ShowHelp() {
  if (m_request.m_hOwner == nullptr || m_request.m_strHelpFile.empty()) return;
  platform::common_dialogs().show_help(nullptr, m_request.m_strHelpFile,
                                       brenix::kReportHelpContext);
}

// Runs on the Generate button. Returning without QDialog::accept keeps the dialog open, either for
// a corrected hit count or for another report file.
void CGenReport::accept() {
  if (!TakeFields()) return;
  if (m_request.Generate() == brenix::ReportOutcome::WriteFailed) {
    // The lines written so far stay; the user may choose another file and try again.
    platform::user_interface().show_message(
        this, job_application().title(),
        "A file error occurred while writing the report file\r\n" + m_request.m_strReportFile,
        platform::MessageIcon::Error);
    return;
  }
  QDialog::accept();
}

// The request may have changed even when this returns false, since some controls write to it as
// they are edited.
bool generate_report(brenix::ReportRequest& request) {
  CGenReport dialog(request);
  center_dialog(&dialog);
  return dialog.exec() == QDialog::Accepted;
}
