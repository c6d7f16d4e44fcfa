// Tests of rereading the analysis keys: the staleness code of each kind of change, the
// replaced m/z range, the omitted m/z list and the defaults the engine's loader reads too.
#include "main/shell/settings/settings_staleness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

// Checks how rereading the INI updates a settings record and which staleness code it returns. A
// test usually takes a copy of the engine's record from loaded(), changes keys with write() and
// passes the copy to read_analysis_settings(), which compares the keys with the record and stores
// the new values in it. The copy must therefore be taken before the keys change, or there is no
// difference to report. The code is a set of flags, one for reloading the data and one for
// repeating the analysis, and 0 means neither.
class SettingsStalenessTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // load_analysis_settings() is given only a section name, so the file has to be set in the
    // shared context before a test loads anything.
    set_context_path(context().ini_file, ini.c_str());
  }
  void write(const char* key, const char* value) {
    write_string_setting(ini.c_str(), kMainSection, key, value);
  }
  // The record as the engine loads the INI as it stands.
  AnalysisContext loaded() {
    load_analysis_settings(kMainSection);
    // Returned by value, so a test can change its copy without touching the shared record.
    return context();
  }

  std::string ini = dir.file("kelvo.ini");
};

// No key is written here, so both readers fall back on their defaults. A default changed in one
// reader but not in the other makes this test fail.
TEST_F(SettingsStalenessTest, AnAbsentKeyMeansWhatTheEngineReads) {
  AnalysisContext fresh;
  set_context_path(fresh.ini_file, ini.c_str());
  read_analysis_settings(kMainSection, &fresh);
  const AnalysisContext engine = loaded();
  // Member pointers let one loop compare the integer fields; the key names serve only to label a
  // failure.
  const std::pair<const char*, std::int32_t AnalysisSettings::*> fields[] = {
      {"MXMASS", &AnalysisSettings::max_mz},
      {"LOMASS", &AnalysisSettings::low_mz},
      {"LOWMZAUTO", &AnalysisSettings::low_mz_auto},
      {"HIGHMZAUTO", &AnalysisSettings::high_mz_auto},
      {"PEAKWIDTH", &AnalysisSettings::peak_width},
      {"OMITMZ", &AnalysisSettings::omitted_mz_count},
      {"MINMF", &AnalysisSettings::min_match_factor},
      {"MINNETMF", &AnalysisSettings::min_net_match_factor},
      {"SENSIT", &AnalysisSettings::sensitivity},
      {"SCANDIR", &AnalysisSettings::scan_direction},
      {"INSTYPE", &AnalysisSettings::instrument_type},
      {"NIONS", &AnalysisSettings::ion_count},
      {"ICAION", &AnalysisSettings::icaion},
      {"MULTIDEN", &AnalysisSettings::multiple_identifications},
      {"SHOWBEST", &AnalysisSettings::show_best},
      {"SHOWSTD", &AnalysisSettings::show_standards},
      {"ONLYREVERSE", &AnalysisSettings::only_reverse},
      {"CLASSIDEN", &AnalysisSettings::classify},
      {"BUILDINDEX", &AnalysisSettings::build_index},
      {"DECLEVEL", &AnalysisSettings::deconvolution_level},
      {"RESOLUTION", &AnalysisSettings::resolution},
      {"PEAKSHAPE", &AnalysisSettings::peak_shape},
      {"RETWIN", &AnalysisSettings::retention_window},
      {"CURRENT_RI_NUMBER", &AnalysisSettings::ri_number},
  };
  for (const auto& [key, field] : fields)
    EXPECT_EQ(fresh.settings.*field, engine.settings.*field) << key;
  EXPECT_STREQ(fresh.lib_path, engine.lib_path);
  EXPECT_EQ(fresh.run_mode, engine.run_mode);
  EXPECT_EQ(fresh.automatic_analysis, engine.automatic_analysis);
  EXPECT_EQ(fresh.data_file_type, engine.data_file_type);
  EXPECT_EQ(fresh.analysis_type, engine.analysis_type);
  EXPECT_DOUBLE_EQ(fresh.settings.mass_defect_offset, engine.settings.mass_defect_offset);
}

// Each row starts from an empty section, loads the record, writes its keys and rereads. Changing
// MXMASS and PEAKWIDTH together gives both flags at once. RETWIN 0 is not taken over: the window
// stays 1 and the code is 0.
TEST_F(SettingsStalenessTest, EachKindOfChangeGivesItsCode) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    int code;
  };
  const Case cases[] = {
      {{}, 0},
      {{{"MXMASS", "500"}}, kStaleReload},
      {{{"PEAKWIDTH", "20"}}, kStaleAnalysis},
      {{{"MXMASS", "500"}, {"PEAKWIDTH", "20"}}, kStaleReload | kStaleAnalysis},
      {{{"RETWIN", "0"}}, 0},
      {{{"LIB", "other.msl"}}, kStaleAnalysis},
      {{{"RUN_MODE", "3"}, {"AUTO_ANALYSIS", "1"}}, 0},
      {{{"MASSDEFECTOFFSET", "0.3515"}}, 0},
      {{{"MASSDEFECTOFFSET", "0.2"}}, kStaleReload},
  };
  for (const Case& c : cases) {
    // Cached INI contents are dropped and the section is removed, so that no row sees the keys of
    // the one before it.
    platform::profile_clear_cache();
    write_string_setting(ini.c_str(), kMainSection, nullptr, nullptr);
    AnalysisContext before = loaded();
    for (const auto& [key, value] : c.keys) write(key, value);
    const int code = read_analysis_settings(kMainSection, &before);
    EXPECT_EQ(code, c.code) << (c.keys.empty() ? "none" : c.keys.front().first);
    EXPECT_EQ(before.settings.retention_window, 1);
  }
}

// A low end of 500 above a high end of 400 cannot be a range, so the reread gives 40 to 400.
TEST_F(SettingsStalenessTest, AnImpossibleMzRangeBecomesFortyToFourHundred) {
  write("LOMASS", "500");
  write("MXMASS", "400");
  AnalysisContext target = loaded();
  // Overwritten so that the 40 checked below must come from the reread and not from loaded().
  target.settings.low_mz = 0;
  read_analysis_settings(kMainSection, &target);
  EXPECT_EQ(target.settings.low_mz, 40);
  EXPECT_EQ(target.settings.max_mz, 400);
}

// OMITMZ is a switch in the INI but a count in the record: with the switch at 1, the list "3, 5 7"
// gives a count of 3.
TEST_F(SettingsStalenessTest, OmittedMzValuesAreTakenFromACommaAndBlankList) {
  AnalysisContext target = loaded();
  write("OMITMZ", "1");
  write("OMITEDMZ", "3, 5 7");
  EXPECT_EQ(read_analysis_settings(kMainSection, &target), kStaleAnalysis);
  // Fatal, because the entries are read by index below.
  ASSERT_EQ(target.settings.omitted_mz_count, 3);
  EXPECT_EQ(target.settings.omitted_mz[0], 3);
  EXPECT_EQ(target.settings.omitted_mz[1], 5);
  EXPECT_EQ(target.settings.omitted_mz[2], 7);
  // The first reread stored the list in the record, so the same keys now make no difference.
  EXPECT_EQ(read_analysis_settings(kMainSection, &target), 0);
  write("OMITMZ", "0");
  // Switching off sets the count to 0 although the list is still in the INI, and that again makes
  // the analysis stale.
  EXPECT_EQ(read_analysis_settings(kMainSection, &target), kStaleAnalysis);
  EXPECT_EQ(target.settings.omitted_mz_count, 0);
}

// A missing LIB key must not blank the path or count as a change: the name already in the record
// stays and the code is 0.
TEST_F(SettingsStalenessTest, WithoutALibKeyTheEnginesLibraryStays) {
  AnalysisContext target = loaded();
  EXPECT_EQ(read_analysis_settings(kMainSection, &target), 0);
  EXPECT_STREQ(target.lib_path, "dazido.msl");
}

}  // namespace
