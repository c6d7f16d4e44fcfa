// Copying a whole file in blocks.
#pragma once

constexpr int kCopyBlockSize = 32000;  // bytes read and written at a time

enum CopyFileResult : int {
  kCopyDone = 0,
  kCopySourceNotOpened = 1,
  kCopyDestinationNotCreated = 2,
  kCopyNoMemory = 3,
  kCopyReadFailed = 5,
  kCopyWriteFailed = 6,
};

// Copies `source` to `destination` (created or truncated) until a block comes back short. The
// destination is touched only once the buffer and the source are there; a failure after it was
// created (a read, a write or its close) removes it. A destination that is the source file itself
// gives kCopyDestinationNotCreated and leaves it as it was.
int copy_file(const char* source, const char* destination);
