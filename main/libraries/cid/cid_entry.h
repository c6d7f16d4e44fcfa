// The CID record made from a library record's fields, and appending one to a library's CID file.
#pragma once

#include <string>
#include <string_view>

#include "main/libraries/cid/cid_record.h"
#include "main/libraries/records/library_record.h"

// A record with the fields' chemical ID, formula, RI list (split into the column slots), RT, RC
// and RF, each trimmed, and `name` as its only name.
CidRecord cid_record_of_fields(const LibraryRecordFields& fields, std::string_view name);

// The record as the CID file holds it; empty when it cannot be written (no chemical ID).
std::string cid_record_bytes(CidRecord record);

// Appends the bytes to the CID file of the library; false (the file as it was) when the library
// has none or the append fails.
bool append_to_library_cid(std::string_view library_path, std::string_view bytes);
