// Tests of loading a data file into a view set through the engine: the index of the window slot
// built, reused and rebuilt, the slot's key, and the real runs.
#include "main/display/views/view_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/core/testing/example_run.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/engine/index/data_view.h"
#include "platform/testing/test_data.h"

namespace {

// Loads data files into a view set through the engine and checks the slot's index file, the INI
// key that names the indexed data, and the traces read with and without the index. A test writes
// or copies a run into the fixture's folder, makes it the context's data file, then calls
// load_data_into_view with 1 to load or 0 to release. Results are read from the master view, the
// INI and the recorded interface events. A progress window shows that an index was built, and
// events pile up until cleared, so a test clears them before a load it wants to judge alone.
class ViewIndexTest : public ViewLoadFixture {
 protected:
  // Dates the file an hour back by default, so an index built during the test is newer than its
  // data. An age of zero gives data about as new as the test itself, which the replacement test
  // needs.
  std::string write_example(int scans = 300, std::chrono::minutes age = std::chrono::hours(1)) {
    SyntheticRunShape shape;
    shape.scans = scans;
    return write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds(), shape), age);
  }
  // The name is MS, the window slot, an underscore and the data set slot. The fixture's view set
  // uses window 0 and data set 0, hence MS0_0; slots 3 and 1 give MS3_1.
  std::string index_file() const { return dir.file("work/MS0_0.IDX"); }
};

TEST_F(ViewIndexTest, TheFirstLoadBuildsTheIndexAndTheSecondReusesIt) {
  const std::string path = write_example();
  ASSERT_EQ(load_data_into_view(1, master), 0);
  // An assert, not an expect, because the next line reads events[0] and needs a recorded event.
  ASSERT_EQ(progress_windows(), 1);
  const platform::UiEvent& open = ui->events[0];
  EXPECT_EQ(open.caption, "Load GC/MS Data File");
  EXPECT_EQ(open.text, "Preparing to Build Index File...");
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressClose), 1);
  EXPECT_EQ(std::string(master->header->index_file_name), index_file());
  EXPECT_TRUE(std::filesystem::exists(index_file()));
  EXPECT_EQ(index_key_value(), path);
  EXPECT_STREQ(master->display->index_key, "MS0_0");
  EXPECT_EQ(master->point_count, 300);
  // No ion is selected here, so the total ion trace is the one trace in use. Selecting one ion
  // makes the count 2.
  EXPECT_EQ(master->traces->traces_in_use, 1);
  EXPECT_GT(master->tic_maximum, 100.0f);
  EXPECT_EQ(backup.retention_times, master->times);  // the contexts share the view's times

  // The release leaves the index file and its key on disk for the next load to find. Clearing the
  // events makes the count below cover the second load alone.
  load_data_into_view(0, master);
  ui->events.clear();
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(progress_windows(), 0);

  // The key naming the file in other letters still reuses the index.
  std::string upper = path;
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which a path with non-ASCII letters can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  platform::profile_write_string(ini, "BUILTINDEXFOR", "MS0_0", upper);
  load_data_into_view(0, master);
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(progress_windows(), 0);
}

TEST_F(ViewIndexTest, TheEngineFindsTheIndexOfTheContextsView) {
  const std::string path = write_example();
  char buffer[kViewIndexNameLength] = {};
  EXPECT_EQ(register_index_file(&context(), buffer), nullptr);  // nothing loaded yet
  ASSERT_EQ(load_data_into_view(1, master), 0);
  // Puts a wrong value in the key, so that finding the path there again proves that
  // register_index_file writes it and not the load before.
  platform::profile_write_string(ini, "BUILTINDEXFOR", "MS0_0", "other");
  ASSERT_EQ(register_index_file(&context(), buffer), buffer);
  EXPECT_EQ(std::string(buffer), index_file());
  EXPECT_EQ(index_key_value(), path);
  // No view set uses this context, so there is no index to name, although a view is loaded for the
  // working context.
  AnalysisContext stranger;
  EXPECT_EQ(register_index_file(&stranger, buffer), nullptr);
}

TEST_F(ViewIndexTest, AFileReplacedAtTheSamePathBuildsTheIndexAgain) {
  write_example();
  ASSERT_EQ(load_data_into_view(1, master), 0);
  ASSERT_EQ(master->point_count, 300);
  load_data_into_view(0, master);
  ui->events.clear();

  // Path and key stay the same, so the loader can tell that the 300-scan index is out of date from
  // the file itself alone. Reusing the old index would leave 300 points instead of 200.
  write_example(200, std::chrono::minutes(0));  // the key still names the path
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(progress_windows(), 1);
  EXPECT_EQ(master->point_count, 200);
  EXPECT_EQ(master->header->scan_count, 200);
  // Points count from 0, so the last of 200 scans is at 199. The axis holds floats, hence the
  // tolerance.
  EXPECT_NEAR(master->traces->time_axis[199], master->header->last_scan_time, 1e-4);
}

TEST_F(ViewIndexTest, AFailedBuildRecordsNoKey) {
  write_example();
  // A plain file stands where the work folder should be, so no index file can be created below it.
  const std::string not_a_folder = dir.write("work-file", "x");
  display_program().work_folder = not_a_folder;
  EXPECT_LT(load_data_into_view(1, master), 0);
  // A key left behind here would claim an index for this data file that was not built.
  EXPECT_EQ(index_key_value(), "");
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 1);  // the central message
  EXPECT_EQ(master->traces->traces, nullptr);           // all released
}

TEST_F(ViewIndexTest, WithoutTheIndexTheTracesAreReadScanByScanAlike) {
  write_example();
  // The ion sits in table entry 3 but its trace is number 1: traces are packed after the total ion
  // trace, whatever entry an ion comes from.
  master->ion_table->entries[3].selected_mz = 73;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  ASSERT_EQ(master->traces->traces_in_use, 2);
  EXPECT_EQ(master->traces->traces[1]->mz, 73);
  // Copies of the values, since the release below frees the buffers they come from.
  const std::vector<float> tic = trace_values(master, 0);
  const std::vector<float> ion = trace_values(master, 1);
  load_data_into_view(0, master);

  context().settings.build_index = 0;
  ui->events.clear();
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(progress_windows(), 0);
  EXPECT_EQ(master->header->index_file_name[0], '\0');
  // Compared exactly, without a tolerance: both ways of reading must give the same floats, point
  // for point.
  EXPECT_EQ(trace_values(master, 0), tic);
  EXPECT_EQ(trace_values(master, 1), ion);
  EXPECT_NEAR(master->traces->time_axis[0], master->header->first_scan_time, 1e-5);
}

TEST_F(ViewIndexTest, IndexRequestPathsNameTheSlot) {
  master->window_slot = 3;
  master->data_set_slot = 1;
  // The file is written past the profile functions, so their cache must be cleared before SCANDIR
  // can be read from it.
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nSCANDIR=1\r\n");
  platform::profile_clear_cache();
  ASSERT_EQ(set_index_request_paths(master), 0);
  EXPECT_EQ(std::string(master->header->index_file_name), dir.file("work/MS3_1.IDX"));
  EXPECT_STREQ(master->display->index_key, "MS3_1");
  EXPECT_EQ(master->header->scan_direction, 1);
  EXPECT_EQ(master->header->data_path, context().data_path);
  EXPECT_EQ(master->header->program_folder, context().program_folder);
  display_program().work_folder = std::string(200, 'w');
  EXPECT_EQ(set_index_request_paths(master), -1);  // a name the header cannot hold
  // The name set by the successful call above is cleared on failure, so the header does not keep a
  // path that no longer matches the request.
  EXPECT_EQ(master->header->index_file_name[0], '\0');
  master->context = nullptr;
  EXPECT_EQ(set_index_request_paths(master), -1);
}

TEST_F(ViewIndexTest, CheckViewDataNamesWhatIsMissing) {
  EXPECT_EQ(check_view_data(nullptr), -4);
  EXPECT_EQ(check_view_data(master), -3);  // no traces before a load
  // The profile pane passes before a load because alloc_view_set gives it its traces at once,
  // while the master's wait for a scan count.
  EXPECT_EQ(check_view_data(master->profile_view), 0);
  PlotView bare;
  // Without a header the answer is -1. Setting points_only lets the missing header pass, and
  // supplying a header does the same; both then stop at the next check, -2.
  EXPECT_EQ(check_view_data(&bare), -1);
  bare.points_only = 1;  // the spectrum popup has no data file
  EXPECT_EQ(check_view_data(&bare), -2);
  bare.points_only = 0;
  bare.header = master->header;
  EXPECT_EQ(check_view_data(&bare), -2);
  write_example();
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(check_view_data(master), 0);
  // Just one trace is in use after this load, yet the missing values of trace 31 are reported, so
  // the check also covers traces not in use.
  master->traces->traces[31]->values = nullptr;
  EXPECT_EQ(check_view_data(master), -4);
  // Borrowing trace 30's values is enough to pass the null check. The pointers own nothing; the
  // values live in one shared block.
  master->traces->traces[31]->values = master->traces->traces[30]->values;
  // The lists are removed in the reverse of the order they are checked in. Each newly missing list
  // is therefore reported ahead of those already gone: -7, then -6, then -5.
  master->scan_buffer->mark_list = nullptr;
  EXPECT_EQ(check_view_data(master), -7);
  master->scan_buffer->abundance_list = nullptr;
  EXPECT_EQ(check_view_data(master), -6);
  master->scan_buffer->mz_list = nullptr;
  EXPECT_EQ(check_view_data(master), -5);
}

TEST_F(ViewIndexTest, ANegativeDataFileTypeIsRefused) {
  context().data_file_type = -1;
  EXPECT_EQ(load_data_into_view(1, master), -1);
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 1);
  master->context = nullptr;
  EXPECT_EQ(load_data_into_view(1, master), -1);
}

// The real runs: the ChemStation run GC01 and the petrol run in netCDF.
TEST_F(ViewIndexTest, RealRunsLoadWithTheirScansAndTimes) {
  struct Case {
    const char* source;
    const char* copy;
    int type;
    int scans;
  };
  const Case cases[] = {
      {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", "GC01.D/DATA.MS", 0, 9865},
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", "petrol.cdf", 2, 6401},
  };
  for (const Case& c : cases) {
    auto source = testing_support::test_data_path(c.source);
    // The skip leaves the whole test, so one missing source also ends the cases after it.
    if (!source) GTEST_SKIP() << "no test data";
    platform::make_folders(platform::parent_folder(dir.file(c.copy)));
    std::filesystem::copy_file(*source, dir.file(c.copy),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(
        dir.file(c.copy), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    set_context_path(context().data_path, dir.file(c.copy).c_str());
    context().data_file_type = c.type;
    // Raises the upper m/z limit from the fixture's 400 for these runs.
    context().settings.max_mz = 610;
    ASSERT_EQ(load_data_into_view(1, master), 0) << c.source;
    EXPECT_EQ(master->point_count, c.scans);
    EXPECT_EQ(master->traces->time_axis[0], master->header->first_scan_time);
    EXPECT_NEAR(master->traces->time_axis[c.scans - 1], master->header->last_scan_time, 1e-4);
    // zoom[0].last_point holds the number of points while last_shown is a position counted from 0:
    // for 9865 scans they are 9865 and 9864.
    EXPECT_EQ(master->zoom[0].last_point, c.scans);
    EXPECT_EQ(master->last_shown, c.scans - 1);
    // The next case reuses this view set and the same index name, MS0_0, so its load must not take
    // up the index of the run before.
    load_data_into_view(0, master);
  }
}

TEST_F(ViewIndexTest, TheRealRunsIonTraceEqualsTheScanByScanRead) {
  auto source = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!source) GTEST_SKIP() << "no test data";
  platform::make_folders(dir.file("GC01.D"));
  std::filesystem::copy_file(*source, dir.file("GC01.D/DATA.MS"));
  std::filesystem::last_write_time(
      dir.file("GC01.D/DATA.MS"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  set_context_path(context().data_path, dir.file("GC01.D/DATA.MS").c_str());
  context().settings.max_mz = 610;
  master->ion_table->entries[1].selected_mz = 73;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  const std::vector<float> indexed = trace_values(master, 1);
  load_data_into_view(0, master);
  context().settings.build_index = 0;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(trace_values(master, 1), indexed);
  float largest = 0;
  for (float v : indexed) largest = std::max(largest, v);
  // Two traces of zeros would also compare equal, so this makes sure that the ion really has a
  // signal.
  EXPECT_GT(largest, 0.0f);
  EXPECT_EQ(master->full_scale, largest);  // one ion: the full scale is its largest value
}

}  // namespace
