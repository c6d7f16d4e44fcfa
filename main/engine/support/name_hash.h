// A short stable name for a long text: the FNV-1a hash of its bytes, the same in every run and
// build, for file names made from paths or base names.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint64_t name_hash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}
