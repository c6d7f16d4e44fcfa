// Copying the selected records of a source library to the end of a target library.
#pragma once

#include "main/libraries/files/library_list.h"
#include "main/libraries/files/library_slot.h"

constexpr int kTransferSourceUnreadable = -1;  // transfer_selected_records: source not readable
constexpr int kTransferTargetRefused = -2;     // the target could not be appended to

// Appends the source slot's selected records (record indices in file order) to the target
// library: each is loaded into the source slot's fields and `spectrum` (so the popup shows it),
// given the chemical ID "<source title>-N<index + 1001>" when it has none, copied into the target
// slot's fields and written; records without peaks are left out. All records go to the file in
// one append, which leaves no part behind when it fails. Then the target's CID file is rebuilt
// with the source's as second source. 0, or kTransferSourceUnreadable / kTransferTargetRefused
// after a message (the target then unchanged).
int transfer_selected_records(platform::WindowRef owner, LibrarySlot& source, LibrarySlot& target,
                              double first_mz, MzSpectrum& spectrum);

// The transfer command: the source list's selected positions become the source selection; a
// source that is the target (path without regard to case) is refused with a message; otherwise
// the selected records are transferred in file order and the target list refilled in
// `target_sort_order`. The transfer's result, 0 when nothing was selected or it was refused.
int transfer_to_target(platform::WindowRef owner, const LibraryList& source_list,
                       LibrarySlot& source, LibraryList& target_list, LibrarySlot& target,
                       int target_sort_order, double first_mz, MzSpectrum& spectrum);
