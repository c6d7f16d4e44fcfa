// The length of an input stream, for the readers that check offsets against the file's size.
#pragma once

#include <cstdint>
#include <istream>

namespace dorax {

// The length in bytes of `input`, 0 when it cannot be told. The stream is left without failure
// flags at an unknown position, so the caller seeks before it reads.
std::int64_t StreamLength(std::istream& input);

}  // namespace dorax
