// Base64 decoding of the peak arrays.
#include "outside/gateway/base64.h"

#include <array>
#include <cstdint>

namespace {

// The marks are negative so that they cannot meet a digit value, 0 to 63.
constexpr std::int8_t kNotInAlphabet = -1;
constexpr std::int8_t kWhiteSpace = -2;
constexpr std::int8_t kPadding = -3;

constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kWhiteSpace;
  table['='] = kPadding;
  return table;
}

constexpr std::array<std::int8_t, 256> kTable = make_table();

}  // namespace

bool decode_base64(std::string_view text, std::string& bytes) {
  bytes.clear();
  // Just an estimate: six digits reserve 3 bytes but give 4, and the string then grows.
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int digits = 0;
  bool padded = false;
  for (char c : text) {
    // Without the cast, a char above 127 could be a negative index where char is signed.
    const std::int8_t value = kTable[static_cast<unsigned char>(c)];
    if (value == kWhiteSpace) continue;
    // On an error, `bytes` keeps what was decoded up to there.
    if (value == kNotInAlphabet) return false;
    // The signs are not counted: "TQ==" and "TQ" both give "M".
    if (value == kPadding) {
      padded = true;
      continue;
    }
    if (padded) return false;  // digits after the padding
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
      digits = 0;
    }
  }
  // The last group: two digits give one byte, three give two; one digit gives none.
  if (digits == 1) return false;
  // Two digits hold 12 bits, of which the low 4 are dropped: "TQ" is 19 and 16, 1232 in all, and
  // 1232 >> 4 is 77, "M".
  if (digits == 2) bytes.push_back(static_cast<char>(group >> 4));
  if (digits == 3) {
    bytes.push_back(static_cast<char>(group >> 10));
    bytes.push_back(static_cast<char>(group >> 2));
  }
  return true;
}
