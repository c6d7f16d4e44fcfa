// The dialog "EDITCMPND" ("Compound Information Editor"): what the CID file of an MSL library
// says about one compound, edited and saved into the library's spectra and the CID file.
#pragma once

#include <QDialog>
#include <string>

#include "main/libraries/cid/cid_record.h"
#include "main/libraries/records/compound_rewrite.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// Controls of the editor.
enum CompoundEditorControl : int {
  kEditorChemicalId = 1293,
  kEditorNewId = 1389,
  kEditorFormula = 1073,
  kEditorClass = 1065,
  kEditorReferenceIon = 1087,
  kEditorColumns = 1467,
  kEditorIndex = 1385,
  kEditorWindow = 1387,
  kEditorTime = 1062,
  kEditorConcentration = 1092,
  kEditorResponse = 1095,
  kEditorNotes = 1075,
  kEditorNames = 1108,
  kEditorSave = 1,
  kEditorCancel = 2,
  kEditorHelp = 3,
};

constexpr int kCompoundEditorHelp = 1073;  // help context of the editor

// The tag that Notes may not hold: the first of the record's own keys found, or empty.
std::string forbidden_notes_key(const std::string& notes, std::size_t* position);

class CompoundEditorDialog : public QDialog {
 public:
  // The editor of the request's compound; `started` is false (after its message) when it cannot
  // show the compound.
  CompoundEditorDialog(QWidget* owner, const CompoundEditorRequest& request);
  bool started() const { return started_; }
  const CidRecord& record() const { return record_; }

 protected:
  void accept() override;

 private:
  bool open_compound();
  void show_record();
  void show_column();
  void take_retention(int id);
  void new_id();
  bool take_fields();

  CompoundEditorRequest request_;
  std::string cid_path_;
  CidRecord record_;
  bool started_ = false;
  QListWidget* columns_ = nullptr;
  QPlainTextEdit* names_ = nullptr;
};

// Runs the editor: kAnswerOk after Save (a failed save is told first), kAnswerCancel after Cancel
// or when the editor cannot start.
int run_compound_editor(QWidget* owner, const CompoundEditorRequest& request);
