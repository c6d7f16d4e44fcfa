// The binary arrays of a scan: base64 text, optionally zlib-compressed, of 32- or 64-bit floats.
#pragma once

#include <string_view>
#include <vector>

// How one array is stored.
struct ArrayEncoding {
  int precision = 32;       // bits of each value: 32 or 64
  bool big_endian = true;   // byte order of each value
  bool compressed = false;  // zlib stream of the value bytes
};

// Decodes `text` into exactly `count` values. False when the text is not base64, the precision is
// not 32 or 64, the stream does not inflate, or the bytes are not `count` values.
bool decode_array(std::string_view text, const ArrayEncoding& encoding, long count,
                  std::vector<double>& values);
