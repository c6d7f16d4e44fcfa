// The read status of the component being read and the peak flags of its extracted spectrum,
// shared by the readers of the .ELU and result files.
#pragma once

#include <array>
#include <cstdint>

#include "jobs/services/mz_spectrum.h"

// Read status of one component: the first problem met, 0 none.
enum ComponentReadStatus : int {
  kReadOk = 0,
  kReadNothing = 1,           // file not opened or block not found
  kReadEndedEarly = 2,        // the file ended early
  kReadNoEmptyLine = 3,       // a peak list not followed by an empty line
  kReadBadCount = 4,          // a count out of range, or an extracted spectrum without empty line
  kReadBadFirst = 5,          // a scan header keyword missing or FIRST below 0
  kReadBadLast = 6,           // LAST below 0
  kReadEmptyListNotEnded = 7  // an empty peak list not followed by two empty lines
};

constexpr int kPeakFlagPlain = 0;      // a plain peak
constexpr int kPeakFlagMarked = 1;     // marked with a character other than "-" or "U"
constexpr int kPeakFlagUncertain = 2;  // marked "-" or "U"

// The state the readers of one component share, one program-wide instance.
struct ComponentReadState {
  int status = kReadOk;
  std::array<std::int8_t, kMzSpectrumUsedSlots> peak_flags{};  // of the extracted spectrum

  // Keeps the first problem only.
  void note(int problem) {
    if (status == kReadOk) status = problem;
  }
};

inline ComponentReadState& component_read_state() {
  static ComponentReadState state;
  return state;
}
