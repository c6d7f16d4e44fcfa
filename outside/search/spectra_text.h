// The spectra text of a search library: records of MSP text (the library line form reads too),
// read into spectra with integer m/z, and written back as MSP text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornms {

// Library peaks lie at m/z 1 to this; a search keeps a table of the query by m/z up to the
// largest library m/z, which this bounds.
inline constexpr std::int32_t kLargestLibraryMz = 100000;

struct LibraryPeak {
  std::int32_t mz;
  std::int32_t abundance;
};

struct LibrarySpectrum {
  std::string name;
  std::string formula;
  std::int32_t cas = 0;            // "50-00-0" reads 50000; 0 when absent
  std::vector<LibraryPeak> peaks;  // m/z ascending, each m/z once, abundances above 0
};

// The records of the text. Keys are taken without regard to case: "Name:" starts a record,
// "CAS#:" (or "CASNO:"), "Formula:" (or "FORM:") and "Num Peaks:" follow; the lines after
// "Num Peaks:" up to a blank line or the next "Name:" hold the peaks as pairs of numbers split at
// blanks, tabs, ";", ",", "(" and ")", with words that do not start with a digit skipped. Masses
// are rounded and abundances rounded to integers, peaks outside m/z 1 to kLargestLibraryMz or with
// an abundance below 1 dropped, abundances of equal m/z summed.
std::vector<LibrarySpectrum> parse_spectra_text(std::string_view text);

// The spectra as MSP text with CR LF line ends and a blank line after each record.
std::string spectra_text(const std::vector<LibrarySpectrum>& spectra);

}  // namespace vornms
