// The resolution jobs: beside the pass, whatever threads fit them, they write the component file a
// pass on one thread writes, from the models as they were when posted, and one that fills up ends
// at the same record; a row the pass reads into waits for the jobs that read it; a resolution that
// fails ends the resolving and gives its answer.
#include "main/engine/run/deconvolution_jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/deconvolution/tests/coeluting_compounds.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "main/engine/run/engine_state.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

constexpr int kJobsRunScans = 250;  // within the ring: the tests hand back no row
constexpr int kGroups = 11;         // of three compounds, every 20 scans

// Groups of three co-eluting compounds of their own ions, without noise, and the ion models the
// model-peak finder would give for them.
class DeconvolutionJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    models = write_coeluting_groups(rows, kJobsRunScans, kGroups, 20);
    set_elu_path(dir.write("RUN.ELU", ""));
  }
  void TearDown() override { reset_engine_state(); }

  void set_elu_path(const std::string& path) {
    std::snprintf(rows.params.elu_path, sizeof rows.params.elu_path, "%s", path.c_str());
  }
  // Resolves every key as the pass does once scan `key apex + 2 x width + 2` is read, each time
  // from the pass's models of the moment, which are scribbled over as soon as it is posted, until
  // a resolution fails.
  std::vector<int> resolve_all(DeconvolutionJobs& jobs) {
    std::vector<int> answers;
    const int count = static_cast<int>(models.size());
    for (int key = 0; key < count;) {
      std::vector<ModelPeak>& of_the_pass = passes.emplace_back(models);
      const int scan = models[static_cast<std::size_t>(key)].apex_scan + 2 * rows.params.width + 2;
      key = jobs.resolve(count, of_the_pass.data(), rows.rows.data(), key, scan, rows.noise,
                         rows.params);
      answers.push_back(key);
      for (ModelPeak& model : of_the_pass) model.ions[1] = model.ions[0] = 200;
      if (key < 0) break;
    }
    return answers;
  }
  // Keeps every scan's row for the jobs, as the pass does once it has read them.
  void keep_rows(DeconvolutionJobs& jobs) {
    for (int scan = 0; scan < kJobsRunScans; ++scan)
      jobs.keep_row(scan, rows.row(scan), rows.params.max_mz);
  }
  // Every key's index after its own: what resolving them all gives.
  std::vector<int> every_next_key() const {
    std::vector<int> next;
    for (std::size_t k = 1; k <= models.size(); ++k) next.push_back(static_cast<int>(k));
    return next;
  }

  TempDir dir;
  ScanRowsFixture rows{300, kJobsRunScans};
  std::vector<ModelPeak> models;
  std::deque<std::vector<ModelPeak>> passes;  // every post's models, kept to the end
};

constexpr int kFittingThreads[] = {0, 1, 2, 3};

TEST_F(DeconvolutionJobsTest, BesideThePassWriteTheComponentFileOfAPassOnOneThread) {
  {
    DeconvolutionJobs at_once(false, 0);
    EXPECT_EQ(resolve_all(at_once), every_next_key());
    EXPECT_EQ(at_once.finish(), 0);
  }
  const std::string written_at_once = dir.read("RUN.ELU");
  ASSERT_NE(written_at_once.find("|MP"), std::string::npos) << "no component written";

  // The room of the kept rows: made by the jobs, made ahead, or made ahead for rows of another
  // length, which the first row kept replaces.
  const int kRoomFor[] = {0, rows.params.max_mz, rows.params.max_mz + 7};
  for (int fitting_threads : kFittingThreads)
    for (const int room_for : kRoomFor) {
      SCOPED_TRACE(testing::Message() << fitting_threads << " fitting threads, room for rows of "
                                      << room_for);
      reset_engine_state();
      dir.write("RUN.ELU", "");
      DeconvolutionJobs beside(true, fitting_threads);
      if (room_for > 0) beside.take_kept_rows(make_kept_rows(room_for).get(), room_for);
      keep_rows(beside);
      EXPECT_EQ(resolve_all(beside), every_next_key());
      EXPECT_EQ(beside.finish(), 0);
      EXPECT_EQ(dir.read("RUN.ELU"), written_at_once);
    }
}

TEST_F(DeconvolutionJobsTest, AComponentFileThatFillsUpEndsAtTheRecordOfAPassOnOneThread) {
  const std::string whole = [&] {
    DeconvolutionJobs at_once(false, 0);
    resolve_all(at_once);
    return dir.read("RUN.ELU");
  }();
  // Half the records fit.
  const rlim_t room = whole.size() / 2;
  dir.write("RUN.ELU", "");
  reset_engine_state();
  std::string written_at_once;
  int numbered_at_once = 0;
  {
    testing_support::FileSizeLimit full(room);
    DeconvolutionJobs at_once(false, 0);
    const std::vector<int> answers = resolve_all(at_once);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), kErrorResultFile);
    EXPECT_LT(answers.size(), models.size());
    EXPECT_EQ(at_once.finish(), kErrorResultFile);
    written_at_once = dir.read("RUN.ELU");
    numbered_at_once = engine_component_counter();
  }
  ASSERT_EQ(written_at_once.size(), room);

  for (int fitting_threads : kFittingThreads) {
    SCOPED_TRACE(testing::Message() << fitting_threads << " fitting threads");
    dir.write("RUN.ELU", "");
    reset_engine_state();
    testing_support::FileSizeLimit full(room);
    DeconvolutionJobs beside(true, fitting_threads);
    keep_rows(beside);
    resolve_all(beside);
    EXPECT_EQ(beside.finish(), kErrorResultFile);
    EXPECT_EQ(dir.read("RUN.ELU"), written_at_once);
    // No record was begun after the one that failed.
    EXPECT_EQ(engine_component_counter(), numbered_at_once);
  }
}

TEST_F(DeconvolutionJobsTest, TheRowAScanIsReadIntoWaitsForTheJobsThatReadIt) {
  for (int fitting_threads : kFittingThreads) {
    SCOPED_TRACE(testing::Message() << fitting_threads << " fitting threads");
    dir.write("RUN.ELU", "");
    DeconvolutionJobs beside(true, fitting_threads);
    keep_rows(beside);
    const int scan = 30 + 2 * rows.params.width + 2;
    ASSERT_EQ(beside.resolve(3, models.data(), rows.rows.data(), 1, scan, rows.noise, rows.params),
              2);
    // The oldest scan the job may read is scan - kResolveReach + 1; its kept row takes the scan
    // kResolutionRows later.
    beside.free_row_for(scan - kResolveReach + 1 + kResolutionRows);
    EXPECT_NE(dir.read("RUN.ELU").find("|MP"), std::string::npos)
        << "the row was given back before the job that reads it had run";
    EXPECT_EQ(beside.finish(), 0);
  }
}

// Beside the pass the jobs read the rows kept for them: the ring's rows may take later scans as
// soon as the jobs are posted, and the component file is still the one of a pass on one thread.
TEST_F(DeconvolutionJobsTest, BesideThePassTheJobsReadTheirKeptRowsNotTheRing) {
  {
    DeconvolutionJobs at_once(false, 0);
    resolve_all(at_once);
    EXPECT_EQ(at_once.finish(), 0);
  }
  const std::string written_at_once = dir.read("RUN.ELU");
  for (int fitting_threads : kFittingThreads) {
    SCOPED_TRACE(testing::Message() << fitting_threads << " fitting threads");
    reset_engine_state();
    dir.write("RUN.ELU", "");
    std::vector<std::vector<float>> ring(rows.storage);  // the pass's rows, put back after
    DeconvolutionJobs beside(true, fitting_threads);
    keep_rows(beside);
    EXPECT_EQ(resolve_all(beside), every_next_key());
    for (std::vector<float>& row : rows.storage) std::fill(row.begin(), row.end(), 7.0f);
    EXPECT_EQ(beside.finish(), 0);
    EXPECT_EQ(dir.read("RUN.ELU"), written_at_once);
    for (std::size_t r = 0; r < ring.size(); ++r)
      std::copy(ring[r].begin(), ring[r].end(), rows.storage[r].begin());
  }
}

TEST_F(DeconvolutionJobsTest, AFailedResolutionEndsTheResolvingWithItsAnswer) {
  struct Case {
    bool threaded;
    int fitting_threads;
  } cases[] = {{false, 0}, {true, 0}, {true, 1}, {true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.threaded ? "beside the pass, " : "at once, ")
                                    << c.fitting_threads << " fitting threads");
    set_elu_path(dir.file("missing/RUN.ELU"));
    DeconvolutionJobs jobs(c.threaded, c.fitting_threads);
    keep_rows(jobs);
    const int first =
        jobs.resolve(3, models.data(), rows.rows.data(), 0, 40, rows.noise, rows.params);
    if (!c.threaded) {
      EXPECT_EQ(first, kErrorResultFile);
    }
    EXPECT_EQ(jobs.finish(), kErrorResultFile);
    // Nothing is resolved after the failure, even where the file could now be written.
    set_elu_path(dir.write("RUN.ELU", ""));
    EXPECT_EQ(jobs.resolve(3, models.data(), rows.rows.data(), 1, 42, rows.noise, rows.params),
              kErrorResultFile);
    EXPECT_EQ(jobs.finish(), kErrorResultFile);
    EXPECT_EQ(dir.read("RUN.ELU"), "");
  }
}

}  // namespace
