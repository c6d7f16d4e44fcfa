// The I/O objects of the cached file library: a plain file on a platform handle, a file held only
// in memory, and a disk file with a whole-file memory copy, each operation taking the arguments
// and giving the result of the Windows call it stands for.
#pragma once

#include <cstdint>
#include <memory>

#include "filecache/perf_mem_file.h"
#include "platform/win32_file.h"

namespace filecache {

// The times of a file as seconds since 1970, and its size.
struct FileStatusRecord {
  std::int64_t created = 0;
  std::int64_t modified = 0;
  std::int64_t accessed = 0;
  std::uint64_t size = 0;
};

constexpr std::size_t kMemoryFileFirstBuffer = 0x500000;  // 5 MiB, a new memory-only file
constexpr std::size_t kMemoryFileStep = 10240;            // growth step of an emptied memory file

class CIO {
 public:
  virtual ~CIO() = default;
  virtual int GetKind() const = 0;  // 0 plain file, 1 memory only, 2 file with memory copy
  virtual DWORD Seek(LONG distance, PLONG high, DWORD method) = 0;
  virtual BOOL Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) = 0;
  virtual BOOL Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) = 0;
  virtual DWORD GetSize(LPDWORD high) = 0;
  virtual BOOL SetEnd() = 0;
  virtual BOOL GetStatus(FileStatusRecord& status) = 0;
  virtual BOOL Truncate() = 0;
  virtual BOOL Flush() = 0;
  // The bytes this object holds for the cache's total: its size, but 0 for a file on disk alone.
  virtual std::uint64_t CachedBytes();

  bool valid() const { return valid_; }
  int open_count = 0;  // the cache evicts only objects at 0

 protected:
  bool valid_ = true;
};

class CFileIO : public CIO {
 public:
  // Opens `name` with open_disk_file (writes to a file opened for reading alone fail with
  // ERROR_ACCESS_DENIED).
  CFileIO(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
          HANDLE templ);
  ~CFileIO() override;
  int GetKind() const override { return 0; }
  DWORD Seek(LONG distance, PLONG high, DWORD method) override;
  BOOL Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) override;
  BOOL Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) override;
  DWORD GetSize(LPDWORD high) override;
  BOOL SetEnd() override;
  BOOL GetStatus(FileStatusRecord& status) override;
  BOOL Truncate() override;
  BOOL Flush() override;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class CMemFileIO : public CIO {
 public:
  // A new empty file on a 5 MiB buffer.
  CMemFileIO();
  // A file of `length` bytes on `buffer` (taken over, from malloc) of `capacity` bytes.
  CMemFileIO(std::size_t length, unsigned char* buffer, std::size_t capacity);
  int GetKind() const override { return 1; }
  DWORD Seek(LONG distance, PLONG high, DWORD method) override;
  BOOL Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) override;
  BOOL Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) override;
  DWORD GetSize(LPDWORD high) override;
  BOOL SetEnd() override { return FALSE; }
  BOOL GetStatus(FileStatusRecord& status) override;
  BOOL Truncate() override;
  BOOL Flush() override { return TRUE; }
  // Ends the file at the position, cutting it or lengthening it with zeros.
  void EndAtPosition() { file_->end_at_position(); }

  const CPerfMemFile* memory() const { return file_.get(); }

 private:
  std::unique_ptr<CPerfMemFile> file_;
};

// A disk file whose contents are also held in memory while they fit in `copy_limit` bytes; a
// larger file, or one that a seek or write takes past the limit, is served by the disk file alone.
class CFileIOWithCaching : public CIO {
 public:
  CFileIOWithCaching(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition,
                     DWORD flags, HANDLE templ, std::uint64_t copy_limit);
  int GetKind() const override { return 2; }
  DWORD Seek(LONG distance, PLONG high, DWORD method) override;
  BOOL Read(LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) override;
  BOOL Write(LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) override;
  DWORD GetSize(LPDWORD high) override;
  BOOL SetEnd() override;
  BOOL GetStatus(FileStatusRecord& status) override;
  BOOL Truncate() override;
  BOOL Flush() override { return TRUE; }  // every write has reached the disk file already
  std::uint64_t CachedBytes() override { return copy_ ? copy_->CachedBytes() : 0; }

  // The memory copy; null while the file is on disk alone.
  const CPerfMemFile* memory() const { return copy_ ? copy_->memory() : nullptr; }

 private:
  // Drops the memory copy, the disk file taking over at its position.
  bool MoveToDisk();

  std::uint64_t copy_limit_;
  // Declared in destruction order reversed: the disk file closes first.
  std::unique_ptr<CMemFileIO> copy_;
  std::unique_ptr<CFileIO> disk_;
};

// Opens a disk file for reading and writing, whatever `access` asks; where writing is refused
// and `access` asks only to read, for reading alone.
HANDLE open_disk_file(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition,
                      DWORD flags, HANDLE templ);

// The first capacity of a memory copy of `size` bytes: (size + 1) x 1.1, cut to an integer.
std::size_t copy_capacity(DWORD size);

}  // namespace filecache
