// The engine's side of the display: opening with the index, traces with and without it, spectra,
// index times, index registration, and the whole real run.
#include "main/engine/index/data_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "datafiles/core/testing/synthetic_scans.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/index/mass_index.h"
#include "main/engine/index/tests/data_view_fixture.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/test_data.h"

namespace {

// Traces of one pane with their own storage; a guard value follows each trace's values.
struct Traces {
  // Negative, unlike the abundances in these runs, so an overwritten guard is noticed.
  static constexpr float kGuard = -7.0f;
  std::vector<IonTrace> traces;
  std::vector<IonTrace*> pointers;
  std::vector<std::vector<float>> storage;
  TraceSet set;

  // A negative capacity stands for the whole range: scans 1 to 5 give 5 points. The set points
  // into this object's own vectors, so a copy would still refer to the original.
  Traces(const std::vector<int>& mz_list, int first, int last, int capacity = -1) {
    int points = capacity >= 0 ? capacity : last - first + 1;
    // Both vectors get their full size before the loop, because the addresses taken inside it must
    // stay valid.
    traces.resize(mz_list.size());
    storage.resize(mz_list.size());
    for (std::size_t t = 0; t < mz_list.size(); ++t) {
      storage[t].assign(points + 1, 0.0f);
      storage[t][points] = kGuard;
      traces[t] = {mz_list[t], points, storage[t].data()};
      pointers.push_back(&traces[t]);
    }
    set.traces_in_use = static_cast<int>(mz_list.size());
    set.first_point = first;
    set.last_point = last;
    set.traces = pointers.data();
  }
  // Leaves the guard off, so the result compares directly with the expected values.
  std::vector<float> values(std::size_t t) const {
    return {storage[t].begin(), storage[t].end() - 1};
  }
};

class DataViewTest : public DataViewFixture {
 protected:
  // Takes out the recorder that the two-build test installs, so that later tests do not report
  // into it.
  void TearDown() override {
    platform::install_user_interface(nullptr);
    DataViewFixture::TearDown();
  }
};

TEST_F(DataViewTest, OpenFillsTheViewSizesTheTablesAndBuildsTheIndexBesideTheData) {
  write_run(run_file(5));
  ASSERT_EQ(open_data_file(&view, 1), 0);
  EXPECT_EQ(view.scan_count, 5);
  EXPECT_FLOAT_EQ(view.first_scan_time, 1.0f);
  // Scans are one second apart, so the fifth starts 4/60 minute after the first.
  EXPECT_FLOAT_EQ(view.last_scan_time, 1.0f + 4 / 60.0f);
  EXPECT_STRNE(view.header_text, "");
  EXPECT_EQ(view.index_file_name, index_path());
  EXPECT_TRUE(platform::file_exists(index_path()));
  EXPECT_EQ(view.lowest_mz_found, 50);
  // The single point at m/z 300 in scan 2 sets the upper end.
  EXPECT_EQ(view.highest_mz_found, 300);
  EXPECT_EQ(context().scan_positions.size(), 5u);
  EXPECT_EQ(context().retention_times.size(), 5u);
}

TEST_F(DataViewTest, IndexSwitchAndBuildFlagDecideTheIndex) {
  write_run(run_file(5));
  settings().build_index = 0;
  // A leftover name, so that the check below proves the open cleared it.
  std::snprintf(view.index_file_name, sizeof view.index_file_name, "%s", "/elsewhere/MS.IDX");
  ASSERT_EQ(open_data_file(&view, 1), 0);
  EXPECT_STREQ(view.index_file_name, "");

  settings().build_index = 1;
  // Here the setting allows an index but the argument forbids building one.
  ASSERT_EQ(open_data_file(&view, 0), 0);
  EXPECT_EQ(view.index_file_name, index_path());  // named, to be reused, but not built
  EXPECT_FALSE(platform::file_exists(index_path()));
}

TEST_F(DataViewTest, OpenFailuresGiveTheirCodes) {
  // No run has been written yet, so the context names no data file.
  EXPECT_EQ(open_data_file(&view, 1), kErrorNoDataPathForIndex);
  set_context_path(context().data_path, dir.file("missing.D/DATA.MS").c_str());
  EXPECT_EQ(open_data_file(&view, 1), kErrorNotReadable);
  // This file exists and opens, which moves the failure on to the header.
  dir.write("BAD.D/DATA.MS", "too short for a header");
  set_context_path(context().data_path, dir.file("BAD.D/DATA.MS").c_str());
  EXPECT_EQ(open_data_file(&view, 1), kErrorMsHeader);
}

TEST_F(DataViewTest, AnIndexNameThatDoesNotFitFailsWithoutTruncating) {
  const std::string folder = std::string(110, 'f') + ".D";
  write_run(run_file(5), folder);
  // Makes sure of the premise whatever the length of the temporary folder: a name as long as the
  // field leaves no room for the terminator.
  ASSERT_GE(index_path(folder).size(), sizeof view.index_file_name);
  EXPECT_EQ(open_data_file(&view, 1), kErrorIndexCreate);
  EXPECT_STREQ(view.index_file_name, "");
  // Counts the folder's entries, since an index under a shortened name would escape a check for
  // MS.IDX.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file(folder)),
                          std::filesystem::directory_iterator()),
            1);  // DATA.MS alone
}

TEST_F(DataViewTest, AScanThatCannotBeReadRemovesTheIndex) {
  std::string path = write_run(run_file(5));
  // Cutting the end off leaves the header readable, so the open gets as far as the index build and
  // fails on a scan.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 12);
  EXPECT_EQ(open_data_file(&view, 1), kErrorIndexScanRead);
  EXPECT_STREQ(view.index_file_name, "");
  // The builder leaves the scans it could read in the file, so its absence shows that the open
  // removed it.
  EXPECT_FALSE(platform::file_exists(index_path()));
}

TEST_F(DataViewTest, AHigherMzThanMxmassBuildsTheIndexTwiceWithTheNewBound) {
  auto owned = std::make_unique<platform::RecordingUserInterface>();
  // Kept because ownership moves to the platform on the next line, while the events are read at
  // the end.
  platform::RecordingUserInterface* ui = owned.get();
  platform::install_user_interface(std::move(owned));
  context().progress_callback = update_progress;
  context().progress_user_value = create_progress_dialog(nullptr, "Load", "Preparing");

  // m/z 650 lies above the fixture's bound of 400: the first build discovers it and the second
  // uses it as H.
  write_run(run_file(5, 650));
  ASSERT_EQ(open_data_file(&view, 1), 0);
  // Counting the 100s counts finished builds: within a build the percentages are s x 100 / 5, that
  // is 0 to 80, and 100 follows once after the trailer.
  int builds = 0;
  for (const platform::UiEvent& event : ui->events)
    if (event.kind == platform::UiEvent::ProgressPercent && event.value == 100) ++builds;
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(settings().max_mz, 650);
  EXPECT_EQ(view.highest_mz, 650);
  // 4 x 5 x 651 + 333 = 13353 bytes, which shows that the file left behind has the raised bound.
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(index_path())),
            index_file_size(5, 650));

  // The data has a point at 650 in scan 2, but row 650 of this index holds the times, so the
  // request has to give zeros and not minutes.
  Traces traces({650, 50}, 0, 4);
  ASSERT_EQ(read_ion_chromatograms(&view, &traces.set), 0);
  EXPECT_EQ(traces.values(0), std::vector<float>(5, 0.0f));  // the bound is exclusive
  EXPECT_EQ(traces.values(1), (std::vector<float>{100, 101, 102, 103, 104}));
}

TEST_F(DataViewTest, ChromatogramsFromTheIndexAndFromTheFileAgreeOverTheWholeRange) {
  write_run(run_file(6));
  ASSERT_EQ(open_data_file(&view, 1), 0);
  // Starting at scan 1 would expose a reader that ignores the first point, and m/z 0 asks for the
  // total.
  Traces indexed({0, 73, 300, 50}, 1, 5);
  ASSERT_EQ(read_ion_chromatograms(&view, &indexed.set), 0);
  // Without an index name the traces are read from the data file.
  view.index_file_name[0] = '\0';
  Traces scanned({0, 73, 300, 50}, 1, 5);
  ASSERT_EQ(read_ion_chromatograms(&view, &scanned.set), 0);

  EXPECT_EQ(indexed.values(1), (std::vector<float>{11, 21, 31, 41, 51}));  // last scan included
  // The point of scan 2 is the second value, because the range begins at scan 1.
  EXPECT_EQ(indexed.values(2), (std::vector<float>{0, 7, 0, 0, 0}));
  // The total of scan 2: m/z 50 with 102, 73 with 21 and 300 with 7, together 130.
  EXPECT_EQ(indexed.values(0)[1], 102.0f + 21 + 7);
  for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(indexed.values(t), scanned.values(t)) << t;
}

TEST_F(DataViewTest, TracesTakeNoMoreThanTheirPointCount) {
  write_run(run_file(6));
  ASSERT_EQ(open_data_file(&view, 1), 0);
  for (bool with_index : {true, false}) {
    if (!with_index) view.index_file_name[0] = '\0';
    // Six scans are asked for but the trace has room for three.
    Traces traces({73}, 0, 5, 3);
    ASSERT_EQ(read_ion_chromatograms(&view, &traces.set), 0);
    EXPECT_EQ(traces.values(0), (std::vector<float>{1, 11, 21})) << with_index;
    // Element 3 is the guard just behind the three values.
    EXPECT_EQ(traces.storage[0][3], Traces::kGuard) << with_index;
  }
}

TEST_F(DataViewTest, ScanSpectrumCopiesThePointsAndClearsTheRest) {
  write_run(run_file(5));
  // Opened without building an index, so the spectrum is shown to need none.
  ASSERT_EQ(open_data_file(&view, 0), 0);
  // Filled with 99 so that the zeros behind the points must have been written by the call.
  std::vector<std::int32_t> mz(10, 99), abundance(10, 99);
  ScanBuffer buffer{1, 2, 10, 0, mz.data(), abundance.data(), nullptr};
  ASSERT_EQ(read_scan_spectrum(&view, &buffer), 3);
  EXPECT_EQ(buffer.point_count, 3);
  EXPECT_EQ(mz, (std::vector<std::int32_t>{50, 73, 300, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(abundance, (std::vector<std::int32_t>{102, 21, 7, 0, 0, 0, 0, 0, 0, 0}));

  // With room for two of the three points, the count returned is the number stored.
  buffer.capacity = 2;
  ASSERT_EQ(read_scan_spectrum(&view, &buffer), 2);
  // Scans run from 0 to 4, so 5 is the first one out of range.
  buffer.scan = 5;
  EXPECT_EQ(read_scan_spectrum(&view, &buffer), -16);
}

TEST_F(DataViewTest, MsfRunOpensWithItsScansTimesAndPositionsAndReadsAsItsDataMsDoes) {
  // run_file(6) as .MSF records: m/z 73 with 10 s + 1 and 50 with 100 + s, 300 with 7 in scan 2.
  std::vector<SyntheticScan> scans;
  for (int s = 0; s < 6; ++s) {
    SyntheticScan scan{60000u + 1000u * static_cast<std::uint32_t>(s), {}, 0};
    // Points are added from high to low m/z, while the spectrum checked below has them ascending.
    if (s == 2) scan.points.push_back({300, 7.0});
    scan.points.push_back({73, 10.0 * s + 1});
    scan.points.push_back({50, 100.0 + s});
    scans.push_back(scan);
  }
  platform::make_folders(dir.file("RUN.D"));
  const std::string path = dir.write("RUN.D/run.msf", msf_data_file(scans));
  age(path);
  set_context_path(context().data_path, path.c_str());
  view.data_file_type = 1;
  // Old text that the open must clear for this file type.
  std::snprintf(view.header_text, sizeof view.header_text, "%s", "left from before");
  ASSERT_EQ(open_data_file(&view, 1), 0);
  EXPECT_EQ(view.scan_count, 6);
  EXPECT_NEAR(view.first_scan_time, 1.0f, 1e-6);
  EXPECT_NEAR(view.last_scan_time, 1.0f + 5 / 60.0f, 1e-6);
  EXPECT_STREQ(view.header_text, "");
  EXPECT_EQ(view.lowest_mz, 50);
  EXPECT_EQ(view.highest_mz, 300);
  ASSERT_EQ(context().scan_positions.size(), 6u);
  for (std::int32_t position : context().scan_positions) EXPECT_GT(position, 0);
  EXPECT_EQ(context().retention_times.size(), 6u);
  EXPECT_TRUE(platform::file_exists(index_path()));

  Traces indexed({73, 300, 50}, 1, 5);
  ASSERT_EQ(read_ion_chromatograms(&view, &indexed.set), 0);
  // One list per trace, in the order 73, 300, 50, for scans 1 to 5.
  const std::vector<float> expected[] = {
      {11, 21, 31, 41, 51}, {0, 7, 0, 0, 0}, {101, 102, 103, 104, 105}};
  // A non-zero value is expected 0.01 above the count written, while a scan without the m/z must
  // stay at 0; so 7 is checked as 7.01.
  for (std::size_t t = 0; t < 3; ++t)
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_NEAR(indexed.values(t)[k], expected[t][k] + (expected[t][k] != 0 ? 0.01 : 0), 1e-4)
          << t << " " << k;
  // Without the index the traces come from the file, opened again without the header read.
  view.index_file_name[0] = '\0';
  Traces scanned({73, 300, 50}, 1, 5);
  ASSERT_EQ(read_ion_chromatograms(&view, &scanned.set), 0);
  // Compared exactly, without a tolerance: both ways of reading must yield the same floats.
  for (std::size_t t = 0; t < 3; ++t) EXPECT_EQ(scanned.values(t), indexed.values(t)) << t;

  // A spectrum opens the file again, without the header read.
  std::vector<std::int32_t> mz(4, 99), abundance(4, 99);
  ScanBuffer buffer{1, 2, 4, 0, mz.data(), abundance.data(), nullptr};
  ASSERT_EQ(read_scan_spectrum(&view, &buffer), 3);
  EXPECT_EQ(mz, (std::vector<std::int32_t>{50, 73, 300, 0}));
  EXPECT_EQ(abundance, (std::vector<std::int32_t>{102, 21, 7, 0}));
  buffer.scan = 6;
  EXPECT_EQ(read_scan_spectrum(&view, &buffer), -16);

  // Replaces the run with one that has a foreign record before scan 3; the open must report the
  // header code and not the code of a failed scan read.
  dir.write("RUN.D/run.msf", msf_data_file(scans, {.foreign_before_scan = 3}));
  EXPECT_EQ(open_data_file(&view, 1), kErrorMsfHeader);
}

TEST_F(DataViewTest, MsfRunWithAnAbundanceScaleShowsItsCountsWhenOpenedAgain) {
  // Stored abundances are counts x 4: m/z 73 with 10 s + 1 and 50 with 100 + s.
  std::vector<SyntheticScan> scans;
  for (int s = 0; s < 3; ++s)
    scans.push_back(
        {60000u + 1000u * static_cast<std::uint32_t>(s), {{73, 10.0 * s + 1}, {50, 100.0 + s}}, 0});
  platform::make_folders(dir.file("RUN.D"));
  // The scale applies to the stored numbers only; the expected values below are the unscaled
  // counts.
  const std::string path =
      dir.write("RUN.D/run.msf", msf_data_file(scans, {.abundance_scale = 4.0f}));
  age(path);
  set_context_path(context().data_path, path.c_str());
  view.data_file_type = 1;
  ASSERT_EQ(open_data_file(&view, 1), 0);

  // A spectrum and the traces without the index open the file again, without the header read.
  std::vector<std::int32_t> mz(3, 0), abundance(3, 0);
  ScanBuffer buffer{1, 2, 3, 0, mz.data(), abundance.data(), nullptr};
  ASSERT_EQ(read_scan_spectrum(&view, &buffer), 2);
  EXPECT_EQ(mz, (std::vector<std::int32_t>{50, 73, 0}));
  // Unscaled, scan 2 would show 408 and 84 here.
  EXPECT_EQ(abundance, (std::vector<std::int32_t>{102, 21, 0}));
  view.index_file_name[0] = '\0';
  Traces scanned({73, 50}, 0, 2);
  ASSERT_EQ(read_ion_chromatograms(&view, &scanned.set), 0);
  // For scans 0 to 2, m/z 73 gives 10 s + 1 and m/z 50 gives 100 + s.
  const std::vector<float> expected[] = {{1, 11, 21}, {100, 101, 102}};
  for (std::size_t t = 0; t < 2; ++t)
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(scanned.values(t)[k], expected[t][k], 0.02) << t << " " << k;
}

TEST_F(DataViewTest, IndexTimesRespectTheCapacityAndNeedACompleteIndex) {
  write_run(run_file(5));
  ASSERT_EQ(open_data_file(&view, 1), 0);
  // One element more than the capacity passed, so the -1 in the last one reveals a write too far.
  std::vector<float> times(4, -1.0f);
  // Cleared so that the 5 below must come from the call; it is the full scan count even though
  // only three times fit.
  view.scan_count = 0;
  ASSERT_EQ(read_index_times(&view, times.data(), 3), 0);
  EXPECT_EQ(view.scan_count, 5);
  EXPECT_FLOAT_EQ(times[0], 1.0f);
  EXPECT_FLOAT_EQ(times[2], 1.0f + 2 / 60.0f);
  EXPECT_EQ(times[3], -1.0f);
  EXPECT_EQ(read_index_times(&view, nullptr, 3), -1);

  // One byte behind the trailer moves the last 333 bytes and breaks the exact size, so the index
  // counts as incomplete.
  std::FILE* file = std::fopen(index_path().c_str(), "ab");
  std::fputc(0, file);
  std::fclose(file);
  EXPECT_EQ(read_index_times(&view, times.data(), 4), kErrorIndexIo);
  // With no name there is nothing to open, which has a code of its own.
  view.index_file_name[0] = '\0';
  EXPECT_EQ(read_index_times(&view, times.data(), 4), kErrorIndexOpen);
}

TEST_F(DataViewTest, RegisterIndexFileRecordsTheActiveViewsIndex) {
  // Preset so that the buffer holds known text before the calls that may fill it.
  char buffer[kViewIndexNameLength] = "unchanged";
  EXPECT_EQ(register_index_file(&context(), buffer), nullptr);  // no data window

  set_context_path(context().data_path, "/data/RUN.D/DATA.MS");
  ViewDataHeader header;
  std::snprintf(header.index_file_name, sizeof header.index_file_name, "%s", "/prog/MS1_0.IDX");
  // The header is captured by reference, so clearing its index name later also changes what the
  // second call sees.
  display_hooks().active_view = [&](const AnalysisContext&) {
    return ActiveDataView{&header, "MS1_0"};
  };
  ASSERT_EQ(register_index_file(&context(), buffer), buffer);
  EXPECT_STREQ(buffer, "/prog/MS1_0.IDX");
  // The entry is keyed by the view's name and holds the data file that its index belongs to.
  EXPECT_EQ(platform::profile_read_string(ini, "BUILTINDEXFOR", "MS1_0", ""),
            "/data/RUN.D/DATA.MS");

  // A view without an index must not be registered: although the context now names OTHER.D, the
  // entry still has RUN.D.
  header.index_file_name[0] = '\0';
  set_context_path(context().data_path, "/data/OTHER.D/DATA.MS");
  EXPECT_EQ(register_index_file(&context(), buffer), nullptr);
  EXPECT_EQ(platform::profile_read_string(ini, "BUILTINDEXFOR", "MS1_0", ""),
            "/data/RUN.D/DATA.MS");
}

TEST_F(DataViewTest, RealRunIndexGivesTheSameIonChromatogramAsReadingEveryScan) {
  auto source = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  // The real run is optional, so its absence skips the test instead of failing it.
  if (!source) GTEST_SKIP() << "no test data";
  platform::make_folders(dir.file("GC01.D"));
  std::string copy = dir.file("GC01.D/DATA.MS");
  // Works on a copy because the index is written beside the data file.
  std::filesystem::copy_file(*source, copy);
  // Dates the copy an hour back, so that it counts as older than its index in whole seconds.
  age(copy);
  set_context_path(context().data_path, copy.c_str());
  // Above the highest m/z of 600, so one build is enough.
  settings().max_mz = 610;

  ASSERT_EQ(open_data_file(&view, 1), 0);
  // Unlike the short runs, this one spans several blocks: three of 3000 scans and a last one of
  // 865. The comparison below therefore covers the block borders too.
  ASSERT_EQ(view.scan_count, 9865);
  EXPECT_EQ(view.lowest_mz_found, 50);
  EXPECT_EQ(view.highest_mz_found, 600);
  Traces indexed({73, 0}, 0, view.scan_count - 1);
  ASSERT_EQ(read_ion_chromatograms(&view, &indexed.set), 0);
  view.index_file_name[0] = '\0';
  Traces scanned({73, 0}, 0, view.scan_count - 1);
  ASSERT_EQ(read_ion_chromatograms(&view, &scanned.set), 0);

  EXPECT_EQ(indexed.values(0), scanned.values(0));
  EXPECT_EQ(indexed.values(1), scanned.values(1));
  // Two traces of zeros would also agree, so the test asks for at least one real abundance.
  float largest = 0;
  for (float value : indexed.values(0)) largest = std::max(largest, value);
  EXPECT_GT(largest, 0.0f);
}

}  // namespace
