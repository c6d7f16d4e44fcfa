// Decoding of the binary peak arrays.
#include "outside/gateway/peak_arrays.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "outside/gateway/base64.h"

namespace {

// Inflates `packed` into a buffer of exactly `size` bytes: false when the stream is damaged, ends
// short of the size or would give more.
bool inflate_exactly(const std::string& packed, std::size_t size, std::string& bytes) {
  // Deflate expands by at most about 1032 to 1, so a larger announced size cannot be right and
  // is refused before its buffer is allocated.
  constexpr std::size_t kLargestExpansion = 1032;
  if (packed.size() > std::numeric_limits<uInt>::max() / kLargestExpansion ||
      size > packed.size() * kLargestExpansion + 64)
    return false;
  bytes.assign(size, '\0');
  unsigned char spare = 0;  // zlib wants room to write even when nothing is expected
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = size > 0 ? reinterpret_cast<Bytef*>(bytes.data()) : &spare;
  stream.avail_out = static_cast<uInt>(size);
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  return whole;
}

template <typename Word>
Word load_word(const char* at, bool big_endian) {
  char ordered[sizeof(Word)];
  std::memcpy(ordered, at, sizeof ordered);
  if (big_endian != (std::endian::native == std::endian::big))
    std::reverse(std::begin(ordered), std::end(ordered));
  Word word;
  std::memcpy(&word, ordered, sizeof word);
  return word;
}

}  // namespace

bool decode_array(std::string_view text, const ArrayEncoding& encoding, long count,
                  std::vector<double>& values) {
  values.clear();
  if (count < 0 || (encoding.precision != 32 && encoding.precision != 64)) return false;
  const std::size_t width = static_cast<std::size_t>(encoding.precision / 8);
  if (static_cast<unsigned long>(count) > std::numeric_limits<std::size_t>::max() / width)
    return false;
  const std::size_t size = static_cast<std::size_t>(count) * width;
  std::string bytes;
  if (!decode_base64(text, bytes)) return false;
  if (encoding.compressed) {
    std::string packed;
    packed.swap(bytes);
    if (!inflate_exactly(packed, size, bytes)) return false;
  }
  if (bytes.size() != size) return false;
  values.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const char* at = bytes.data() + i * width;
    values[i] =
        width == 4 ? double(std::bit_cast<float>(load_word<std::uint32_t>(at, encoding.big_endian)))
                   : std::bit_cast<double>(load_word<std::uint64_t>(at, encoding.big_endian));
  }
  return true;
}
