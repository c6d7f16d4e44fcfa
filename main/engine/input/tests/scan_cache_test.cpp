// The run's kept scans: the points of a fresh read for every scan of a real run, the budget that
// keeps the first scans and reads the rest, and scans of another file or route never given from
// memory.
#include "main/engine/input/scan_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/input/data_file_access.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/tests/fake_run_fixture.h"
#include "platform/testing/test_data.h"
#include "platform/thread_pool.h"

namespace {

constexpr std::size_t kPointBytes = 6;  // a kept point: 16-bit m/z and float abundance

// The counts are asserted first because the lists are compared only over the fresh read's length.
// Values must match exactly, without tolerance, as a kept scan stands in for a read. A failed
// assert leaves this helper only, not the calling test.
void expect_same_scan(const DataFileContext& kept, const DataFileContext& read, int scan) {
  ASSERT_EQ(kept.point_count, read.point_count) << scan;
  const auto n = static_cast<std::size_t>(read.point_count);
  EXPECT_TRUE(std::equal(read.mz_list, read.mz_list + n, kept.mz_list)) << scan;
  EXPECT_TRUE(std::equal(read.abundance_list, read.abundance_list + n, kept.abundance_list))
      << scan;
  EXPECT_EQ(kept.scan_time, read.scan_time) << scan;
  EXPECT_EQ(kept.merged_points, read.merged_points) << scan;
  EXPECT_EQ(kept.high_mass_defects, read.high_mass_defects) << scan;
}

class ScanCacheTest : public FakeRunFixture {
 protected:
  // Reads every scan of the fake run: the abundances of m/z 50, one a scan.
  std::vector<float> read_pass() {
    std::vector<float> values;
    for (int s = 0; s < kFakeScans; ++s) {
      // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_EQ(read_scan_points(&data, s), 3) << s;
      values.push_back(data.abundance_list[1]);
    }
    return values;
  }

  // Adds `count` scans of `points` points to the fake run, their abundances all different.
  void add_scans(int count, int points) {
    library.install();
    for (int s = 0; s < count; ++s) {
      FakeScan scan{1.0 + s, {}, {}};
      for (int k = 0; k < points; ++k) {
        scan.masses.push_back(40.0 + k);
        // Numbering runs on from scan to scan: with 1,500 points, scan 0 holds 1 to 1500 and scan
        // 1 holds 1501 to 3000. A scan given in place of another therefore shows up in its values.
        scan.abundances.push_back(1.0 + s * points + k);
      }
      library.scans.push_back(scan);
    }
    // No open takes place for these scans, so the fields it would fill are set by hand. Type and
    // path are also among the things the cache checks before it serves a scan.
    data.type = 2;
    data.path = "long.cdf";
    data.scan_count = count;
  }

  ScanCache cache;
};

TEST_F(ScanCacheTest, KeptScansOfRealRunsAreTheScansAsReadAgain) {
  struct Case {
    const char* file;
    int type;
  } cases[] = {
      {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", 0},
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", 2},
  };
  for (const Case& c : cases) {
    const auto path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    SCOPED_TRACE(c.file);
    set_context_path(context().data_path, path->c_str());
    auto run = std::make_unique<DataFileContext>();
    run->type = c.type;
    // Only type 0 is read through a handle opened here; the library route opens the file by its
    // path.
    std::FILE* file = c.type == 0 ? open_own_data_file(path->c_str()) : nullptr;
    run->file = file;
    char description[200] = {};
    int opened = 0, reader = 0;
    ASSERT_EQ(open_data_for_analysis(&context(), description, sizeof description, &opened, &reader,
                                     run.get()),
              0);
    // A table owned by the test replaces the run's positions, so that entries can be cleared and
    // compared below. It has one slot for each scan.
    std::vector<std::int32_t> positions(static_cast<std::size_t>(run->scan_count), 0);
    run->scan_positions = positions.data();
    run->table_length = run->scan_count;
    ScanCache kept;
    kept.open(run->scan_count);
    run->scan_cache = &kept;
    for (int s = 0; s < run->scan_count; ++s) ASSERT_GE(read_scan_points(run.get(), s), 0) << s;

    // Taken back in the other order, each against a read of the file without the cache.
    auto fresh = std::make_unique<DataFileContext>(*run);
    // The copy keeps the same file handle and the same positions table as the run; without a cache
    // its reads go to the file.
    fresh->scan_cache = nullptr;
    for (int s = run->scan_count - 1; s >= 0; --s) {
      ASSERT_TRUE(kept.holds(s)) << s;
      // Both contexts write to the same table, so the entry is cleared before each of the two
      // reads. Otherwise the second comparison could pass on a value left by the first read. A
      // scan from memory has to leave the same position as one from the file.
      positions[static_cast<std::size_t>(s)] = 0;
      ASSERT_EQ(read_scan_points(run.get(), s), run->point_count) << s;
      const std::int32_t position = positions[static_cast<std::size_t>(s)];
      positions[static_cast<std::size_t>(s)] = 0;
      ASSERT_GE(read_scan_points(fresh.get(), s), 0) << s;
      EXPECT_EQ(position, positions[static_cast<std::size_t>(s)]) << s;
      expect_same_scan(*run, *fresh, s);
    }
    if (opened != 0) close_data_context(run.get());
    if (file != nullptr) std::fclose(file);
  }
}

TEST_F(ScanCacheTest, PastItsBudgetTheFirstScansStayKeptAndTheRestIsReadFromTheFile) {
  // Scans of 1,500 points: a block holds the first ones, a second block the last 7.
  constexpr int kPoints = 1500;
  // The division rounds down because a scan is not split between blocks: room at the end of a
  // block that is too small for a whole scan stays unused.
  constexpr int kPerBlock = static_cast<int>(kScanCacheBlockPoints) / kPoints;
  constexpr int kScans = kPerBlock + 7;
  add_scans(kScans, kPoints);
  constexpr std::size_t kBlock = kScanCacheBlockPoints * kPointBytes;
  // It must also stay too small for a block, or the last case would keep scans.
  constexpr std::size_t kTableRoom = 8192;  // more than the table of the kept scans takes
  struct Case {
    const char* name;
    std::size_t budget;
    int kept;
  } cases[] = {
      {"room for every scan", 2 * kBlock + kTableRoom, kScans},
      {"room for one block", kBlock + kTableRoom, kPerBlock},
      {"room for no block", kTableRoom, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens the cache again with its own budget, after the close at the end of the case
    // before.
    cache.open(kScans, c.budget);
    data.scan_cache = &cache;
    std::vector<std::vector<float>> first;
    std::vector<double> first_times;
    for (int pass = 0; pass < 3; ++pass) {
      // The library's counter runs on over all passes and cases, so only the difference belongs to
      // this pass.
      const int reads = library.reads;
      std::vector<std::vector<float>> values;
      std::vector<double> times;
      for (int s = 0; s < kScans; ++s) {
        ASSERT_EQ(read_scan_points(&data, s), kPoints) << s;
        values.emplace_back(data.abundance_list, data.abundance_list + kPoints);
        times.push_back(data.scan_time);
      }
      EXPECT_LE(cache.kept_bytes(), c.budget);
      // The count is the same after every pass: scans read later neither push out kept ones nor
      // find room themselves.
      EXPECT_EQ(cache.kept_scans(), c.kept);
      // The first pass reads every scan. Later passes read only what did not fit: none with two
      // blocks, the last 7 with one block, all of them with no block.
      EXPECT_EQ(library.reads - reads, pass == 0 ? kScans : kScans - c.kept) << pass;
      if (pass == 0) {
        first = values;
        first_times = times;
      }
      EXPECT_EQ(values, first) << pass;
      EXPECT_EQ(times, first_times) << pass;
    }
    EXPECT_EQ(cache.holds(0), c.kept > 0);
    // With nothing kept this asks for scan -1, and with every scan kept the next line asks for one
    // past the last. Both have to answer false rather than index the table.
    EXPECT_EQ(cache.holds(c.kept - 1), c.kept > 0);
    EXPECT_FALSE(cache.holds(c.kept));
    cache.close();
  }
}

TEST_F(ScanCacheTest, ScansAreKeptWhileEveryWorkerOfThePoolIsBusy) {
  // The next block, made ahead on the pool, waits behind tasks that hold every worker: the
  // cache makes its blocks itself rather than wait for it.
  platform::ThreadPool& pool = platform::shared_thread_pool();
  if (pool.threads() < 2) GTEST_SKIP() << "no worker to keep busy";
  constexpr int kPoints = 1500;
  // About three blocks' worth of points, so the cache needs a new block more than once while the
  // workers are held.
  constexpr int kScans = 3 * static_cast<int>(kScanCacheBlockPoints) / kPoints;
  add_scans(kScans, kPoints);
  std::promise<void> release;
  // Releasing from a destructor also covers an ASSERT that returns early; without it the workers
  // of the shared pool would wait forever. It is declared after the promise it refers to, so it is
  // destroyed first.
  struct Release {
    std::promise<void>& promise;
    ~Release() { promise.set_value(); }
  } release_at_end{release};
  // Each task takes its own copy of the shared future, as a plain future can be neither copied nor
  // waited on by several tasks.
  std::shared_future<void> released = release.get_future().share();
  // The loop starts at 1 because threads() counts one more than the workers to be held.
  for (int w = 1; w < pool.threads(); ++w) pool.post([released] { released.wait(); });

  cache.open(kScans);
  data.scan_cache = &cache;
  for (int s = 0; s < kScans; ++s) {
    ASSERT_EQ(read_scan_points(&data, s), kPoints) << s;
    ASSERT_EQ(data.abundance_list[0], 1.0F + static_cast<float>(s * kPoints)) << s;
  }
  EXPECT_EQ(cache.kept_scans(), kScans);
  const int reads = library.reads;
  for (int s = 0; s < kScans; ++s) {
    ASSERT_EQ(read_scan_points(&data, s), kPoints) << s;
    // The last point of scan s is 1 + s x 1500 + 1499, so scan 0 ends at 1500 and scan 1 at 3000.
    ASSERT_EQ(data.abundance_list[kPoints - 1], static_cast<float>((s + 1) * kPoints)) << s;
  }
  EXPECT_EQ(library.reads, reads);
}

TEST_F(ScanCacheTest, ScansOfAnotherFileOrRouteAreReadFromTheFile) {
  use_fake_run();
  struct Case {
    const char* name;
    void (*change)(DataFileContext&);
    bool served;
  } cases[] = {
      {"the same file", [](DataFileContext&) {}, true},
      {"another path", [](DataFileContext& d) { d.path = "b.cdf"; }, false},
      {"another type", [](DataFileContext& d) { d.type = 3; }, false},
      {"another point capacity", [](DataFileContext& d) { d.capacity = 2000 - 1; }, false},
      {"another file size", [](DataFileContext& d) { d.file_size = 1; }, false},
      {"another mass-defect offset", [](DataFileContext&) { engine_mass_defect_offset() = 0.5; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The change is made to a copy, so the fixture's context stays as it was for the next case.
    DataFileContext first = data;
    first.scan_cache = &cache;
    cache.open(kFakeScans);
    for (int s = 0; s < kFakeScans; ++s) ASSERT_EQ(read_scan_points(&first, s), 3);
    // The file now holds other abundances: only a read of it gives them.
    for (FakeScan& scan : library.scans) scan.abundances[1] += 1000;
    // The change comes after the scans were kept, so the cache has to notice it at the next read.
    c.change(first);
    const int reads = library.reads;
    ASSERT_EQ(read_scan_points(&first, 2), 3);
    EXPECT_EQ(library.reads - reads, c.served ? 0 : 1);
    // Scan 2 was kept with 22 at m/z 50 and the library now gives 1022, so the value tells which
    // source answered.
    EXPECT_EQ(first.abundance_list[1], c.served ? 22.0f : 1022.0f);
    for (FakeScan& scan : library.scans) scan.abundances[1] -= 1000;
    engine_mass_defect_offset() = 0.0;
    cache.close();
  }
}

TEST_F(ScanCacheTest, EachPassSubtractsItsOwnThresholdFromTheKeptPoints) {
  use_fake_run();
  cache.open(kFakeScans);
  data.scan_cache = &cache;
  read_pass();
  data.threshold = 5.7;
  // A threshold of 5.7 takes off 5: the kept 20 reads as 15, not 14.3.
  EXPECT_EQ(read_pass(), (std::vector<float>{15, 16, 17, 18, 19}));
  data.threshold = 0;
  // The full values come back, so the subtraction is made on the points handed out and the kept
  // ones stay unchanged.
  EXPECT_EQ(read_pass(), (std::vector<float>{20, 21, 22, 23, 24}));
}

}  // namespace
