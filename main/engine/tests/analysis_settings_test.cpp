// Loading the analysis settings: defaults, replaced values, keys that go to the context, scan sets.
#include "main/engine/analysis_settings.h"

#include <cstring>

#include "main/engine/tests/engine_fixture.h"

namespace {

using AnalysisSettingsTest = EngineFixture;

// Writes small INI texts, loads them and compares what arrives with expected values. The loader
// spreads its results over the settings, the context and the engine state, so the checks look in
// all three, and they see what the most recent load left there. Scan sets are also read directly
// into a record of the test's own. The first tests pin the defaults, which the later ones use as
// the expected replacement for bad values.
TEST_F(AnalysisSettingsTest, NoIniGivesTheDefaults) {
  load_analysis_settings("DA-ZIDO PARMS");  // the INI file does not exist
  const AnalysisSettings& s = settings();
  EXPECT_EQ(s.max_mz, 400);
  EXPECT_EQ(s.low_mz, 40);
  EXPECT_EQ(s.peak_width, 12);
  EXPECT_EQ(s.sensitivity, 10);
  EXPECT_EQ(s.resolution, 1);
  EXPECT_EQ(s.scan_direction, -1);
  EXPECT_EQ(s.ion_count, 50000);
  EXPECT_EQ(s.min_match_factor, 80);
  EXPECT_EQ(s.min_net_match_factor, 35);
  EXPECT_EQ(s.deconvolution_level, 1);
  EXPECT_EQ(s.retention_window, 1);
  EXPECT_EQ(s.build_index, 1);
  EXPECT_EQ(s.solvent_tailing_mz, 84);
  EXPECT_EQ(s.column_bleed_mz, 207);
  EXPECT_EQ(s.auto_mz_range, 1);
  EXPECT_EQ(s.always_one, 1);
  EXPECT_DOUBLE_EQ(s.rt_window, 0.2);
  EXPECT_DOUBLE_EQ(s.mass_defect_offset, 0.351);
  // The offset is held in the engine state as well as in the settings, and a load must set both
  // alike.
  EXPECT_DOUBLE_EQ(engine_state().mass_defect_offset, 0.351);
  EXPECT_DOUBLE_EQ(s.sn, 20.0);
  EXPECT_DOUBLE_EQ(s.fraction_signal, 0.0);  // 0.0001 through its three-decimal text
  EXPECT_DOUBLE_EQ(s.threshold_ex, 1.0);
  EXPECT_EQ(s.min_model_peaks, 2);
  EXPECT_EQ(s.scan_range_on, 0);
  EXPECT_STREQ(context().lib_path, "dazido.msl");
  EXPECT_STREQ(context().calib_lib_path, "dazido.cal");
  EXPECT_STREQ(context().extern_ri_path, "dazido.csl");
  EXPECT_STREQ(context().intern_ri_path, "dazido.isl");
  // The type goes with the library's file ending: .msl expects 2 here, and a path ending in .ISL
  // expects 3 further down.
  EXPECT_EQ(context().library_type, 2);
  EXPECT_EQ(context().run_mode, 1);
  EXPECT_EQ(context().analysis_type, 0);
}

TEST_F(AnalysisSettingsTest, NullSectionGivesDefaultsEvenWithAnIni) {
  // Both values differ from the defaults, so a load that read the file in spite of the null
  // section would show.
  write_ini("MXMASS=600\r\nLIB=mine.isl\r\n");
  load_analysis_settings(nullptr);
  EXPECT_EQ(settings().max_mz, 400);
  EXPECT_STREQ(context().lib_path, "dazido.msl");
}

TEST_F(AnalysisSettingsTest, ValuesOutOfRangeAreReplaced) {
  struct Case {
    const char* keys;
    // The two mass limits are replaced as a pair: LOMASS=0 with a usable MXMASS=300 still expects
    // 40 and 400. The omitted count needs both keys and is held to the values listed, so OMITMZ=9
    // with "18 28" gives 2.
    int low_mz, max_mz, analysis_type, rt_mode, auto_range, omitted;
  } cases[] = {
      {"LOMASS=500\r\nMXMASS=400\r\n", 40, 400, 0, 0, 1, 0},
      {"LOMASS=0\r\nMXMASS=300\r\n", 40, 400, 0, 0, 1, 0},
      {"LOMASS=50\r\nMXMASS=-5\r\n", 40, 400, 0, 0, 1, 0},
      {"LOMASS=35\r\nMXMASS=550\r\n", 35, 550, 0, 0, 1, 0},
      {"ANALMODE=9\r\n", 40, 400, 0, 0, 1, 0},
      {"ANALMODE=6\r\n", 40, 400, 6, 1, 1, 0},
      {"DONOTUSEAUTORANGE=1\r\n", 40, 400, 0, 0, 0, 0},
      {"DONOTUSEAUTORANGE=1\r\nINSTYPE=3\r\nNSCANSET=1\r\nLOWMASS0=50\r\nHIGHMASS0=300\r\n", 40,
       400, 0, 0, 1, 0},
      {"OMITEDMZ=18, 28, 32\r\n", 40, 400, 0, 0, 1, 0},
      {"OMITEDMZ=18, 28, 32\r\nOMITMZ=3\r\n", 40, 400, 0, 0, 1, 3},
      {"OMITEDMZ=18 28\r\nOMITMZ=9\r\n", 40, 400, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    // Every row begins from a fresh state, and the INI path is set after the reset so that the
    // load finds the file.
    reset_engine_state();
    // All rows write to the same INI path, so nothing cached from the row before may answer for
    // this one.
    platform::profile_clear_cache();
    set_context_path(context().ini_file, ini.c_str());
    write_ini(c.keys);
    load_analysis_settings("DA-ZIDO PARMS");
    const AnalysisSettings& s = settings();
    EXPECT_EQ(s.low_mz, c.low_mz) << c.keys;
    EXPECT_EQ(s.max_mz, c.max_mz) << c.keys;
    EXPECT_EQ(context().analysis_type, c.analysis_type) << c.keys;
    EXPECT_EQ(s.rt_mode, c.rt_mode) << c.keys;
    EXPECT_EQ(s.auto_mz_range, c.auto_range) << c.keys;
    EXPECT_EQ(s.omitted_mz_count, c.omitted) << c.keys;
  }
  // Belongs to the last row, whose list is separated by a blank instead of commas.
  EXPECT_EQ(settings().omitted_mz[1], 28);
  EXPECT_EQ(settings().scan_set_count, 0);  // the SIM case above cleared the scan sets
}

TEST_F(AnalysisSettingsTest, RetentionWindowIsAlwaysOnAndRangeNeedsBothEnds) {
  write_ini(
      "RETWIN=0\r\nRANGE_LOW=100\r\nRANGE_HI=50\r\nENABLEFILTERS_EX=1\r\nMASSDEFECTOFFSET=0.2\r\n");
  EXPECT_EQ(load_analysis_settings("DA-ZIDO PARMS"), 1);
  // RETWIN=0 was written above, and the window is on all the same.
  EXPECT_EQ(settings().retention_window, 1);
  EXPECT_EQ(settings().range_start, 100);
  // A range from 100 to 50 runs backwards and stays off, though its start is stored as given.
  EXPECT_EQ(settings().scan_range_on, 0);
  EXPECT_DOUBLE_EQ(engine_state().mass_defect_offset, 0.2);

  write_ini("RANGE_LOW=100\r\nRANGE_HI=200\r\nLIB=/libs/Targets.ISL\r\nINFILE=2\r\n");
  // The section name is given in lower case to show that its case does not matter.
  load_analysis_settings("da-zido parms");
  EXPECT_EQ(settings().scan_range_on, 1);
  EXPECT_EQ(settings().range_end, 200);
  EXPECT_EQ(context().library_type, 3);
  EXPECT_EQ(context().data_file_type, 2);
}

TEST_F(AnalysisSettingsTest, ScanSetsEndAtTheFirstBadSet) {
  struct Case {
    const char* keys;
    // The set at which reading ends is counted too: the first row lacks LOWMASS1 and gives 2 of
    // its announced 3, and NSCANSET=9 without any set gives 1.
    int count;
    // The last set runs to 9999 whatever its own key says; the second row gives TIMEEND1=12 and
    // still expects 9999.
    double last_end;
    // A set starts where the one before it ends, so set 1 starts at the 5 of TIMEEND0 and set 0 at
    // 0.
    double last_start;
  } cases[] = {
      {"NSCANSET=3\r\nLOWMASS0=40\r\nHIGHMASS0=200\r\nTIMEEND0=5\r\nHIGHMASS1=300\r\nTIMEEND1="
       "9\r\n",
       2, 9999.0, 5.0},
      {"NSCANSET=2\r\nLOWMASS0=40\r\nHIGHMASS0=200\r\nTIMEEND0=5\r\nLOWMASS1=50\r\nHIGHMASS1="
       "400\r\nTIMEEND1=12\r\n",
       2, 9999.0, 5.0},
      {"NSCANSET=3\r\nLOWMASS0=40\r\nHIGHMASS0=20\r\nTIMEEND0=5\r\n", 1, 9999.0, 0.0},
      {"NSCANSET=4\r\nLOWMASS0=40\r\nHIGHMASS0=200\r\n", 1, 9999.0, 0.0},
      {"NSCANSET=9\r\n", 1, 9999.0, 0.0},
      {"NSCANSET=-2\r\n", 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    platform::profile_clear_cache();
    write_ini(c.keys);
    ScanSetRecord record;
    EXPECT_EQ(read_scan_sets(ini.c_str(), "DA-ZIDO PARMS", &record), c.count) << c.keys;
    EXPECT_EQ(record.count, c.count) << c.keys;
    // With a count of 0 there is no last set, and count - 1 would index in front of the array.
    if (c.count > 0) {
      EXPECT_DOUBLE_EQ(record.sets[c.count - 1].end_time, c.last_end) << c.keys;
      EXPECT_DOUBLE_EQ(record.sets[c.count - 1].start_time, c.last_start) << c.keys;
    }
  }
  EXPECT_EQ(read_scan_sets(ini.c_str(), "DA-ZIDO PARMS", nullptr), 0);
}

}  // namespace
