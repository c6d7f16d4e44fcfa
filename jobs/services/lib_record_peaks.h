// The peak block of library record texts: finding and reading the "NUM PEAKS" line and its pairs,
// and writing a peak list back as pairs five to a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brenix {

constexpr int kMaxRecordPeaks = 2000;   // pairs a peak list holds; larger counts are cut
constexpr int kMaxProfileValues = 108;  // values of a component record's "RE" block
constexpr std::string_view kPeakBlockKeyword = "NUM PEAKS";  // start of the peak block's line

// A record's peak pairs with their notes (note letter 0: none).
struct PeakList {
  std::int32_t count = 0;
  std::uint16_t mz[kMaxRecordPeaks] = {};
  double abundance[kMaxRecordPeaks] = {};
  char note[kMaxRecordPeaks] = {};
  double note_value[kMaxRecordPeaks] = {};
};

// The values of a component record's "RE" block.
struct ProfileValues {
  std::int32_t count = 0;
  double value[kMaxProfileValues] = {};
};

// The start of the first complete line (behind a line feed, up to and including the next one)
// whose first nine characters are "NUM PEAKS" without regard to case; -1 when there is none.
std::ptrdiff_t FindPeakBlock(std::string_view text);

// The first digit run of the line that starts at `pos`, or -1 without a digit; `pos` moves behind
// the line.
int ReadPeakCount(std::string_view text, std::size_t& pos);

// One pair from `pos`: m/z (held at 65535), abundance and the optional note (letter and number);
// `is_peak` is false for a pair with a negative number (is_peak_pair). False, with the pair not
// taken, when the text has no further m/z, ends right behind it, or has no abundance.
bool ParsePeak(std::string_view text, std::size_t& pos, std::uint16_t& mz, double& abundance,
               char& note, double& note_value, bool& is_peak);

// The peaks of the text's peak block into `list`: the pairs up to its count (at most
// kMaxRecordPeaks, fewer when parsing stops), less those that are no peak; the number kept. 0 for
// a null list, no peak block or a count of 0 or less.
int ReadPeakList(std::string_view text, PeakList* list);

// The note text of a pair: empty without letter, "X0" for 0, "X0.5" below 1, else "X3.250000".
std::string FormatPeakNote(char letter, double value);

// Replaces the text's peak block (or appends one) with the list: "NUM PEAKS:n" and the pairs five
// to a line. Pairs with a note are left out when `keep_annotated` is false, else written with their
// note when `write_notes` is true. The list keeps the pairs written; their number is returned.
int WritePeakBlock(std::string& text, PeakList* list, bool write_notes, bool keep_annotated);

}  // namespace brenix
