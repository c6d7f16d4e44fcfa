// The library store: loading record texts, the store's requests and reading an entry's text back.
#include "main/engine/search/library_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jobs/services/tests/peak_line_cases.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/search/library_cache.h"
#include "main/engine/search/library_loader.h"
#include "main/engine/search/record_peaks.h"
#include "main/engine/search/search_hit_list.h"
#include "platform/testing/scoped_environment.h"
#include "platform/thread_pool.h"

namespace {

using Peaks = std::vector<std::pair<int, int>>;

// The pairs keep the order of the entry's own list, so a comparison of two results checks the
// order of the peaks as well as their values.
Peaks peaks_of(const LibraryEntry& entry) {
  Peaks peaks;
  for (const LibraryPeak& peak : entry.peaks) peaks.emplace_back(peak.mz, peak.abundance);
  return peaks;
}

// Each call of load() replaces the whole store, so a test may load many texts in turn, and row 0
// belongs to the text loaded last. Entries needed after another load have to be copied out first,
// together with whatever holds their peaks.
class LibraryLoaderTest : public ::testing::Test {
 protected:
  // Loads `text` as the first library of a fresh store.
  int load(const std::string& text, int ri_column = 0, int reverse_only = 0) {
    store = LibraryStore();
    path = dir.write("lib.msl", text);
    // The loader is called directly here and not through a store request, so the fixture records
    // the path itself. Tests later pass the same path to read an entry's text back.
    store.library_paths[0] = path;
    return load_msl_library(store, path, 0, ri_column, reverse_only);
  }

  testing_support::TempDir dir;
  std::string path;
  LibraryStore store;
};

// Abundances are scaled so that the largest becomes 999, and halves round up: with a base of 100,
// an abundance of 50 gives 50 * 999 / 100 = 499.5, kept as 500. The expected lists are in stored
// order, not in the order of the text.
TEST_F(LibraryLoaderTest, KeepsNonZeroPairsMergedAndScaledLargestFirst) {
  struct Case {
    const char* name;
    const char* peak_lines;
    // Pairs of m/z and scaled abundance, largest abundance first and equal ones by rising m/z.
    Peaks expected;
  };
  // Some cases turn on the order of the steps. 60 and 40 at m/z 41 add up to 100 before scaling,
  // so 57 gets 500; scaled first, it would have got 833 against a base of 60. In "50.6 100" the
  // numbers are 50, 6 and 100: the pair is (50, 6) and 100 is left over. With two peaks declared,
  // (-73 100) uses up one of them, so (60 20) on the next line is not read.
  const Case cases[] = {
      {"zero abundance dropped", "Num Peaks: 3\n(41 100) (43 0) (57 50)\n", {{41, 999}, {57, 500}}},
      {"equal m/z on two lines added before scaling",
       "Num Peaks: 3\n(41 60)(57 50)\n(41 40)\n",
       {{41, 999}, {57, 500}}},
      {"m/z below 2 left out, also as base", "Num Peaks: 2\n(1 999)(50 100)\n", {{50, 999}}},
      {"all m/z below 2: no peaks", "Num Peaks: 2\n(0 10)(1 20)\n", {}},
      {"blank line inside the list read past",
       "Num Peaks: 2\n(50 10)\n\n(60 20)\n",
       {{60, 999}, {50, 500}}},
      {"a decimal point splits numbers", "Num Peaks: 2\n50.6 100\n", {{50, 999}}},
      {"smallest scaled abundance is at least 1",
       "Num Peaks: 2\n(50 100000)(60 1)\n",
       {{50, 999}, {60, 1}}},
      {"a negative m/z is no peak", "Num Peaks: 2\n(-73 100)(50 10)\n", {{50, 999}}},
      {"a negative abundance is no peak", "Num Peaks: 2\n(73 -100)(50 10)\n", {{50, 999}}},
      {"a pair read past still counts as read",
       "Num Peaks: 2\n(-73 100)(50 10)\n(60 20)\n",
       {{50, 999}}},
      {"equal abundances by m/z, whatever the order of the text",
       "Num Peaks: 4\n(60 50)(57 100)(41 50)(45 50)\n",
       {{57, 999}, {41, 500}, {45, 500}, {60, 500}}},
      {"any run of other characters separates numbers",
       "Num Peaks: 3\n41,100;43\t50 /57x25\n",
       {{41, 999}, {43, 500}, {57, 250}}},
      {"an odd last number of a line is left", "Num Peaks: 2\n(41 100)(43\n50)\n", {{41, 999}}},
      {"a digit run beyond 10^15 is held at it",
       "Num Peaks: 2\n(50 1000000000000000)(60 123456789012345678901234)\n",
       {{50, 999}, {60, 999}}},
      {"an m/z held at 10^15 is beyond the peak field",
       "Num Peaks: 2\n(99999999999999999 5)(50 1)\n",
       {{50, 999}}},
      {"unsorted m/z with repeats summed",
       "Num Peaks: 4\n(57 30)(41 50)(57 70)(45 200)\n",
       {{45, 999}, {57, 500}, {41, 250}}},
      {"abundances of 2^32 and more ordered alike",
       "Num Peaks: 4\n(70 4294967295)(60 4294967296)(40 5)(50 5000000000)\n",
       {{50, 999}, {60, 858}, {70, 858}, {40, 1}}},
      {"repeats summed to 2^32 and more",
       "Num Peaks: 3\n(50 4000000000)(60 5)(50 400000000)\n",
       {{50, 999}, {60, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The added line end puts a blank line after the peak lines. One entry is expected in every
    // case, also where no peak is kept: a record whose list comes out empty is still stored.
    ASSERT_EQ(load(std::string("NAME:A\n") + c.peak_lines + "\n"), 1);
    EXPECT_EQ(peaks_of(store.entries[0]), c.expected);
    // The expected list runs from largest to smallest, so its last abundance is the smallest; an
    // entry without peaks has 0.
    int smallest = c.expected.empty() ? 0 : c.expected.back().second;
    EXPECT_EQ(store.entries[0].smallest_abundance, smallest);
  }
}

TEST_F(LibraryLoaderTest, PeakListsFollowTheRuleOfTheJobLibrarysRecords) {
  for (const PeakLineCase& c : peak_line_cases()) {
    ASSERT_EQ(load(std::string("NAME:A\n") + c.peak_block + "\n"), 1) << c.name;
    // The shared cases give only the m/z values. The loader orders peaks by abundance, so the
    // values are sorted before the comparison.
    std::vector<int> mzs;
    for (const LibraryPeak& peak : store.entries[0].peaks) mzs.push_back(peak.mz);
    std::sort(mzs.begin(), mzs.end());
    EXPECT_EQ(mzs, c.mzs) << c.name;
  }
}

// The first record declares five peaks and lists two. Its reader goes past the blank line looking
// for more, and has to leave the NAME line it meets to the next record, or the second entry would
// be lost.
TEST_F(LibraryLoaderTest, RecordDeclaringMorePeaksEndsAtTheNextName) {
  const std::string text =
      "NAME:First\nNum Peaks: 5\n(41 100)(43 50)\n\nNAME:Second\nNum Peaks: 1\n(91 10)\n\n";
  ASSERT_EQ(load(text), 2);
  EXPECT_EQ(peaks_of(store.entries[0]), (Peaks{{41, 999}, {43, 500}}));
  EXPECT_EQ(peaks_of(store.entries[1]), (Peaks{{91, 999}}));
  // Record numbers start at 0, so the second record has number 1.
  EXPECT_EQ(store.entries[1].record_number, 1);
  // The position is a byte offset into the text: the lines before it take 11 + 13 + 16 + 1 bytes,
  // so the second record starts at 41.
  EXPECT_EQ(store.entries[1].text_position, static_cast<std::int64_t>(text.find("NAME:Second")));
}

// The end of the text closes a record just as a blank line does, even when the last peak line has
// no line end of its own.
TEST_F(LibraryLoaderTest, StoresTheLastRecordWithoutBlankLineAfterIt) {
  EXPECT_EQ(load("NAME:A\nNum Peaks: 1\n(41 10)\n\nNAME:B\nNum Peaks: 1\n(43 10)"), 2);
  EXPECT_EQ(load("NAME:A\nNum Peaks: 1\n(41 10)\n"), 1);
}

// The RI column counts from 0, so column 1 takes the second value of a comma list: 1100 from the
// RI line. The same column applies to the retention time and the window. A key may be followed by
// "=" as well as by ":", as the rt line shows.
TEST_F(LibraryLoaderTest, ReadsKeysWithoutRegardToCaseAndTakesTheRiColumn) {
  ASSERT_EQ(load("Name: A\nrI: 1000,1100,1200\nrt=5.5,6.5\nRw: 7,8\nType: rev\nPEAK: 57 45.5\n"
                 "rsn: 91\nLog: 1\ncalib: 0\nRC: 1.5\nrf: 2.5\nNUM PEAKS: 1\n(57 10)\n\n",
                 1),
            1);
  const LibraryEntry& e = store.entries[0];
  EXPECT_FLOAT_EQ(e.retention_index, 1100);
  EXPECT_FLOAT_EQ(e.retention_time, 6.5);
  EXPECT_FLOAT_EQ(e.retention_window, 8);
  // The mark comes from the TYPE line here, as the load's own switch is 0.
  EXPECT_EQ(e.reverse_only, 1);
  EXPECT_EQ(e.peak_mz, 57);
  EXPECT_EQ(e.peak_value, 455);
  EXPECT_EQ(e.rsn_mz, 91);
  EXPECT_EQ(e.log, 1);
  EXPECT_EQ(e.calib, 0);
  EXPECT_FLOAT_EQ(e.rc, 1.5);
  EXPECT_FLOAT_EQ(e.rf, 2.5);
}

// The text after ": " is split at blanks and tabs: the m/z, then the abundance.
TEST_F(LibraryLoaderTest, PeakLineGivesMzAndTenfoldAbundance) {
  struct Case {
    const char* line;
    int mz;
    int value;
  };
  // 45.54 times ten is 455.4 and is stored as 455, while an m/z of 57.5 keeps only its whole part.
  // A missing abundance leaves the m/z with a value of 0. Without a blank after the colon, or with
  // an m/z of 0, both fields stay 0, so a value is not stored without its m/z.
  const Case cases[] = {{"PEAK: 57 45.5", 57, 455},   {"PEAK: 57\t\t45.54", 57, 455},
                        {"PEAK:  57.5  45", 57, 450}, {"PEAK: 57", 57, 0},
                        {"PEAK:57 45", 0, 0},         {"PEAK: 0 45", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(load(std::string("NAME:A\n") + c.line + "\nNum Peaks: 1\n(57 10)\n\n"), 1);
    EXPECT_EQ(store.entries[0].peak_mz, c.mz);
    EXPECT_EQ(store.entries[0].peak_value, c.value);
  }
}

// Neither record has a TYPE line, so the marks can only come from the last argument of the load.
TEST_F(LibraryLoaderTest, ReverseOnlySwitchMarksEveryEntry) {
  ASSERT_EQ(load("NAME:A\nNum Peaks: 1\n(41 10)\n\nNAME:B\nNum Peaks: 1\n(43 10)\n\n", 0, 1), 2);
  EXPECT_EQ(store.entries[0].reverse_only, 1);
  EXPECT_EQ(store.entries[1].reverse_only, 1);
}

TEST_F(LibraryLoaderTest, RefusesRecordOf600PeaksKeepingTheEntriesBefore) {
  std::string text = "NAME:A\nNum Peaks: 1\n(41 10)\n\nNAME:B\nNum Peaks: 600\n";
  // The m/z values 2 to 601 make 600 pairs, all with an abundance and an m/z that would be kept,
  // which is the smallest number that is refused.
  for (int mz = 2; mz < 602; ++mz) text += "(" + std::to_string(mz) + " 5)\n";
  EXPECT_EQ(load(text + "\n"), kLibraryTooManyPeaks);
  // The refusal gives an error code in place of a count, but the entry read before the refused
  // record stays in the store.
  EXPECT_EQ(store.total(), 1);

  std::string kept = "NAME:A\nNum Peaks: 599\n";
  // One pair fewer, m/z 2 to 600, is the longest list accepted.
  for (int mz = 2; mz < 601; ++mz) kept += "(" + std::to_string(mz) + " 5)\n";
  EXPECT_EQ(load(kept + "\n"), 1);
  EXPECT_EQ(store.entries[0].peaks.size(), 599u);

  // Pairs of abundance 0 count as read: a record declaring more than 600 pairs still reads them
  // all when fewer than 600 are kept.
  std::string zeros = "NAME:A\nNum Peaks: 602\n(700 0)(701 0)(702 0)\n";
  // The 3 pairs of abundance 0 and these 599 make up the 602 declared. Had the limit been checked
  // against the declared number, this record would be refused.
  for (int mz = 2; mz < 601; ++mz) zeros += "(" + std::to_string(mz) + " 5)\n";
  EXPECT_EQ(load(zeros + "\n"), 1);
  EXPECT_EQ(store.entries[0].peaks.size(), 599u);
}

// A peak list on one line far longer than any line buffer gives the entry the same pairs give one
// to a line, wherever the line's length would have cut a number.
TEST_F(LibraryLoaderTest, ReadsALongPeakLineWhole) {
  std::string one_line, many_lines;
  int pairs = 0;
  // The m/z values 2, 5, ... 599 give 200 pairs. The abundances rise from 1014 to 5193 without a
  // repeat, and the single line comes to 1964 characters.
  for (int mz = 2; mz < 600; mz += 3, ++pairs) {
    std::string pair = "(" + std::to_string(mz) + " " + std::to_string(1000 + mz * 7 % 8000) + ")";
    one_line += pair;
    many_lines += pair + "\n";
  }
  const std::string head = "NAME:A\nNum Peaks: " + std::to_string(pairs) + "\n";
  ASSERT_EQ(load(head + many_lines + "\n"), 1);
  // Copied out before the next load replaces the store.
  const Peaks expected = peaks_of(store.entries[0]);
  // Makes sure the reference list is complete, so that the loop below cannot pass by comparing two
  // lists shortened in the same way.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(pairs));
  // Each leading blank moves all numbers one byte further, so a cut at a fixed length would fall
  // on another character of a pair each time.
  for (int shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    ASSERT_EQ(load(head + std::string(shift, ' ') + one_line + "\n\n"), 1);
    EXPECT_EQ(peaks_of(store.entries[0]), expected);
  }
}

// Abundances are ordered largest first and equal ones by m/z, whether they are whole numbers the
// text gives or sums and fractions that take the slower way.
TEST(LibraryEntryBuild, OrdersPeaksByAbundanceThenMz) {
  using Pairs = std::vector<LibraryPeakPair>;
  struct Case {
    const char* name;
    Pairs pairs;
    Peaks expected;
  };
  const double huge = 1e15;  // beyond the whole numbers sorted as one key with their m/z
  // Worked values: 5 against a base of 6 gives 832.5, stored as 833; 2.5 against 5.25 gives 475.7,
  // stored as 476. Against 2 * 10^15 an abundance of 1 would scale to nothing, but is held at 1.
  const Case cases[] = {
      {"ties by m/z",
       {{90, 10}, {50, 20}, {70, 10}, {60, 20}},
       {{50, 999}, {60, 999}, {70, 500}, {90, 500}}},
      {"highest m/z allowed", {{32767, 5}, {2, 5}, {100, 6}}, {{100, 999}, {2, 833}, {32767, 833}}},
      {"fractions", {{80, 2.5}, {40, 2.5}, {60, 5.25}}, {{60, 999}, {40, 476}, {80, 476}}},
      {"huge abundances",
       {{80, huge}, {40, huge}, {60, 2 * huge}, {70, 1}},
       {{60, 999}, {40, 500}, {80, 500}, {70, 1}}},
  };
  for (const Case& c : cases) {
    // The cases are const, so the build works on a list of its own.
    Pairs pairs = c.pairs;
    LibraryEntry entry;
    std::vector<LibraryPeak> peaks;
    ASSERT_EQ(build_library_entry(pairs, &entry, peaks, kMaxLibraryPeaks, kLowestLibraryMz), 1)
        << c.name;
    // The build leaves the peaks in the vector passed to it. They are attached to the entry here
    // so that peaks_of can read them, and the vector has to live until the comparison is done.
    entry.peaks = peaks;
    EXPECT_EQ(peaks_of(entry), c.expected) << c.name;
  }
}

// Long peak lists of whole abundances, sorted as keys, take the order that comparing the pairs
// gives: a pair below the lowest m/z with a fraction for an abundance makes the same list take
// that slower way without changing its peaks.
TEST(LibraryEntryBuild, LongListsOfWholeAbundancesTakeTheOrderOfThePairs) {
  struct Case {
    const char* name;
    int pairs;
    long long largest;  // abundances are below it
  };
  // The 599 pairs of the third case are the longest list a record may keep, and its abundances
  // reach beyond 32 bits.
  const Case cases[] = {{"abundances of one byte", 60, 256},
                        {"of three bytes with ties", 300, 1 << 20},
                        {"of six bytes", 599, 1LL << 46},
                        {"a short list", 5, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LibraryPeakPair> keyed;
    // A fixed start value, set anew for every case, gives the same lists on every run, so a
    // failure can be repeated.
    std::uint64_t state = 5;
    // The first repeated abundance comes at k = 3, when the list already holds three pairs, so
    // back() is never called on an empty list.
    for (int k = 0; k < c.pairs; ++k) {
      // A linear congruential step. The unsigned product wraps modulo 2^64, which is well defined,
      // and the draw shifts out the low 20 bits because those repeat after short periods. Adding 1
      // keeps every abundance above 0, so no pair is dropped for that reason.
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // Every fourth abundance repeats the one before it, so that ties are ordered by m/z.
      const double abundance =
          k % 4 == 3 ? keyed.back().abundance : static_cast<double>(1 + (state >> 20) % c.largest);
      // The m/z values rise by 3 and never repeat, so no abundances are summed and every pair
      // stays a peak of its own.
      keyed.push_back({2 + 3 * k, abundance});
    }
    std::vector<LibraryPeakPair> compared = keyed;
    // With 599 pairs this makes a list of 600, and the build still has to succeed: the limit
    // counts the peaks kept, and this pair is not one of them.
    compared.insert(compared.begin(), {1, 0.5});
    LibraryEntry by_keys, by_pairs;
    std::vector<LibraryPeak> keys_peaks, pairs_peaks;
    ASSERT_EQ(build_library_entry(keyed, &by_keys, keys_peaks, kMaxLibraryPeaks, kLowestLibraryMz),
              1);
    ASSERT_EQ(
        build_library_entry(compared, &by_pairs, pairs_peaks, kMaxLibraryPeaks, kLowestLibraryMz),
        1);
    by_keys.peaks = keys_peaks;
    by_pairs.peaks = pairs_peaks;
    EXPECT_EQ(peaks_of(by_keys), peaks_of(by_pairs));
    // Equal lists could both have lost peaks; the count shows that every pair was kept.
    EXPECT_EQ(by_keys.peaks.size(), static_cast<std::size_t>(c.pairs));
  }
}

// Every field of the entries, so that two reads of one text can be compared whole.
std::vector<std::string> described(const LibraryEntries& entries) {
  std::vector<std::string> lines;
  for (const LibraryEntry& e : entries) {
    std::ostringstream line;
    // The braces around log and calib make them print as numbers even from a character-sized type.
    // The fields with fractions are written with the stream's default of six significant digits. A
    // field added to the entry has to be added here too, or the comparisons of whole reads will
    // not see it.
    line << e.text_position << ' ' << e.record_number << ' ' << e.library << ' ' << e.reverse_only
         << ' ' << e.peak_mz << ' ' << e.peak_value << ' ' << e.rsn_mz << ' '
         << e.smallest_abundance << ' ' << int{e.log} << ' ' << int{e.calib} << ' '
         << e.retention_index << ' ' << e.retention_window << ' ' << e.retention_time << ' ' << e.rf
         << ' ' << e.rc << " |";
    for (const LibraryPeak& peak : e.peaks) line << ' ' << peak.mz << ':' << peak.abundance;
    lines.push_back(line.str());
  }
  return lines;
}

// A text read in parts side by side, or from a file in blocks, gives the entries, record numbers,
// text positions and codes of one read from the start, wherever the parts and blocks begin: parts
// of one byte start at every record.
TEST_F(LibraryLoaderTest, TextInPartsOrBlocksGivesTheEntriesOfOneRead) {
  std::string refused = "NAME:Big\nNum Peaks: 600\n";
  for (int mz = 2; mz < 602; ++mz) refused += "(" + std::to_string(mz) + " 5)\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // No entries are written out as expected: the read on one thread sets what the others must give.
  // The hard cases are those where a record depends on text before it. In the third, record B has
  // no peaks and its RI and CALIB go to C, so a part that starts at C still needs what B left
  // behind.
  const Case cases[] = {
      {"records with blank lines",
       "NAME:A\r\nRI:1051\r\nNum Peaks: 2\r\n(41 100)(43 50)\r\n\r\nNAME:B\r\nLOG:1\r\n"
       "Num Peaks: 1\r\n(91 10)\r\n\r\n  name: C\r\nPEAK: 57 12.5\r\nNum Peaks: 1\r\n(57 3)\r\n"},
      {"records without blank lines and a last line without its end",
       "NAME:A\nNum Peaks: 1\n(41 10)\nNAME:B\nNum Peaks: 3\n(43 10)\nNAME C\nNum Peaks: 1\n"
       "(50 1)\nNAME:D\nNum Peaks: 1\n(60 1)"},
      {"fields of a record without peaks pass to the next",
       "NAME:A\nNum Peaks: 1\n(41 10)\n\nNAME:B\nRI:900\nCALIB:1\n\nNAME:C\nNum Peaks: 1\n(43 "
       "7)\n"},
      {"text before the first record", "a note\nRT:5\nNAME:A\nNum Peaks: 1\n(41 10)\n"},
      {"a record refused in a later part",
       "NAME:A\nNum Peaks: 1\n(41 10)\n\nNAME:B\nNum Peaks: 1\n(42 10)\n\n" + refused +
           "\nNAME:C\nNum Peaks: 1\n(43 10)\n"},
  };
  platform::ThreadPool one(1), four(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryEntries whole, in_parts;
    LibraryPeakBlocks whole_blocks, in_parts_blocks;
    const int whole_code = read_library_text(c.text, whole, whole_blocks, 1, 0, 0, one);
    // If the reference read gave nothing, the comparisons below would hold for empty lists and
    // show nothing.
    ASSERT_FALSE(whole.empty());
    // The last argument is the size of a part. One byte, with four threads, makes as many parts as
    // there are records to start at.
    EXPECT_EQ(read_library_text(c.text, in_parts, in_parts_blocks, 1, 0, 0, four, 1), whole_code);
    EXPECT_EQ(described(in_parts), described(whole));
    // Blocks of 1 byte split every "\r\n" between two reads, and with 7 or 40 bytes the keys,
    // numbers and records run across block ends.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{40}}) {
      SCOPED_TRACE(block);
      store = LibraryStore();
      const int code = load_msl_library(store, dir.write("lib.msl", c.text), 1, 0, 0, block);
      // The two functions report success differently: reading a text gives 0, loading a file gives
      // the number of entries. Error codes are negative and the same for both.
      EXPECT_EQ(code, whole_code < 0 ? whole_code : static_cast<int>(whole.size()));
      EXPECT_EQ(described(store.entries), described(whole));
    }
  }
}

// A file of many blocks, each parsed in parts on the pool while the next is read, gives the
// entries of one read from the start, whatever the size of its blocks.
TEST_F(LibraryLoaderTest, BlocksReadBesideTheirPartsGiveTheEntriesOfOneRead) {
  std::string text;
  // The text grows to at least six parts, so each block size used below needs more than one block.
  for (int record = 0; text.size() < 6 * kLibraryTextPartBytes; ++record) {
    // Every seventh record starts with an indented key in lower case, so that the search for
    // record starts meets both forms.
    text += (record % 7 == 0 ? "  name: R" : "NAME:R") + std::to_string(record) + "\r\n";
    if (record % 3 == 0) text += "RI: " + std::to_string(1000 + record % 900) + "\r\n";
    const int peaks = 1 + record % 40;
    text += "Num Peaks: " + std::to_string(peaks) + "\r\n";
    // In every fifth record the m/z falls from 300 to 244 over nine pairs and then starts again at
    // 300, so the tenth pair repeats the first and the two are summed. In the others it rises by 7
    // from 30.
    for (int k = 0; k < peaks; ++k) {
      // Every fifth record lists a peak twice or out of order.
      const int mz = record % 5 == 0 ? 300 - 7 * (k % 9) : 30 + 7 * k;
      text += "(" + std::to_string(mz) + " " + std::to_string(1 + (record * 31 + k * 17) % 9999) +
              ")" + (k % 5 == 4 ? "\r\n" : " ");
    }
    // Every eleventh record closes with one line end, which leaves no blank line before the next
    // record unless its last pair had just ended a line.
    text += record % 11 == 0 ? "\r\n" : "\r\n\r\n";
  }
  platform::ThreadPool one(1);
  LibraryEntries whole;
  LibraryPeakBlocks blocks;
  ASSERT_EQ(read_library_text(text, whole, blocks, 1, 0, 0, one), 0);
  const std::string file = dir.write("lib.msl", text);
  // The extra 13 bytes keep the block ends off the multiples of the part size. Blocks of five
  // parts split the text at least once, the smaller ones at least twice.
  for (std::size_t block : {2 * kLibraryTextPartBytes + 13, 5 * kLibraryTextPartBytes}) {
    SCOPED_TRACE(block);
    store = LibraryStore();
    ASSERT_EQ(load_msl_library(store, file, 1, 0, 0, block), static_cast<int>(whole.size()));
    EXPECT_EQ(described(store.entries), described(whole));
  }
}

// A library the run cannot take entries from is a load failure, never an empty library.
TEST_F(LibraryLoaderTest, FilesWithoutRecordsOrThatAreNoRegularFilesFail) {
  std::filesystem::create_directory(dir.file("folder.msl"));
  struct Case {
    const char* name;
    std::string path;
    int code;
  };
  // The folder and the device exist, yet give the code of a missing file: the kind of file is
  // checked before its content. Read as a file, /dev/null would be empty and give the other code.
  // A NAME line without any peak list does not count as a record either.
  const Case cases[] = {
      {"missing", dir.file("none.msl"), kLibraryFileNotOpened},
      {"empty", dir.write("empty.msl", ""), kLibraryUnreadable},
      {"no record", dir.write("text.msl", "a note\r\nNAME: never closed\r\n"), kLibraryUnreadable},
      {"a folder", dir.file("folder.msl"), kLibraryFileNotOpened},
      {"a device", "/dev/null", kLibraryFileNotOpened},
  };
  for (const Case& c : cases) {
    store = LibraryStore();
    EXPECT_EQ(load_msl_library(store, c.path, 0, 0, 0), c.code) << c.name;
  }
}

// The same library with both line ends gives the same entries, and every entry's text reads back
// from the position recorded for it.
TEST_F(LibraryLoaderTest, LineEndsGiveSameEntriesAndTextPositions) {
  // The lines mix the ways a record can begin: after two blank lines with an indent, after one
  // blank line, and directly after a peak line, where Gamma declares four peaks but lists one.
  const std::vector<std::string> lines = {
      "NAME:Alpha",   "CASNO:50-00-0", "Num Peaks: 2", "(41 100)(43 50)", "",      "",
      "  NAME:Beta",  "FORM:C2H6",     "Num Peaks: 1", "(30 10)",         "",      "NAME:Gamma",
      "Num Peaks: 4", "(50 1)",        "NAME:Delta",   "Num Peaks: 1",    "(60 1)"};
  LibraryEntries first_entries;
  LibraryPeakBlocks first_blocks;  // where the first entries' peaks lie
  for (std::string line_end : {"\n", "\r\n"}) {
    SCOPED_TRACE(line_end.size());
    std::string text;
    for (const std::string& line : lines) text += line + line_end;
    ASSERT_EQ(load(text), 4);
    const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int row = 0; row < 4; ++row) {
      const LibraryEntry& entry = store.entries[row];
      std::string at = text.substr(entry.text_position, 20);
      EXPECT_NE(at.find(std::string("NAME:") + names[row]), std::string::npos) << at;
      // Only blanks may stand before NAME, so the position lies in the record's own first line and
      // not at the end of the line before it.
      EXPECT_EQ(at.find("NAME:"), at.find_first_not_of(' '));
      SearchHit hit;
      ASSERT_EQ(read_entry_details(store.texts, entry.text_position, &hit, path, 0, 0), 0);
      EXPECT_STREQ(hit.name, names[row]);
    }
    if (first_entries.empty()) {
      first_entries = store.entries;
      // The next load replaces the store, and the copied entries do not hold their peaks
      // themselves. Without the blocks kept here, the comparison in the second round would read
      // peaks that are gone.
      first_blocks = store.peak_blocks;
      continue;
    }
    // Text positions are left out of this comparison because they have to differ: each "\r\n" adds
    // a byte, so Beta, with six lines before it, starts six bytes later.
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(peaks_of(store.entries[row]), peaks_of(first_entries[row]));
      EXPECT_EQ(store.entries[row].record_number, first_entries[row].record_number);
    }
  }
}

TEST(LibraryEntryText, ReadsNameFormulaCasAndRetentionOfTheRecord) {
  testing_support::TempDir dir;
  std::string formula(40, 'C');
  // The wanted record holds a blank line among its fields, which must not end the reading, as RI,
  // RT, LOG and CALIB come after it. The records before and after show that only the one at the
  // given position is read.
  std::string text = "NAME:Skipped\nNum Peaks: 1\n(1 1)\n\nNAME: Benzene\nform:" + formula +
                     "\nCASNO: 71-43-2;other\n\nRI: 650,700\nRT:3.2,4.4\nLOG:1\nCALIB:2\n"
                     "Num Peaks: 1\nNAME:After\n";
  std::string path = dir.write("lib.msl", text);
  LibraryEntryTexts texts;
  SearchHit hit;
  std::int64_t position = static_cast<std::int64_t>(text.find("NAME: Benzene"));
  ASSERT_EQ(read_entry_details(texts, position, &hit, path, 1, 1), 0);
  // The prefix marks an entry of the second library; entries of the first come back with the bare
  // name.
  EXPECT_STREQ(hit.name, "STD Benzene");
  // The hit's formula field has a fixed length, and one character of it is kept for the closing
  // zero.
  EXPECT_EQ(std::string(hit.formula), formula.substr(0, kHitFormulaLength - 1));
  // The number ends at the semicolon; the rest of the line is dropped.
  EXPECT_STREQ(hit.cas_number, "71-43-2");
  EXPECT_DOUBLE_EQ(hit.library_retention_index, 700);
  EXPECT_DOUBLE_EQ(hit.library_retention_time, 4.4);
  EXPECT_EQ(hit.log, 1);
  // The text says 2, but the hit holds a plain flag of 0 or 1.
  EXPECT_EQ(hit.calib, 1);

  // Valid positions run from 0 to one less than the file's size; the size itself is already
  // refused.
  EXPECT_EQ(read_entry_details(texts, static_cast<std::int64_t>(text.size()), &hit, path, 0, 0),
            kEntryTextPositionInvalid);
  EXPECT_EQ(read_entry_details(texts, -1, &hit, path, 0, 0), kEntryTextPositionInvalid);
  // The same texts object has just read another file. It has to go by the path of each call and
  // not answer from the file it used before.
  EXPECT_EQ(read_entry_details(texts, 0, &hit, dir.file("none.msl"), 0, 0),
            kEntryTextFileNotOpened);
  EXPECT_EQ(read_entry_details(texts, 0, &hit, "/dev/null", 0, 0), kEntryTextFileNotOpened);
}

TEST(LibraryEntryText, FieldAfterCommas) {
  struct Case {
    const char* text;
    int n;
    double expected;
  };
  // Fields count from 0, and a blank after a comma is skipped. A field beyond the last comma gives
  // 0, so a missing value cannot be told from a written 0.
  const Case cases[] = {{"1200", 0, 1200},
                        {"1200,1210, 1220", 2, 1220},
                        {"1200,1210", 1, 1210},
                        {"1200", 1, 0},
                        {"12.5,x", 0, 12.5}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(field_after_commas(c.text, c.n), c.expected) << c.text;
}

// The store's requests over a target library and a second library.
class LibraryStoreTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    target = dir.write("target.msl",
                       "NAME:T0\nNum Peaks: 2\n(41 100)(57 50)\n\n"
                       "NAME:T1\nNum Peaks: 1\n(91 10)\n\n");
    // The peak at m/z 2100 lies beyond the arrays the tests pass in, which hold 100 to 2000
    // values, so it shows what each request does with a peak it has no place for.
    second = dir.write("standards.isl", "NAME:S0\nNum Peaks: 2\n(60 20)(2100 10)\n\n");
    std::int32_t ri_column = 0;
    // The first load after the store is emptied becomes the target library and the next one the
    // second. The result is the number of entries in the whole store, so the second load gives 3
    // for its single record.
    ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, target.c_str()), 2);
    ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, second.c_str()), 3);
  }
  std::string target;
  std::string second;
};

TEST_F(LibraryStoreTest, KeepsBothLibrariesBackToBack) {
  const LibraryStore& store = engine_library();
  EXPECT_EQ(store.first_library_count, 2);
  EXPECT_EQ(library_request(kLibraryFirstCount, nullptr, 0, 0, 0, nullptr), 2);
  EXPECT_EQ(store.entries[2].library, 1);
  // Record numbers start again at 0 in each library, while rows run on through both.
  EXPECT_EQ(store.entries[2].record_number, 0);
  EXPECT_EQ(store.library_paths[0], target);
  EXPECT_EQ(store.library_paths[1], second);
}

TEST_F(LibraryStoreTest, SpectrumAndInformationCountRowsFromTheSecondLibraryByPath) {
  std::int16_t spectrum[100];
  // Filled with a value no peak has, so that the 0 found later at m/z 41 shows that the request
  // clears the array before it writes the peaks.
  std::fill(std::begin(spectrum), std::end(spectrum), std::int16_t{7});
  // Row 0 with the second library's path is row 2 of the store. With the target's path the same
  // row 0 means T0.
  ASSERT_EQ(library_request(kLibraryEntrySpectrum, spectrum, 0, 0, 100, second.c_str()), 0);
  EXPECT_EQ(spectrum[60], 999);
  EXPECT_EQ(spectrum[41], 0);
  ASSERT_EQ(library_request(kLibraryEntrySpectrum, spectrum, 0, 0, 100, target.c_str()), 0);
  EXPECT_EQ(spectrum[41], 999);
  EXPECT_EQ(spectrum[57], 500);

  LibraryEntryInfo info;
  ASSERT_EQ(library_request(kLibraryEntryInformation, &info, 0, 0, 0, second.c_str()), 0);
  EXPECT_EQ(info.row, 2);
  EXPECT_EQ(info.second_library, 1);
  EXPECT_EQ(std::string(info.library_path), second);

  SearchHit hit;
  ASSERT_EQ(get_entry_details(0, second.c_str(), 0, &hit), 0);
  EXPECT_STREQ(hit.name, "STD S0");
  EXPECT_EQ(hit.library_index, 2);
  EXPECT_EQ(hit.library, 1);

  // The store has rows 0 to 2, so 3 is the first one outside it.
  EXPECT_EQ(library_request(kLibraryEntrySpectrum, spectrum, 3, 0, 100, nullptr),
            kLibrarySpectrumRowInvalid);
  // Row 1 of the second library would be row 3 of the store, past its single entry. The spectrum
  // and information requests answer a bad row with different codes.
  EXPECT_EQ(library_request(kLibraryEntryInformation, &info, 1, 0, 0, second.c_str()),
            kLibraryInfoRowInvalid);
  EXPECT_EQ(get_entry_details(-1, nullptr, 0, &hit), kLibraryInfoRowInvalid);
}

TEST_F(LibraryStoreTest, PeaksAndSimilarityCountRowsFromTheSecondLibrary) {
  auto arrays = std::make_unique<LibraryEntryPeakArrays>();
  EXPECT_EQ(library_request(kLibraryEntryPeaks, arrays.get(), 0, 0, 2000, nullptr), 1);
  EXPECT_EQ(arrays->mz[0], 60);
  // The peak list keeps m/z 2100 although 2000 is passed with the request.
  EXPECT_EQ(arrays->mz[1], 2100);
  EXPECT_FLOAT_EQ(arrays->abundance[0], 999);
  EXPECT_EQ(library_request(kLibraryEntryPeaks, arrays.get(), 1, 0, 2000, nullptr),
            kLibrarySpectrumRowInvalid);

  std::vector<float> spectrum(200, 0.0f);
  spectrum[60] = 300;
  // The spectrum has 200 values, so the entry's peak at 2100 lies outside it and does not lower
  // the score. The height of 300 against 999 does not matter either: one shared peak gives the
  // full 10000.
  EXPECT_EQ(library_request(kLibrarySimilarity, spectrum.data(), 0, 2, 200, nullptr), 10000);
  spectrum[60] = 0;
  // A spectrum with nothing in it scores 0 and is not an error.
  EXPECT_EQ(library_request(kLibrarySimilarity, spectrum.data(), 0, 2, 200, nullptr), 0);
  EXPECT_EQ(library_request(kLibrarySimilarity, spectrum.data(), 1, 2, 200, nullptr),
            kLibraryInfoRowInvalid);
}

TEST_F(LibraryStoreTest, ASecondLibraryWithoutRecordsFailsItsLoad) {
  // The fixture has already loaded two libraries; the store is emptied so that the failing file
  // comes as the second one.
  library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  std::int32_t ri_column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, target.c_str()), 2);
  std::string empty = dir.write("empty.isl", "\r\n\r\n");
  EXPECT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, empty.c_str()), kLibraryUnreadable);
  // The failed load leaves the two target entries as they were.
  EXPECT_EQ(engine_library().total(), 2);
}

TEST_F(LibraryStoreTest, FreeEmptiesTheStoreForTheNextRun) {
  EXPECT_EQ(library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr), 0);
  const LibraryStore& store = engine_library();
  EXPECT_EQ(store.total(), 0);
  EXPECT_EQ(store.first_library_count, 0);
  EXPECT_TRUE(store.library_paths[0].empty());
  std::int32_t ri_column = 0;
  // The file that was the second library in the fixture now becomes the first, which shows that
  // the place of a library comes from the order of loads and not from its name.
  EXPECT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, second.c_str()), 1);
  EXPECT_EQ(engine_library().first_library_count, 1);
}

// Loads through the store reuse the entries parsed from an unchanged file.
class LibraryCacheTest : public EngineFixture {
 protected:
  // Two RI values in each record make a change of column visible. Record B is marked as reverse in
  // the file itself, so a test can tell that mark from the one the load's switch sets on every
  // entry.
  static constexpr const char* kText =
      "NAME:A\nRI: 1200,1300\nNum Peaks: 2\n(41 100)(57 50)\n\n"
      "NAME:B\nTYPE: REV\nRI: 1500,1600\nNum Peaks: 1\n(91 10)\n\n";

  void SetUp() override {
    EngineFixture::SetUp();
    start();
  }

  // A fresh state with an empty cache folder and the library file, dated long ago like a library
  // nobody is editing.
  void start() {
    // Also starts the count of parses from 0 again, on which the tests' expected numbers rest.
    reset_engine_state();
    // Cache files outlive the state of the process, so without this one case could be spared its
    // parse by a file an earlier case wrote.
    std::filesystem::remove_all(dir.file("cache"));
    path = dir.write("lib.msl", kText);
    set_time(path, kLongAgo);
  }

  static void set_time(const std::string& file, std::chrono::seconds ago) {
    // Times are counted from one fixed instant and not from the current time, so two files set
    // with the same value get exactly equal times. The cases that change only the size or only the
    // file depend on this.
    std::filesystem::last_write_time(file, kEpoch - ago);
  }

  // A load whose cache file, when it writes one, is written when it returns.
  int load(const std::string& file, int ri_column = 0, int reverse_only = 0) {
    std::int32_t column = ri_column;
    const int result = library_request(kLibraryLoad, &column, reverse_only, 0, 0, file.c_str());
    finish_cache_file_writes(engine_library_cache());
    return result;
  }
  static void free_store() { library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr); }
  static int parses() { return engine_library_cache().parses; }

  // The entries a parse of `file` as it is now gives.
  // The store holds the blocks of its entries' peaks.
  static LibraryStore parsed(const std::string& file, int library, int ri_column,
                             int reverse_only) {
    LibraryStore store;
    EXPECT_GT(load_msl_library(store, file, library, ri_column, reverse_only), 0);
    return store;
  }

  static void expect_same_entries(const LibraryEntries& actual,
                                  const LibraryEntries& expected) {
    // The loop indexes both lists by the same number, so unequal sizes have to end the comparison
    // here.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(i);
      const LibraryEntry& a = actual[i];
      const LibraryEntry& e = expected[i];
      EXPECT_EQ(peaks_of(a), peaks_of(e));
      EXPECT_EQ(a.text_position, e.text_position);
      EXPECT_EQ(a.record_number, e.record_number);
      EXPECT_EQ(a.library, e.library);
      EXPECT_EQ(a.reverse_only, e.reverse_only);
      EXPECT_EQ(a.smallest_abundance, e.smallest_abundance);
      EXPECT_EQ(a.retention_index, e.retention_index);
      EXPECT_EQ(a.retention_time, e.retention_time);
    }
  }

  static inline const std::filesystem::file_time_type kEpoch =
      std::filesystem::file_time_type::clock::now();
  static constexpr std::chrono::seconds kLongAgo{3600};
  // Points the cache at a folder inside the test's own directory, so that start() can delete it
  // and the user's cache is not touched.
  testing_support::ScopedEnvironment cache_home{"XDG_CACHE_HOME", dir.file("cache").c_str()};
  std::string path;
};

TEST_F(LibraryCacheTest, AnUnchangedFileIsParsedOnceAndAChangedOneAgain) {
  struct Case {
    const char* name;
    // Changes the library or names another file; gives the path of the next load.
    std::function<std::string(const testing_support::TempDir&, const std::string&)> change;
    int ri_column;
    bool parsed_again;
  };
  // Each case changes one thing the cache has to notice and keeps the others equal, so that a
  // check left out of the cache fails the case named after it.
  const Case cases[] = {
      {"unchanged", [](const testing_support::TempDir&, const std::string& path) { return path; },
       0, false},
      {"modification time alone",
       [](const testing_support::TempDir&, const std::string& path) {
         set_time(path, kLongAgo - std::chrono::seconds(1));
         return path;
       },
       0, true},
      {"size alone",
       [](const testing_support::TempDir& dir, const std::string& path) {
         std::string text = kText;
         // The text grows from 7 to 13 characters here, so the file is six bytes longer, and the
         // time is then set back to what it was.
         text.replace(text.find("(91 10)"), 7, "(91 10)(92 5)");
         dir.write("lib.msl", text);
         set_time(path, kLongAgo);
         return path;
       },
       0, true},
      {"replaced by a file of the same size and time",
       [](const testing_support::TempDir& dir, const std::string& path) {
         std::string text = kText;
         // The replacement is as long as the text it replaces, so the size stays equal while the
         // peak moves from m/z 57 to 58.
         text.replace(text.find("(57 50)"), 7, "(58 50)");
         std::string other = dir.write("new.msl", text);
         set_time(other, kLongAgo);
         // The rename puts a different file under the old path, with the size and time of the one
         // before it.
         std::filesystem::rename(other, path);
         return path;
       },
       0, true},
      {"another path to an equal file",
       [](const testing_support::TempDir& dir, const std::string&) {
         std::string copy = dir.write("copy.msl", kText);
         set_time(copy, kLongAgo);
         return copy;
       },
       0, true},
      {"another RI column",
       [](const testing_support::TempDir&, const std::string& path) { return path; }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    ASSERT_EQ(load(path), 2);
    ASSERT_EQ(parses(), 1);
    // Without this the next load would go in as the second library, and give more entries than the
    // two expected.
    free_store();
    const std::string next = c.change(dir, path);
    ASSERT_EQ(load(next, c.ri_column), 2);
    EXPECT_EQ(parses(), c.parsed_again ? 2 : 1);
    // Whether reused or parsed again, the entries must equal a fresh parse of the file as it is
    // now. The temporary store lives until the end of this statement, so the peaks it holds can
    // still be read during the comparison.
    expect_same_entries(engine_library().entries, parsed(next, 0, c.ri_column, 0).entries);
    EXPECT_EQ(engine_library().library_paths[0], next);
  }
}

// The switch and the place of a load apply to the reused entries, and leave the kept ones as the
// file says.
TEST_F(LibraryCacheTest, ReusedEntriesTakeTheSwitchAndLibraryOfTheirLoad) {
  struct Case {
    int first_switch;
    int reload_switch;
    bool as_second_library;
  };
  // In the first case the entries are first loaded with the switch on and then reused with it off:
  // A must lose its mark while B keeps the one from its TYPE line. This fails if the switch is
  // written into the kept entries.
  const Case cases[] = {{1, 0, false}, {0, 1, false}, {0, 0, true}, {1, 1, true}, {0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first_switch << c.reload_switch << c.as_second_library);
    start();
    ASSERT_EQ(load(path, 0, c.first_switch), 2);
    free_store();
    std::string other = dir.write("other.msl", "NAME:X\nNum Peaks: 1\n(60 20)\n\n");
    if (c.as_second_library) {
      // Fills the first place, so that the reload of the tested file goes in as library 1.
      ASSERT_EQ(load(other), 1);
    }
    const int first = engine_library().total();
    ASSERT_EQ(load(path, 0, c.reload_switch), first + 2);
    // The second parse, where there is one, is that of the other file; the tested file is parsed
    // once in every case.
    EXPECT_EQ(parses(), c.as_second_library ? 2 : 1);
    // The reused entries start after those of the other library, at row 1 or, without it, at row
    // 0.
    LibraryEntries reused(engine_library().entries.begin() + first,
                                     engine_library().entries.end());
    expect_same_entries(reused, parsed(path, first > 0 ? 1 : 0, 0, c.reload_switch).entries);
  }
}

TEST_F(LibraryCacheTest, AFailedLoadIsParsedAgainEachTime) {
  std::string text = "NAME:A\nNum Peaks: 1\n(41 100)\n\nNAME:Big\nNum Peaks: 600\n";
  for (int mz = 2; mz < 602; ++mz) text += "(" + std::to_string(mz) + " 5)";
  std::string big = dir.write("big.msl", text + "\n\n");
  set_time(big, kLongAgo);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    free_store();
    EXPECT_EQ(load(big), kLibraryTooManyPeaks);
    EXPECT_EQ(engine_library().total(), 1);  // the entries before the refused record stay
    EXPECT_EQ(parses(), attempt);
    // Entries from a refused file are not kept. Otherwise the second attempt would find the one
    // good entry and report success for a library that cannot be loaded.
    EXPECT_TRUE(engine_library_cache().files.empty());
  }
}

TEST_F(LibraryCacheTest, KeepsTheTargetAndTheStandardsLibraryAcrossRuns) {
  std::string standards = dir.write("standards.isl", "NAME:S0\nNum Peaks: 1\n(60 20)\n\n");
  set_time(standards, kLongAgo);
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(load(path), 2);
    ASSERT_EQ(load(standards), 3);
    EXPECT_EQ(engine_library().first_library_count, 2);
    EXPECT_EQ(engine_library().entries[2].library, 1);
    free_store();
  }
  // Six loads of two files cost two parses: both files stay in the cache, and loading one does not
  // push out the other.
  EXPECT_EQ(parses(), 2);
  // A third file pushes out the one loaded longest ago (the cache files gone, so that only the
  // process cache can spare a parse).
  std::filesystem::remove_all(dir.file("cache"));
  std::string third = dir.write("third.msl", kText);
  // The third parse. The target was loaded before the standards in the last run, so it is the
  // target that has to make room.
  ASSERT_EQ(load(third), 2);
  free_store();
  // The standards are still kept, so the count stays at 3, and they are reused as the first
  // library although every earlier load had them as the second.
  ASSERT_EQ(load(standards), 1);
  EXPECT_EQ(parses(), 3);
  ASSERT_EQ(load(path), 3);
  // The target was pushed out and its cache file is gone, so loading it takes a fourth parse.
  EXPECT_EQ(parses(), 4);
}

}  // namespace
