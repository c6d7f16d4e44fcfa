// Deriving the run parameters: widths, m/z range, constants, scan sets, calibration and base names.
#include "main/engine/context/analysis_parameters.h"

#include <cmath>
#include <cstring>
#include <string>

#include "jobs/services/result_names.h"
#include "jobs/services/tests/result_name_cases.h"
#include "main/engine/context/tests/engine_fixture.h"

namespace {

// Checks how INI settings, the scan set text and a data path become the parameters of a run, and
// how result base names are cut from data paths. The fixture tests mostly go through derive, which
// writes the INI, loads it and runs setup_analysis_parameters on the engine's shared parameter
// object. Tests that need a setting changed after loading, or no data path, do these steps by
// hand. The last tests call result_base_name and scan_direction_code directly and need no fixture.
class AnalysisParametersTest : public EngineFixture {
 protected:
  // Loads the INI lines and derives the parameters for a data file in the temporary folder.
  int derive(const std::string& keys) {
    write_ini(keys);
    // Settings are read through the profile cache, so it is emptied after each write; otherwise a
    // second derive in one test could see the keys of the first.
    platform::profile_clear_cache();
    load_analysis_settings("DA-ZIDO PARMS");
    // Sets the path alone and creates no file, so the tests that use derive check the parameters
    // without reading any scans.
    set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
    return setup_analysis_parameters(base, sizeof base, &params(), &context());
  }
  // The same object serves every derive of a test, so values from one case stay in it until the
  // next derivation overwrites them.
  AnalysisParameters& params() { return engine_parameters(); }
  char base[256] = {};
};

TEST_F(AnalysisParametersTest, DefaultsGiveTheStandardRun) {
  // An empty key list leaves every setting at its default, which makes the numbers below the
  // reference for the cases in the other tests.
  ASSERT_EQ(derive(""), 0);
  const AnalysisParameters& p = params();
  EXPECT_EQ(p.width, 12);
  EXPECT_EQ(p.low_mz, 40);
  EXPECT_EQ(p.max_mz, 400);
  EXPECT_DOUBLE_EQ(p.resolution_constant, 500.0);
  EXPECT_EQ(p.resolution_level, 1);
  EXPECT_EQ(p.resolution_half_window, 2);
  const double expected[5] = {3, 4, 12, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(p.sensitivity_constants[i], expected[i]) << i;
  EXPECT_EQ(p.retention_window, 0);  // simple analysis
  EXPECT_EQ(p.solvent_tailing_mz, 84);
  EXPECT_EQ(p.column_bleed_mz, 207);
  EXPECT_EQ(p.scan_direction_code, -1);
  // For a data file inside a .D folder the base name comes from the folder: RUN1.D/DATA.MS gives
  // RUN1 beside that folder, not a name within it.
  EXPECT_EQ(base, dir.file("RUN1"));
}

TEST_F(AnalysisParametersTest, SettingsAreCappedAndConstantsFollowSensitivity) {
  struct Case {
    const char* keys;
    int width;
    double first_constant;
    double resolution_constant;
    int resolution_level;
  } cases[] = {
      {"PEAKWIDTH=50\r\n", 36, 3.0, 500.0, 1},
      {"SENSIT=100\r\n", 12, 3.0 / std::sqrt(6.0), 500.0, 1},
      {"SENSIT=0\r\n", 12, 12.0, 500.0, 1},
      {"SENSIT=40\r\n", 12, 1.5, 500.0, 1},
      {"RESOLUTION=0\r\n", 12, 3.0, 50.0, 2},
      {"RESOLUTION=2\r\n", 12, 3.0, 5000.0, 0},
      {"RESOLUTION=7\r\n", 12, 3.0, 5000.0, 0},
  };
  for (const Case& c : cases) {
    // Accepts positive results too, unlike the exact checks elsewhere. Each case names a single
    // key, so the other columns must fall back to the defaults: after PEAKWIDTH=50 is capped to
    // 36, the next case expects 12 again.
    ASSERT_GE(derive(c.keys), 0) << c.keys;
    EXPECT_EQ(params().width, c.width) << c.keys;
    // The first constant falls as SENSIT rises: 12 at 0, 1.5 at 40 and 3/sqrt(6), about 1.22, at
    // 100.
    EXPECT_DOUBLE_EQ(params().sensitivity_constants[0], c.first_constant) << c.keys;
    EXPECT_DOUBLE_EQ(params().resolution_constant, c.resolution_constant) << c.keys;
    // The level runs against the setting: RESOLUTION 0 gives level 2 with constant 50, and 2 gives
    // level 0 with 5000. A setting of 7 is treated like 2.
    EXPECT_EQ(params().resolution_level, c.resolution_level) << c.keys;
  }
  ASSERT_EQ(derive("SENSIT=0\r\n"), 0);
  // The fifth constant moves with sensitivity as well, from 3 by default to 10 at SENSIT=0.
  EXPECT_DOUBLE_EQ(params().sensitivity_constants[4], 10.0);
}

TEST_F(AnalysisParametersTest, MzRangeAndAutomaticLowMz) {
  struct Case {
    const char* keys;
    int low, max;
  } cases[] = {
      {"MXMASS=3000\r\nLOMASS=1\r\n", 2, 2000},
      {"LOWMZAUTO=1\r\n", 0, 400},
      {"MXMASS=600\r\nLOMASS=45\r\n", 45, 600},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(derive(c.keys), 0) << c.keys;
    // LOMASS=1 is raised to 2, and LOWMZAUTO=1 yields 0, which stands for automatic and is not
    // subject to that lower limit. On the upper side MXMASS=3000 is cut to 2000.
    EXPECT_EQ(params().low_mz, c.low) << c.keys;
    EXPECT_EQ(params().max_mz, c.max) << c.keys;
  }
}

TEST_F(AnalysisParametersTest, ScanSetTextSetsTheScanSetsOrDropsThem) {
  write_ini("");
  struct Case {
    const char* text;
    int result;
    int count;
    int auto_range;
  } cases[] = {
      {"S2,10.5,35,300,99,50,450", kSetupScanSetsDropped, 0, 1},  // 450 > 400 + 10
      {"S2,10.5,35,300,99,50,405", 0, 2, 0},
      {"S2,10.5,35,300", 0, 1, 0},  // a missing triple ends the sets
  };
  for (const Case& c : cases) {
    load_analysis_settings("DA-ZIDO PARMS");
    // The text is put straight into the loaded settings in place of an INI key, so it has to
    // follow the load that fills them.
    set_context_path(settings().scan_set_text, c.text);
    set_context_path(context().data_path, dir.file("run1.cdf").c_str());
    EXPECT_EQ(setup_analysis_parameters(base, sizeof base, &params(), &context()), c.result)
        << c.text;
    EXPECT_EQ(params().scan_set_count, c.count) << c.text;
    // Dropped sets bring the automatic m/z range back, so a run is left with either scan sets or
    // that range. The high value 405 passes because it lies within 400 + 10.
    EXPECT_EQ(params().auto_mz_range, c.auto_range) << c.text;
    EXPECT_EQ(params().scan_sets_dropped, c.result == kSetupScanSetsDropped ? 1 : 0) << c.text;
  }
  // The text gave this set the end time 10.5, but the last set is always extended to 9999 so that
  // no late scans fall outside.
  EXPECT_DOUBLE_EQ(params().scan_sets.sets[0].end_time, 9999.0);  // the last case's one set

  set_context_path(settings().scan_set_text, "S2,10.5,35,300,99,50,405");
  ASSERT_EQ(setup_analysis_parameters(base, sizeof base, &params(), &context()), 0);
  EXPECT_DOUBLE_EQ(params().scan_sets.sets[1].start_time, 10.5);
  // The second set starts where the first ends, at 10.5, and its own end of 99 gives way to 9999.
  // Its width is 405 - 50 = 355.
  EXPECT_DOUBLE_EQ(params().scan_sets.sets[1].end_time, 9999.0);
  EXPECT_DOUBLE_EQ(params().scan_sets.sets[1].width, 355.0);
}

TEST_F(AnalysisParametersTest, TimeAndMassDefectItemsApplyToThisRun) {
  write_ini("RIMAX=20\r\nRTMAX=7\r\n");
  load_analysis_settings("DA-ZIDO PARMS");
  set_context_path(settings().scan_set_text, "T0.5,M0.2");
  set_context_path(context().data_path, dir.file("run1.cdf").c_str());
  ASSERT_EQ(setup_analysis_parameters(base, sizeof base, &params(), &context()), 0);
  EXPECT_EQ(params().rt_mode, 1);
  EXPECT_DOUBLE_EQ(params().rt_window, 0.5);
  // With a T item in the text the limit comes from RTMAX, 7, and not from RIMAX, 20.
  EXPECT_EQ(params().ri_max, 7);
  // The M item is kept outside the parameter object, so it is read through its own function.
  EXPECT_DOUBLE_EQ(engine_mass_defect_offset(), 0.2);
}

TEST_F(AnalysisParametersTest, AnalysisTypesSwitchTheirFields) {
  ASSERT_EQ(derive("ANALMODE=2\r\nMULTIDEN=1\r\nSHOWBEST=1\r\nMINMF=60\r\n"), 0);
  EXPECT_EQ(params().retention_window, 1);
  EXPECT_EQ(params().multiple_identifications, 1);
  EXPECT_DOUBLE_EQ(params().min_match_factor, 60.0);

  // Type 5 reads a calibration file, so one must exist before the derivation or it would end with
  // an error.
  dir.write("dazido.cal", "5.0 1000\r\n");
  std::string cal_key = "CALIBLIB=" + dir.file("dazido.cal") + "\r\n";
  ASSERT_EQ(
      derive("ANALMODE=5\r\nMULTIDEN=1\r\nSHOWBEST=1\r\nMINMF=60\r\nPEAKSHAPE=1\r\n" + cal_key), 0);
  EXPECT_EQ(params().retention_window, 0);
  EXPECT_EQ(params().multiple_identifications, 0);
  EXPECT_EQ(params().show_best, 0);
  EXPECT_EQ(params().peak_shape, 0);
  // Type 5 overrides the user's keys: the 60 that type 2 kept becomes 80, and the multiple
  // identification, best hit and peak shape switches are forced to 0.
  EXPECT_DOUBLE_EQ(params().min_match_factor, 80.0);
  EXPECT_EQ(params().calibration.count, 1);

  ASSERT_EQ(derive("USESTAIL=0\r\nUSECOLUMNBLEED=0\r\n"), 0);
  // Switching a check off is expressed as m/z 0, in place of the defaults 84 and 207.
  EXPECT_EQ(params().solvent_tailing_mz, 0);
  EXPECT_EQ(params().column_bleed_mz, 0);
}

TEST_F(AnalysisParametersTest, CalibrationFileIsReadByItsLineRules) {
  std::string many;
  // Builds 60 lines, from "1.0 1000" to "60.0 1059", ten more than the calibration table takes.
  for (int i = 0; i < 60; ++i)
    many += std::to_string(i + 1) + ".0 " + std::to_string(1000 + i) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    int result;
    int count;
  } cases[] = {
      {"many", many, 0, 50},
      {"word", "5.0 1000\nabc 1100\n6.0 1200\n", 0, 3},
      {"negative", "5.0 1000\n-1 1100\n6.0 1200\n", 0, 1},
      {"no blank", "5.0 1000\n6.0\n7.0 1200\n", 0, 1},
      {"empty", "", kErrorCalibrationFileEmpty, 0},
      // Only the first 1,040 characters of a line count; the rest is not a line of its own.
      {"long line", "5.0 1000" + std::string(1500, 'x') + "\n6.0 1200\n", 0, 2},
      {"blank past the cap", "5.0" + std::string(1100, '0') + " 1000\n", kErrorCalibrationFileEmpty,
       0},
      {"first negative", "-5 1000\n", kErrorCalibrationFileEmpty, 0},
  };
  for (const Case& c : cases) {
    dir.write("dazido.cal", c.text);
    EXPECT_EQ(derive("ANALMODE=1\r\nCALIBLIB=" + dir.file("dazido.cal") + "\r\n"), c.result)
        << c.name;
    // A negative time or a line without a blank ends the reading and keeps the entries before it:
    // "5.0 1000" followed by "-1 1100" leaves one, and the valid third line is not reached. If
    // nothing was read by then, the file counts as empty.
    EXPECT_EQ(params().calibration.count, c.count) << c.name;
  }
  EXPECT_EQ(derive("ANALMODE=1\r\nCALIBLIB=" + dir.file("missing.cal") + "\r\n"),
            kErrorCalibrationFileMissing);

  dir.write("dazido.cal", "5.0 1000\nabc 1100\n");
  ASSERT_EQ(derive("ANALMODE=3\r\nCALIBLIB=" + dir.file("dazido.cal") + "\r\n"), 0);
  // A word in the time column doesn't end the reading; it is taken as time 0 and the index beside
  // it is kept.
  EXPECT_DOUBLE_EQ(params().calibration.retention_times[1], 0.0);
  EXPECT_DOUBLE_EQ(params().calibration.retention_indices[1], 1100.0);
}

TEST_F(AnalysisParametersTest, OnlyTypesOneThreeAndFiveReadTheCalibrationFile) {
  const std::string missing = "CALIBLIB=" + dir.file("missing.cal") + "\r\n";
  for (int type = 0; type < kAnalysisTypeCount; ++type) {
    bool reads = type == 1 || type == 3 || type == 5;
    // The file is missing on purpose: the error shows that a type tried to read it, and 0 shows
    // that it did not. A type added later is expected not to read it until it is listed here.
    EXPECT_EQ(derive("ANALMODE=" + std::to_string(type) + "\r\n" + missing),
              reads ? kErrorCalibrationFileMissing : 0)
        << "type " << type;
  }
}

// The engine writes base name + ".FIN"; the job library must name that file for the data path.
TEST_F(AnalysisParametersTest, FinNameAgreesWithTheJobLibrary) {
  // The explicit length 4 is needed because the literal contains NUL bytes; without it the string
  // would end after two. With the zeros the file is 64 bytes long.
  const std::string agilent = std::string("\x01\x32\x00\x00", 4) + std::string(60, '\0');
  dir.write("RUN1.D/DATA.MS", agilent);
  dir.write("run2.d/data.ms", agilent);
  dir.write("run1.cdf", "data");
  dir.write("engine.ms", agilent);
  dir.write("SAMPLE.RAW/_HEADER.TXT", "header");
  dir.write("SAMPLE.RAW/_FUNC001.DAT", "data");
  dir.write("HDR/_header.txt", "header");
  dir.write("HDR/run4.cdf", "data");
  struct Case {
    const char* name;
    int type;  // INFILE as the shell sets it for the file
  } cases[] = {{"RUN1.D/DATA.MS", 0}, {"run2.d/data.ms", 0},          {"run1.cdf", 2},
               {"engine.ms", 10},     {"SAMPLE.RAW/_FUNC001.DAT", 8}, {"HDR/run4.cdf", 8}};
  for (const Case& c : cases) {
    // INFILE differs from case to case, so the INI is written, the cache emptied and the settings
    // loaded anew for each file.
    write_ini("INFILE=" + std::to_string(c.type) + "\r\n");
    platform::profile_clear_cache();
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context().data_path, dir.file(c.name).c_str());
    ASSERT_EQ(setup_analysis_parameters(base, sizeof base, &params(), &context()), 0) << c.name;
    char job_library_name[261] = {};
    // strncpy adds no NUL when the source fills all 260 characters; the zeroed 261st byte ends the
    // string then.
    std::strncpy(job_library_name, dir.file(c.name).c_str(), 260);
    BuildOutputFileName(job_library_name);
    // Neither name is spelled out here: the test compares the two sides with each other, so a
    // change to the naming rule has to be made in both.
    EXPECT_EQ(std::string(base) + ".FIN", job_library_name) << c.name;
  }
}

TEST_F(AnalysisParametersTest, LocalCalibrationLiesBesideTheResults) {
  dir.write("results/Local.cal", "4.0 900\n");
  // Set before derive, which replaces the data path but leaves the results path as it is.
  set_context_path(context().results_path, dir.file("results/RUN1.FIN").c_str());
  ASSERT_EQ(derive("ANALMODE=1\r\nLOCALCALLIB=1\r\n"), 0);
  EXPECT_STREQ(context().calib_lib_path, dir.file("results/Local.cal").c_str());
  EXPECT_DOUBLE_EQ(params().calibration.retention_indices[0], 900.0);

  // Before the first run the results will lie beside the data file.
  set_context_path(context().results_path, "");
  // Lies beside the RUN1.D folder, not inside it. The index 950 tells this file from the one in
  // the results folder, which still exists and holds 900.
  dir.write("Local.cal", "4.0 950\n");
  ASSERT_EQ(derive("ANALMODE=1\r\nLOCALCALLIB=1\r\n"), 0);
  EXPECT_DOUBLE_EQ(params().calibration.retention_indices[0], 950.0);
}

TEST_F(AnalysisParametersTest, NoDataPathEndsTheDerivation) {
  write_ini("");
  load_analysis_settings("DA-ZIDO PARMS");
  // Called without derive, since derive would set a data path.
  EXPECT_EQ(setup_analysis_parameters(base, sizeof base, &params(), &context()), kErrorNoDataPath);
}

TEST(ResultBaseNameTest, CutsByDataFileTypeAndKeepsCase) {
  struct Case {
    const char* path;
    int type;
    const char* base;
  } cases[] = {
      {"/x/RUN1.D/DATA.MS", 0, "/x/RUN1"},
      {"/x/run1.d/data.ms", 0, "/x/run1"},
      {"/x/RUN1.D/MSD1.MS", 0, "/x/RUN1"},
      {"C:\\X\\RUN1.D\\DATA.MS", 0, "C:/X/RUN1"},
      {"/x/run1.ms", 0, "/x/run1"},
      {"/x/run1.cdf", 2, "/x/run1"},
      {"../data/run1.cdf", 2, "../data/run1"},
      {"/x/SAMPLE.RAW/_FUNC001.DAT", 8, "/x/SAMPLE"},
      {"/home/u/.cache/run", 2, "/home/u/.cache/run"},
      {"/x/noext", 2, "/x/noext"},
      // A dot in a folder's name is no extension: only the last component is searched.
      {"/tmp/a.b/run1", 2, "/tmp/a.b/run1"},
      {"/tmp/a.b/run1", 0, "/tmp/a.b/run1"},
      {"/tmp/a.b/Run1.D/DATA.MS", 0, "/tmp/a.b/Run1"},
      {"../x/run1.cdf", 2, "../x/run1"},
  };
  for (const Case& c : cases) {
    char base[256];
    result_base_name(c.path, c.type, base, sizeof base);
    // Type 0 takes the name of the .D folder whichever .MS file lies in it, but cuts just the
    // extension when there is no such folder. Type 8 does the same with a .RAW folder. Backslashes
    // come out as slashes, and the letter case is kept.
    EXPECT_STREQ(base, c.base) << c.path;
  }
  char small[6];
  result_base_name("/x/run1.cdf", 2, small, sizeof small);
  // Six bytes hold five characters and the NUL, so a base name that is too long is cut and still
  // terminated.
  EXPECT_STREQ(small, "/x/ru");
}

TEST(ResultBaseNameTest, NamesFilesInAndBesideDataSetFoldersAsTheJobLibraryDoes) {
  // The cases come from a table under the job library's tests, so the engine is held to the names
  // listed there.
  for (const testing_support::ResultNameCase& c : testing_support::kResultNameCases) {
    char base[256];
    result_base_name((std::string("/x/") + c.data).c_str(), c.engine_type, base, sizeof base);
    EXPECT_EQ(std::string(base), std::string("/x/") + c.base) << c.data << " " << c.engine_type;
  }
}

TEST(ScanDirectionCodeTest, FollowsTheInstrumentType) {
  struct Case {
    int direction, instrument, code;
  } cases[] = {{0, 2, 0}, {-3, 1, -3}, {2, 1, 2}, {-1, 2, -2}, {5, 3, 3}, {-2, 0, -1}, {1, 7, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(scan_direction_code(c.direction, c.instrument), c.code)
        << c.direction << "," << c.instrument;
}

}  // namespace
