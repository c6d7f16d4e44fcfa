// Tests of the per-format instrument settings and of what a new data file sets in its context.
#include "main/shell/files/instrument_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "main/engine/input/data_file_types.h"
#include "main/shell/tests/shell_fixture.h"
#include "platform/files.h"
#include "platform/testing/test_data.h"

namespace {

// Checks the scan direction, instrument type and ion count that belong to a data-file type, first
// as plain lookups in an INI and then as apply_data_file_instrument puts them into a context. Each
// test writes its INI before calling the code, which reads the keys from there. The tests that
// apply a data file also put a file on disk, since the type is settled by probing the data path
// and not by the type the context held before. Results are read back from the context and, for
// SCANDIR and INFILE, from the INI.
class InstrumentSettingsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The context must name the same INI the tests write and read back, or the key checks would
    // look at another file.
    set_context_path(context().ini_file, ini.c_str());
  }
  // Supplies the section header, so callers pass only key lines, each ending in "\r\n".
  void write_ini(const std::string& keys) { dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\n" + keys); }

  // dir belongs to the base class, which is constructed first, so it can be used in this
  // initializer.
  std::string ini = dir.file("dazido.ini");
};

TEST_F(InstrumentSettingsTest, FormatDefaultsWithoutDefinitions) {
  write_ini("");
  struct Case {
    int type;
    int scan_entry;
    int instrument;
  };
  // With neither a DEFINSTRMNT nor a SCANDIR key present, the answers are the formats' own
  // defaults. Every ion trap here has no scan direction, but the reverse does not hold: netCDF has
  // none either and counts as a quadrupole.
  const Case cases[] = {
      {kTypeAgilent, kScanEntryHighToLow, kInstrumentQuadrupole},
      {kTypeBruker, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeNetCdf, kScanEntryNone, kInstrumentQuadrupole},
      {kTypeFinniganItds, kScanEntryNone, kInstrumentIonTrap},
      {kTypeFinniganGcq, kScanEntryNone, kInstrumentIonTrap},
      {kTypeFinniganIncos, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeShimadzu, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeVarianMs, kScanEntryNone, kInstrumentIonTrap},
      {kTypePerkinElmer, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeMicromass, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeAgilentMsEngine, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeMassLynx, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeXcalibur, kScanEntryNone, kInstrumentIonTrap},
      {kTypeInficon, kScanEntryHighToLow, kInstrumentQuadrupole},
      {kTypeVarianSms, kScanEntryNone, kInstrumentIonTrap},
      {kTypeShrader, kScanEntryLowToHigh, kInstrumentMagneticSector},
      {kTypeJeolShrader, kScanEntryLowToHigh, kInstrumentMagneticSector},
      {kTypeKratosMach3, kScanEntryNone, kInstrumentQuadrupole},
      {kTypeVarianXms, kScanEntryLowToHigh, kInstrumentQuadrupole},
      {kTypeMzXml, kScanEntryNone, kInstrumentQuadrupole},
      {kDataFileTypeAny, kScanEntryNone, kInstrumentQuadrupole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(scan_direction_for_format(ini.c_str(), c.type), c.scan_entry);
    EXPECT_EQ(instrument_type_for_format(ini.c_str(), c.type), c.instrument);
  }
}

TEST_F(InstrumentSettingsTest, DefinitionComesBeforeThePerFormatKey) {
  // DEFINSTRMNT takes the type with three digits and SCANDIR with two, so 002 and 02 both mean
  // netCDF. Its definition gives -1, the high-to-low entry, although SCANDIR02 says 1. Type 6 has
  // direction 7 and no SCANDIR06, so the search ends at the format's default, low to high.
  write_ini(
      "DEFINSTRMNT002=-1 1 20000\r\n"  // netCDF defined as a high-to-low ion trap
      "SCANDIR02=1\r\n"
      "SCANDIR00=0\r\n"               // Agilent: the per-format key replaces the default
      "DEFINSTRMNT006=7 3 100\r\n");  // a direction outside 0, 1, -1 falls through
  InstrumentDefinition definition;
  EXPECT_EQ(get_instrument_definition(ini.c_str(), kMainSection, kTypeNetCdf, &definition), 1);
  EXPECT_EQ(definition.scan_direction, -1);
  EXPECT_EQ(definition.instrument_type, 1);
  EXPECT_EQ(definition.ion_count, 20000);
  EXPECT_EQ(scan_direction_for_format(ini.c_str(), kTypeNetCdf), kScanEntryHighToLow);
  EXPECT_EQ(instrument_type_for_format(ini.c_str(), kTypeNetCdf), kInstrumentIonTrap);
  EXPECT_EQ(scan_direction_for_format(ini.c_str(), kTypeAgilent), kScanEntryNone);
  EXPECT_EQ(scan_direction_for_format(ini.c_str(), kTypeShimadzu), kScanEntryLowToHigh);
  // Only the direction falls back when out of range; the instrument type 3 is returned although
  // the InstrumentType enum has no such value.
  EXPECT_EQ(instrument_type_for_format(ini.c_str(), kTypeShimadzu), 3);

  // Reuses the object filled above, which shows that a failed lookup resets it: -1, 1 and 20000
  // become 0, 0 and the default ion count.
  EXPECT_EQ(get_instrument_definition(ini.c_str(), kMainSection, kTypeBruker, &definition), -1);
  EXPECT_EQ(definition.scan_direction, 0);
  EXPECT_EQ(definition.instrument_type, 0);
  EXPECT_EQ(definition.ion_count, kDefaultIonCount);
}

TEST_F(InstrumentSettingsTest, NewAgilentDataFileSetsTypeResultsAndInstrument) {
  write_ini("NIONS=1234\r\nINFILE=2\r\n");
  std::filesystem::create_directory(dir.file("Run1.D"));
  MsTestFile file;
  // Four scans with one peak each, at times 60000 to 61500 in steps of 500, make a file that the
  // probes recognise.
  for (int s = 0; s < 4; ++s) file.scans.push_back({60000u + 500u * s, {{1000, 50}}});
  const std::string data = dir.write("Run1.D/DATA.MS", file.bytes());
  set_context_path(context().data_path, data.c_str());
  // A different type, a cleared preprocessing flag and INFILE=2 are set beforehand, so the values
  // checked below must come from the call.
  context().data_file_type = kTypeNetCdf;
  context().settings.preprocessing_needed = 0;

  AnalysisSettings* settings = apply_data_file_instrument(&context());
  EXPECT_EQ(settings, &context().settings);
  EXPECT_EQ(context().data_file_type, kTypeAgilent);
  EXPECT_EQ(std::string(context().results_path), dir.file("Run1.FIN"));  // the case stays
  // The settings hold the stored value and not the list entry: Agilent's default entry 2 becomes
  // -1.
  EXPECT_EQ(settings->scan_direction, -1);
  EXPECT_EQ(settings->instrument_type, kInstrumentQuadrupole);
  EXPECT_EQ(settings->ion_count, 1234);
  EXPECT_EQ(settings->preprocessing_needed, 1);
  EXPECT_EQ(read_key(ini, "SCANDIR"), "-1");
  EXPECT_EQ(read_key(ini, "INFILE"), "0");

  // An ion count the settings loader refuses is refused here too: it reads as the default.
  for (const char* refused : {"99999999999", "-5"}) {
    // The data file stays the same, so only the NIONS text differs between these calls.
    write_ini(std::string("NIONS=") + refused + "\r\n");
    EXPECT_EQ(apply_data_file_instrument(&context())->ion_count, 50000) << refused;
  }
}

TEST_F(InstrumentSettingsTest, NewNetCdfDataFileGetsNoScanDirection) {
  auto source = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  // The sample file is optional, so the test is skipped where it is not installed.
  if (!source) GTEST_SKIP() << "no test data";
  // Both keys start with the values an Agilent file would get, so 0 and 2 at the end show that
  // they were rewritten.
  write_ini("SCANDIR=-1\r\nINFILE=0\r\n");
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*source, bytes));
  set_context_path(context().data_path, dir.write("run1.cdf", bytes).c_str());
  context().data_file_type = kTypeAgilent;

  AnalysisSettings* settings = apply_data_file_instrument(&context());
  EXPECT_EQ(context().data_file_type, kTypeNetCdf);
  EXPECT_EQ(std::string(context().results_path), dir.file("run1.FIN"));
  // Titles show the data file with its folder.
  const std::string folder = dir.path().substr(dir.path().rfind('/') + 1);
  // A negative offset would turn into a huge position and make substr throw, so the test stops
  // here first.
  ASSERT_GE(context().display_name_offset, 0);
  EXPECT_EQ(std::string(context().data_path).substr(context().display_name_offset),
            folder + "/run1.cdf");
  EXPECT_EQ(settings->scan_direction, 0);
  EXPECT_EQ(settings->instrument_type, kInstrumentQuadrupole);
  EXPECT_EQ(read_key(ini, "SCANDIR"), "0");
  EXPECT_EQ(read_key(ini, "INFILE"), "2");
}

TEST_F(InstrumentSettingsTest, UnknownFileGivesANegativeType) {
  write_ini("");
  // The file exists and can be read, so the negative type is the answer for unrecognised content
  // and not for a missing file.
  set_context_path(context().data_path, dir.write("notes.txt", "plain text").c_str());
  apply_data_file_instrument(&context());
  EXPECT_LT(context().data_file_type, 0);
}

}  // namespace
