// Whole analyses of .MSF runs: a simulated run longer than any fixed table keeps every scan.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/run/testing/simulated_run.h"

namespace {

using MsfRunTest = EngineFixture;

TEST_F(MsfRunTest, SixThousandScanSimulatedRunIsAnalysedWithEveryScan) {
  constexpr int kScans = 6000;
  const std::string library = dir.write("example.msl", example_library_text(example_compounds()));
  // The component text must be in the folder before make_simulated_run, which is given only the
  // folder's path.
  dir.write("simul.dat", simul_dat_text(spread_components(6, kScans, 100000)));
  SimulatedRunShape shape;
  shape.scans = kScans;
  std::string bytes;
  ASSERT_GT(make_simulated_run(shape, library, dir.path(), SimulatedRunFormat::kMsf, &bytes), 0);
  const std::string path = dir.write("LONG.MSF", bytes);

  write_ini("LIB=" + library +
            "\r\nLOMASS=40\r\nMXMASS=400\r\nHIGHMZAUTO=1\r\nSCANDIR=0\r\nMINMF=60\r\n");
  load_analysis_settings("DA-ZIDO PARMS");
  set_context_path(context().data_path, path.c_str());
  context().data_file_type = 1;
  // Statistics kept from an earlier run could stand in for preprocessing, but this file has had no
  // earlier run.
  settings().preprocessing_needed = 1;
  ASSERT_EQ(analyze_data_file(&context()), 0);
  // The checks below index up to kScans - 1, so a wrong count has to end the test here.
  ASSERT_EQ(context().retention_times.size(), static_cast<std::size_t>(kScans));
  EXPECT_EQ(context().scan_positions.size(), static_cast<std::size_t>(kScans));
  EXPECT_NEAR(context().retention_times.front(), 1.0, 1e-5);
  // The last scan lies 5999 * 0.5 / 60 = 49.9917 minutes after the first; one scan step is 0.0083
  // minutes, far above the tolerance, so an end off by one scan fails.
  EXPECT_NEAR(context().retention_times.back(), 1.0 + (kScans - 1) * 0.5 / 60, 1e-4);
  // The count and both ends could still be right with a scan repeated or out of order in between.
  for (int s = 1; s < kScans; ++s)
    ASSERT_GT(context().retention_times[s], context().retention_times[s - 1]) << s;
  EXPECT_NE(dir.read("LONG.FIN").find("LAST:"), std::string::npos);
}

}  // namespace
