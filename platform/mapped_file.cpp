// Read-only file mappings on POSIX.
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "paths.h"

namespace platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    unmap();
    address_ = std::exchange(other.address_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  unmap();
}

void MappedFile::unmap() {
  if (size_ > 0) munmap(const_cast<char*>(address_), size_);
  address_ = nullptr;
  size_ = 0;
}

std::optional<MappedFile> map_private_file(std::string_view path) {
  const std::string native = to_native_separators(path);
  // O_NOFOLLOW refuses a link at the name; the checks are made on the file that was opened.
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat info;
  const bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                      (info.st_mode & 077) == 0;
  if (!usable || info.st_size == 0) {
    close(fd);
    return usable ? std::optional<MappedFile>(MappedFile()) : std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);  // the mapping keeps the file
  if (address == MAP_FAILED) return std::nullopt;
  MappedFile mapped(static_cast<const char*>(address), size);
  // Unlike MAP_POPULATE, this fails when a page cannot be read instead of leaving it to a signal.
  if (madvise(address, size, MADV_POPULATE_READ) != 0) return std::nullopt;
  return mapped;
}

}  // namespace platform
