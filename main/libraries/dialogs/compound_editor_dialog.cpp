// The dialog "EDITCMPND".
#include "main/libraries/dialogs/compound_editor_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/dialogs/new_cas_dialog.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_page.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Edits one compound's record from the CID file that belongs to a library, and saves it into both
// files. The constructor builds the controls and ends with open_compound, which checks the files,
// reads the record into record_ and shows it. While the dialog runs, the index and window of a
// column go into record_ as they are typed; the other fields are collected by take_fields on Save.
// accept then rewrites the library first and the CID file second, both from record_ and the
// unchanged request_. run_compound_editor executes the dialog only when the compound could be
// loaded.
constexpr const char* kCaption = "Compound Editor";
// Message numbers for show_error_message, for failures in loading, in looking up a new ID and in
// saving. A forbidden tag in Notes is told with its own text instead.
constexpr int kBadParameters = 128;
constexpr int kNotMsl = 129;
constexpr int kCannotEdit = 130;
constexpr int kCannotRead = 131;
constexpr int kLibraryNotChanged = 132;
constexpr int kCidNotWritten = 133;
constexpr int kCidInconsistent = 134;
// Longest text, in bytes, that trimmed keeps of a field unless the caller gives another limit.
constexpr std::size_t kFieldLimit = 259;
// Limit on the lines of the names box that are looked at; blank lines count towards it although
// they give no name.
constexpr int kNameLines = 260;
constexpr const char* kNotesPrefix = "|T";
// The row in the column list is used directly as the index into the record's retention_indices and
// retention_windows, so the order here must stay that of the record's slots.
constexpr const char* kColumnNames[kCidColumnSlots] = {"Nonpolar", "Polar",  "DB-1",     "SE-54",
                                                       "DB-35",    "OV-17",  "Rtx-1301", "OV-1701",
                                                       "Carbowax", "USER-1", "USER-2"};
constexpr int kDecimalEdits[] = {kEditorIndex, kEditorWindow, kEditorTime, kEditorConcentration,
                                 kEditorResponse};

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Trims before cutting, so what trim_line removes does not count towards the limit. The record
// holds Latin-1 text, so characters outside that set do not survive the conversion.
std::string trimmed(const QString& text, std::size_t limit = kFieldLimit) {
  std::string value = text.toLatin1().toStdString();
  trim_line(value);
  return value.substr(0, limit);
}

// An edit with its label, which names it for the label's mnemonic.
QLineEdit* labelled_edit(QWidget* dialog, const char* label, QRect label_at, int id, QRect at) {
  QLabel* shown = add_label(dialog, label, label_at);
  QLineEdit* made = add_edit(dialog, id, at);
  shown->setBuddy(made);
  return made;
}

// Callers use the result without a null check, so pass only ids of line edits the constructor has
// already added.
QLineEdit* edit(QWidget* dialog, int id) {
  return find_control_as<QLineEdit>(dialog, id);
}

// Takes its argument by value because format_cas_number changes the text in place; the caller's
// string stays as it was.
std::string cas(std::string text) {
  format_cas_number(text);
  return text;
}

// The further fields as Notes shows them: trimmed, without a leading "|T" and its blanks.
std::string notes_of(std::string further) {
  trim_line(further);
  // The tag must go before the text is shown: take_fields refuses Notes that contain "|T", so a
  // record displayed with its own tag could not be saved again. The comparison ignores case, so
  // "|t" is removed too.
  if (further.size() >= 2 &&
      platform::iequals(std::string_view(further).substr(0, 2), kNotesPrefix)) {
    further.erase(0, 2);
    trim_line(further);
  }
  return further;
}

}  // namespace

// Searches key by key, not from left to right, and matches case. For "a|Sb|C" the result is "|C"
// with position 4, although "|S" stands earlier at 1, because "|C" comes first in the list. The
// position is written only when a key is found and may be null.
std::string forbidden_notes_key(const std::string& notes, std::size_t* position) {
  std::vector<std::string> keys = {"|C", "|F", "|S", "|T", "|RSN", "|RC", "|RF", "|RI", "|RW"};
  // Adds the numbered tags "|R0I", "|R0W" up to "|R9I", "|R9W": 20 keys after the 9 fixed ones.
  for (int n = 0; n <= 9; ++n) {
    keys.push_back(platform::format_c("|R%dI", n));
    keys.push_back(platform::format_c("|R%dW", n));
  }
  for (const std::string& key : keys) {
    const std::size_t at = notes.find(key);
    if (at == std::string::npos) continue;
    if (position != nullptr) *position = at;
    return key;
  }
  return {};
}

CompoundEditorDialog::CompoundEditorDialog(QWidget* owner, const CompoundEditorRequest& request)
    : QDialog(owner), request_(request) {
  setObjectName(QStringLiteral("EDITCMPND"));
  setWindowTitle(QStringLiteral("Compound Information Editor"));
  resize(470, 330);
  // Read-only, since the ID changes only through New, which also looks whether the CID file
  // already has a record for the chosen ID.
  labelled_edit(this, "C&hemical ID:", {10, 12, 100, 20}, kEditorChemicalId, {110, 10, 140, 22})
      ->setReadOnly(true);
  add_button(this, kEditorNewId, "&New...", {256, 10, 60, 22});
  labelled_edit(this, "&Formula:", {10, 42, 100, 20}, kEditorFormula, {110, 40, 140, 22});
  labelled_edit(this, "&Chemical class:", {10, 72, 100, 20}, kEditorClass, {110, 70, 140, 22});
  install_digits_filter(labelled_edit(this, "Re&f. Ion", {10, 102, 100, 20}, kEditorReferenceIon,
                                      {110, 100, 60, 22}));
  add_label(this, "Retention:", {10, 132, 90, 20});
  QLabel* column_label = add_label(this, "C&olumn:", {260, 42, 60, 20});
  // The column list is hidden and disabled, label included, yet it still supplies the slot number
  // for show_column and take_retention, so it must exist and be filled.
  column_label->hide();
  columns_ = add_list(this, kEditorColumns, {320, 40, 140, 60});
  column_label->setBuddy(columns_);
  columns_->hide();
  columns_->setEnabled(false);
  labelled_edit(this, "&Index:", {110, 132, 45, 20}, kEditorIndex, {155, 130, 60, 22});
  labelled_edit(this, "&Window:", {225, 132, 55, 20}, kEditorWindow, {280, 130, 60, 22});
  labelled_edit(this, "&Time  (RT):", {10, 162, 100, 20}, kEditorTime, {110, 160, 60, 22});
  labelled_edit(this, "&Ref. conc:", {176, 162, 70, 20}, kEditorConcentration, {246, 160, 60, 22});
  labelled_edit(this, "R&esp. factor:", {312, 162, 90, 20}, kEditorResponse, {400, 160, 60, 22});
  labelled_edit(this, "No&tes:", {10, 192, 100, 20}, kEditorNotes, {110, 190, 350, 22});
  QLabel* names_label = add_label(this, "N&ames and synonyms:", {10, 220, 160, 20});
  names_ = new QPlainTextEdit(this);
  names_label->setBuddy(names_);
  set_control_id(names_, kEditorNames);
  names_->setGeometry(10, 240, 360, 80);
  QPushButton* save = add_button(this, kEditorSave, "&Save", {380, 240, 80, 24});
  QPushButton* cancel = add_button(this, kEditorCancel, "Cancel", {380, 268, 80, 24});
  QPushButton* help = add_button(this, kEditorHelp, "&Help", {380, 296, 80, 24});
  save->setDefault(true);
  for (int id : kDecimalEdits) install_decimal_filter(edit(this, id));
  // accept is virtual, so this connection to the base class's member runs the override below,
  // which does the saving.
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kCompoundEditorHelp); });
  connect(find_control_as<QPushButton>(this, kEditorNewId), &QPushButton::clicked, this,
          [this] { new_id(); });
  connect(columns_, &QListWidget::currentRowChanged, this, [this] { show_column(); });
  // textEdited reports the user's typing but not setText, so show_column can fill these edits
  // without its values being written back into the record.
  for (int id : {kEditorIndex, kEditorWindow})
    connect(edit(this, id), &QLineEdit::textEdited, this, [this, id] { take_retention(id); });
  center_dialog(this);
  // Comes last because loading fills the edits and the column list created above, and its error
  // messages use this dialog as their owner.
  started_ = open_compound();
}

// Returns false after showing one message at the first check that fails; true means record_ is
// loaded and shown. cid_path_ is set on the way.
bool CompoundEditorDialog::open_compound() {
  for (const char* name : kColumnNames) columns_->addItem(QString::fromLatin1(name));
  columns_->setCurrentRow(0);
  if (request_.library_path.empty()) {
    show_error_message(this, kCaption, kBadParameters);
    return false;
  }
  if (!cid_path_for_library(request_.library_path, cid_path_)) {
    show_error_message(this, kCaption, kNotMsl);
    return false;
  }
  // A file qualifies only if it exists as a regular file, is marked writable and can really be
  // opened.
  const auto writable = [](const std::string& path) {
    const std::optional<platform::FileStatus> status = platform::file_status(path);
    return status && status->is_regular && status->writable &&
           platform::can_open_regular_file(path);
  };
  // The stream is opened just for reading, but both files must be writable already here, so that
  // nobody edits a record that could not be saved. A file that fails the check leaves cid null and
  // ends in the same message as a failed open.
  std::unique_ptr<std::fstream> cid;
  if (writable(request_.library_path) && writable(cid_path_))
    cid = open_cid_for_library(request_.library_path, "r");
  if (cid == nullptr || !*cid) {
    show_error_message(this, kCaption, kCannotEdit);
    return false;
  }
  // Zero means the record was found and read.
  if (read_cid_record_by_id(*cid, request_.chemical_id, record_) != 0) {
    show_error_message(this, kCaption, kCidInconsistent);
    return false;
  }
  record_.id = cas(record_.id);
  show_record();
  return true;
}

void CompoundEditorDialog::show_record() {
  edit(this, kEditorChemicalId)->setText(latin1(record_.id));
  edit(this, kEditorFormula)->setText(latin1(record_.formula));
  edit(this, kEditorClass)->setText(latin1(record_.schedule));
  edit(this, kEditorReferenceIon)->setText(latin1(record_.reference_ion));
  edit(this, kEditorConcentration)->setText(latin1(record_.concentration));
  edit(this, kEditorConcentration)->setEnabled(false);
  edit(this, kEditorResponse)->setText(latin1(record_.response_factor));
  edit(this, kEditorResponse)->setEnabled(true);
  edit(this, kEditorTime)->setText(latin1(record_.retention_time));
  edit(this, kEditorNotes)->setText(latin1(notes_of(record_.further)));
  // One name per line; take_fields splits the text at the line ends again.
  std::string names;
  for (const std::string& name : record_.names) names += name + "\r\n";
  names_->setPlainText(latin1(names));
  columns_->setCurrentRow(0);
  // Called directly because setCurrentRow sends no signal when row 0 is current already, and the
  // edits would then keep the values of the previous record.
  show_column();
}

void CompoundEditorDialog::show_column() {
  // With no current row the list reports -1, which is taken as slot 0.
  const int slot = std::max(columns_->currentRow(), 0);
  edit(this, kEditorIndex)
      ->setText(latin1(record_.retention_indices[static_cast<std::size_t>(slot)]));
  edit(this, kEditorWindow)
      ->setText(latin1(record_.retention_windows[static_cast<std::size_t>(slot)]));
}

// Stores the edited index or window in the current column's slot at once. The two edits serve all
// columns in turn, so a value kept only in the edit would be lost on a change of column; this is
// also why take_fields does not read them.
void CompoundEditorDialog::take_retention(int id) {
  const auto slot = static_cast<std::size_t>(std::max(columns_->currentRow(), 0));
  std::string& value =
      id == kEditorIndex ? record_.retention_indices[slot] : record_.retention_windows[slot];
  value = trimmed(edit(this, id)->text(), kCidRetentionLimit);
}

void CompoundEditorDialog::new_id() {
  // The first ID is the one shown now, the second the one the editor was opened for. After OK the
  // second is read back as the chosen ID.
  NewIdRecord ids{cas(edit(this, kEditorChemicalId)->text().toLatin1().toStdString()),
                  request_.chemical_id};
  if (run_new_chemical_id_dialog(this, ids) != platform::kAnswerOk) return;
  std::unique_ptr<std::fstream> cid = open_cid_for_library(request_.library_path, "r");
  if (cid == nullptr || !*cid) {
    show_error_message(this, kCaption, kCannotRead);
    return;
  }
  CidRecord existing;
  if (read_cid_record_by_id(*cid, ids.second, existing) == 0) {
    // The CID file knows the chosen ID, so its record replaces the whole of record_ and the
    // fields, including what was typed but not saved.
    record_ = std::move(existing);
    record_.id = cas(ids.second);
    show_record();
  } else {
    // For an ID without a record only the ID edit changes and the typed fields stay; record_.id
    // follows when take_fields reads the edit on Save. request_ keeps the ID the editor was opened
    // with, and accept hands it on beside the new record.
    edit(this, kEditorChemicalId)->setText(latin1(ids.second));
  }
}

// Checks Notes before it touches record_, so a refusal changes nothing there. False keeps the
// dialog open with the focus on the offending tag.
bool CompoundEditorDialog::take_fields() {
  const std::string notes = edit(this, kEditorNotes)->text().toLatin1().toStdString();
  std::size_t at = 0;
  const std::string key = forbidden_notes_key(notes, &at);
  if (!key.empty()) {
    platform::user_interface().show_message(
        this, kCaption, platform::format_c("Error. Field Other cannot contain %s key", key.c_str()),
        platform::MessageIcon::Error);
    QLineEdit* field = edit(this, kEditorNotes);
    field->setFocus();
    // Marks two characters, the bar and the letter after it, also for longer keys such as "|RSN".
    field->setSelection(static_cast<int>(at), 2);
    return false;
  }
  record_.retention_time = trimmed(edit(this, kEditorTime)->text());
  record_.formula = trimmed(edit(this, kEditorFormula)->text());
  record_.schedule = trimmed(edit(this, kEditorClass)->text());
  record_.reference_ion = trimmed(edit(this, kEditorReferenceIon)->text());
  record_.concentration = trimmed(edit(this, kEditorConcentration)->text());
  record_.response_factor = trimmed(edit(this, kEditorResponse)->text());
  std::string further = notes;
  trim_line(further);
  // Puts back the tag that notes_of took off: "b.p. 80" becomes "|Tb.p. 80". Empty notes stay
  // empty and get no tag. Only a lower-case "|t" can still lead the text here, as the check above
  // refuses "|T".
  if (!further.empty() && !platform::iequals(std::string_view(further).substr(0, 2), kNotesPrefix))
    further = kNotesPrefix + further;
  // The limit is applied after the tag is added, so its two characters count.
  record_.further = further.substr(0, kCidFurtherLimit);
  record_.id = cas(trimmed(edit(this, kEditorChemicalId)->text()));
  record_.names.clear();
  // The list is rebuilt from the box in the order of its lines; lines that are blank after
  // trimming are skipped.
  const QStringList lines = names_->toPlainText().split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size() && i < kNameLines; ++i) {
    std::string name = trimmed(lines[i]);
    if (!name.empty()) record_.names.push_back(std::move(name));
  }
  return true;
}

void CompoundEditorDialog::accept() {
  // The loaded da-zido database lets go of the library it is about to lose.
  if (platform::iequals(request_.library_path, engine_context().lib_path))
    free_dazido_database();
  // A refused field ends the save here, before either file is written, and the dialog stays open.
  if (!take_fields()) return;
  // The library goes first, and the CID file is written only if that succeeded, so a failed
  // rewrite does not leave the CID file describing a change the library never got.
  if (rewrite_library_for_compound(record_, request_) != 0) {
    show_error_message(this, kCaption, kLibraryNotChanged);
  } else {
    // replace_cid_compound works on a copy, so record() still returns what was edited.
    CidRecord written = record_;
    if (replace_cid_compound(written, request_) != 0)
      show_error_message(this, kCaption, kCidNotWritten);
  }
  // Closes the dialog even after a failed write, which has been told by then. done sets the value
  // that exec returns to run_compound_editor.
  done(platform::kAnswerOk);
}

int run_compound_editor(QWidget* owner, const CompoundEditorRequest& request) {
  CompoundEditorDialog dialog(owner, request);
  if (!dialog.started()) return platform::kAnswerCancel;
  // Every other way out, such as Cancel or closing the window, counts as Cancel.
  return dialog.exec() == platform::kAnswerOk ? platform::kAnswerOk : platform::kAnswerCancel;
}
