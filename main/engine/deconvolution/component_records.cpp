// The component file of a pass, kept open between its records.
#include "main/engine/deconvolution/component_records.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"

ComponentRecords::~ComponentRecords() {
  finish();
}

bool ComponentRecords::finish() {
  keep_open_ = false;
  if (kept_ == nullptr) return true;
  const bool written = !failed_ && std::ferror(kept_) == 0;
  const bool closed = std::fclose(kept_) == 0;
  kept_ = nullptr;
  kept_path_.clear();
  record_ends_.clear();
  failed_ = false;
  return written && closed;
}

std::FILE* ComponentRecords::open(const char* path) {
  if (kept_ != nullptr) return kept_path_ == path ? kept_ : std::fopen(path, "ab");
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr || !keep_open_) return file;
  // Kept open for update at its end rather than for appending: the position of a file open for
  // appending is asked of the system every time it is told, twice a record.
  file = std::freopen(path, "r+b", file);
  if (file == nullptr) return nullptr;
  if (block_ == nullptr) block_ = std::make_unique_for_overwrite<char[]>(kComponentBlockBytes);
  const long size = std::setvbuf(file, block_.get(), _IOFBF, kComponentBlockBytes) == 0 &&
                            std::fseek(file, 0, SEEK_END) == 0
                        ? std::ftell(file)
                        : -1;
  if (size < 0) {
    std::fclose(file);
    return nullptr;
  }
  kept_ = file;
  kept_path_ = path;
  stored_bytes_ = size;
  return file;
}

bool ComponentRecords::written(std::FILE* file) {
  if (file != kept_) return std::fclose(file) == 0;
  if (!failed_ && std::ferror(file) != 0) note_failure();
  if (failed_) return false;
  record_ends_.push_back(std::ftell(file));
  return true;
}

bool ComponentRecords::stored(std::size_t records) {
  if (kept_ == nullptr || records == 0) return true;
  const long end = record_ends_[std::min(records, record_ends_.size()) - 1];
  if (end > stored_bytes_ && !failed_) {
    if (std::fflush(kept_) == 0 && std::ferror(kept_) == 0)
      stored_bytes_ = record_ends_.back();
    else
      note_failure();
  }
  return end <= stored_bytes_;
}

void ComponentRecords::note_failure() {
  failed_ = true;
  // The write stopped where the file could grow no more, within the record that failed.
  const std::optional<platform::FileStatus> status = platform::file_status(kept_path_);
  if (status) stored_bytes_ = std::max(stored_bytes_, static_cast<long>(status->size));
}
