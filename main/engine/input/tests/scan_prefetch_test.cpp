// Scans read ahead: what they give against direct reads, failures, reads out of order, and when
// the run reads ahead at all.
#include "main/engine/input/scan_prefetch.h"
#include "main/engine/input/scan_prefetch.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/scan_cache.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/tests/fake_data_library.h"
#include "platform/testing/scoped_environment.h"

namespace {

constexpr int kScans = 1000;  // several chunks of every size

struct GivenScan {
  int points = 0;
  double time = 0;
  std::vector<int> mz;
  std::vector<float> abundances;
  bool operator==(const GivenScan&) const = default;
};

GivenScan given(const DataFileContext& data) {
  GivenScan scan{data.point_count, data.scan_time, {}, {}};
  for (int k = 0; k < data.point_count; ++k) {
    scan.mz.push_back(data.mz_list[k]);
    scan.abundances.push_back(data.abundance_list[k]);
  }
  return scan;
}

class ScanPrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    library.install();
    data.type = 2;  // read through the (fake) data-file library
    data.mass_defect_offset = 0.351;
    // Scans of 0 to 12 points whose masses lie near the truncation of the offset.
    for (int s = 0; s < kScans; ++s) {
      FakeScan scan{0.5 + s * 0.01, {}, {}};
      for (int k = 0; k < s % 13; ++k) {
        scan.masses.push_back(40 + 7 * k + (s % 3) * 0.3245);
        scan.abundances.push_back(100 + s + k);
      }
      library.scans.push_back(scan);
    }
    data.scan_count = kScans;
  }

  void TearDown() override { reset_engine_state(); }

  GivenScan direct(int scan) {
    DataFileContext reader = data;
    EXPECT_EQ(read_library_scan(&reader, scan), 0) << scan;
    return given(reader);
  }

  FakeLibrary library;
  DataFileContext data;
};

TEST_F(ScanPrefetchTest, GivesEveryScanAsTheDirectReadDoes) {
  struct Case {
    const char* name;
    int first;
    int repeats;  // times each scan is asked for, as the scan-direction correction asks again
  };
  const Case cases[] = {{"in order", 0, 1}, {"each scan twice", 0, 2}, {"from scan 300", 300, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GivenScan> expected;
    for (int s = c.first; s < kScans; ++s) expected.push_back(direct(s));
    std::vector<GivenScan> read;
    {
      ScanPrefetch prefetch(data, c.first);
      for (int s = c.first; s < kScans; ++s)
        for (int r = 0; r < c.repeats; ++r) {
          data.point_count = -1;
          ASSERT_EQ(prefetch.take(s, &data), 0) << s;
          if (r == 0) read.push_back(given(data));
          EXPECT_EQ(given(data), read.back()) << s;
        }
      EXPECT_EQ(prefetch.take(kScans, &data), ScanPrefetch::kNotAhead);  // past the run
    }
    EXPECT_EQ(read, expected);
  }
}

// A scan that cannot be read is given as failed where the pass reaches it, and the library then
// fails the direct reads too, as it would have without the reading ahead.
TEST_F(ScanPrefetchTest, ReadFailureIsGivenAtItsScan) {
  library.fail_from_read = 400;
  ScanPrefetch prefetch(data, 0);
  for (int s = 0; s < 400; ++s) ASSERT_EQ(prefetch.take(s, &data), 0) << s;
  EXPECT_EQ(prefetch.take(400, &data), -1);
  EXPECT_EQ(prefetch.take(401, &data), ScanPrefetch::kNotAhead);
  EXPECT_EQ(library.reads, 400);
  EXPECT_NE(read_library_scan(&data, 401), 0);
}

TEST_F(ScanPrefetchTest, ScanOutOfOrderStopsTheReadingAhead) {
  struct Case {
    const char* name;
    int asked;
  };
  const Case cases[] = {{"a scan before the last one", 5}, {"a scan skipped", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanPrefetch prefetch(data, 0);
    for (int s = 0; s < 10; ++s) ASSERT_EQ(prefetch.take(s, &data), 0);
    EXPECT_EQ(prefetch.take(c.asked, &data), ScanPrefetch::kNotAhead);
    EXPECT_EQ(prefetch.take(10, &data), ScanPrefetch::kNotAhead);  // nothing more is given
    EXPECT_EQ(given(data), direct(9));                             // nor put into the context
  }
}

// The pass's reads give the same points read ahead as read directly, with the run's mass-defect
// offset, which the scan reader sets on each read, not the one the context held before.
TEST_F(ScanPrefetchTest, PassReadsTheSameScansAheadAsDirectly) {
  engine_mass_defect_offset() = 0.351;
  std::vector<GivenScan> runs[2];
  const char* threads[2] = {"1", "2"};
  for (int run = 0; run < 2; ++run) {
    testing_support::ScopedEnvironment thread_count("KELVO_THREADS", threads[run]);
    data.mass_defect_offset = 0;
    ScanReadAhead ahead(data);
    EXPECT_EQ(data.scan_prefetch != nullptr, run == 1);
    for (int s = 0; s < kScans; ++s) {
      ASSERT_GE(read_scan_points(&data, s), 0) << s;
      runs[run].push_back(given(data));
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ScanPrefetchTest, RunReadsAheadOnlyThroughTheLibraryWithASecondThread) {
  struct Case {
    const char* name;
    int type;
    const char* threads;
    int kept;  // scans the run's cache holds
    bool reads_ahead;
  };
  const Case cases[] = {
      {"library route", 2, "2", 0, true},
      {"one thread", 2, "1", 0, false},
      {"own reader", kTypeAgilent, "2", 0, false},
      {"every scan kept", 2, "2", kScans, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnvironment threads("KELVO_THREADS", c.threads);
    ScanCache cache;
    cache.open(kScans);
    for (int s = 0; s < c.kept; ++s) {
      ASSERT_EQ(read_library_scan(&data, s), 0);
      cache.keep(s, data);
    }
    data.type = c.type;
    data.scan_cache = &cache;
    {
      ScanReadAhead ahead(data);
      EXPECT_EQ(data.scan_prefetch != nullptr, c.reads_ahead);
    }
    EXPECT_EQ(data.scan_prefetch, nullptr);
    data.scan_cache = nullptr;
    data.type = 2;
  }
}

}  // namespace
