// The library store and search over a real EI library: the MSP text turned into the engine's line
// form with integer m/z, loaded whole and searched with each of its own spectra.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/search/library_search.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/c_locale.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kMassBankRecords = 1722;
constexpr int kFractionalMzRecords = 694;  // records whose masses have fractions ("85.6 207")

class LibraryMassBankTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto massbank = library_support::massbank_records();
    if (!massbank) GTEST_SKIP() << "no test data";
    records = std::move(*massbank);
    path = dir.write("massbank.msl", library_support::library_text(records, "\r\n"));
  }

  std::vector<library_support::SpectrumRecord> records;
  std::string path;
};

TEST_F(LibraryMassBankTest, LoadsEveryRecordWithItsPeaks) {
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kMassBankRecords));
  // The conversion to integer m/z merges the peaks of fractional masses: no record keeps as many
  // as the loader refuses.
  int fractional = 0;
  for (const auto& record : records) {
    fractional += record.fractional_mz;
    EXPECT_LT(record.peaks.size(), static_cast<std::size_t>(kMaxLibraryPeaks)) << record.name;
  }
  EXPECT_EQ(fractional, kFractionalMzRecords);
  std::int32_t ri_column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()), kMassBankRecords);
  const LibraryStore& store = engine_library();
  int without_peaks = 0;
  for (int row = 0; row < kMassBankRecords; ++row) {
    const auto& record = records[row];
    const LibraryEntry& entry = store.entries[row];
    std::size_t usable = 0;
    for (const auto& peak : record.peaks) usable += peak.mz >= kLowestLibraryMz;
    ASSERT_EQ(entry.peaks.size(), usable) << record.name;
    if (usable > 0) {
      EXPECT_EQ(entry.peaks.front().abundance, 999) << record.name;
    } else {
      ++without_peaks;
    }
    if (!record.ri.empty()) {
      EXPECT_FLOAT_EQ(entry.retention_index, platform::atof_c(record.ri.c_str())) << record.name;
    }
  }
  RecordProperty("records_without_peaks", without_peaks);
}

// Every record's own spectrum finds the record with the best net factor of its search; another
// record with an identical spectrum may share that factor.
TEST_F(LibraryMassBankTest, EachRecordFindsItselfWithTheTopNetFactor) {
  std::int32_t ri_column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()), kMassBankRecords);
  auto list = std::make_unique<SearchHitList>();
  int alone_on_top = 0;
  double lowest_own_factor = 100;
  for (int row = 0; row < kMassBankRecords; ++row) {
    const auto& record = records[row];
    library_support::fill_query(*list, record.peaks);
    int hits = library_request(kLibrarySearch, list.get(), 0, 2, kSearchSpectrumLength, nullptr);
    ASSERT_GE(hits, 1) << record.name;
    const SearchHit* own = nullptr;
    double best = 0;
    for (int i = 0; i < hits; ++i) {
      const SearchHit& hit = list->hits[i];
      if (hit.library_index == row) own = &hit;
      best = std::max(best, hit.net_factor);
    }
    ASSERT_NE(own, nullptr) << record.name;
    EXPECT_EQ(std::string(own->name), record.name);
    EXPECT_DOUBLE_EQ(own->net_factor, best) << record.name;
    int on_top = 0;
    for (int i = 0; i < hits; ++i) on_top += list->hits[i].net_factor == best;
    alone_on_top += on_top == 1;
    lowest_own_factor = std::min(lowest_own_factor, own->net_factor);
  }
  RecordProperty("alone_on_top", alone_on_top);
  RecordProperty("lowest_own_net_factor", std::to_string(lowest_own_factor));
}

}  // namespace
