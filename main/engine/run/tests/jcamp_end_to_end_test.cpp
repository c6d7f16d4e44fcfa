// The real JCAMP-DX run reaches the engine through the data-file library: converted scan by scan
// to a netCDF MS file and analysed by the built program against the MassBank library, it gives
// the same components as the same run's ChemStation scans taken the same road.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "main/engine/run/tests/massbank_program_run.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kCompletePages = 2614;  // the JCAMP-DX run's pages; DATA.MS has more scans

// Reads scans 1..`scans` of `path` (format `id`) and writes them to the netCDF MS file `output`.
// 0, or the first failing status.
int ConvertToNetCdf(const std::string& path, std::int16_t id, int scans,
                    const std::string& output) {
  dorax::DataFileLibrary library;
  if (int status = library.ReadFileOpen(path.c_str(), id)) return status;
  ReadRequest request = testing_support::request_from_one(0);
  HeaderInfo header{};
  if (int status = library.ReadHeaderInfo(&header, &request)) return status;
  if (header.scanCount < scans) return -1;
  header.scanCount = scans;
  if (int status = library.WriteFileOpen(output.c_str(), kFormatNetCdfMs)) return status;
  if (int status = library.FillHeaderInfo(&header)) return status;
  for (int n = 1; n <= scans; ++n) {
    request = testing_support::request_from_one(n);
    ScanRecord record{};
    if (int status = library.ReadRecord(&record, &request)) return status;
    if (int status = library.WriteRecord(&record)) return status;
  }
  library.ReadFileClose();
  return library.WriteFileClose();
}

// The component lines of an .ELU text: every line from the first component record on.
std::vector<std::string> ComponentLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = text.find("NAME:");
  while (at != std::string::npos && at < text.size()) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

using JcampEndToEndTest = MassbankProgramRun;

TEST_F(JcampEndToEndTest, JcampRunAndChemStationScansGiveTheSameComponents) {
  const auto jdx = testing_support::test_data_path("jcamp/pyms-gc01_0812_066.jdx");
  const auto ms = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!jdx || !ms || !prepare_program()) GTEST_SKIP() << "no test data";

  ASSERT_EQ(ConvertToNetCdf(*jdx, kFormatJcampMs, kCompletePages, dir_.file("fromjdx.cdf")), 0);
  ASSERT_EQ(ConvertToNetCdf(*ms, kFormatAgilentMs, kCompletePages, dir_.file("fromms.cdf")), 0);
  ASSERT_EQ(Run(dir_.file("fromjdx.cdf")), 0);
  ASSERT_EQ(Run(dir_.file("fromms.cdf")), 0);

  const std::string elu = dir_.read("fromjdx.ELU");
  const std::vector<std::string> from_jdx = ComponentLines(elu);
  const std::vector<std::string> from_ms = ComponentLines(dir_.read("fromms.ELU"));
  ASSERT_FALSE(from_jdx.empty());
  EXPECT_EQ(from_jdx, from_ms);

  // The identifications, for the log.
  const std::string fin = dir_.read("fromjdx.FIN");
  int identified = 0;
  for (std::size_t at = fin.find("|NA"); at != std::string::npos; at = fin.find("|NA", at + 1)) {
    std::printf("  %s\n", fin.substr(at + 3, fin.find('\r', at) - at - 3).c_str());
    ++identified;
  }
  std::printf("components=%d identified=%d\n", library_support::record_count(elu), identified);
}

}  // namespace
