// The three I/O objects over the platform's Windows file calls and the memory file.
#include "file_io.h"

#include <cstdlib>

#include "platform/win32_error.h"

namespace filecache {

namespace {

// FILETIME counts 100 ns steps from 1601, so 10,000,000 make a second and fractions are dropped.
// 116,444,736,000,000,000 steps give 11,644,473,600 seconds, hence 0. The cast to signed comes
// before the subtraction, so earlier times turn out negative.
std::int64_t unix_seconds(const FILETIME& time) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  std::uint64_t steps = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
  return static_cast<std::int64_t>(steps / 10000000) - kSecondsFrom1601To1970;
}

// The position a seek of `distance` from the origin `method` names reaches in a file of `length`
// bytes at `position`; false, with the Windows error set, for another origin or a position before
// the start.
bool seek_target(LONG distance, DWORD method, std::uint64_t position, std::uint64_t length,
                 std::uint64_t& target) {
  // Signed 64-bit, so a step back past the start shows as a negative sum. In a file of 100 bytes,
  // -30 from FILE_END gives 70, while -130 gives -30 and is refused, leaving `target` untouched.
  std::int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = static_cast<std::int64_t>(position);
  } else if (method == FILE_END) {
    base = static_cast<std::int64_t>(length);
  } else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  target = static_cast<std::uint64_t>(base + distance);
  return true;
}

// Places the disk file's pointer at the memory copy's position.
bool follow(CFileIO& disk, std::uint64_t position) {
  // The position is split because SetFilePointer takes two halves. With a high half supplied, the
  // low one counts as unsigned, so its turning negative in the cast does no harm.
  LONG high = static_cast<LONG>(position >> 32);
  DWORD low = disk.Seek(static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN);
  // 0xFFFFFFFF is also a valid low half of a large position, so only the last error tells it from
  // a failure.
  return low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
}

}  // namespace

std::uint64_t CIO::CachedBytes() {
  // Must start at 0, as a GetSize such as CMemFileIO's leaves the high half unwritten.
  DWORD high = 0;
  DWORD low = GetSize(&high);
  return std::uint64_t{high} << 32 | low;
}

// A size of 100 gives 101 x 1.1 = 111. The added 1 makes an empty file ask for 1 byte rather than
// 0, and working in double keeps it from wrapping at the largest DWORD.
std::size_t copy_capacity(DWORD size) {
  return static_cast<std::size_t>((static_cast<double>(size) + 1.0) * 1.1);
}

HANDLE open_disk_file(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition,
                      DWORD flags, HANDLE templ) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, kShareAll, security, disposition,
                              flags, templ);
  // The second try is for a refused access alone, and only if the caller did not ask to write. Any
  // other failure is returned with its own error still set.
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED &&
      (access & GENERIC_WRITE) == 0)
    handle = CreateFileA(name, GENERIC_READ, kShareAll, security, disposition, flags, templ);
  return handle;
}

CFileIO::CFileIO(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition,
                 DWORD flags, HANDLE templ)
    : handle_(open_disk_file(name, access, security, disposition, flags, templ)) {
  // A failed open does not throw; the caller has to check valid() before using the object.
  valid_ = handle_ != INVALID_HANDLE_VALUE;
}

CFileIO::~CFileIO() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

DWORD CFileIO::Seek(LONG distance, PLONG high, DWORD method) {
  return SetFilePointer(handle_, distance, high, method);
}
BOOL CFileIO::Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) {
  return ReadFile(handle_, buffer, count, read, overlapped);
}
// The OVERLAPPED argument is dropped, so data goes to the current file pointer. CFileIOWithCaching
// relies on that when it places the pointer with follow first.
BOOL CFileIO::Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED*) {
  return WriteFile(handle_, buffer, count, written, nullptr);
}
DWORD CFileIO::GetSize(LPDWORD high) {
  return GetFileSize(handle_, high);
}
BOOL CFileIO::SetEnd() {
  return SetEndOfFile(handle_);
}
BOOL CFileIO::GetStatus(FileStatusRecord& status) {
  FILETIME created, accessed, written;
  DWORD high = 0;
  if (!GetFileTime(handle_, &created, &accessed, &written)) return FALSE;
  DWORD low = GetFileSize(handle_, &high);
  // The record is filled only after both queries succeed, so a failure leaves it as passed in.
  // Evict counts on this for its default access time of 0.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
  status.created = unix_seconds(created);
  status.modified = unix_seconds(written);
  status.accessed = unix_seconds(accessed);
  status.size = std::uint64_t{high} << 32 | low;
  return TRUE;
}
BOOL CFileIO::Truncate() {
  // The call returns the new low position, so anything but 0 is a failure. SetEndOfFile cuts at
  // the pointer, which is left at the start.
  if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) != 0) return FALSE;
  return SetEndOfFile(handle_);
}
BOOL CFileIO::Flush() {
  return FlushFileBuffers(handle_);
}

CMemFileIO::CMemFileIO()
    : file_(std::make_unique<CPerfMemFile>(kMemoryFileFirstBuffer, kMemoryFileStep)) {
  valid_ = file_->valid();
  if (!valid_) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}

// The spare room is passed on as the growth step: 100 bytes in a capacity of 111 give 11. Without
// spare room that would be 0, so kMemoryFileStep stands in.
CMemFileIO::CMemFileIO(std::size_t length, unsigned char* buffer, std::size_t capacity)
    : file_(std::make_unique<CPerfMemFile>(
          buffer, length, capacity, capacity > length ? capacity - length : kMemoryFileStep)) {
  valid_ = file_->valid();
  if (!valid_) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}

// The high half is neither read nor written: the distance is the signed 32-bit value alone, and
// the result is the low half of the new position.
DWORD CMemFileIO::Seek(LONG distance, PLONG, DWORD method) {
  std::uint64_t target = 0;
  if (!seek_target(distance, method, file_->position(), file_->length(), target))
    return INVALID_SET_FILE_POINTER;
  if (!file_->seek(target)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_SET_FILE_POINTER;
  }
  return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL CMemFileIO::Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED*) {
  if (read != nullptr) *read = 0;
  // A null buffer is accepted with a count of 0, which then succeeds with 0 bytes.
  if (buffer == nullptr && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // At (or past) the end, as at the end of a disk file: success with 0 bytes.
  DWORD got = static_cast<DWORD>(file_->read(buffer, count));
  if (read != nullptr) *read = got;
  return TRUE;
}

BOOL CMemFileIO::Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED*) {
  // Cleared up front, so each failure below reports 0; success reports the full count, with no
  // partial result between.
  if (written != nullptr) *written = 0;
  if (buffer == nullptr && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file_->write(buffer, count)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (written != nullptr) *written = count;
  return TRUE;
}

DWORD CMemFileIO::GetSize(LPDWORD) {
  return static_cast<DWORD>(file_->length() & 0xFFFFFFFF);
}

// Leaves `created` and `size` alone. CFileIOWithCaching::GetStatus depends on this, as it has
// already filled them from the disk file.
BOOL CMemFileIO::GetStatus(FileStatusRecord& status) {
  status.modified = file_->modified();
  status.accessed = file_->accessed();
  return TRUE;
}

BOOL CMemFileIO::Truncate() {
  if (file_->reset(kMemoryFileStep)) return TRUE;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

CFileIOWithCaching::CFileIOWithCaching(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security,
                                       DWORD disposition, DWORD flags, HANDLE templ,
                                       std::uint64_t copy_limit)
    : copy_limit_(copy_limit),
      disk_(std::make_unique<CFileIO>(name, access, security, disposition, flags, templ)) {
  // Stays false through every early return below, until the file is either accepted for disk alone
  // or fully copied.
  valid_ = false;
  if (!disk_->valid()) return;
  DWORD high = 0;
  disk_->Seek(0, nullptr, FILE_BEGIN);
  DWORD size = disk_->GetSize(&high);
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return;
  // A file of exactly the limit still gets a copy. From here on a null copy_ is what marks the
  // object as served from disk, and the other methods branch on it.
  if ((std::uint64_t{high} << 32 | size) > copy_limit_) {  // on disk alone
    valid_ = true;
    return;
  }
  std::size_t capacity = copy_capacity(size);
  auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
  if (buffer == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return;
  }
  DWORD got = 0;
  // A short read counts as a failure too, since the copy must match the file in full before reads
  // are answered from it.
  if (!disk_->Read(buffer, size, &got, nullptr) || got != size) {
    std::free(buffer);
    SetLastError(ERROR_READ_FAULT);
    return;
  }
  disk_->Seek(0, nullptr, FILE_BEGIN);
  // The buffer now belongs to the memory file and must not be freed here any more.
  copy_ = std::make_unique<CMemFileIO>(size, buffer, capacity);
  valid_ = copy_->valid();
}

// Nothing is copied back, because Write puts the data on disk before the copy. The pointer is
// placed first, so if that fails the copy is still there and in use.
bool CFileIOWithCaching::MoveToDisk() {
  if (!follow(*disk_, copy_->memory()->position())) return false;
  copy_.reset();
  return true;
}

DWORD CFileIOWithCaching::Seek(LONG distance, PLONG high, DWORD method) {
  if (copy_) {
    const CPerfMemFile& memory = *copy_->memory();
    std::uint64_t target = 0;
    // The target is worked out before anything moves, to decide who serves the seek. Reaching the
    // limit exactly keeps the copy; one byte more switches to disk for good, with the old position
    // handed over so that FILE_CURRENT still counts from the right place.
    if (!seek_target(distance, method, memory.position(), memory.length(), target))
      return INVALID_SET_FILE_POINTER;
    if (target <= copy_limit_) return copy_->Seek(distance, high, method);
    if (!MoveToDisk()) return INVALID_SET_FILE_POINTER;
  }
  return disk_->Seek(distance, high, method);
}
// Reads from the copy do not move the disk file's pointer, so the two positions drift apart until
// follow brings them together.
BOOL CFileIOWithCaching::Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) {
  return copy_ ? copy_->Read(buffer, count, read, overlapped)
               : disk_->Read(buffer, count, read, overlapped);
}

BOOL CFileIOWithCaching::Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED*) {
  if (written != nullptr) *written = 0;
  // With a limit of 100 and the position at 90, 10 bytes end at 100 and stay in memory, while 11
  // would end at 101 and move the file to disk first.
  if (copy_ && copy_->memory()->position() + count > copy_limit_ && !MoveToDisk()) return FALSE;
  if (!copy_) return disk_->Write(buffer, count, written, nullptr);
  if (!follow(*disk_, copy_->memory()->position())) return FALSE;
  // Disk comes before memory, so a refused write, as on a file opened for reading alone, returns
  // with the copy unchanged.
  if (!disk_->Write(buffer, count, written, nullptr)) return FALSE;
  return copy_->Write(buffer, count, written, nullptr);
}
DWORD CFileIOWithCaching::GetSize(LPDWORD high) {
  return copy_ ? copy_->GetSize(high) : disk_->GetSize(high);
}
BOOL CFileIOWithCaching::SetEnd() {
  if (!copy_) return disk_->SetEnd();
  // The disk pointer may lag behind reads served from memory, so it is placed first; otherwise the
  // file would be cut at the wrong length.
  if (!follow(*disk_, copy_->memory()->position()) || !disk_->SetEnd()) return FALSE;
  copy_->EndAtPosition();
  return TRUE;
}
BOOL CFileIOWithCaching::GetStatus(FileStatusRecord& status) {
  // The disk file fills all four fields, then the copy overwrites the modified and accessed times
  // with its own, which also reflect use that did not touch the disk.
  if (!disk_->GetStatus(status)) return FALSE;
  return copy_ ? copy_->GetStatus(status) : TRUE;
}
BOOL CFileIOWithCaching::Truncate() {
  BOOL disk = disk_->Truncate();
  BOOL memory = copy_ ? copy_->Truncate() : TRUE;
  return disk && memory ? TRUE : FALSE;
}

}  // namespace filecache
