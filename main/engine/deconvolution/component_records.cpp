// The component file of a pass, kept open between its records.
#include "main/engine/deconvolution/component_records.h"

ComponentRecords::~ComponentRecords() {
  finish();
}

bool ComponentRecords::finish() {
  keep_open_ = false;
  if (kept_ == nullptr) return true;
  const bool written = std::ferror(kept_) == 0;
  const bool closed = std::fclose(kept_) == 0;
  kept_ = nullptr;
  kept_path_.clear();
  return written && closed;
}

std::FILE* ComponentRecords::open(const char* path) {
  if (kept_ != nullptr) return kept_path_ == path ? kept_ : std::fopen(path, "ab");
  std::FILE* file = std::fopen(path, "ab");
  if (file != nullptr && keep_open_) {
    if (block_ == nullptr) block_ = std::make_unique_for_overwrite<char[]>(kComponentBlockBytes);
    std::setvbuf(file, block_.get(), _IOFBF, kComponentBlockBytes);
    kept_ = file;
    kept_path_ = path;
  }
  return file;
}

bool ComponentRecords::written(std::FILE* file) {
  if (file == kept_) return std::ferror(file) == 0;
  return std::fclose(file) == 0;
}

bool ComponentRecords::flush() {
  return kept_ == nullptr || (std::fflush(kept_) == 0 && std::ferror(kept_) == 0);
}
