// The parsed entries of a library file kept across runs: one cache file per library file and RI
// column in the user's cache folder, read back only while the library file is unchanged.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/engine/search/library_store.h"
#include "main/engine/support/unfilled_array.h"
#include "platform/files.h"
#include "platform/mapped_file.h"

// The library file as it was when its entries were parsed.
struct LibraryFileIdentity {
  std::string resolved_path;    // the file once every symbolic link is followed
  platform::FileStatus status;  // its size, modification and change times, device and inode
};

// The cache file of the library and RI column in the user's cache folder, which is created (mode
// 0700) when missing; nothing when that folder cannot be used (another owner, other users may look
// into it, or it is a symbolic link).
std::optional<std::string> library_cache_file_path(const std::string& resolved_path, int ri_column);

// The bytes of a cache file as encoded: room of their own that is written once, by the threads that
// encode it, instead of filled first.
struct EncodedLibraryCache {
  UnfilledArray<char> data;  // of large pages when large: encoding writes each byte once
  std::size_t size = 0;

  std::string_view bytes() const { return {data.data(), size}; }
};

// The bytes of a cache file: a header with the format version and the library file's identity and
// RI column, then the entries (without their library, which each load sets), each followed by its
// peaks.
EncodedLibraryCache encode_library_cache(const LibraryFileIdentity& id, int ri_column,
                                         std::span<const LibraryEntry> entries);

// Points the entries that `encoded` holds, as encode_library_cache encoded them for this identity,
// at their peaks in those bytes, which must be kept while the entries are.
void view_encoded_peaks(const EncodedLibraryCache& encoded, const LibraryFileIdentity& id,
                        std::span<LibraryEntry> entries);

// Appends the entries of cache file bytes made for this identity and RI column, the array growing
// as the loader grows it. Their peaks are views of the bytes, which must be kept while the entries
// are. False, with `entries` as it was, for bytes of another format version, library file, file
// version or column, for truncated or damaged bytes, and for bytes that do not start aligned for
// the peaks.
bool decode_library_cache(std::string_view bytes, const LibraryFileIdentity& id, int ri_column,
                          LibraryEntries& entries);

// The library's cache file mapped into memory, unchecked (decode_library_cache checks its bytes);
// nothing when there is none or it cannot be used.
std::optional<platform::MappedFile> map_library_cache_file(const LibraryFileIdentity& id,
                                                           int ri_column);

// Writes the bytes of encode_library_cache as the library's cache file, whole or not at all; false
// when it could not be written.
bool write_library_cache_file(const LibraryFileIdentity& id, int ri_column, std::string_view bytes);
