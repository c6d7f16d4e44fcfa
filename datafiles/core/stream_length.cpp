// The length of an input stream.
#include "datafiles/core/stream_length.h"

#include <algorithm>

namespace dorax {

std::int64_t StreamLength(std::istream& input) {
  input.clear();
  input.seekg(0, std::ios::end);
  const std::int64_t length = static_cast<std::int64_t>(input.tellg());
  input.clear();
  return std::max<std::int64_t>(length, 0);
}

}  // namespace dorax
