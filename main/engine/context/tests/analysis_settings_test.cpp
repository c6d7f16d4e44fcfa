// Loading the analysis settings: defaults, replaced values, keys that go to the context, scan sets.
#include "main/engine/context/analysis_settings.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/tests/analysis_settings_fixture.h"

namespace {

// These tests write keys into a private INI, load them and compare the settings record, the
// context's paths and modes and the engine's own copy of the mass-defect offset with expected
// values. Two key tables tie INI names to record fields and serve both the test of all keys and
// the test of unusable numbers. Later tests call the scan-set reader, the override-text parser and
// the parameter setup, which work from the same engine-wide state. Because that state outlives a
// load, several loops reset the engine before each row, while others count on a load replacing
// what the previous row left.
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
  // The offset is held twice, in the settings record and behind engine_mass_defect_offset(), so a
  // load has to bring both to the same value.
  EXPECT_DOUBLE_EQ(engine_mass_defect_offset(), 0.351);
  EXPECT_DOUBLE_EQ(s.sn, 20.0);
  EXPECT_DOUBLE_EQ(s.fraction_signal, 0.0);  // 0.0001 through its three-decimal text
  EXPECT_DOUBLE_EQ(s.threshold_ex, 1.0);
  EXPECT_EQ(s.min_model_peaks, 2);
  EXPECT_EQ(s.scan_range_on, 0);
  EXPECT_STREQ(context().lib_path, "dazido.msl");
  EXPECT_STREQ(context().calib_lib_path, "dazido.cal");
  EXPECT_STREQ(context().extern_ri_path, "dazido.csl");
  EXPECT_STREQ(context().intern_ri_path, "dazido.isl");
  // Type 2 goes with the default library dazido.msl; a later test loads /libs/Targets.ISL and gets
  // 3.
  EXPECT_EQ(context().library_type, 2);
  EXPECT_EQ(context().run_mode, 1);
  EXPECT_EQ(context().analysis_type, 0);
}

// Every plain key of the settings record with its default and the field it fills.
struct IntegerKey {
  const char* key;
  int default_value;
  // A pointer to member lets one loop reach any of the fields as settings().*k.field, so a new
  // plain key needs a table row and no code of its own.
  std::int32_t AnalysisSettings::*field;
};
// A row's position sets the number the full-key test stores for it. LOMASS at index 2 gets 1014
// and MXMASS at index 3 gets 1021; with the two rows swapped the low m/z would exceed the high one
// and the load would put back 40 and 400.
constexpr IntegerKey kIntegerKeys[] = {
    {"MWID", 8, &AnalysisSettings::mwid},
    {"DWID", 8, &AnalysisSettings::dwid},
    {"LOMASS", 40, &AnalysisSettings::low_mz},  // before MXMASS: the stored low m/z stays lower
    {"MXMASS", 400, &AnalysisSettings::max_mz},
    {"SCANWID", 400, &AnalysisSettings::scan_width},
    {"LOWMZAUTO", 0, &AnalysisSettings::low_mz_auto},
    {"HIGHMZAUTO", 0, &AnalysisSettings::high_mz_auto},
    {"RATE", 400, &AnalysisSettings::rate},
    {"BINWIN", 2, &AnalysisSettings::bin_window},
    {"REJBIN", 3, &AnalysisSettings::reject_bin},
    {"MIND", 12, &AnalysisSettings::min_d},
    {"MINDTOT", 30, &AnalysisSettings::min_d_total},
    {"MINDTIC", 20, &AnalysisSettings::min_d_tic},
    {"MINR", 6, &AnalysisSettings::min_r},
    {"MINRTOT", 10, &AnalysisSettings::min_r_total},
    {"MINRTIC", 10, &AnalysisSettings::min_r_tic},
    {"PEAKWIDTH", 12, &AnalysisSettings::peak_width},
    {"MINMF", 80, &AnalysisSettings::min_match_factor},
    {"MINNETMF", 35, &AnalysisSettings::min_net_match_factor},
    {"SENSIT", 10, &AnalysisSettings::sensitivity},
    {"ICAION", 0, &AnalysisSettings::icaion},
    {"MULTIDEN", 0, &AnalysisSettings::multiple_identifications},
    {"SHOWBEST", 0, &AnalysisSettings::show_best},
    {"SHOWSTD", 0, &AnalysisSettings::show_standards},
    {"ONLYREVERSE", 0, &AnalysisSettings::only_reverse},
    {"DECLEVEL", 1, &AnalysisSettings::deconvolution_level},
    {"RESOLUTION", 1, &AnalysisSettings::resolution},
    {"BUILDINDEX", 1, &AnalysisSettings::build_index},
    {"CLASSIDEN", 0, &AnalysisSettings::classify},
    {"RIMINABS", 20, &AnalysisSettings::ri_min_abs},
    {"RIMINPCT", 0, &AnalysisSettings::ri_min_pct},
    {"RIMAX", 20, &AnalysisSettings::ri_max},
    {"RINOLIB", 10, &AnalysisSettings::ri_no_lib},
    {"RILEVEL", 1, &AnalysisSettings::ri_level},
    {"RTLEVEL", 1, &AnalysisSettings::rt_level},
    {"RTMAX", 20, &AnalysisSettings::rt_max},
    {"RTNOLIB", 10, &AnalysisSettings::rt_no_lib},
    {"USESTAIL", 1, &AnalysisSettings::use_solvent_tailing},
    {"USECOLUMNBLEED", 1, &AnalysisSettings::use_column_bleed},
    {"STAILMZ", 84, &AnalysisSettings::solvent_tailing_mz},
    {"BLEEDMZ", 207, &AnalysisSettings::column_bleed_mz},
    {"THRESHOLD", 0, &AnalysisSettings::threshold},
    {"PEAKSHAPE", 1, &AnalysisSettings::peak_shape},
    {"CURRENT_RI_NUMBER", 0, &AnalysisSettings::ri_number},
    {"SCANDIR", -1, &AnalysisSettings::scan_direction},  // stored as text
    {"NIONS", 50000, &AnalysisSettings::ion_count},      // stored as text
    {"INSTYPE", 0, &AnalysisSettings::instrument_type},
    {"ENABLEFILTERS_EX", 0, &AnalysisSettings::filters_on},
    {"MINMODELPEAKS_EX", 2, &AnalysisSettings::min_model_peaks},
    {"KILLMODELPEAKS_EX", 0, &AnalysisSettings::kill_model_peaks},
    {"KILLSN_EX", 0, &AnalysisSettings::kill_sn},
    {"KILLFRACTIONSIGNAL_EX", 0, &AnalysisSettings::kill_fraction_signal},
    {"KILLTOTALSIGNAL_EX", 0, &AnalysisSettings::kill_total_signal},
    {"KILLTOTALSIGNAL2_EX", 0, &AnalysisSettings::kill_total_signal2},
};

struct DoubleKey {
  const char* key;
  double default_value;  // as a missing key reads it
  double AnalysisSettings::*field;
};
// A key belongs in one table only: the out-of-range test looks in both and prefers a match here,
// so a key listed twice would be checked just as a double.
constexpr DoubleKey kDoubleKeys[] = {
    {"RTWINDOW", 0.2, &AnalysisSettings::rt_window},
    {"MASSDEFECTOFFSET", 0.351, &AnalysisSettings::mass_defect_offset},
    {"WEIGHTMODELPEAKS_EX", 1.0, &AnalysisSettings::weight_model_peaks},
    {"SN_EX", 20.0, &AnalysisSettings::sn},
    {"WEIGHTSN_EX", 1.0, &AnalysisSettings::weight_sn},
    {"FRACTIONSIGNAL_EX", 0.0, &AnalysisSettings::fraction_signal},  // 0.0001 in three decimals
    {"WEIGHTFRACTIONSIGNAL_EX", 1.0, &AnalysisSettings::weight_fraction_signal},
    {"TOTALSIGNAL_EX", 0.0, &AnalysisSettings::total_signal},
    {"WEIGHTTOTALSIGNAL_EX", 1.0, &AnalysisSettings::weight_total_signal},
    {"TOTALSIGNAL2_EX", 0.0, &AnalysisSettings::total_signal2},
    {"WEIGHTTOTALSIGNAL2_EX", 1.0, &AnalysisSettings::weight_total_signal2},
    {"THRESHOLD_EX", 1.0, &AnalysisSettings::threshold_ex},
};

// The entry of `keys` for `key`, or null.
template <class Key, std::size_t N>
const Key* find_key(const Key (&keys)[N], const char* key) {
  // The search compares case-sensitively and returns a pointer into the static table, which stays
  // valid for the whole run.
  for (const Key& k : keys)
    if (std::strcmp(k.key, key) == 0) return &k;
  // Null tells the caller that the key is of the other kind; the caller then needs a match in the
  // other table.
  return nullptr;
}

// A value for every key that differs from its default and from every other key's value and that no
// load rule replaces (the doubles stay below 1, the mass-defect offset's limit).
int stored_integer(int index) {
  // The 54 integer rows get 1000, 1007 and so on up to 1371, which meets none of their defaults.
  return 1000 + 7 * index;
}
double stored_double(int index) {
  // The twelve rows run from 0.0001 to 0.6876, and MASSDEFECTOFFSET at index 1 gets 0.0626.
  // Sixteenths need at most four decimals, so the six that std::to_string prints lose nothing and
  // the value can be compared after its trip through text.
  return 0.0001 + index / 16.0;
}

TEST_F(AnalysisSettingsTest, EveryKeyHasItsDefaultAndFillsItsField) {
  load_analysis_settings("DA-ZIDO PARMS");  // the INI file does not exist
  // This pass checks the defaults in both tables before an INI exists; the second pass below then
  // shows that the same fields follow their keys.
  for (const IntegerKey& k : kIntegerKeys) EXPECT_EQ(settings().*k.field, k.default_value) << k.key;
  for (const DoubleKey& k : kDoubleKeys)
    EXPECT_DOUBLE_EQ(settings().*k.field, k.default_value) << k.key;

  // All keys go into one INI and are loaded together, so a key that fills a neighbour's field
  // shows up. If MINR and MINRTOT were exchanged, their fields would hold 1098 and 1091 instead of
  // 1091 and 1098.
  std::string keys;
  for (int i = 0; i < static_cast<int>(std::size(kIntegerKeys)); ++i)
    keys += std::string(kIntegerKeys[i].key) + "=" + std::to_string(stored_integer(i)) + "\r\n";
  for (int i = 0; i < static_cast<int>(std::size(kDoubleKeys)); ++i)
    keys += std::string(kDoubleKeys[i].key) + "=" + std::to_string(stored_double(i)) + "\r\n";
  // These keys land in the context or the engine rather than in the settings record, so they have
  // no row in the tables and are checked one by one at the end.
  keys +=
      "LIB=/l/t.msl\r\nCALIBLIB=/l/c.cal\r\nEXTERNRI=/l/e.csl\r\nINTERNRI=/l/i.isl\r\nINFILE=15\r\n"
      "RUN_MODE=3\r\nAUTO_ANALYSIS=1\r\nANALMODE=5\r\nUSELOCAL=4\r\n";
  // load_keys clears the profile cache before it writes, so nothing read while the file was
  // missing can answer for this load.
  load_keys(keys);
  for (int i = 0; i < static_cast<int>(std::size(kIntegerKeys)); ++i)
    EXPECT_EQ(settings().*kIntegerKeys[i].field, stored_integer(i)) << kIntegerKeys[i].key;
  for (int i = 0; i < static_cast<int>(std::size(kDoubleKeys)); ++i)
    EXPECT_DOUBLE_EQ(settings().*kDoubleKeys[i].field, stored_double(i)) << kDoubleKeys[i].key;
  EXPECT_STREQ(context().lib_path, "/l/t.msl");
  EXPECT_STREQ(context().calib_lib_path, "/l/c.cal");
  EXPECT_STREQ(context().extern_ri_path, "/l/e.csl");
  EXPECT_STREQ(context().intern_ri_path, "/l/i.isl");
  EXPECT_EQ(context().data_file_type, 15);
  EXPECT_EQ(context().run_mode, 3);
  EXPECT_EQ(context().automatic_analysis, 1);
  EXPECT_EQ(context().analysis_type, 5);
  EXPECT_EQ(engine_use_local(), 4);
}

// The INI holds usable values on purpose: with a null section MXMASS=600 must not reach the
// record, nor mine.isl the context.
TEST_F(AnalysisSettingsTest, NullSectionGivesDefaultsEvenWithAnIni) {
  write_ini("MXMASS=600\r\nLIB=mine.isl\r\n");
  load_analysis_settings(nullptr);
  EXPECT_EQ(settings().max_mz, 400);
  EXPECT_STREQ(context().lib_path, "dazido.msl");
}

TEST_F(AnalysisSettingsTest, ValuesOutOfRangeAreReplaced) {
  // The m/z limits are judged as a pair: LOMASS=0 with MXMASS=300 gives 40 and 400, although 300
  // alone would do. An omitted list counts only when OMITMZ is set, and the count is that of the
  // numbers accepted: two listed under OMITMZ=9 give 2. In "0 2000 -1" both 0 and 2000 are
  // accepted and -1 ends the list. LOMASS=4294967331 is 2^32 + 35, so wrapping would have produced
  // a believable 35; it loads as 40 and MXMASS=550 stands.
  struct Case {
    const char* keys;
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
      // The list ends before a value that is no m/z a run analyses, or no int at all.
      {"OMITEDMZ=18, 99999999999, 28\r\nOMITMZ=3\r\n", 40, 400, 0, 0, 1, 1},
      {"OMITEDMZ=18 2001 28\r\nOMITMZ=3\r\n", 40, 400, 0, 0, 1, 1},
      {"OMITEDMZ=0 2000 -1\r\nOMITMZ=3\r\n", 40, 400, 0, 0, 1, 2},
      // Beyond the int range a value reads as its default rather than wrapping round into range.
      {"LOMASS=4294967331\r\nMXMASS=550\r\n", 40, 550, 0, 0, 1, 0},
      {"OMITEDMZ=18, 28, 32\r\n", 40, 400, 0, 0, 1, 0},
      {"OMITEDMZ=18, 28, 32\r\nOMITMZ=3\r\n", 40, 400, 0, 0, 1, 3},
      {"OMITEDMZ=18 28\r\nOMITMZ=9\r\n", 40, 400, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    // A fresh engine for each row keeps modes, scan sets and omitted m/z of an earlier row from
    // passing as the result of this one.
    load_keys_fresh(c.keys);
    const AnalysisSettings& s = settings();
    EXPECT_EQ(s.low_mz, c.low_mz) << c.keys;
    EXPECT_EQ(s.max_mz, c.max_mz) << c.keys;
    EXPECT_EQ(context().analysis_type, c.analysis_type) << c.keys;
    EXPECT_EQ(s.rt_mode, c.rt_mode) << c.keys;
    EXPECT_EQ(s.auto_mz_range, c.auto_range) << c.keys;
    EXPECT_EQ(s.omitted_mz_count, c.omitted) << c.keys;
  }
  // The settings still hold the last row, "18 28", so a row added at the end of the table has to
  // keep 28 as its second number or this check fails.
  EXPECT_EQ(settings().omitted_mz[1], 28);
  EXPECT_EQ(settings().scan_set_count, 0);  // the SIM case above cleared the scan sets
}

TEST_F(AnalysisSettingsTest, RetentionWindowIsAlwaysOnAndRangeNeedsBothEnds) {
  // RETWIN=0 is there to be overruled, and the range runs backwards, from 100 to 50.
  write_ini(
      "RETWIN=0\r\nRANGE_LOW=100\r\nRANGE_HI=50\r\nENABLEFILTERS_EX=1\r\nMASSDEFECTOFFSET=0.2\r\n");
  EXPECT_EQ(load_analysis_settings("DA-ZIDO PARMS"), 1);
  EXPECT_EQ(settings().retention_window, 1);
  // The low end is kept even though the range is off, so code that uses range_start has to look at
  // scan_range_on first.
  EXPECT_EQ(settings().range_start, 100);
  EXPECT_EQ(settings().scan_range_on, 0);
  EXPECT_DOUBLE_EQ(engine_mass_defect_offset(), 0.2);

  // This rewrite has no cache clear before it, unlike load_keys. The checks below pass only if the
  // profile notices the changed file; the old text would leave the range off.
  write_ini("RANGE_LOW=100\r\nRANGE_HI=200\r\nLIB=/libs/Targets.ISL\r\nINFILE=2\r\n");
  // The section name is given in lower case while the file spells it in capitals, so the lookup
  // must ignore case.
  load_analysis_settings("da-zido parms");
  EXPECT_EQ(settings().scan_range_on, 1);
  EXPECT_EQ(settings().range_end, 200);
  // The extension is matched without regard to case as well: Targets.ISL is in capitals and still
  // sets the type.
  EXPECT_EQ(context().library_type, 3);
  EXPECT_EQ(context().data_file_type, 2);
}

TEST_F(AnalysisSettingsTest, ScanSetsEndAtTheFirstBadSet) {
  // The set that ends the list is still counted and runs to 9999. In the first row set 0 ends at 5
  // and set 1 lacks LOWMASS1, so the count is 2 and the last set covers 5 to 9999. The last of two
  // complete sets is also stretched to 9999, whatever its TIMEEND1=12 says. A set starts where the
  // one before it ends, and the first starts at 0.
  struct Case {
    const char* keys;
    int count;
    double last_end;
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
    // read_scan_sets is called directly here, without load_keys, so the cache has to be cleared by
    // hand before each new INI.
    platform::profile_clear_cache();
    write_ini(c.keys);
    ScanSetRecord record;
    EXPECT_EQ(read_scan_sets(ini.c_str(), "DA-ZIDO PARMS", &record), c.count) << c.keys;
    EXPECT_EQ(record.count, c.count) << c.keys;
    // With a count of 0 there is no last set, and the index count - 1 would lie before the array.
    if (c.count > 0) {
      EXPECT_DOUBLE_EQ(record.sets[c.count - 1].end_time, c.last_end) << c.keys;
      EXPECT_DOUBLE_EQ(record.sets[c.count - 1].start_time, c.last_start) << c.keys;
    }
  }
  EXPECT_EQ(read_scan_sets(ini.c_str(), "DA-ZIDO PARMS", nullptr), 0);
}

// Texts that no run can hold: each loads as the key's default, or as the value stated.
TEST_F(AnalysisSettingsTest, OutOfRangeNumbersLoadAsSafeValues) {
  // Most rows hold a number that parses but cannot be used, such as a negative width or an
  // infinite weight. Others mark the edge of what is kept: an offset of 0.999 stays while 1.0
  // gives 0.351, and SCANDIR keeps -2147483647 but not -2147483648.
  struct Case {
    const char* key;
    const char* text;
    double loaded;  // the field after the load
  } cases[] = {
      {"MASSDEFECTOFFSET", "nan", 0.351},
      {"MASSDEFECTOFFSET", "inf", 0.351},
      {"MASSDEFECTOFFSET", "-inf", 0.351},
      {"MASSDEFECTOFFSET", "1e10", 0.351},
      {"MASSDEFECTOFFSET", "-1e10", 0.351},
      {"MASSDEFECTOFFSET", "-0.2", 0.351},
      {"MASSDEFECTOFFSET", "1.0", 0.351},
      {"MASSDEFECTOFFSET", "0.999", 0.999},
      {"MASSDEFECTOFFSET", "0", 0.0},
      {"RTWINDOW", "nan", 0.2},
      {"RTWINDOW", "1e999", 0.2},  // beyond the double range: infinity
      {"RTWINDOW", "-0.5", 0.2},
      {"RTWINDOW", "0", 0.0},
      {"SN_EX", "nan", 20.0},
      {"WEIGHTSN_EX", "-inf", 1.0},
      {"FRACTIONSIGNAL_EX", "inf", 0.0001},  // the key's default, not its three-decimal text
      {"TOTALSIGNAL_EX", "1e999", 0.0},
      {"THRESHOLD_EX", "nan", 1.0},
      {"WEIGHTMODELPEAKS_EX", "-1e10", -1e10},  // finite: the ranking only compares it
      {"PEAKWIDTH", "-5", 12},
      {"PEAKWIDTH", "0", 12},
      {"PEAKWIDTH", "-2147483648", 12},
      {"PEAKWIDTH", "4294967295", 12},       // wraps to -1 as the profile reads whole numbers
      {"PEAKWIDTH", "2147483647", INT_MAX},  // kept: the run cuts it to its widest peak
      {"NIONS", "-1", 50000},
      {"NIONS", "-2147483648", 50000},
      {"NIONS", "99999999999", 50000},
      {"NIONS", "2147483647", INT_MAX},
      {"NIONS", "many", 0},  // no digits: read as atoi reads it
      {"SCANDIR", "99999999999", -1},
      {"SCANDIR", "-99999999999", -1},
      {"SCANDIR", "-2147483648", -1},        // its magnitude is no int
      {"SCANDIR", "-2147483647", -INT_MAX},  // the run reads it as a sign
      {"SCANDIR", "up", 0},
      {"RIMAX", "-1", 20},
      {"RINOLIB", "-2147483648", 10},
      {"RILEVEL", "-3", 1},
      {"RTMAX", "-2147483648", 20},
      {"RTNOLIB", "-10", 10},
      {"RTLEVEL", "-1", 1},
      {"RINOLIB", "2147483647", INT_MAX},
  };
  for (const Case& c : cases) {
    // Both tables are searched because a row names its key without saying which kind of field it
    // fills.
    const DoubleKey* real = find_key(kDoubleKeys, c.key);
    const IntegerKey* integer = find_key(kIntegerKeys, c.key);
    // The assertion has to stop the test here: if neither table knew the key, the else branch
    // below would go through a null pointer.
    ASSERT_TRUE(real != nullptr || integer != nullptr) << c.key;
    // The engine is not reset between rows, so each load has to overwrite what the last one
    // stored; NIONS=many must give 0 right after a row that left INT_MAX.
    load_keys(std::string(c.key) + "=" + c.text + "\r\n");
    // The expected value is a double for both kinds. A double holds any 32-bit integer exactly, so
    // INT_MAX and -INT_MAX come back unchanged from the cast.
    if (real != nullptr)
      EXPECT_DOUBLE_EQ(settings().*real->field, c.loaded) << c.key << "=" << c.text;
    else
      EXPECT_EQ(settings().*integer->field, static_cast<std::int32_t>(c.loaded))
          << c.key << "=" << c.text;
  }
  // The run's copy of the offset is the loaded one.
  load_keys("MASSDEFECTOFFSET=nan\r\n");
  EXPECT_DOUBLE_EQ(engine_mass_defect_offset(), 0.351);
}

TEST_F(AnalysisSettingsTest, ScanRangeBeyondTheLargestScanStaysOff) {
  // An upper end that is too large becomes 0 and turns the range off; it is not cut to the limit.
  // So 2147483647 loads as 0, while 10000000 loads as kMaxScanNumber and stays on. An unusable low
  // end also becomes 0, yet the range can remain on: -2147483648 to 50 loads as 0 to 50.
  struct Case {
    const char* keys;
    int on, start, end;
  } cases[] = {
      {"RANGE_LOW=100\r\nRANGE_HI=2147483647\r\n", 0, 100, 0},
      {"RANGE_LOW=100\r\nRANGE_HI=99999999999\r\n", 0, 100, 0},
      {"RANGE_LOW=2147483647\r\nRANGE_HI=2147483647\r\n", 0, 0, 0},
      {"RANGE_LOW=-2147483648\r\nRANGE_HI=50\r\n", 1, 0, 50},
      {"RANGE_LOW=100\r\nRANGE_HI=10000000\r\n", 1, 100, kMaxScanNumber},
  };
  for (const Case& c : cases) {
    load_keys_fresh(c.keys);
    EXPECT_EQ(settings().scan_range_on, c.on) << c.keys;
    EXPECT_EQ(settings().range_start, c.start) << c.keys;
    EXPECT_EQ(settings().range_end, c.end) << c.keys;
  }
}

TEST_F(AnalysisSettingsTest, ScanSetValuesBeyondAnyMzOrTimeEndTheList) {
  // A rejected m/z is stored as -1 while its partner keeps its value, so LOWMASS0=nan leaves 300
  // as the high end. Either way the set becomes the last and its end time of 5 turns into 9999. A
  // bad end time alone leaves both m/z values in place.
  struct Case {
    const char* keys;
    int count;
    double low, high, end;  // of the first set
  } cases[] = {
      {"LOWMASS0=nan\r\nHIGHMASS0=300\r\nTIMEEND0=5\r\n", 1, -1.0, 300.0, 9999.0},
      {"LOWMASS0=-1e300\r\nHIGHMASS0=300\r\nTIMEEND0=5\r\n", 1, -1.0, 300.0, 9999.0},
      {"LOWMASS0=40\r\nHIGHMASS0=1e10\r\nTIMEEND0=5\r\n", 1, 40.0, -1.0, 9999.0},
      {"LOWMASS0=40\r\nHIGHMASS0=inf\r\nTIMEEND0=5\r\n", 1, 40.0, -1.0, 9999.0},
      {"LOWMASS0=70000\r\nHIGHMASS0=80000\r\nTIMEEND0=5\r\n", 1, -1.0, -1.0, 9999.0},
      {"LOWMASS0=40\r\nHIGHMASS0=300\r\nTIMEEND0=nan\r\n", 1, 40.0, 300.0, 9999.0},
      {"LOWMASS0=40\r\nHIGHMASS0=300\r\nTIMEEND0=5\r\n", 2, 40.0, 300.0, 5.0},
  };
  for (const Case& c : cases) {
    platform::profile_clear_cache();
    // Set 1 is complete in every row, so the count depends on set 0 alone: 1 means the list ended
    // there, 2 that it was accepted.
    write_ini(std::string("NSCANSET=2\r\n") + c.keys +
              "LOWMASS1=50\r\nHIGHMASS1=350\r\nTIMEEND1=9\r\n");
    ScanSetRecord record;
    EXPECT_EQ(read_scan_sets(ini.c_str(), "DA-ZIDO PARMS", &record), c.count) << c.keys;
    EXPECT_DOUBLE_EQ(record.sets[0].low_mz, c.low) << c.keys;
    EXPECT_DOUBLE_EQ(record.sets[0].high_mz, c.high) << c.keys;
    EXPECT_DOUBLE_EQ(record.sets[0].end_time, c.end) << c.keys;
  }
}

// Values the loader keeps, and texts of the command line's "/V" value, reach the run parameters
// without overflowing their arithmetic.
TEST_F(AnalysisSettingsTest, ExtremeKeptValuesDeriveSafeParameters) {
  // Rows that leave RESOLUTION out get its default of 1, which gives level 1 and a constant of
  // 500. The extreme values, and -1 too, end at level 0 or 2 with 5000. A SCANDIR of -INT_MAX
  // comes through as the direction code unchanged, whereas INT_MAX becomes 3.
  struct Case {
    const char* keys;
    int resolution_level;
    double resolution_constant;
    int direction_code;
    int sim_mode;
  } cases[] = {
      {"RESOLUTION=-2147483648\r\n", 2, 5000.0, -1, 0},
      {"RESOLUTION=2147483647\r\n", 0, 5000.0, -1, 0},
      {"RESOLUTION=-1\r\n", 2, 5000.0, -1, 0},
      {"SCANDIR=-2147483647\r\nINSTYPE=1\r\n", 1, 500.0, -INT_MAX, 0},
      {"SCANDIR=-3\r\nINSTYPE=1\r\n", 1, 500.0, -3, 1},
      {"SCANDIR=2147483647\r\nINSTYPE=3\r\n", 1, 500.0, 3, 1},
  };
  for (const Case& c : cases) {
    load_keys(c.keys);
    // The path is only a name in the temporary folder; no data file is written there, and the
    // setup has to succeed without one.
    set_context_path(context().data_path, dir.file("run1.cdf").c_str());
    char base[256];
    // The reference is to the engine's single parameter record, which each row fills again.
    AnalysisParameters& p = engine_parameters();
    // A negative result ends the test before the parameters are read, since after a failed setup
    // they could still be those of the previous row.
    ASSERT_GE(setup_analysis_parameters(base, sizeof base, &p, &context()), 0) << c.keys;
    EXPECT_EQ(p.resolution_level, c.resolution_level) << c.keys;
    EXPECT_DOUBLE_EQ(p.resolution_constant, c.resolution_constant) << c.keys;
    EXPECT_EQ(p.scan_direction_code, c.direction_code) << c.keys;
    EXPECT_EQ(engine_sim_mode(), c.sim_mode) << c.keys;
  }
}

TEST_F(AnalysisSettingsTest, OverrideTextNumbersOutOfRangeLeaveTheLoadedValues) {
  // A rejected M or T value leaves the loaded one, but the text still switches rt_mode to 1, as
  // "Mnan,Tinf" shows. After S come the count and then end, low and high for each set:
  // "S1,5,40,70000" ends at 5 from m/z 40, and because 70000 is refused the high end is -1 and the
  // end 9999.
  struct Case {
    const char* text;
    double offset, rt_window;
    int rt_mode;
    double low, high, end;  // of the first scan set
  } cases[] = {
      {"Mnan,Tinf", 0.3, 0.4, 1, 0, 0, 0},
      {"M1e10,T-1", 0.3, 0.4, 1, 0, 0, 0},
      {"M-0.5,Tnan", 0.3, 0.4, 1, 0, 0, 0},
      {"M0.6,T2.5", 0.6, 2.5, 1, 0, 0, 0},
      {"S2,nan,40,300,9,50,300", 0.3, 0.4, 0, 40.0, 300.0, 9999.0},
      {"S2,inf,-2147483648,300,9,40,300", 0.3, 0.4, 0, -1.0, 300.0, 9999.0},
      {"S1,5,40,99999999999", 0.3, 0.4, 0, 40.0, -1.0, 9999.0},
      {"S1,5,40,70000", 0.3, 0.4, 0, 40.0, -1.0, 9999.0},
  };
  for (const Case& c : cases) {
    // 0.3 and 0.4 differ from the defaults 0.351 and 0.2, so the checks can tell a value left
    // alone from one put back to its default. The fresh engine removes the 0.6 and 2.5 that the
    // one accepted row stores.
    load_keys_fresh("MASSDEFECTOFFSET=0.3\r\nRTWINDOW=0.4\r\n");
    // The parser takes its text from the settings record, so it has to be placed there after the
    // load and before the call.
    set_context_path(settings().scan_set_text, c.text);
    parse_scan_set_text(&context());
    EXPECT_DOUBLE_EQ(settings().mass_defect_offset, c.offset) << c.text;
    EXPECT_DOUBLE_EQ(engine_mass_defect_offset(), c.offset) << c.text;
    EXPECT_DOUBLE_EQ(settings().rt_window, c.rt_window) << c.text;
    EXPECT_EQ(settings().rt_mode, c.rt_mode) << c.text;
    // For the M and T rows these are zeros, because neither the INI nor the text names a scan set.
    EXPECT_DOUBLE_EQ(settings().scan_sets.sets[0].low_mz, c.low) << c.text;
    EXPECT_DOUBLE_EQ(settings().scan_sets.sets[0].high_mz, c.high) << c.text;
    EXPECT_DOUBLE_EQ(settings().scan_sets.sets[0].end_time, c.end) << c.text;
  }
}

}  // namespace
