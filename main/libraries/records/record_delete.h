// Deleting the selected records of a library shown in a library dialog.
#pragma once

#include "main/libraries/files/library_list.h"
#include "main/libraries/files/library_slot.h"

constexpr int kDeleteDeclined = 1;  // delete_selected_records: the user said No
constexpr int kDeleteFailed = -1;   // the library could not be rewritten (shown; unchanged)

// The Delete command on the list: only when the item under the caret is selected, and after the
// user confirmed, the library is rewritten without the selected records (their list positions
// turned into records through the order map), the list refilled in `sort_order` (and
// `other_list` too when `other` shows the same library, path compared with case) and the slot's
// fields cleared. The current record becomes -1, or the caret's record when it is valid. 0, also
// when the caret's item is not selected (nothing asked, nothing deleted), kDeleteDeclined, or
// kDeleteFailed with the selection as it was.
int delete_selected_records(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                            int sort_order, LibraryList* other_list = nullptr,
                            LibrarySlot* other = nullptr, int other_sort_order = 0);
