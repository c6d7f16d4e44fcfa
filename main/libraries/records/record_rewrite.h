// Rewriting a library file whole: one record written anew, or the selected records left out.
#pragma once

#include <string_view>

#include "main/libraries/files/library_slot.h"

constexpr int kRewriteReplace = 0;         // rewrite_library_records: the current record anew
constexpr int kRewriteDeleteSelected = 1;  // the records of the selection list left out

// Rewrites the slot's library in one piece (platform::replace_file_contents). kRewriteReplace puts
// a record of `fields`, `spectrum` (slot 0 at `first_mz`) and `record_text` in place of record
// `current_record`, keeping every byte before and after it; kRewriteDeleteSelected writes the
// records the selection list does not hold (write_unselected_records). 0, or -1 after a message
// when the library cannot be read or written, or its records no longer lie where the slot's index
// says: the library then stays byte for byte. After a rewrite the slot's file is closed and its
// time forgotten, so that the next fill indexes the new file.
int rewrite_library_records(platform::WindowRef owner, MzSpectrum& spectrum, double first_mz,
                            int current_record, int mode, const LibraryRecordFields& fields,
                            LibrarySlot& slot, std::string_view record_text);

// Inverts the slot's selection of record indices (invert_record_selection) and writes the library
// anew with the records it then holds, in file order, then rebuilds the library's CID file (a
// failure of the rebuild is shown). 0 with the inverted selection kept, or -1 after a message with
// the selection inverted back and the library unchanged.
int write_unselected_records(platform::WindowRef owner, LibrarySlot& slot);

// The slot's library was written by this program: its open file is closed and its remembered time
// forgotten, so that the next fill indexes it again even within the same second.
void forget_library_state(LibrarySlot& slot);

// Shows that the library could not be written and was left as it was.
void report_library_not_written(platform::WindowRef owner, std::string_view path);
