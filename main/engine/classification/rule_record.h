// The 6,448-byte rule record of the rule libraries, encoded and decoded field by field
// (little-endian), and a library of such records read and written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kRuleRecordSize = 6448;  // bytes of one rule; rule k starts at (k - 1) * 6448
constexpr int kRuleFirstMz = 25;       // m/z of entry 0 of the per-m/z fields
constexpr int kRuleMzCount = 400;      // per-m/z entries: m/z 25 to 424
constexpr int kRuleListCapacity = 10;  // m/z values of list A and of list B

// Range-check kinds.
constexpr std::int16_t kCheckAtMost = 1;            // at most T
constexpr std::int16_t kCheckAtLeastPenalised = 0;  // at least T, a missing peak costs more
constexpr std::int16_t kCheckAtLeast = -1;          // at least T

struct RuleRangeCheck {
  std::int16_t active = 0;
  std::uint16_t threshold = 0;
  std::int16_t kind = 0;
};

struct RuleMPlus2Check {
  std::int16_t kind = 0;  // 1: m+2 must not outgrow m, -1: m must not outgrow m+2
  std::int16_t active = 0;
  std::int16_t threshold = 0;
};

struct RuleRecord {
  std::int16_t status = 0;       // negative: ends the library's use with this value
  std::int16_t upper_limit = 0;  // upper m/z L of the missing-peak penalty
  std::array<std::int32_t, kRuleMzCount> weights = {};
  std::array<RuleRangeCheck, kRuleMzCount> range_checks = {};
  std::array<RuleMPlus2Check, kRuleMzCount> m_plus_2_checks = {};
  std::array<std::int16_t, kRuleListCapacity> list_a = {};  // peaks that must not all be strong
  std::array<std::int16_t, kRuleListCapacity> list_b = {};  // peaks of which one must be present
  std::int16_t list_a_length = 0;
  std::int16_t list_b_length = 0;
};

using RuleRecordBytes = std::array<std::uint8_t, kRuleRecordSize>;

RuleRecordBytes encode_rule_record(const RuleRecord& record);
RuleRecord decode_rule_record(const RuleRecordBytes& bytes);

// Writes the records one after another; false when the file cannot be written whole.
bool write_rule_library(const std::string& path, const std::vector<RuleRecord>& records);
