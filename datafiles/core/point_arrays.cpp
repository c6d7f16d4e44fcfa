// Growing scan arrays and byte buffers, keeping their contents.
#include "datafiles/core/point_arrays.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

// Both functions allocate the replacement first, then copy, release the old block and store the
// new pointer and size, so a failed allocation leaves the caller's data as it was.
int GrowPointArrays(double** masses, double** abundances, unsigned* count, unsigned new_count) {
  // A count lowered from 100 to 40 hides the spare room: a later request for 60 reallocates and
  // copies 40 values.
  if (*count >= new_count) {
    *count = new_count;
    return kStatusOk;
  }
  double* new_masses = new (std::nothrow) double[new_count];
  double* new_abundances = new (std::nothrow) double[new_count];
  if (new_masses == nullptr || new_abundances == nullptr) {
    // One of the two may have succeeded; delete[] ignores null.
    delete[] new_masses;
    delete[] new_abundances;
    return kStatusNoMemory;
  }
  if (*masses != nullptr) std::copy_n(*masses, *count, new_masses);
  if (*abundances != nullptr) std::copy_n(*abundances, *count, new_abundances);
  delete[] * masses;
  delete[] * abundances;
  *masses = new_masses;
  *abundances = new_abundances;
  *count = new_count;
  return kStatusOk;
}

int GrowByteBuffer(char** buffer, unsigned* size, unsigned new_size) {
  if (*size >= new_size) return kStatusOk;
  char* new_buffer = new (std::nothrow) char[new_size];
  if (new_buffer == nullptr) return kStatusNoMemory;
  // Bytes from the old size up to new_size stay uninitialized.
  if (*buffer != nullptr) std::copy_n(*buffer, *size, new_buffer);
  delete[] * buffer;
  *buffer = new_buffer;
  *size = new_size;
  return kStatusOk;
}

}  // namespace dorax
