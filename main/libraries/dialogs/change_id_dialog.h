// The dialog "CHANGE_ID" ("Library already has spectrum with the same ID"): the library's record
// and the new one side by side, and what to do about the shared chemical ID.
#pragma once

#include <QDialog>

#include "main/libraries/records/duplicate_id.h"

constexpr int kLibraryRecordEdit = 1011;
constexpr int kNewRecordEdit = 1013;
constexpr int kAddReplicateButton = 1015;
constexpr int kChangeIdButton = 1017;

class ChangeIdDialog : public QDialog {
 public:
  ChangeIdDialog(QWidget* owner, const IdDialogRecord& ids);
};

// 1 "&Add Replicate Spectrum", 2 "Change *ID and Add as New Compound", 0 Cancel and Esc.
int run_change_id_dialog(QWidget* owner, IdDialogRecord& ids);
