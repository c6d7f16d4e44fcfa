// The cache's maps, handle slots, charges and eviction pass.
#include "file_cache.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_text.h"
#include "platform/files.h"

namespace filecache {

namespace {

// Handles of cached objects carry this bit, which no platform file handle has (they stay below
// 2^31), so neither is ever taken for the other: base | generation << 24 | slot.
constexpr std::uintptr_t kHandleBase = std::uintptr_t{1} << 40;
// The slot takes bits 0 to 23 and the generation bits 24 to 39, which ends just below the base bit
// at 40. Widening either one means moving kHandleBase as well.
constexpr unsigned kSlotBits = 24;
constexpr unsigned kMaxGeneration = 0xFFFF;

// An empty memory-only file is charged for the 5 MiB buffer it starts with, not for its length of
// 0. Add stores the result in the entry, and later growth of the file does not change it.
std::uint64_t charge_of(CIO& object) {
  std::uint64_t size = object.CachedBytes();
  if (object.GetKind() == 1 && size == 0) return kMemoryFileFirstBuffer;
  return size;
}

}  // namespace

// All bits from 40 upward must equal the base exactly. A null handle has none of them, and
// INVALID_HANDLE_VALUE has too many, so neither passes.
bool is_cache_handle(HANDLE handle) {
  return (reinterpret_cast<std::uintptr_t>(handle) & ~(kHandleBase - 1)) == kHandleBase;
}

// Both sides are folded before comparing, which makes "A.raw" and "a.raw" equivalent keys. That is
// why names_ is a multimap and lookups walk an equal_range.
bool CFileCache::CaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return platform::to_upper_ascii(x) < platform::to_upper_ascii(y);
  });
}

CFileCache& CFileCache::Instance() {
  // Held by pointer, so no destructor runs at exit and objects still cached then are not closed by
  // the cache.
  static CFileCache* cache = new CFileCache;  // lives until the process ends
  return *cache;
}

CIO* CFileCache::Find(std::string_view name) const {
  if (name.empty() || name.size() > kMaxNameLength) return nullptr;
  auto [first, last] = names_.equal_range(name);
  // An exact spelling wins first, without any call to the disk.
  for (auto it = first; it != last; ++it)
    if (it->first == name) return const_cast<CIO*>(it->second);
  if (first == last) return nullptr;
  // A name differing only in case is the same entry unless it is another file on disk.
  std::optional<platform::FileStatus> asked = platform::file_status(name);
  for (auto it = first; it != last; ++it) {
    // The asked name is not on disk, so there is no other file to confuse it with and the first
    // case variant is taken.
    if (!asked) return const_cast<CIO*>(it->second);
    std::optional<platform::FileStatus> cached = platform::file_status(it->first);
    if (cached && cached->device == asked->device && cached->inode == asked->inode)
      return const_cast<CIO*>(it->second);
  }
  return nullptr;
}

const std::string* CFileCache::NameOf(const CIO* object) const {
  auto entry = objects_.find(object);
  return entry == objects_.end() ? nullptr : &entry->second.name;
}

HANDLE CFileCache::HandleOf(const CIO* object) const {
  auto entry = objects_.find(object);
  return entry == objects_.end() ? INVALID_HANDLE_VALUE
                                 : reinterpret_cast<HANDLE>(entry->second.handle);
}

CIO* CFileCache::ObjectOf(HANDLE handle) const {
  auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (!is_cache_handle(handle)) return nullptr;
  std::size_t slot = value & ((std::uintptr_t{1} << kSlotBits) - 1);
  // A slot is reused after a removal, so the generation must match too; otherwise an old handle
  // would reach the slot's new object.
  unsigned generation = static_cast<unsigned>((value >> kSlotBits) & kMaxGeneration);
  if (slot >= slots_.size() || slots_[slot].object == nullptr ||
      slots_[slot].generation != generation)
    return nullptr;
  return const_cast<CIO*>(slots_[slot].object);
}

std::uintptr_t CFileCache::NewHandle(const CIO* object) {
  std::size_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = slots_.size();
    slots_.push_back({});
  }
  Slot& entry = slots_[slot];
  entry.object = object;
  // Runs from 1 to 65,535 and back to 1, skipping 0: 65,534 gives 65,535, and 65,535 % 65,535 + 1
  // gives 1.
  entry.generation = entry.generation % kMaxGeneration + 1;
  return kHandleBase | std::uintptr_t{entry.generation} << kSlotBits | slot;
}

int CFileCache::Add(std::unique_ptr<CIO>& object, std::string_view name) {
  if (object == nullptr || name.empty() || name.size() > kMaxNameLength) return 0;
  // All refusals come before the first change, so a return of 0 leaves both the cache and the
  // caller's pointer as they were.
  if (Find(name) != nullptr || objects_.count(object.get()) != 0) return 0;
  if (slots_.size() >= (std::size_t{1} << kSlotBits) && free_slots_.empty()) return 0;
  std::uint64_t charge = charge_of(*object);
  // Evict reads the charge from pending_, and it stays there for later direct calls. The pass runs
  // before the object is entered, so the newcomer cannot be evicted by its own arrival.
  pending_ = charge;
  Evict();
  total_ += charge;
  // The raw pointer is taken first because the initializer below empties `object` before NewHandle
  // runs.
  const CIO* key = object.get();
  Entry entry{std::move(object), std::string(name), charge, next_sequence_++, NewHandle(key)};
  // Must precede the move of `entry` on the next line, which may leave its name empty.
  names_.emplace(entry.name, key);
  objects_.emplace(key, std::move(entry));
  return 1;
}

// Matches on the object as well as the name, since entries differing in case are equivalent keys
// and erasing by key would drop them all.
void CFileCache::EraseName(const CIO* object, const std::string& name) {
  auto [first, last] = names_.equal_range(name);
  for (auto it = first; it != last; ++it) {
    if (it->second == object) {
      names_.erase(it);
      return;
    }
  }
}

int CFileCache::Rename(const CIO* object, std::string_view name) {
  auto entry = objects_.find(object);
  if (entry == objects_.end() || name.empty() || name.size() > kMaxNameLength) return 0;
  const CIO* holder = Find(name);
  // Finding the object itself is allowed, so a rename that changes only the case goes through.
  if (holder != nullptr && holder != object) return 0;
  EraseName(object, entry->second.name);
  entry->second.name = std::string(name);
  names_.emplace(entry->second.name, object);
  return 1;
}

// `found` refers into the map node, so everything needed from it is used or moved out before the
// erase.
std::unique_ptr<CIO> CFileCache::Take(std::map<const CIO*, Entry>::iterator entry) {
  Entry& found = entry->second;
  total_ -= found.charge;
  EraseName(entry->first, found.name);
  std::size_t slot = found.handle & ((std::uintptr_t{1} << kSlotBits) - 1);
  slots_[slot].object = nullptr;
  free_slots_.push_back(slot);
  std::unique_ptr<CIO> object = std::move(found.object);
  objects_.erase(entry);
  return object;
}

std::unique_ptr<CIO> CFileCache::RemoveName(std::string_view name) {
  CIO* object = Find(name);
  return object == nullptr ? nullptr : Remove(object);
}

std::unique_ptr<CIO> CFileCache::Remove(const CIO* object) {
  auto entry = objects_.find(object);
  return entry == objects_.end() ? nullptr : Take(entry);
}

void CFileCache::Evict() {
  if (total_ + pending_ < kEvictionThreshold) return;
  // With 1 MiB pending the pass may free 200 MiB; with 300 MiB pending it may free 300 MiB.
  std::uint64_t limit = std::max(pending_, kEvictionLeastLimit);
  struct Candidate {
    std::uint64_t sequence;
    std::int64_t accessed;
    std::uint64_t size;
    const CIO* object;
  };
  // Candidates are gathered first because Remove erases from objects_, which would invalidate the
  // loop's iterator.
  std::vector<Candidate> candidates;
  for (auto& [key, entry] : objects_) {
    if (entry.object->open_count != 0) continue;
    FileStatusRecord status;
    entry.object->GetStatus(status);  // a failed status leaves 0: the oldest
    candidates.push_back({entry.sequence, status.accessed, entry.object->CachedBytes(), key});
  }
  // Least recently accessed first; equal times keep the order of addition.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.accessed != b.accessed ? a.accessed < b.accessed : a.sequence < b.sequence;
  });
  std::uint64_t sum = 0;
  for (const Candidate& candidate : candidates) {
    sum += candidate.size;
    // Stops at the first object that would pass the limit, without trying smaller ones after it.
    // With a limit of 200 MiB and sizes 150, 60 and 10, the first goes and the other two stay.
    if (sum > limit) break;
    Remove(candidate.object);  // deleted here
  }
}

void CFileCache::Clear() {
  objects_.clear();
  names_.clear();
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    // A slot already free is on the list; pushing it again would hand one slot to two objects.
    // Generations are kept, so handles given out earlier do not match when a slot is reused.
    if (slots_[slot].object == nullptr) continue;
    slots_[slot].object = nullptr;
    free_slots_.push_back(slot);
  }
  total_ = 0;
}

}  // namespace filecache
