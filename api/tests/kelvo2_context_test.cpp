// Contexts, the five parameter families and the INI exports of the interface library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/kelvo2.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "platform/modules.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

namespace {

// Tests the interface library through its exports and checks each effect in up to three places:
// the caller's record, the fields of the context and the INI file, which is read with the
// platform's profile functions instead of the library's own. The fixture gives a test a fresh
// folder, INI file and context, so tests share no state on disk. Tests of creation make their
// contexts themselves, and the last two need a built program folder and are skipped without one.
constexpr const char* kSection = "KELVO-DLL";

// A context on KELVO.INI of a temporary folder, freed at the end.
class ContextFixture : public ::testing::Test {
 protected:
  // The INI file does not exist yet, so creating the context is what fills it with defaults. The
  // path is kept in ini_ because the tests read and change the file behind the context's back.
  void SetUp() override {
    ini_ = dir_.file("KELVO.INI");
    context_ = KELVO_InitDLLEx(ini_.c_str(), kSection);
    ASSERT_NE(context_, nullptr);
  }
  // Runs even when the assertion in SetUp failed; the context is then null, which KELVO_CloseDLL
  // has to accept.
  void TearDown() override { KELVO_CloseDLL(context_); }

  // The marker text tells a key that is absent from one that is there but empty.
  std::string key(const char* name) const {
    return platform::profile_read_string(ini_, kSection, name, "<missing>");
  }

  // Declared first and so destroyed last, after TearDown has closed the context that uses the
  // folder.
  testing_support::TempDir dir_;
  std::string ini_;
  AnalysisContext* context_ = nullptr;
};

// Every key that creation writes, in the order the families write them, with its default.
const std::vector<std::pair<std::string, std::string>>& expected_fresh_keys(
    const std::string& folder) {
  // One static list is refilled on each call because the library paths depend on the folder. A
  // reference from an earlier call therefore shows the values of the latest one.
  static std::vector<std::pair<std::string, std::string>> keys;
  // A vector of pairs and not a map, since the order of the keys is part of what is compared.
  keys = {
      {"ANALMODE", "0"},
      {"MINMF", "80"},
      {"MINNETMF", "35"},
      {"MULTIDEN", "0"},
      {"SHOWSTD", "0"},
      {"ONLYREVERSE", "0"},
      {"RETWIN", "0"},
      {"CURRENT_RI_NUMBER", "0"},
      {"RIMINABS", "20"},
      {"RIMINPCT", "0"},
      {"RILEVEL", "5"},
      {"RIMAX", "20"},
      {"RINOLIB", "10"},
      {"LOWMZAUTO", "1"},
      {"LOMASS", "40"},
      {"HIGHMZAUTO", "1"},
      {"MXMASS", "400"},
      {"SCANDIR", "-1"},
      {"THRESHOLD", "0"},
      {"INFILE", "0"},
      {"INSTYPE", "0"},
      {"NIONS", "50000"},
      {"PEAKWIDTH", "12"},
      {"DECLEVEL", "1"},
      {"RESOLUTION", "1"},
      {"SENSIT", "10"},
      {"PEAKSHAPE", "1"},
      {"OMITMZ", "0"},
      {"LIB", folder + "/dazido.msl"},
      {"INTERNRI", folder + "/dazido.isl"},
      {"EXTERNRI", folder + "/dazido.csl"},
      {"CALIBLIB", folder + "/dazido.cal"},
      {"USESTAIL", "1"},
      {"STAILMZ", "84"},
      {"USECOLUMNBLEED", "1"},
      {"BLEEDMZ", "207"},
  };
  return keys;
}

TEST_F(ContextFixture, FreshIniHoldsEveryFamilyKeyButTheOmittedListInKeyOrder) {
  // Compares the whole section, so an extra key fails as well as a missing one. OMITEDMZ is absent
  // because the default count is 0 and deconv_set writes the list only from 1 on.
  EXPECT_EQ(platform::profile_read_section(ini_, kSection), expected_fresh_keys(dir_.path()));
}

using Get = int (*)(AnalysisContext*, int32_t*);
using GetDefault = int (*)(AnalysisContext*, int32_t*);

// One row of the table that drives the round-trip test. The sizes of defaults, keys and changed
// must agree, because the test uses them as lengths for the same record.
struct IntegerFamily {
  const char* name;
  Get get;
  Get set;
  GetDefault get_default;
  std::vector<int32_t> defaults;
  std::vector<const char*> keys;  // by record index
  std::vector<int32_t> changed;   // a valid record of other values
};

// Keys stand by record slot here, so ONLYREVERSE comes last, while expected_fresh_keys has it
// sixth. The changed values must pass the checks of the set functions, for instance 45 below 550
// for the m/z pair, or the comparison after the set would see replaced values.
const std::vector<IntegerFamily>& integer_families() {
  static const std::vector<IntegerFamily> families = {
      {"Ident",
       KELVO_IdentGet,
       KELVO_IdentSet,
       KELVO_IdentGetDefault,
       {0, 80, 35, 0, 0, 0, 0, 20, 0, 5, 20, 10, 0},
       {"ANALMODE", "MINMF", "MINNETMF", "MULTIDEN", "SHOWSTD", "RETWIN", "CURRENT_RI_NUMBER",
        "RIMINABS", "RIMINPCT", "RILEVEL", "RIMAX", "RINOLIB", "ONLYREVERSE"},
       {1, 70, 30, 1, 1, 1, 3, 25, 2, 4, 30, 12, 1}},
      {"Instr",
       KELVO_InstrGet,
       KELVO_InstrSet,
       KELVO_InstrGetDefault,
       {1, 40, 1, 400, -1, 0, 0},
       {"LOWMZAUTO", "LOMASS", "HIGHMZAUTO", "MXMASS", "SCANDIR", "THRESHOLD", "INFILE"},
       {0, 45, 0, 550, 1, 3, 2}},
      {"Deconv",
       KELVO_DeconvGet,
       KELVO_DeconvSet,
       KELVO_DeconvGetDefault,
       {12, 1, 1, 10, 1, 0},
       {"PEAKWIDTH", "DECLEVEL", "RESOLUTION", "SENSIT", "PEAKSHAPE", "OMITMZ"},
       {10, 2, 0, 20, 0, 0}},
      {"QAQC",
       KELVO_QAQCGet,
       KELVO_QAQCSet,
       KELVO_QAQCGetDefault,
       {1, 84, 1, 207},
       {"USESTAIL", "STAILMZ", "USECOLUMNBLEED", "BLEEDMZ"},
       {0, 85, 0, 281}},
  };
  return families;
}

TEST_F(ContextFixture, EachFamilyGetsDefaultsSetsKeysAndGetsThemBack) {
  for (const IntegerFamily& family : integer_families()) {
    SCOPED_TRACE(family.name);
    // Fourteen slots fit the longest record, that of the deconvolution family, and the -7 shows up
    // if a call leaves a slot unwritten.
    std::vector<int32_t> record(14, -7);
    // The defaults are asked for without a context, which only the default functions allow.
    ASSERT_EQ(family.get_default(nullptr, record.data()), 1);
    EXPECT_EQ(std::vector<int32_t>(record.begin(), record.begin() + family.defaults.size()),
              family.defaults);
    // Reads the freshly created INI file, so the built-in defaults and the ones written at
    // creation are held to be the same.
    ASSERT_EQ(family.get(context_, record.data()), 1);
    EXPECT_EQ(std::vector<int32_t>(record.begin(), record.begin() + family.defaults.size()),
              family.defaults);

    std::vector<int32_t> changed = family.changed;
    // KELVO_DeconvSet takes a full record, so the shorter lists are padded; the other families
    // ignore the extra slots.
    changed.resize(14, 0);
    ASSERT_EQ(family.set(context_, changed.data()), 1);
    for (std::size_t i = 0; i < family.keys.size(); ++i)
      EXPECT_EQ(key(family.keys[i]), std::to_string(family.changed[i])) << family.keys[i];

    // A second context on the same file shows that the values come back from the INI file and not
    // from the memory of the first context.
    AnalysisContext* other = KELVO_InitDLLEx(ini_.c_str(), kSection);
    std::vector<int32_t> read(14, -7);
    ASSERT_EQ(family.get(other, read.data()), 1);
    KELVO_CloseDLL(other);
    EXPECT_EQ(std::vector<int32_t>(read.begin(), read.begin() + family.changed.size()),
              family.changed);

    // A missing context or record must give 0 instead of being used.
    EXPECT_EQ(family.get(nullptr, record.data()), 0);
    EXPECT_EQ(family.set(context_, nullptr), 0);
    EXPECT_EQ(family.get_default(context_, nullptr), 0);
  }
}

TEST_F(ContextFixture, FamiliesReachTheSettingsTheRunReads) {
  int32_t ident[13] = {1, 70, 30, 1, 1, 1, 3, 25, 2, 4, 30, 12, 1};
  int32_t instr[7] = {0, 45, 0, 550, 1, 3, 2};
  // A count of 2 followed by its two values; the remaining slots are zero and must not reach the
  // written list.
  int32_t deconv[14] = {10, 2, 0, 20, 0, 2, 73, 207};
  int32_t qaqc[4] = {0, 85, 0, 281};
  ASSERT_EQ(KELVO_IdentSet(context_, ident), 1);
  ASSERT_EQ(KELVO_InstrSet(context_, instr), 1);
  ASSERT_EQ(KELVO_DeconvSet(context_, deconv), 1);
  ASSERT_EQ(KELVO_QAQCSet(context_, qaqc), 1);
  // Looks at the fields directly, since a get would also succeed if the values went only into the
  // INI file.
  const AnalysisSettings& s = context_->settings;
  EXPECT_EQ(context_->analysis_type, 1);
  EXPECT_EQ(s.min_match_factor, 70);
  EXPECT_EQ(s.only_reverse, 1);
  EXPECT_EQ(s.ri_no_lib, 12);
  EXPECT_EQ(s.low_mz, 45);
  EXPECT_EQ(s.max_mz, 550);
  EXPECT_EQ(context_->data_file_type, 2);
  EXPECT_EQ(s.peak_width, 10);
  EXPECT_EQ(s.omitted_mz_count, 2);
  EXPECT_EQ(s.omitted_mz[1], 207);
  EXPECT_EQ(s.column_bleed_mz, 281);
  EXPECT_EQ(key("OMITEDMZ"), "73 207");
}

TEST_F(ContextFixture, InvalidMzPairBecomesFortyAndFourHundredEverywhere) {
  // 400 alone would be a valid upper limit, but 500 is not below it, so both are replaced.
  int32_t instr[7] = {1, 500, 1, 400, -1, 0, 0};
  ASSERT_EQ(KELVO_InstrSet(context_, instr), 1);
  // The caller's own record is corrected too, not only the settings and the keys.
  EXPECT_EQ(instr[1], 40);
  EXPECT_EQ(instr[3], 400);
  EXPECT_EQ(key("LOMASS"), "40");
  EXPECT_EQ(key("MXMASS"), "400");
  EXPECT_EQ(context_->settings.low_mz, 40);
  EXPECT_EQ(context_->settings.max_mz, 400);

  // Spoils only the lower limit in the file; MXMASS is still 400 from the set above, and the get
  // has to correct what it read.
  platform::profile_write_string(ini_, kSection, "LOMASS", "0");
  int32_t read[7] = {};
  ASSERT_EQ(KELVO_InstrGet(context_, read), 1);
  EXPECT_EQ(read[1], 40);
  EXPECT_EQ(read[3], 400);
}

TEST_F(ContextFixture, DeconvolutionCountIsCutToEightAndListedWithSingleBlanks) {
  // The count asks for 12, but the record has room for just eight values after it, in slots 6 to
  // 13. The count must be cut before the list is read, or the set would run past the array.
  int32_t deconv[14] = {12, 1, 1, 10, 1, 12, 50, 51, 52, 53, 54, 55, 56, 57};
  ASSERT_EQ(KELVO_DeconvSet(context_, deconv), 1);
  EXPECT_EQ(deconv[5], 8);
  EXPECT_EQ(context_->settings.omitted_mz_count, 8);
  EXPECT_EQ(key("OMITMZ"), "8");
  EXPECT_EQ(key("OMITEDMZ"), "50 51 52 53 54 55 56 57");
}

TEST_F(ContextFixture, DeconvolutionCountIsTheNumberOfListedValues) {
  struct Case {
    const char* count;
    const char* list;
    int32_t expected;
  };
  // A positive count does not limit the list: 3 with two values gives 2, and 2 with ten values
  // gives 8, all that the record can hold. A count of 0 or below switches the list off even though
  // values are there, and an empty list gives 0.
  for (const Case& c : {Case{"3", "70, 71", 2}, Case{"0", "70 71", 0}, Case{"-2", "70", 0},
                        Case{"1", "", 0}, Case{"2", "1 2 3 4 5 6 7 8 9 10", 8}}) {
    SCOPED_TRACE(std::string(c.count) + " / " + c.list);
    platform::profile_write_string(ini_, kSection, "OMITMZ", c.count);
    platform::profile_write_string(ini_, kSection, "OMITEDMZ", c.list);
    int32_t deconv[14] = {};
    ASSERT_EQ(KELVO_DeconvGet(context_, deconv), 1);
    EXPECT_EQ(deconv[5], c.expected);
    EXPECT_EQ(context_->settings.omitted_mz_count, c.expected);
  }
  int32_t deconv[14] = {};
  // Every byte is 0x55, so an untouched integer reads 0x55555555 and can be told from one that was
  // written.
  std::memset(deconv, 0x55, sizeof deconv);
  ASSERT_EQ(KELVO_DeconvGetDefault(nullptr, deconv), 1);
  EXPECT_EQ(deconv[5], 0);
  EXPECT_EQ(deconv[6], 0x55555555);  // the omitted values stay as they were
}

TEST_F(ContextFixture, InstrumentDefaultsResetTheSettingsOnlyWithAContext) {
  // Written straight to the file after the context was created, so the next get has to read the
  // keys anew to see them.
  platform::profile_write_string(ini_, kSection, "INSTYPE", "1");
  platform::profile_write_string(ini_, kSection, "NIONS", "1234");
  int32_t instr[7] = {};
  ASSERT_EQ(KELVO_InstrGet(context_, instr), 1);
  EXPECT_EQ(context_->settings.instrument_type, 1);
  EXPECT_EQ(context_->settings.ion_count, 1234);
  // Without a context only the record is filled, and the instrument type read before has to stay
  // 1.
  ASSERT_EQ(KELVO_InstrGetDefault(nullptr, instr), 1);
  EXPECT_EQ(context_->settings.instrument_type, 1);
  // With a context the two values that have no slot in the record go back to 0 and 50000.
  ASSERT_EQ(KELVO_InstrGetDefault(context_, instr), 1);
  EXPECT_EQ(context_->settings.instrument_type, 0);
  EXPECT_EQ(context_->settings.ion_count, 50000);
}

TEST_F(ContextFixture, IntegerReadsTakeTheLeadingNumber) {
  struct Case {
    const char* text;
    int expected;
  };
  // The default passed below is 5, so the results tell the cases apart: text without a number and
  // an empty value give 0, because the key exists, while a number too large for an int gives the
  // default.
  for (const Case& c :
       {Case{"abc", 0}, Case{"-12x", -12}, Case{" +7", 7}, Case{"", 0}, Case{"99999999999", 5}}) {
    SCOPED_TRACE(c.text);
    platform::profile_write_string(ini_, kSection, "VALUE", c.text);
    int value = -1;
    KELVO_ReadIntInfo(context_, "VALUE", &value, 5);
    EXPECT_EQ(value, c.expected);
  }
  int value = -1;
  KELVO_ReadIntInfo(context_, "MISSING", &value, 33);
  EXPECT_EQ(value, 33);
  KELVO_ReadIntInfo(nullptr, "MINMF", &value, 44);
  EXPECT_EQ(value, 44);
  // Passes if it merely returns.
  KELVO_ReadIntInfo(context_, "MINMF", nullptr, 44);  // nothing to store into

  KELVO_WriteIntInfo(context_, "WRITTEN", -42);
  EXPECT_EQ(key("WRITTEN"), "-42");
  KELVO_WriteIntInfo(nullptr, "NOTWRITTEN", 1);
  EXPECT_EQ(key("NOTWRITTEN"), "<missing>");
}

TEST_F(ContextFixture, TextReadsStopAtTheBufferAndCopyTheDefaultWithoutContext) {
  // Longer than the 260 characters a read may return, so both the read of a key and the copy of a
  // default have to cut it.
  const std::string long_text(400, 'x');
  KELVO_WriteStrInfo(context_, "LONG", long_text.c_str());
  EXPECT_EQ(key("LONG"), long_text);
  char buffer[300];
  // The filler marks bytes that were not written. After a full read the text takes bytes 0 to 259
  // and the terminator byte 260, so byte 261 must still be the filler.
  std::memset(buffer, '#', sizeof buffer);
  KELVO_ReadStrInfo(context_, "LONG", buffer, "");
  EXPECT_EQ(std::string(buffer), std::string(260, 'x'));
  EXPECT_EQ(buffer[261], '#');  // nothing beyond the 261 bytes of the documented buffer

  KELVO_ReadStrInfo(context_, "MISSING", buffer, "fallback");
  EXPECT_STREQ(buffer, "fallback");
  std::memset(buffer, '#', sizeof buffer);
  // Without a context the default is copied, and it is cut at the same length as a value from the
  // file.
  KELVO_ReadStrInfo(nullptr, "LIB", buffer, long_text.c_str());
  EXPECT_EQ(std::string(buffer), std::string(260, 'x'));
  EXPECT_EQ(buffer[261], '#');
}

TEST_F(ContextFixture, ArraysSplitAtCommasAndBlanksAndStopAt255Characters) {
  // Runs of commas and blanks count as one separator, so no empty value appears between 2 and 3.
  // The fifth piece, x5, does not start with a number and reads as 0; the 6 is left out because
  // only five values are asked for.
  platform::profile_write_string(ini_, kSection, "LIST", " 1, 2,,3  -4 x5 6");
  int values[8] = {};
  ASSERT_EQ(KELVO_ReadArrayINI(context_, "LIST", values, 5), 5);
  EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 2, 3, -4, 0}));
  EXPECT_EQ(KELVO_ReadArrayINI(nullptr, "LIST", values, 5), 0);
  EXPECT_EQ(KELVO_ReadArrayINI(context_, "MISSING", values, 5), 0);

  // A hundred values of four digits would need 499 characters with their blanks, well over the
  // limit for one line.
  std::vector<int> many(100, 1000);
  KELVO_WriteArrayINI(context_, "MANY", many.data(), static_cast<int>(many.size()));
  std::string expected;
  while (expected.size() < 255) expected += "1000 ";
  // Fifty-one pieces of five characters make 255; the blank after the last value is not written,
  // which leaves 254.
  expected.pop_back();
  EXPECT_EQ(key("MANY"), expected);
  EXPECT_EQ(expected.size(), 254u);  // 51 values: the 52nd would start at character 255

  KELVO_WriteArrayINI(nullptr, "NONE", many.data(), 3);
  EXPECT_EQ(key("NONE"), "<missing>");
}

TEST(Kelvo2ContextCreation, DefaultLibraryIsTheIniFoldersWithOneSeparator) {
  testing_support::TempDir dir;
  // The second path has two separators before the file name, and the library paths made from its
  // folder must still have one.
  for (const std::string& ini : {dir.file("KELVO.INI"), dir.path() + "//OTHER.INI"}) {
    SCOPED_TRACE(ini);
    AnalysisContext* context = KELVO_InitDLLEx(ini.c_str(), "OWN SECTION");
    ASSERT_NE(context, nullptr);
    char libs[4][KELVO_PATH_LENGTH] = {};
    ASSERT_EQ(KELVO_LibsGet(context, libs), 1);
    EXPECT_EQ(std::string(libs[0]), dir.path() + "/dazido.msl");
    EXPECT_EQ(std::string(libs[3]), dir.path() + "/dazido.cal");
    EXPECT_EQ(std::string(context->lib_path), dir.path() + "/dazido.msl");
    // The section name is the caller's own here, so the defaults must have gone into that section.
    EXPECT_EQ(platform::profile_read_string(ini, "OWN SECTION", "LIB", ""),
              dir.path() + "/dazido.msl");
    // The record is optional for this get: the context takes the paths and the call still
    // succeeds, while a missing context gives 0.
    EXPECT_EQ(KELVO_LibsGet(context, nullptr), 1);
    EXPECT_EQ(KELVO_LibsGet(nullptr, libs), 0);
    KELVO_CloseDLL(context);
  }
  EXPECT_EQ(KELVO_InitDLLEx(nullptr, "S"), nullptr);
  KELVO_CloseDLL(nullptr);
}

TEST(Kelvo2ContextCreation, LibrariesSetWritesTheFourPaths) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("K.INI");
  AnalysisContext* context = KELVO_InitDLLEx(ini.c_str(), kSection);
  ASSERT_NE(context, nullptr);
  // The order is that of the record: LIB, INTERNRI, EXTERNRI, CALIBLIB. Each path differs, so two
  // fields that were swapped would be noticed.
  char libs[4][KELVO_PATH_LENGTH] = {"/l/target.msl", "/l/std.isl", "/l/ri.csl", "/l/cal.cal"};
  ASSERT_EQ(KELVO_LibsSet(context, libs), 1);
  EXPECT_STREQ(context->lib_path, "/l/target.msl");
  EXPECT_STREQ(context->intern_ri_path, "/l/std.isl");
  EXPECT_STREQ(context->extern_ri_path, "/l/ri.csl");
  EXPECT_STREQ(context->calib_lib_path, "/l/cal.cal");
  EXPECT_EQ(platform::profile_read_string(ini, kSection, "CALIBLIB", ""), "/l/cal.cal");
  EXPECT_EQ(KELVO_LibsSet(context, nullptr), 0);
  KELVO_CloseDLL(context);
}

// A settings field the families leave alone, by name.
struct UntouchedInt {
  const char* name;
  // A pointer to member lets one loop compare the same field in two settings objects.
  std::int32_t AnalysisSettings::*field;
};
struct UntouchedReal {
  const char* name;
  double AnalysisSettings::*field;
};

TEST(Kelvo2ContextCreation, SettingsOutsideTheFamiliesAreTheLoadersWithoutIni) {
  testing_support::TempDir dir;
  AnalysisContext* context = KELVO_InitDLLEx(dir.file("KELVO.INI").c_str(), kSection);
  ASSERT_NE(context, nullptr);
  // The expected values come from the loader's defaults and are not repeated as numbers, so a
  // changed default needs no change here.
  const AnalysisSettings loader = default_analysis_settings();
  const AnalysisSettings& s = context->settings;
  // The texts serve only to name the field in a failure message.
  const UntouchedInt ints[] = {
      {"MWID", &AnalysisSettings::mwid},
      {"DWID", &AnalysisSettings::dwid},
      {"SCANWID", &AnalysisSettings::scan_width},
      {"RATE", &AnalysisSettings::rate},
      {"BINWIN", &AnalysisSettings::bin_window},
      {"REJBIN", &AnalysisSettings::reject_bin},
      {"MIND", &AnalysisSettings::min_d},
      {"MINRTIC", &AnalysisSettings::min_r_tic},
      {"ICAION", &AnalysisSettings::icaion},
      {"SHOWBEST", &AnalysisSettings::show_best},
      {"BUILDINDEX", &AnalysisSettings::build_index},
      {"CLASSIDEN", &AnalysisSettings::classify},
      {"RTLEVEL", &AnalysisSettings::rt_level},
      {"RTMAX", &AnalysisSettings::rt_max},
      {"RTNOLIB", &AnalysisSettings::rt_no_lib},
      {"MINMODELPEAKS_EX", &AnalysisSettings::min_model_peaks},
      {"KILLSN_EX", &AnalysisSettings::kill_sn},
      {"ENABLEFILTERS_EX", &AnalysisSettings::filters_on},
      {"always one", &AnalysisSettings::always_one},
      {"auto m/z range", &AnalysisSettings::auto_mz_range},
      {"scan sets", &AnalysisSettings::scan_set_count},
  };
  for (const UntouchedInt& f : ints) EXPECT_EQ(s.*f.field, loader.*f.field) << f.name;
  const UntouchedReal reals[] = {
      {"MASSDEFECTOFFSET", &AnalysisSettings::mass_defect_offset},
      {"RTWINDOW", &AnalysisSettings::rt_window},
      {"WEIGHTMODELPEAKS_EX", &AnalysisSettings::weight_model_peaks},
      {"SN_EX", &AnalysisSettings::sn},
      {"FRACTIONSIGNAL_EX", &AnalysisSettings::fraction_signal},
      {"THRESHOLD_EX", &AnalysisSettings::threshold_ex},
  };
  for (const UntouchedReal& f : reals) EXPECT_EQ(s.*f.field, loader.*f.field) << f.name;
  // The offset a measured mass is truncated with: 49.97 must read as m/z 50, not 49.
  EXPECT_GT(s.mass_defect_offset, 0.03);
  // These three are compared with fixed numbers instead of the loader's values.
  EXPECT_EQ(s.preprocessing_needed, 1);
  EXPECT_EQ(s.scan_range_on, 0);
  EXPECT_EQ(context->automatic_analysis, 1);
  KELVO_CloseDLL(context);
}

TEST(Kelvo2ContextCreation, EveryDocumentedExportIsThereByName) {
  auto bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  // The module is loaded at run time because linking to the functions would not show that they can
  // be found by name in the built library.
  platform::ModuleHandle library = platform::load_module(*bin + "/kelvo2.dll");
  ASSERT_NE(library, nullptr) << platform::module_error();
  const char* names[] = {
      "KELVO_InitDLL",          "KELVO_CloseDLL",     "KELVOAnalyze",
      "KELVOAnalyzeGCMS",       "KELVO_IdentGet",     "KELVO_IdentSet",
      "KELVO_IdentGetDefault",  "KELVO_InstrGet",     "KELVO_InstrSet",
      "KELVO_InstrGetDefault",  "KELVO_DeconvGet",    "KELVO_DeconvSet",
      "KELVO_DeconvGetDefault", "KELVO_LibsGet",      "KELVO_LibsSet",
      "KELVO_QAQCGet",          "KELVO_QAQCSet",      "KELVO_QAQCGetDefault",
      "KELVO_FilesSet",         "KELVO_GCMSFileGet",  "KELVO_GCMSFileSet",
      "KELVODeconvolute",       "KELVO_SetCallback",  "KELVO_SetScanRegion",
      "KELVO_GetComponentName", "KELVO_InitDLLEx",    "KELVO_CloseAllOpenedResult",
      "KELVO_OpenResFile",      "KELVO_CloseResFile", "KELVO_ReadResFileSpec",
      "KELVO_BuildReport",      "KELVO_SearchVORN",   "KELVO_WriteIntInfo",
      "KELVO_ReadIntInfo",      "KELVO_WriteStrInfo", "KELVO_ReadStrInfo",
      "KELVO_ReadArrayINI",     "KELVO_WriteArrayINI"};
  // Catches a name dropped from the list by mistake, which the loop below could not notice.
  EXPECT_EQ(std::size(names), 38u);
  // Expectations and not assertions, so one run reports all the names that are missing.
  for (const char* name : names) EXPECT_NE(platform::module_symbol(library, name), nullptr) << name;
  platform::free_module(library);
}

// KELVO_InitDLL writes KELVO.INI beside the host program: a probe program run from a copy of the
// program folder.
TEST(Kelvo2ContextCreation, InitDllWritesKelvoIniBesideTheHostProgram) {
  auto bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  testing_support::TempDir dir;
  namespace fs = std::filesystem;
  // Copies the regular files only, so that the probe finds what it needs beside itself; subfolders
  // are left out.
  for (const fs::directory_entry& entry : fs::directory_iterator(*bin))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  const std::string probe = dir.file("kelvo2_init_probe");
  // The probe has to run from the copied folder, because the INI file is expected beside the host
  // program.
  fs::copy_file(KELVO2_INIT_PROBE, probe);
  auto process = platform::start_process(probe, {});
  ASSERT_TRUE(process.has_value());
  // Waits for the probe to end before its file is examined; an exit code other than 0 is reported
  // but does not stop the test.
  EXPECT_EQ(platform::wait_process(*process), 0);
  const std::string ini = dir.file("KELVO.INI");
  ASSERT_TRUE(fs::exists(ini));
  // The same list as for KELVO_InitDLLEx, now with library paths in the folder of the probe.
  EXPECT_EQ(platform::profile_read_section(ini, kSection), expected_fresh_keys(dir.path()));
  // The built folder itself must stay without an INI file, which also means that one left there
  // earlier makes this fail.
  EXPECT_FALSE(fs::exists(fs::path(*bin) / "KELVO.INI"));
}

}  // namespace
