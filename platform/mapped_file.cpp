// Read-only file mappings on POSIX.
#include "mapped_file.h"

#include <errno.h>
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

// The file's bytes read into memory of their own, mapped like a file's so that MappedFile frees them
// alike: for kernels that cannot read a mapping's pages in ahead.
std::optional<MappedFile> read_into_memory(int fd, std::size_t size) {
  void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return std::nullopt;
  MappedFile mapped(static_cast<const char*>(address), size);
  char* bytes = static_cast<char*>(address);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // a read error, or the file cut short meanwhile
    done += static_cast<std::size_t>(n);
  }
  if (mprotect(address, size, PROT_READ) != 0) return std::nullopt;
  return mapped;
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
  std::optional<MappedFile> result;
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address != MAP_FAILED) {
    MappedFile mapped(static_cast<const char*>(address), size);
    // Unlike MAP_POPULATE, this fails when a page cannot be read instead of leaving it to a signal.
    if (madvise(address, size, MADV_POPULATE_READ) == 0)
      result = std::move(mapped);
    else if (errno == EINVAL)  // a kernel without the advice
      result = read_into_memory(fd, size);
  }
  close(fd);  // a mapping keeps the file
  return result;
}

}  // namespace platform
