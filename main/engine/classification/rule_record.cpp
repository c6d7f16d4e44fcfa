// The rule record's byte layout and the writing of a rule library.
#include "main/engine/classification/rule_record.h"

#include <cstdio>

namespace {

// Converts a rule record to and from a fixed byte image and writes such images back to back as a
// library. Encoding and decoding walk the same offsets, so a layout change must touch both. The
// blocks abut: 4 header bytes, 400 weights of 4 bytes up to 1604, 400 checks of 6 bytes up to 4004
// and again up to 6404, two lists of 20 bytes, then two lengths ending at 6448.
constexpr int kWeightsOffset = 4;
constexpr int kRangeChecksOffset = 1604;
constexpr int kMPlus2ChecksOffset = 4004;
constexpr int kListAOffset = 6404;
constexpr int kListBOffset = 6424;
constexpr int kListALengthOffset = 6444;
constexpr int kListBLengthOffset = 6446;
constexpr int kCheckSize = 6;  // three 16-bit fields

// Shifting bytes instead of copying memory keeps the result independent of the host's byte order:
// 0x1234 is stored as 0x34, 0x12.
void put16(RuleRecordBytes& b, int at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xff);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(RuleRecordBytes& b, int at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

std::uint16_t get16(const RuleRecordBytes& b, int at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t get32(const RuleRecordBytes& b, int at) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(b[at + k]) << (8 * k);
  return v;
}

// Undoes the cast to unsigned made when encoding: a kind of -1 is stored as 0xffff and comes back
// as -1.
std::int16_t get_signed16(const RuleRecordBytes& b, int at) {
  return static_cast<std::int16_t>(get16(b, at));
}

}  // namespace

RuleRecordBytes encode_rule_record(const RuleRecord& r) {
  RuleRecordBytes b = {};
  put16(b, 0, static_cast<std::uint16_t>(r.status));
  put16(b, 2, static_cast<std::uint16_t>(r.upper_limit));
  for (int i = 0; i < kRuleMzCount; ++i) {
    put32(b, kWeightsOffset + 4 * i, static_cast<std::uint32_t>(r.weights[i]));
    const int range = kRangeChecksOffset + kCheckSize * i;
    put16(b, range, static_cast<std::uint16_t>(r.range_checks[i].active));
    // This threshold is the one unsigned check field, so 40000 survives the round trip; reading it
    // as signed would turn it negative.
    put16(b, range + 2, r.range_checks[i].threshold);
    put16(b, range + 4, static_cast<std::uint16_t>(r.range_checks[i].kind));
    const int m2 = kMPlus2ChecksOffset + kCheckSize * i;
    // The field order differs from the range check above: here the kind comes first and the
    // threshold last.
    put16(b, m2, static_cast<std::uint16_t>(r.m_plus_2_checks[i].kind));
    put16(b, m2 + 2, static_cast<std::uint16_t>(r.m_plus_2_checks[i].active));
    put16(b, m2 + 4, static_cast<std::uint16_t>(r.m_plus_2_checks[i].threshold));
  }
  for (int i = 0; i < kRuleListCapacity; ++i) {
    put16(b, kListAOffset + 2 * i, static_cast<std::uint16_t>(r.list_a[i]));
    put16(b, kListBOffset + 2 * i, static_cast<std::uint16_t>(r.list_b[i]));
  }
  put16(b, kListALengthOffset, static_cast<std::uint16_t>(r.list_a_length));
  put16(b, kListBLengthOffset, static_cast<std::uint16_t>(r.list_b_length));
  return b;
}

RuleRecord decode_rule_record(const RuleRecordBytes& b) {
  RuleRecord r;
  r.status = get_signed16(b, 0);
  r.upper_limit = get_signed16(b, 2);
  for (int i = 0; i < kRuleMzCount; ++i) {
    r.weights[i] = static_cast<std::int32_t>(get32(b, kWeightsOffset + 4 * i));
    const int range = kRangeChecksOffset + kCheckSize * i;
    // The braces fill the members in declaration order, so reordering the struct's fields would
    // silently swap values here.
    r.range_checks[i] = {get_signed16(b, range), get16(b, range + 2), get_signed16(b, range + 4)};
    const int m2 = kMPlus2ChecksOffset + kCheckSize * i;
    r.m_plus_2_checks[i] = {get_signed16(b, m2), get_signed16(b, m2 + 2), get_signed16(b, m2 + 4)};
  }
  for (int i = 0; i < kRuleListCapacity; ++i) {
    r.list_a[i] = get_signed16(b, kListAOffset + 2 * i);
    r.list_b[i] = get_signed16(b, kListBOffset + 2 * i);
  }
  r.list_a_length = get_signed16(b, kListALengthOffset);
  r.list_b_length = get_signed16(b, kListBLengthOffset);
  return r;
}

// An existing file is emptied on opening, so a failed write leaves no earlier content. No records
// give an empty file and true.
bool write_rule_library(const std::string& path, const std::vector<RuleRecord>& records) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool whole = true;
  for (const RuleRecord& record : records) {
    const RuleRecordBytes bytes = encode_rule_record(record);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) whole = false;
  }
  // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
  if (std::fclose(file) != 0) whole = false;
  return whole;
}
