// The process-wide cache of I/O objects: names to objects and back, the handles it gives out
// for them, the running byte total, and the eviction of idle objects by their last access.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filecache/file_io.h"

namespace filecache {

// A pass runs when the total plus the new object's charge reaches this: 1.5 GiB less 10,240 bytes.
constexpr std::uint64_t kEvictionThreshold = 0x5FFFD800;
// The least a pass may free (200 MiB); a larger new object may free its own charge.
constexpr std::uint64_t kEvictionLeastLimit = 0xC800000;
// A file larger than this (512 MiB) gets no memory copy: it is read and written on disk alone.
constexpr std::uint64_t kMemoryCopyLimit = 0x20000000;
constexpr std::size_t kMaxNameLength = 259;

// Whether `handle` lies in the range of the cache's handles (live or not).
bool is_cache_handle(HANDLE handle);

class CFileCache {
 public:
  static CFileCache& Instance();

  // The object cached under `name`, compared without regard to case, except that a cached entry
  // is not taken for a name that is another file on disk; null when there is none.
  CIO* Find(std::string_view name) const;
  // The name an object is cached under; null when it is not cached.
  const std::string* NameOf(const CIO* object) const;
  // The handle of a cached object, and the object of a live handle (null for any other).
  HANDLE HandleOf(const CIO* object) const;
  CIO* ObjectOf(HANDLE handle) const;

  // Caches `object` under `name` (runs an eviction pass first when the total would reach the
  // threshold): 1, the cache owning it; 0, `object` left with the caller, when the name is cached,
  // empty or too long.
  int Add(std::unique_ptr<CIO>& object, std::string_view name);
  // Caches an object already cached under `name` instead of its old name, keeping its handle and
  // charge: 1, or 0 when `name` is empty, too long or another object's.
  int Rename(const CIO* object, std::string_view name);
  // Takes the object of `name` (or `object` itself) out of the cache, crediting its charge, and
  // gives it back; null when it is not cached. Its handle is dead from then on.
  std::unique_ptr<CIO> RemoveName(std::string_view name);
  std::unique_ptr<CIO> Remove(const CIO* object);
  // One eviction pass with the charge of the most recently added object.
  void Evict();
  // Deletes every object, open or not.
  void Clear();

  // Opens asked of the cache, and those it answered with an object it held.
  void CountOpen(bool hit) {
    ++opens_;
    hits_ += hit ? 1 : 0;
  }
  std::uint64_t opens() const { return opens_; }
  std::uint64_t hits() const { return hits_; }

  std::uint64_t total() const { return total_; }
  std::size_t size() const { return objects_.size(); }

 private:
  struct Entry {
    std::unique_ptr<CIO> object;
    std::string name;
    std::uint64_t charge = 0;    // credited back exactly on removal
    std::uint64_t sequence = 0;  // order of addition: the tie-break of the eviction order
    std::uintptr_t handle = 0;
  };
  struct Slot {
    const CIO* object = nullptr;
    unsigned generation = 0;
  };
  struct CaseLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
  };

  std::uintptr_t NewHandle(const CIO* object);
  std::unique_ptr<CIO> Take(std::map<const CIO*, Entry>::iterator entry);
  void EraseName(const CIO* object, const std::string& name);

  std::map<const CIO*, Entry> objects_;
  std::multimap<std::string, const CIO*, CaseLess> names_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> free_slots_;
  std::uint64_t total_ = 0;
  std::uint64_t pending_ = 0;
  std::uint64_t next_sequence_ = 0;
  std::uint64_t opens_ = 0;
  std::uint64_t hits_ = 0;
};

}  // namespace filecache
