// Files of the user's own mapped read-only into memory, so that large ones are read without a copy.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform_export.h"

namespace platform {

// The bytes of a file as mapped into memory. They stay as they were when mapped while the file is
// replaced by a rename or removed; a file cut short in place would take the pages past its new end
// away (reading them ends the process), so only files that no one else may write, and that the
// system replaces whole, are mapped.
class KELVO_PLATFORM_API MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view bytes() const { return {address_, size_}; }

 private:
  friend std::optional<MappedFile> map_private_file(std::string_view path);
  friend std::optional<MappedFile> read_into_memory(int fd, std::size_t size);
  MappedFile(const char* address, std::size_t size) : address_(address), size_(size) {}
  void unmap();

  const char* address_ = nullptr;
  std::size_t size_ = 0;
};

// Maps the whole file when it is a regular file of the calling user, no symbolic link, that no one
// else may read or write (none of the bits 077). Every page is read in before the mapping is
// given, so that a read error, or a file cut short meanwhile, gives nothing here instead of ending
// the process on a later read. Nothing also when the file is missing or cannot be mapped.
KELVO_PLATFORM_API std::optional<MappedFile> map_private_file(std::string_view path);

}  // namespace platform
