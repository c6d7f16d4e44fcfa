// Peak lists of result and library texts read into an MzSpectrum; they note their problems in the
// read status of the component being read.
#pragma once

#include <cstddef>
#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "jobs/services/mz_spectrum.h"
#include "main/display/panels/component_read_state.h"

// One pair from `pos`: the m/z is the whole part of the first number (read as the C library's
// strtod reads it, from its first digit) plus `mass_defect_offset`; the abundance is the next
// number, again from its first digit, so a sign in front of it is lost. A letter behind them is the
// flag, a number right behind the letter its value; a closing "}", "]", ">", ")" or ";" is stepped
// over and ends the pair, a digit ends it unconsumed. An m/z, offset included, beyond the int range
// or an abundance beyond the float range gives m/z 0: no peak. 1 with `pos` behind the pair, -1
// when no pair is left.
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
