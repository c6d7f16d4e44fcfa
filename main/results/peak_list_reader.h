// Peak lists of result and library texts read into an MzSpectrum, with the read status of the
// component being read and the peak flags of its extracted spectrum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "jobs/services/library_line_reader.h"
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

ComponentReadState& component_read_state();

// One pair from `pos`: the m/z is the whole part of the first number (read as the C library's
// strtod reads it, from its first digit) plus `mass_defect_offset`; the abundance is the next
// number, again from its first digit, so a sign in front of it is lost. A letter behind them is the
// flag, a number right behind the letter its value; a closing "}", "]", ">", ")" or ";" is stepped
// over and ends the pair, a digit ends it unconsumed. 1 with `pos` behind the pair, -1 when no
// pair is left.
int parse_peak_pair(std::string_view text, std::size_t& pos, double mass_defect_offset, int& mz,
                    double& abundance, char& flag, double& flag_value);

// The first whole number of a line from its first digit, negative with a "-" right in front of it;
// 0 without a digit.
int first_line_number(std::string_view line);

// The count of a peak list from its count line, held to 0 .. 1998 slots; a count out of that
// range goes to the read status.
int peak_list_count(std::string_view line);

// Reads a count line and its peak list into `spectrum` with slot 0 at `first_mz`: pairs of m/z
// above 0, abundance not negative and slot in 0 .. 1999 are summed into their slots. 2 when the
// list ended with an empty line, 1 otherwise; problems go to the read status.
int read_peak_list(LibraryLineReader& lines, double first_mz, MzSpectrum& spectrum,
                   double mass_defect_offset);

// Recomputes the header from the slots: first and last m/z, largest abundance, highest slot and
// the m/z of slot 0.
void update_spectrum_range(double first_mz, MzSpectrum& spectrum);

// An empty spectrum with slot 0 at `first_mz`.
void clear_spectrum(MzSpectrum& spectrum, double first_mz);
