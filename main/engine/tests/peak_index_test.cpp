// The m/z-inverted index: each entry's peaks at their m/z in entry order, nothing for entries no
// library holds, and the runs that together index a store.
#include "main/engine/peak_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "main/engine/library_store.h"
#include "main/engine/tests/library_search_support.h"

namespace {

using library_support::entry_of;

// Packs an index item by hand: the entry number above the low kAbundanceBits bits, the abundance
// in them. Entry 3 with abundance 12 must unpack to 3 and 12 again through entry_of and
// abundance_of.
std::uint32_t listed(std::uint32_t entry, int abundance) {
  return entry << PeakIndex::kAbundanceBits | static_cast<std::uint32_t>(abundance);
}

// Copies the peaks into a vector so that a whole list can be compared, order included.
std::vector<std::uint32_t> at(const PeakIndex& index, int mz) {
  const auto peaks = index.at(mz);
  return {peaks.begin(), peaks.end()};
}

TEST(PeakIndex, ListsEachPeakAtItsMzInEntryOrder) {
  const std::vector<LibraryEntry> entries = {
      entry_of({{41, 999}, {57, 300}, {1999, 7}}),
      entry_of({{57, 999}, {0, 50}, {2000, 40}}),     // m/z 0 and 2000 lie outside the index
      entry_of({}), entry_of({{41, 999}, {41, 12}}),  // an entry made by hand may repeat an m/z
  };
  const auto index = PeakIndex::build(entries);
  ASSERT_NE(index, nullptr);
  // The entry without peaks still counts and keeps its number, 2, so the last entry is listed as
  // 3.
  EXPECT_EQ(index->entry_count(), 4u);
  // Both peaks of entry 3 at m/z 41 stay, in the entry's own order: 999 before 12.
  EXPECT_EQ(at(*index, 41), (std::vector{listed(0, 999), listed(3, 999), listed(3, 12)}));
  EXPECT_EQ(at(*index, 57), (std::vector{listed(0, 300), listed(1, 999)}));
  EXPECT_EQ(at(*index, 1999), (std::vector{listed(0, 7)}));
  // 0 and 2000 had peaks in entry 1 that were left out, 1 and 42 lie in range without peaks, and
  // -1 and 30000 must give an empty list too.
  for (int mz : {-1, 0, 1, 42, 2000, 30000}) EXPECT_TRUE(index->at(mz).empty()) << mz;
  EXPECT_EQ(PeakIndex::entry_of(listed(3, 12)), 3u);
  EXPECT_EQ(PeakIndex::abundance_of(listed(3, 12)), 12);
}

TEST(PeakIndex, RefusesAbundancesThatNoLoadedLibraryHolds) {
  // 0 and 1000 are the nearest values outside 1 to 999. One such peak, here in the second entry,
  // refuses the whole index.
  for (int abundance : {0, -5, 1000}) {
    const std::vector<LibraryEntry> entries = {entry_of({{41, 999}}),
                                               entry_of({{50, 999}, {51, abundance}})};
    EXPECT_EQ(PeakIndex::build(entries), nullptr) << abundance;
  }
  // No entries give an empty index, not null, so null keeps meaning a refusal.
  EXPECT_NE(PeakIndex::build(std::vector<LibraryEntry>{}), nullptr);
}

TEST(PeakIndex, RunsCoverAStoreOnlyOneAfterTheOtherFromTheFirstEntry) {
  const std::vector<LibraryEntry> entries = {entry_of({{41, 999}}), entry_of({{50, 999}}),
                                             entry_of({{60, 999}})};
  const auto all = PeakIndex::build(entries);
  // An index numbers its entries from 0 within its own span, so a run must carry the number of its
  // first entry: entry 0 of `last` is entry 2 of the store.
  const auto first = PeakIndex::build(std::span(entries).first(2));
  const auto last = PeakIndex::build(std::span(entries).last(1));
  struct Case {
    const char* name;
    std::vector<PeakIndexRun> runs;
    bool covered;
  };
  const Case cases[] = {
      {"one run of every entry", {{0, all}}, true},
      {"two runs one after the other", {{0, first}, {2, last}}, true},
      {"no runs", {}, false},
      {"a run without its index", {{0, first}, {2, nullptr}}, false},
      {"the last entry left out", {{0, first}}, false},
      {"a gap between the runs", {{0, first}, {3, last}}, false},
      {"more entries than the store holds", {{0, all}, {3, last}}, false},
  };
  // With 3 entries, `first` covers 0 and 1, so the next run must start at 2 and end at 3.
  for (const Case& c : cases) EXPECT_EQ(runs_cover(c.runs, entries.size()), c.covered) << c.name;
}

}  // namespace
