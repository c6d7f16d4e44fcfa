// Program-wide marks of the library windows' work: the busy flag of their list operations, and
// the generation of the library files they show, raised whenever a library is rewritten, indexed
// again or opened anew, so that record texts read before no longer count.
#pragma once

#include <cstdint>

// Set while a library window's list operation runs; the data windows do not paint meanwhile.
inline int& library_operation_flag() {
  static int flag = 0;
  return flag;
}

inline std::uint64_t& library_generation() {
  static std::uint64_t generation = 0;
  return generation;
}

inline void raise_library_generation() {
  ++library_generation();
}
