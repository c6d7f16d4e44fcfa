// Rebuilding a CID file from its MSL library, and taking compounds out of a CID file.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

constexpr int kRebuildDone = 0;
constexpr int kRebuildNotNeeded = -1;    // also: no library, not an .MSL path, not readable
constexpr int kRebuildWriteFailed = -3;  // a record could not be written
constexpr int kRebuildNotReplaced = 2;   // the CID file could not be replaced; it stays as it was

// Rebuilds the library's CID file when it is missing or not newer than the library: one record per
// chemical ID of the library's CAS lines, merged from the old CID file, the library's records of
// that ID (records without a CAS line count with the record before them) and, when
// `second_source` names a CID file, its records. The new file replaces the old one whole or not at
// all.
int rebuild_cid_file(const std::string& library_path, const std::string& second_source);

// Rewrites the CID file of a library or CID path without the records of the ID (or of both IDs);
// 1 when it was rewritten, 0 otherwise (the file then stays as it was).
int remove_cid_compound(const std::string& path, std::string_view id);
int remove_two_cid_compounds(const std::string& path, std::string_view first_id,
                             std::string_view second_id);

// The CID file's text of a library or CID path without the records of both IDs; nothing when it
// cannot be read.
std::optional<std::string> cid_text_without(const std::string& path, std::string_view first_id,
                                            std::string_view second_id);

// Appends `length` bytes at `position` of `source` to the end of `destination`; the position they
// were appended at, -1 when they cannot be read or written.
std::int64_t append_file_range(std::istream& source, std::ostream& destination,
                               std::int64_t position, std::int64_t length);
