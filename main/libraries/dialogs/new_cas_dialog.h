// The dialog "NEWCAS" ("Set New Chemical ID"): a compound's original chemical ID and the new one
// the user types, for the compound editor and for adding a compound under a new ID.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

constexpr int kOriginalIdEdit = 1060;
constexpr int kNewIdEdit = 1064;

// What the dialog shows and answers.
struct NewIdRecord {
  std::string first;   // the compound editor: the ID shown; an add: the original ID
  std::string second;  // the compound editor: the old ID, which gets the new one; an add: the new
};

// The two uses of the dialog.
enum class NewIdUse {
  compound_editor,  // a changed ID is confirmed, then accepted (IDOK); else IDCANCEL
  duplicate_add,    // 2 for a new ID other than the original, 0 for the same one or Cancel
};

class NewCasDialog : public QDialog {
 public:
  NewCasDialog(QWidget* owner, NewIdRecord& record, NewIdUse use);

 protected:
  void accept() override;

 private:
  void accept_for_editor();
  void accept_for_add();

  NewIdRecord& record_;
  NewIdUse use_;
  QLineEdit* original_ = nullptr;
  QLineEdit* new_id_ = nullptr;
  std::string shown_at_start_;
};

// The compound editor's question for a new ID: kAnswerOk (1) with record.second the new ID, or
// kAnswerCancel (2).
int run_new_chemical_id_dialog(QWidget* owner, NewIdRecord& record);
// The add's question for a new ID: 2 with record.second the new ID, else 0.
int run_new_cas_dialog(QWidget* owner, NewIdRecord& record);
