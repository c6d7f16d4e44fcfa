// Reading library record texts: the library files kept open for the run, and the name, CAS number
// and formula of an entry's record.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/library_line_reader.h"

// Codes of read_entry_details.
constexpr int kEntryTextFileNotOpened = -23;
constexpr int kEntryTextPositionInvalid = -24;

struct SearchHit;

// The library files that hit texts are read from, each opened once and kept open until clear().
// A file that could not be opened stays unopened until then.
class LibraryEntryTexts {
 public:
  LibraryEntryTexts() = default;
  // Moving takes the open files along; each object keeps its own lock.
  LibraryEntryTexts(LibraryEntryTexts&& other) noexcept : files_(std::move(other.files_)) {}
  LibraryEntryTexts& operator=(LibraryEntryTexts&& other) noexcept {
    files_ = std::move(other.files_);
    return *this;
  }

  // The open file, or null when it cannot be opened; `size` gets its length in bytes.
  std::ifstream* file(const std::string& path, std::int64_t* size);
  void clear() { files_.clear(); }
  // Held while a text is read: searches side by side share the open files.
  std::mutex& reading() { return reading_; }

 private:
  struct OpenFile {
    std::string path;
    std::ifstream stream;
    std::int64_t size = 0;
  };
  std::vector<std::unique_ptr<OpenFile>> files_;
  std::mutex reading_;
};

// The number after the n-th comma of the text (the whole text for n = 0); 0 when the text has
// fewer commas.
double field_after_commas(std::string_view text, int n);

// Reads name, formula, CAS number, RI, RT, LOG and CALIB of the record whose "NAME:" line starts
// at `text_position` into the hit; a second-library name starts with "STD ". 0,
// kEntryTextFileNotOpened or kEntryTextPositionInvalid.
int read_entry_details(LibraryEntryTexts& texts, std::int64_t text_position, SearchHit* hit,
                       const std::string& library_path, int second_library, int ri_column);
