// Peak blocks of library records that the engine's library loader and the job library's record
// class read alike, with the m/z of the peaks each keeps, in ascending order.
#pragma once

#include <vector>

struct PeakLineCase {
  const char* name;
  const char* peak_block;  // the count line and the pair lines
  std::vector<int> mzs;
};

inline const std::vector<PeakLineCase>& peak_line_cases() {
  static const std::vector<PeakLineCase> cases = {
      {"a negative m/z is no peak", "Num Peaks: 2\n(-73 100)(50 10)\n", {50}},
      {"a negative abundance is no peak", "Num Peaks: 2\n(73 -100)(50 10)\n", {50}},
      {"a pair that is no peak counts as read", "Num Peaks: 2\n(-73 100)(50 10)\n(60 20)\n", {50}},
      {"a minus between two numbers signs the second", "Num Peaks: 2\n73-100 50 10\n", {50}},
      {"a minus apart from the digits is no sign", "Num Peaks: 2\n(- 73 100)(50 10)\n", {50, 73}},
      {"a plus is no sign", "Num Peaks: 1\n(+73 100)\n", {73}},
  };
  return cases;
}
