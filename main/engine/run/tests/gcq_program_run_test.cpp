// The real ChemStation run written by the library as a Finnigan GCQ run and analysed by the built
// program against the MassBank library, beside the same run's DATA.MS. The two are read with the
// instrument settings of their types (an ion trap without scan-direction correction for GCQ), so
// their components differ; both runs must finish and write their results.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "main/engine/run/tests/massbank_program_run.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"
#include "platform/testing/test_data.h"

namespace {

class GcqProgramRunTest : public MassbankProgramRun {
 protected:
  // Components of the .ELU and identified compounds of the .FIN beside `base`, for the log.
  void Report(const char* what, const std::string& base) {
    const std::string fin = dir_.read(base + ".FIN");
    int identified = 0;
    for (std::size_t at = fin.find("|NA"); at != std::string::npos; at = fin.find("|NA", at + 1))
      ++identified;
    std::printf("%s: components=%d identified=%d\n", what,
                library_support::record_count(dir_.read(base + ".ELU")), identified);
  }
};

TEST_F(GcqProgramRunTest, TheGcqCopyIsAnalysedAndWritesItsResults) {
  const auto ms = testing_support::test_data_path(vendor_testing::kReferenceRunPath);
  const auto source = vendor_testing::ReadReferenceRun();
  if (!ms || !source || !prepare_program()) GTEST_SKIP() << "no test data";

  const std::string copy = dir_.file("copy.ms");
  ASSERT_EQ(vendor_testing::WriteRun(copy, kFormatGcq, *source), kStatusOk);
  platform::make_folders(dir_.file("RUN.D"));
  std::filesystem::copy_file(*ms, dir_.file("RUN.D/DATA.MS"));

  ASSERT_EQ(Run(copy), 0);
  ASSERT_EQ(Run(dir_.file("RUN.D/DATA.MS")), 0);
  EXPECT_GT(library_support::record_count(dir_.read("copy.ELU")), 0);
  EXPECT_TRUE(platform::regular_file_exists(dir_.file("copy.FIN")));
  Report("GCQ copy", "copy");
  Report("DATA.MS", "RUN");
}

}  // namespace
