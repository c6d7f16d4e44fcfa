// The check that a library has no other compound with the chemical ID of a record being added,
// and the texts the ID dialogs show.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "main/libraries/files/library_slot.h"
#include "main/libraries/records/library_record.h"

constexpr std::size_t kIdDialogCapacity = 1041;  // characters of each text, with its end

// What CHANGE_ID and NEWCAS show and give back.
struct IdDialogRecord {
  std::size_t capacity = kIdDialogCapacity;
  std::string first;
  std::string second;
};

constexpr int kDuplicateCancel = 0;
constexpr int kDuplicateReplicate = 1;  // add as a replicate of the compound found
constexpr int kDuplicateNewCompound = 2;

// The two ID dialogs: CHANGE_ID answers 1 (replicate), 2 (change the ID) or 0; NEWCAS answers 2
// (a new ID in `second`) or 0.
struct DuplicateIdDialogs {
  std::function<int(IdDialogRecord&)> change_id;
  std::function<int(IdDialogRecord&)> new_id;
};

// Appends the lines of `text` (split at CR and LF) to `out`, each trimmed and ended with CR LF,
// leaving out empty lines and any line that would not fit below `capacity` characters.
void append_text_lines(std::string& out, std::string_view text, std::size_t capacity);

// The fields as "NAME:", "COMMENTS:", "FORM:", "CASNO:", "CALIB:", "RI:", "RT:", "RC:", "RF:",
// "RW:", "RSN:", "PEAK:", "LOG:", "SOURCE:" lines, each directly followed by its trimmed value,
// only for values that are not empty, closed with CR LF unless the value ends in a line feed, below
// `capacity` characters.
std::string format_entry_text(const LibraryRecordFields& fields, std::size_t capacity);

// The chemical ID of a record text: its first line after a line feed that begins "cas" (any
// case), the text behind that line's first ':' (when longer than 2 characters) cut at ';' and at
// the line end, trimmed and formatted as a CAS number. Empty when there is none.
std::string record_chemical_id(std::string_view record_text);

// Looks through the slot's library, in file order, for a record whose chemical ID equals the
// entry's (both formatted as CAS numbers, compared without regard to case). kDuplicateNewCompound
// when there is none or the library cannot be read; on a match CHANGE_ID shows that record and the
// entry side by side and its answer is given, except that "Change ID" asks NEWCAS for a new ID,
// which becomes the entry's (kDuplicateNewCompound), or cancels (kDuplicateCancel).
int check_duplicate_id(LibraryRecordFields& entry, const LibrarySlot& slot,
                       const DuplicateIdDialogs& dialogs);
