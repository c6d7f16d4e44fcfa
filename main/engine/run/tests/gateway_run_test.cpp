// mzXML and mzData runs through the engine's gateway route and the job library's probe: the real
// example files, the vendor types the gateway cannot read, and a whole analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/services/data_file_probes.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/run/run_driver.h"
#include "outside/gateway/gcms_gate.h"
#include "outside/gateway/mz_run.h"
#include "outside/gateway/peak_arrays.h"
#include "outside/gateway/tests/mz_run_writer.h"
#include "platform/files.h"
#include "platform/testing/test_data.h"

namespace {

// Checks mzXML and mzData runs on two levels. The RealMzRunTest cases take stored example files
// through the probe, the direct run reader and the handle calls that open, read and close a run,
// comparing each with the figures in a table. The GatewayRouteTest cases write small runs of their
// own and enter through the engine, where the path comes from the shared context and so must be
// set before each open. The last case analyses the same scans from two file formats and compares
// the resulting component text.
constexpr int kGatewayMzRunType = 19;

struct RealRun {
  const char* file;
  double minutes;  // of the one MS level 1 scan
  std::size_t pairs;
  double lowest_mass;  // 0: not checked (placeholder values)
  double highest_mass;
  double total;  // the scan's stated total ion current; 0: not checked
};

// Dividing seconds by 60 gives the expected minutes: 353.43 / 60 = 5.8905, the figure the mzData
// row gives directly. Times are compared to within 1e-9, so a rounded value here would fail.
const std::vector<RealRun> kRealRuns = {
    {"mzxml/psi-tiny1.mzXML2.0.mzxml", 353.43 / 60, 1313, 400.39, 1795.56, 1.66755e7},
    {"mzxml/psi-tiny3.0.mzXML", 353.43 / 60, 1313, 0, 0, 0},
    {"mzxml/matchms-testdata-LTQ-ESI.mzXML", 348.146 / 60, 1148, 0, 0, 2.73435e6},
    {"mzdata/psi-tiny.mzData.xml", 5.8905, 1313, 0, 0, 0},
};

// The real files as the test reads them: the mzData example's last spectrum end tag lacks its
// ">", so its content is read from a copy with that one character put back.
std::string readable_copy(const testing_support::TempDir& dir, const std::string& path) {
  std::string bytes;
  // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns a string.
  EXPECT_TRUE(platform::read_whole_file(path, bytes));
  const std::string cut = "</spectrum\n";
  // Only the last cut tag is looked for. A file without one is copied byte for byte, so every
  // example can go through this function.
  const std::size_t at = bytes.rfind(cut);
  if (at != std::string::npos) bytes.replace(at, cut.size(), "</spectrum>\n");
  return dir.write("copy." + path.substr(path.find_last_of('/') + 1), bytes);
}

TEST(RealMzRunTest, ProbesAndReadsTheOneLevelOneScanOfEachExample) {
  testing_support::TempDir dir;
  for (const RealRun& r : kRealRuns) {
    SCOPED_TRACE(r.file);
    const auto path = testing_support::test_data_path(r.file);
    // The skip returns from the whole test, so the first example that is absent also ends the
    // check of those after it.
    if (!path) GTEST_SKIP() << "no test data";
    EXPECT_NE(IsMZXML(path->c_str(), 1), 0);
    EXPECT_NE(IsMZXML(path->c_str(), 0), 0);
    // The probes see the stored file, not the mended copy: the mzData example is recognised by
    // type although its content is refused when read.
    EXPECT_EQ(IsFileGood(path->c_str(), 99, 0), kGatewayMzRunType);

    const std::string copy = readable_copy(dir, *path);
    MzRun run;
    ASSERT_TRUE(read_mz_run(copy, run));
    ASSERT_EQ(run.scans.size(), 1u) << "the MS/MS scans are passed over";
    const MzScan& scan = run.scans[0];
    ASSERT_TRUE(scan.readable);
    EXPECT_NEAR(scan.minutes, r.minutes, 1e-9);
    ASSERT_EQ(scan.masses.size(), r.pairs);
    ASSERT_EQ(scan.abundances.size(), r.pairs);
    if (r.lowest_mass > 0) {
      EXPECT_NEAR(*std::min_element(scan.masses.begin(), scan.masses.end()), r.lowest_mass, 5e-3);
      EXPECT_NEAR(*std::max_element(scan.masses.begin(), scan.masses.end()), r.highest_mass, 5e-3);
    }

    auto data = std::make_unique<DataFileContext>();
    data->path = copy.c_str();
    char description[100] = {};
    ASSERT_EQ(read_gcmsObjHeader(data.get(), kGatewayMzRunType, description, sizeof description),
              0);
    EXPECT_EQ(data->scan_count, 1);
    EXPECT_NEAR(data->first_time, r.minutes, 1e-9);
    int handle = 0;
    ASSERT_EQ(open_gcmsObj(&handle, kGatewayMzRunType, copy.c_str()), 0);
    ASSERT_EQ(read_gcmsObjScan(data.get(), handle, 0), 0);
    if (r.total > 0) {
      EXPECT_GT(data->point_count, 0);
      // The 0.0 makes the sum run in double whatever the list holds; a plain 0 would make the
      // running total an int. The tolerance is 0.2 percent, about 33,351 for a total of 1.66755e7.
      const double sum =
          std::accumulate(data->abundance_list, data->abundance_list + data->point_count, 0.0);
      EXPECT_NEAR(sum, r.total, r.total * 0.002);
    }
    // Scans count from 0 here, so in a run of one scan number 1 is already past the end and must
    // give -1.
    EXPECT_EQ(read_gcmsObjScan(data.get(), handle, 1), -1);
    close_gcmsObj(handle);
  }
}

TEST(RealMzRunTest, MzDataExampleAsStoredIsRefusedForItsCutEndTag) {
  const auto path = testing_support::test_data_path("mzdata/psi-tiny.mzData.xml");
  if (!path) GTEST_SKIP() << "no test data";
  auto data = std::make_unique<DataFileContext>();
  data->path = path->c_str();
  char description[100] = {};
  EXPECT_EQ(read_gcmsObjHeader(data.get(), kGatewayMzRunType, description, sizeof description), -1);
  // Starts at a value that is neither 0 nor likely as a handle, to show that a failed open sets
  // the handle to 0 and does not just leave it alone.
  int handle = -7;
  EXPECT_EQ(open_gcmsObj(&handle, kGatewayMzRunType, path->c_str()), -1);
  EXPECT_EQ(handle, 0);
}

// The text of each peaks element of the document.
std::vector<std::string> peaks_texts(const std::string& text) {
  std::vector<std::string> texts;
  // The loop has no step of its own: each search resumes at the end tag just found. "<peaks"
  // cannot match "</peaks>" because of the slash, and the text starts after the next ">" because
  // the start tag may carry attributes.
  for (std::size_t at = 0; (at = text.find("<peaks", at)) != std::string::npos;) {
    const std::size_t begin = text.find('>', at) + 1;
    const std::size_t end = text.find("</peaks>", begin);
    texts.push_back(text.substr(begin, end - begin));
    at = end;
  }
  return texts;
}

TEST(RealMzRunTest, CompressedExampleInflatesToTheStatedPairs) {
  const auto path = testing_support::test_data_path("mzxml/psi-tiny3.0.mzXML");
  if (!path) GTEST_SKIP() << "no test data";
  std::string text;
  ASSERT_TRUE(platform::read_whole_file(*path, text));
  const std::vector<std::string> texts = peaks_texts(text);
  // This example holds two peaks elements, while the run reader gives one scan for it: the second,
  // of 43 pairs, belongs to a scan that reader passes over.
  ASSERT_EQ(texts.size(), 2u);
  const long pairs[] = {1313, 43};  // 10,504 and 344 bytes of 32-bit values
  for (int k = 0; k < 2; ++k) {
    std::vector<double> values;
    EXPECT_TRUE(decode_array(texts[k], {32, true, true}, pairs[k] * 2, values)) << k;
    // The count must match exactly. For the first array 2626 values are accepted and 2625 refused,
    // so surplus data is an error and is not cut off.
    EXPECT_FALSE(decode_array(texts[k], {32, true, true}, pairs[k] * 2 - 1, values)) << k;
  }
}

class GatewayRouteTest : public EngineFixture {
 protected:
  void TearDown() override {
    // Ends the gateway objects a test left open, as when an ASSERT returns before its close, and
    // does so before the base fixture is taken down.
    CleanOnexitXclbr();
    EngineFixture::TearDown();
  }
};

TEST_F(GatewayRouteTest, VendorTypesAnswerTheHeaderFailure) {
  const std::string path = dir.write("RUN.RAW", "vendor bytes");
  for (int type : {8, 9, 11, 12}) {
    set_context_path(context().data_path, path.c_str());
    auto data = std::make_unique<DataFileContext>();
    data->type = type;
    char description[80] = {};
    EXPECT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                     data.get()),
              kErrorCannotOpenThroughReader)
        << type;
  }
  EXPECT_EQ(error_message_text(kErrorCannotOpenThroughReader),
            "Cannot read header record in GC/MS data file");
}

TEST_F(GatewayRouteTest, DamagedScansAndRunsFailTheEngineRead) {
  WrittenScan good;
  good.seconds = 60;
  good.masses = {50, 60};
  good.abundances = {100, 200};
  // Copied from the good scan, so that just the time and the stated count differ: it claims 3
  // pairs and holds 2.
  WrittenScan damaged = good;
  damaged.seconds = 61;
  damaged.stated_count = 3;
  WrittenScan earlier = good;
  earlier.seconds = 59;
  WrittenScan untimed = good;
  untimed.timed = false;
  struct Case {
    const char* name;
    std::vector<WrittenScan> scans;
    // The code expected from the open; where it is not 0 there is no scan to read and the case
    // ends there.
    int open;
  };
  // In the first two cases the fault lies in the second scan. The open still succeeds and counts
  // both scans, the first reads normally, and the error appears when scan 1 is read. Without any
  // times the open itself fails.
  const std::vector<Case> cases = {
      {"peaks short of their count", {good, damaged}, 0},
      {"time running backwards", {good, earlier}, 0},
      {"no time at all", {untimed, untimed}, kErrorCannotOpenThroughReader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("run.mzXML", mzxml_document(c.scans, {}));
    set_context_path(context().data_path, path.c_str());
    auto data = std::make_unique<DataFileContext>();
    data->type = kGatewayMzRunType;
    char description[80] = {};
    ASSERT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                     data.get()),
              c.open);
    if (c.open != 0) continue;
    EXPECT_EQ(std::string(description), "run.mzXML");
    EXPECT_EQ(data->scan_count, 2);
    EXPECT_EQ(read_scan_points(data.get(), 0), 2);
    EXPECT_EQ(read_scan_points(data.get(), 1), kErrorCannotGetScan);
    close_data_context(data.get());
  }
}

TEST_F(GatewayRouteTest, RunAndDataViewReadTheirOwnObjectsUntilCleanUp) {
  // Both scans carry the same time, which is accepted; a later scan is refused when its time goes
  // backwards. The single mass, 55 or 77, tells which file a point came from.
  auto one_scan = [](double mass, double abundance) {
    WrittenScan scan;
    scan.seconds = 90;
    scan.masses = {mass};
    scan.abundances = {abundance};
    return std::vector<WrittenScan>{scan, scan};
  };
  const std::string run_path = dir.write("run.mzXML", mzxml_document(one_scan(55, 5), {}));
  const std::string view_path =
      dir.write("view.mzData", mzdata_document(one_scan(77, 7), 32, true));

  set_context_path(context().data_path, run_path.c_str());
  auto run = std::make_unique<DataFileContext>();
  run->type = kGatewayMzRunType;
  char description[80] = {};
  ASSERT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                   run.get()),
            0);
  // The shared path now names the other file while the first run is still open. The run must go on
  // reading its own file through its handle.
  set_context_path(context().data_path, view_path.c_str());
  ViewDataHeader view;
  view.context = &context();
  view.data_path = context().data_path;
  view.data_file_type = kGatewayMzRunType;
  view.scan_count = 2;
  std::unique_ptr<DataFileContext> shown = open_data_context(&view);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->gateway_handle, run->gateway_handle);

  // Reads alternate between the two objects and return to scan 0, so a position or buffer shared
  // between them, or reading that only goes forward, would show up as a wrong mass.
  for (int scan : {0, 1, 0}) {
    ASSERT_EQ(read_scan_points(run.get(), scan), 1);
    ASSERT_EQ(read_scan_points(shown.get(), scan), 1);
    EXPECT_EQ(run->mz_list[0], 55);
    EXPECT_EQ(shown->mz_list[0], 77);
    EXPECT_EQ(shown->abundance_list[0], 7.0f);
  }
  // Both objects are still open here. Afterwards their handles must give an error and not the
  // points last read. TearDown makes this call again with nothing left open.
  EXPECT_EQ(CleanOnexitXclbr(), 0);
  EXPECT_EQ(read_scan_points(run.get(), 0), kErrorCannotGetScan);
  EXPECT_EQ(read_scan_points(shown.get(), 0), kErrorCannotGetScan);
}

// The component records of an .ELU text: everything from its first component line on.
std::string component_lines(const std::string& elu) {
  const std::size_t first = elu.find("NAME:");
  // A text without components is returned whole.
  return first == std::string::npos ? elu : elu.substr(first);
}

int component_count(const std::string& elu) {
  int count = 0;
  for (std::size_t at = 0; (at = elu.find("NAME:", at)) != std::string::npos; ++at) ++count;
  return count;
}

TEST_F(GatewayRouteTest, ExampleRunAsMzXmlGivesTheComponentsOfItsDataMs) {
  const std::string library = dir.write("example.msl", example_library_text(example_compounds()));
  const std::string ms_path =
      dir.write("ms/EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));

  // The scans as the engine reads them from DATA.MS, written as an mzXML run of 32-bit floats.
  std::vector<WrittenScan> scans;
  {
    set_context_path(context().data_path, ms_path.c_str());
    auto data = std::make_unique<DataFileContext>();
    // The DATA.MS route gets its file opened by the caller before the analysis open, unlike the
    // gateway cases above, which set the type and leave the file alone.
    data->file = open_own_data_file(ms_path.c_str());
    ASSERT_NE(data->file, nullptr);
    char description[80] = {};
    ASSERT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                     data.get()),
              0);
    for (int s = 0; s < data->scan_count; ++s) {
      ASSERT_GE(read_ms_scan_number(data.get(), s), 0) << s;
      WrittenScan scan;
      // The context holds minutes and the writer takes seconds: a scan time of 1.5 is written as
      // 90.
      scan.seconds = data->scan_time * 60;
      for (int k = 0; k < data->point_count; ++k) {
        // The points are copied out because the next read fills the same lists again.
        scan.masses.push_back(data->mz_list[k]);
        scan.abundances.push_back(data->abundance_list[k]);
      }
      scans.push_back(scan);
    }
    close_data_context(data.get());
  }
  ASSERT_GT(scans.size(), 100u);
  const std::string mz_path = dir.write("mz/example.mzXML", mzxml_document(scans, {32, false}));

  // Writes and loads the same settings before each analysis, so the two runs differ in path and
  // data file type alone.
  auto analyse = [&](const std::string& path, int type, const std::string& elu) {
    write_ini("LIB=" + library + "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\n");
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context().data_path, path.c_str());
    context().data_file_type = type;
    settings().preprocessing_needed = 1;
    EXPECT_EQ(analyze_data_file(&context()), 0) << path;
    return dir.read(elu);
  };
  // The result for DATA.MS is named after its .D folder, the other after the mzXML file. Separate
  // folders keep EXAMPLE.ELU and example.ELU apart where file names ignore case.
  const std::string from_ms = analyse(ms_path, 0, "ms/EXAMPLE.ELU");
  const std::string from_mz = analyse(mz_path, kGatewayMzRunType, "mz/example.ELU");
  // Sets a floor first, since two results without components could otherwise agree and prove
  // nothing.
  EXPECT_GE(component_count(from_ms), 6) << from_ms;
  EXPECT_EQ(component_lines(from_mz), component_lines(from_ms));
}

}  // namespace
