// Growing the mass and abundance arrays of a scan, and byte buffers.
#pragma once

namespace dorax {

// Makes the two parallel arrays hold `new_count` values. When `*count` is already at least that,
// only `*count` is lowered and the arrays stay. Otherwise two new arrays receive the first `*count`
// values of the old ones, which are released. 0 on success, 5 when memory runs out (and then
// nothing changes). The arrays are allocated with new[] and released with delete[].
int GrowPointArrays(double** masses, double** abundances, unsigned* count, unsigned new_count);

// The same for one byte buffer, whose recorded size is never lowered.
int GrowByteBuffer(char** buffer, unsigned* size, unsigned new_size);

}  // namespace dorax
