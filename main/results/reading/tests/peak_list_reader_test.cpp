// The peak pair parser and the peak-list reader over small lists.
#include "main/results/reading/peak_list_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

TEST(PeakListReaderTest, PairsAreReadFromTheirFirstDigits) {
  // `offset` is added to the mass before it is cut to a whole number: 43.7 + 0.35 = 44.05 gives
  // 44. The range check comes after the addition too, so 2147483647.5 + 0.5 is out of range, while
  // 2147483647 + 0.5 still truncates to the largest int.
  struct Case {
    const char* text;
    double offset;
    int result;
    int mz;
    double abundance;
    char flag;
    double flag_value;
  } cases[] = {
      {"(41 999)", 0, 1, 41, 999, 0, 0},
      {"(43 120 U1)", 0, 1, 43, 120, 'U', 1},
      {"(45 -1)", 0, 1, 45, 1, 0, 0},               // the sign in front of the abundance is lost
      {"43.7 5", 0.35, 1, 44, 5, 0, 0},             // mass-defect offset, then truncated
      {"85 2.21687e+06", 0, 1, 85, 2216870, 0, 0},  // one abundance, not a flag "e"
      {"(44 10 X)", 0, 1, 44, 10, 'X', 0},
      // Numbers beyond what a peak holds give m/z 0, no peak.
      {"(1e308 50)", 0, 1, 0, 50, 0, 0},
      {"(1e999 50)", 0, 1, 0, 50, 0, 0},
      {"(2147483647.5 50)", 0.5, 1, 0, 50, 0, 0},
      {"(2147483647 50)", 0.5, 1, 2147483647, 50, 0, 0},
      {"(41 1e39)", 0, 1, 0, 1e39, 0, 0},
      {"(41)", 0, -1, 0, 0, 0, 0},
      {"  ( ) ", 0, -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The parser takes its start from `pos` and moves it on, so each text has to begin at 0 again.
    std::size_t pos = 0;
    int mz = 0;
    double abundance = 0;
    char flag = 0;
    double flag_value = 0;
    ASSERT_EQ(parse_peak_pair(c.text, pos, c.offset, mz, abundance, flag, flag_value), c.result)
        << c.text;
    // A result of -1 means that no pair was found. The zeros in those rows only fill the table and
    // are not compared.
    if (c.result != 1) continue;
    EXPECT_EQ(mz, c.mz) << c.text;
    EXPECT_DOUBLE_EQ(abundance, c.abundance) << c.text;
    EXPECT_EQ(flag, c.flag) << c.text;
    EXPECT_DOUBLE_EQ(flag_value, c.flag_value) << c.text;
  }
}

TEST(PeakListReaderTest, PairsOfOneLineFollowEachOther) {
  // The pairs are parted by a blank, by nothing at all and by a missing bracket, and `pos` is
  // carried from call to call. A flag such as U1 must be used up with its own pair, or its digit
  // would be taken for the next m/z.
  const std::string text = "(41 999) (43 120 U1)(44 7) 45 8";
  std::size_t pos = 0;
  int mz = 0;
  double abundance = 0;
  char flag = 0;
  double flag_value = 0;
  int expected[] = {41, 43, 44, 45};
  for (int want : expected) {
    ASSERT_EQ(parse_peak_pair(text, pos, 0, mz, abundance, flag, flag_value), 1);
    EXPECT_EQ(mz, want);
  }
  // With the line used up the parser answers -1, which is how a caller's loop learns to go on to
  // the next line.
  EXPECT_EQ(parse_peak_pair(text, pos, 0, mz, abundance, flag, flag_value), -1);
}

TEST(PeakListReaderTest, ListsAreCheckedAndSummed) {
  struct Case {
    const char* name;
    const char* text;
    int result;
    int status;
    int highest_slot;
    float largest;
    float total;
    const char* next_line;  // what the reader left unread
  } cases[] = {
      // m/z 0 is refused and does not count: the third accepted pair comes from the next line.
      {"refused m/z 0", "Num Peaks: 3\n(0 100) (50 20) (51 30)\n(52 40)\n\nNAME:x\n", 2, 0, 52, 40,
       90, "NAME:x"},
      {"numbers beyond a peak", "Num Peaks: 2\n(1e308 100) (1e999 7) (52 1e39) (50 20) (51 30)\n\n",
       2, 0, 51, 30, 50, ""},
      {"equal m/z add", "NUM PEAKS: 2\r\n(50 20) (50 30)\r\n\r\n", 2, 0, 50, 50, 50, ""},
      {"no empty line", "NUM PEAKS: 1\n(50 20)\nNAME:y\n", 1, kReadNoEmptyLine, 50, 20, 20, ""},
      {"ended early", "NUM PEAKS: 3\n(50 20)\n", 1, kReadEndedEarly, 50, 20, 20, ""},
      {"empty list", "NUM PEAKS: 0\n\ntext\n", 2, kReadEmptyListNotEnded, 0, 0, 0, ""},
      {"empty list ended", "NUM PEAKS: 0\n\n\nNAME:z\n", 2, 0, 0, 0, 0, "NAME:z"},
      {"count too large", "NUM PEAKS: 2000\n(50 1)\n", 1, kReadBadCount, 50, 1, 1, ""},
      {"negative count", "NUM PEAKS: -2\n\n\n", 2, kReadBadCount, 0, 0, 0, ""},
  };
  // One spectrum serves all cases, so the expected sums also show that each read starts from a
  // cleared one: the first case leaves a total of 90, the second must give 50 and not 140.
  auto spectrum = std::make_unique<MzSpectrum>();
  for (const Case& c : cases) {
    // The status is shared state outside the reader's arguments. It is set back here so that an
    // error of the case before cannot pass for one of this case.
    component_read_state().status = kReadOk;
    std::istringstream in(c.text);
    LibraryLineReader lines(in);
    // The second argument is the m/z of slot 0. With 0 here, slot and m/z are the same number, so
    // `highest_slot` can be compared with the m/z in the text.
    EXPECT_EQ(read_peak_list(lines, 0, *spectrum, 0), c.result) << c.name;
    EXPECT_EQ(component_read_state().status, c.status) << c.name;
    EXPECT_EQ(spectrum->highest_slot, c.highest_slot) << c.name;
    EXPECT_FLOAT_EQ(spectrum->largest, c.largest) << c.name;
    EXPECT_FLOAT_EQ(spectrum->total, c.total) << c.name;
    // An empty `next_line` means that the rest of the input is not checked, not that it has been
    // read to its end.
    if (*c.next_line != '\0') {
      std::string_view line;
      std::int64_t start = 0;
      ASSERT_TRUE(lines.next(line, start)) << c.name;
      EXPECT_EQ(line, c.next_line) << c.name;
    }
  }
}

TEST(PeakListReaderTest, SlotsCountFromTheFirstMz) {
  auto spectrum = std::make_unique<MzSpectrum>();
  // The pair at m/z 2100 is refused and does not count towards the three, so the reader goes on to
  // the next line for m/z 60. If it did count, slot 20 would stay empty.
  std::istringstream in("NUM PEAKS: 3\n(40 5) (45 10) (2100 7)\n(60 2)\n\n");
  LibraryLineReader lines(in);
  component_read_state().status = kReadOk;
  EXPECT_EQ(read_peak_list(lines, 40, *spectrum, 0), 2);
  EXPECT_FLOAT_EQ(spectrum->abundance[0], 5);
  EXPECT_FLOAT_EQ(spectrum->abundance[5], 10);
  // The slot is the m/z less the first m/z: 60 - 40 = 20.
  EXPECT_FLOAT_EQ(spectrum->abundance[20], 2);
  EXPECT_EQ(spectrum->first_mz, 40);
  EXPECT_EQ(spectrum->highest_mz, 60);
  EXPECT_DOUBLE_EQ(spectrum->mz_offset, 40);

  // Clearing both ends leaves only slot 5. The update has to find the range from the abundances
  // again and turn slots back into m/z: 40 + 5 = 45 is then both the first and the highest.
  spectrum->abundance[0] = 0;
  spectrum->abundance[20] = 0;
  update_spectrum_range(40, *spectrum);
  EXPECT_EQ(spectrum->first_mz, 45);
  EXPECT_EQ(spectrum->highest_mz, 45);
  EXPECT_EQ(spectrum->highest_slot, 5);
  EXPECT_FLOAT_EQ(spectrum->largest, 10);
}

}  // namespace
