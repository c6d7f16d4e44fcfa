// The resolution jobs: beside the pass they write the component file a pass on one thread writes,
// from the models as they were when posted; a row the pass reads into waits for the jobs that read
// it; a resolution that fails ends the resolving and gives its answer.
#include "main/engine/run/deconvolution_jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/tests/coeluting_compounds.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "main/engine/run/engine_state.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

constexpr int kJobsRunScans = 60;

// Three compounds of their own ions at scans 28, 30 and 32, without noise, and the ion models the
// model-peak finder would give for them.
class DeconvolutionJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    write_coeluting_compounds(rows, kJobsRunScans, models);
    set_elu_path(dir.write("RUN.ELU", ""));
  }
  void TearDown() override { reset_engine_state(); }

  void set_elu_path(const std::string& path) {
    std::snprintf(rows.params.elu_path, sizeof rows.params.elu_path, "%s", path.c_str());
  }
  // Resolves every key as the pass does once scan `key apex + 2 x width + 2` is read, each time
  // from the pass's models of the moment, which are scribbled over as soon as it is posted.
  std::vector<int> resolve_all(DeconvolutionJobs& jobs) {
    std::vector<int> answers;
    for (int key = 0; key < 3;) {
      std::vector<ModelPeak>& of_the_pass =
          passes.emplace_back(std::begin(models), std::end(models));
      const int scan = models[key].apex_scan + 2 * rows.params.width + 2;
      key =
          jobs.resolve(3, of_the_pass.data(), rows.rows.data(), key, scan, rows.noise, rows.params);
      answers.push_back(key);
      for (ModelPeak& model : of_the_pass) model.ions[1] = model.ions[0] = 200;
      if (key < 0) break;
    }
    return answers;
  }

  TempDir dir;
  ScanRowsFixture rows{300, kJobsRunScans};
  ModelPeak models[3];
  std::deque<std::vector<ModelPeak>> passes;  // every post's models, kept to the end
};

TEST_F(DeconvolutionJobsTest, BesideThePassWriteTheComponentFileOfAPassOnOneThread) {
  {
    DeconvolutionJobs at_once(false);
    EXPECT_EQ(resolve_all(at_once), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(at_once.finish(), 0);
  }
  const std::string written_at_once = dir.read("RUN.ELU");
  ASSERT_NE(written_at_once.find("|MP"), std::string::npos) << "no component written";

  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    dir.write("RUN.ELU", "");
    DeconvolutionJobs beside(true);
    EXPECT_EQ(resolve_all(beside), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(beside.finish(), 0);
    EXPECT_EQ(dir.read("RUN.ELU"), written_at_once);
  }
}

TEST_F(DeconvolutionJobsTest, TheRowAScanIsReadIntoWaitsForTheJobsThatReadIt) {
  DeconvolutionJobs beside(true);
  const int scan = 30 + 2 * rows.params.width + 2;
  ASSERT_EQ(beside.resolve(3, models, rows.rows.data(), 1, scan, rows.noise, rows.params), 2);
  // The oldest scan the job may read is scan - kResolveReach + 1; its row takes the scan
  // kScanRingRows later.
  beside.free_row_for(scan - kResolveReach + 1 + kScanRingRows);
  EXPECT_NE(dir.read("RUN.ELU").find("|MP"), std::string::npos)
      << "the row was given back before the job that reads it had run";
  EXPECT_EQ(beside.finish(), 0);
}

TEST_F(DeconvolutionJobsTest, AFailedResolutionEndsTheResolvingWithItsAnswer) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "beside the pass" : "at once");
    set_elu_path(dir.file("missing/RUN.ELU"));
    DeconvolutionJobs jobs(threaded);
    const int first = jobs.resolve(3, models, rows.rows.data(), 0, 40, rows.noise, rows.params);
    if (!threaded) {
      EXPECT_EQ(first, kErrorResultFile);
    }
    EXPECT_EQ(jobs.finish(), kErrorResultFile);
    // Nothing is resolved after the failure, even where the file could now be written.
    set_elu_path(dir.write("RUN.ELU", ""));
    EXPECT_EQ(jobs.resolve(3, models, rows.rows.data(), 1, 42, rows.noise, rows.params),
              kErrorResultFile);
    EXPECT_EQ(jobs.finish(), kErrorResultFile);
    EXPECT_EQ(dir.read("RUN.ELU"), "");
  }
}

}  // namespace
