// The dialog "PATHTOVORNMS".
#include "main/shell/dialogs/search_path_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/services/search_program_command.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/files/file_selection.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// Keeps one INI entry, the command line of the outside search program, editable as a plain folder.
// Opening cuts the folder out of the stored command; each way out ends in finish(), which builds a
// whole command again from a folder, the fixed executable name and the switch, and then closes
// with the answer. Browsing works through the same entry: the field is refilled by reading the key
// again, not from a returned path.
constexpr const char* kSection = "VORNMS";
constexpr const char* kKey = "VORNMSPATH";
constexpr const char* kExecutable = "VORNMS$.EXE";
constexpr const char* kSwitch = "  /INSTRUMENT";  // two blanks, as the search program's own setup
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Maps each byte to the character of the same code, so no byte of a stored path is lost on the way
// to the field.
QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Exact for characters up to code 255, which covers whatever the overload above makes.
std::string latin1(const QString& text) {
  return text.toLatin1().toStdString();
}

// The dialog owns the button until a button box takes it over; either way it is deleted with the
// dialog.
QPushButton* add_button(QWidget* dialog, const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text), dialog);
  set_control_id(button, id);
  return button;
}

}  // namespace

std::string search_program_folder(const char* ini_file) {
  const std::string command = platform::profile_read_string(ini_file, kSection, kKey, "");
  const std::string executable =
      platform::to_native_separators(brenix::SplitSearchProgramCommand(command).executable);
  return platform::parent_folder(executable);
}

void write_search_program_folder(const char* ini_file, const std::string& folder) {
  // kSwitch brings its own leading blanks and is appended as it stands. Whatever executable name
  // or arguments the key held before are replaced.
  const std::string command = platform::join_path(folder, kExecutable) + kSwitch;
  write_string_setting(ini_file, kSection, kKey, command.c_str());
}

SearchPathDialog::SearchPathDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("PATHTOVORNMS"));
  setWindowTitle(QStringLiteral("Select Path to VORN MS DataBase"));
  // Kept apart from the field, because browse() and typing change the field while Cancel needs the
  // first folder.
  start_folder_ = search_program_folder(engine_context().ini_file);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Path to VORN MS DataBase:"), this), 0, 0, 1, 2);
  folder_edit_ = new QLineEdit(latin1(start_folder_), this);
  set_control_id(folder_edit_, kSearchPathEdit);
  layout->addWidget(folder_edit_, 1, 0);
  QPushButton* browse_button = add_button(this, "&Browse", kSearchPathBrowse);
  layout->addWidget(browse_button, 1, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* start = add_button(this, "&Start VORN MS", kStartSearchProgram);
  QPushButton* ok = add_button(this, "&OK", kOk);
  QPushButton* cancel = add_button(this, "&Cancel", kCancel);
  buttons->addButton(start, QDialogButtonBox::ActionRole);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons, 2, 0, 1, 2);
  connect(browse_button, &QPushButton::clicked, this, [this] { browse(); });
  connect(start, &QPushButton::clicked, this, [this] { finish(kStartSearchProgram); });
  connect(ok, &QPushButton::clicked, this, [this] { finish(kOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { finish(kCancel); });
}

// QDialog calls this for Escape and for closing the window. The base version would end with 0,
// which is not among the dialog's answers, and would leave the key as browsing left it.
void SearchPathDialog::reject() {
  finish(kCancel);
}

void SearchPathDialog::browse() {
  // On 0 the field stays as it is, with any text typed into it.
  if (select_file_dialog(this, " Select Directory with VORN MS DataBase ", kSearchProgramDialog,
                         &engine_context(), nullptr, nullptr) != 0)
    folder_edit_->setText(latin1(search_program_folder(engine_context().ini_file)));
}

void SearchPathDialog::finish(int answer) {
  // Cancel writes too: the key may have changed since the start through browse(), and writing the
  // first folder puts it back.
  const std::string folder = answer == kCancel ? start_folder_ : latin1(folder_edit_->text());
  write_search_program_folder(engine_context().ini_file,
                              platform::to_native_separators(folder));
  done(answer);
}
