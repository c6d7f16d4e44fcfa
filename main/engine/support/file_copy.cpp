// Copying a whole file in blocks.
#include "main/engine/support/file_copy.h"
#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Copies block by block: 0, kCopyReadFailed or kCopyWriteFailed.
int copy_blocks(std::FILE* in, std::FILE* out, std::vector<char>& buffer) {
  for (;;) {
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    if (std::ferror(in)) return kCopyReadFailed;
    if (got > 0 && std::fwrite(buffer.data(), 1, got, out) != got) return kCopyWriteFailed;
    if (got < buffer.size()) return kCopyDone;
  }
}

}  // namespace

int copy_file(const char* source, const char* destination) {
  if (source == nullptr || destination == nullptr) return kCopySourceNotOpened;
  // The buffer comes first, so that no memory for it leaves the destination as it was.
  std::vector<char> buffer;
  try {
    buffer.resize(kCopyBlockSize);
  } catch (const std::bad_alloc&) {
    return kCopyNoMemory;
  }
  FilePtr in(platform::open_regular_file(source));
  if (!in) return kCopySourceNotOpened;
  // Opening the source itself (by any name or link) for writing would empty it before it is read.
  std::error_code error;
  if (std::filesystem::equivalent(source, destination, error)) return kCopyDestinationNotCreated;
  FilePtr out(std::fopen(destination, "wb"));
  if (!out) return kCopyDestinationNotCreated;
  int code = copy_blocks(in.get(), out.get(), buffer);
  if (std::fclose(out.release()) != 0 && code == kCopyDone) code = kCopyWriteFailed;
  if (code != kCopyDone) std::remove(destination);
  return code;
}
