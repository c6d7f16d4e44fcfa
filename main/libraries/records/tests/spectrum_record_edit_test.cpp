// The record side of the Spectrum Editor: RC and RF completed, the composed record text, the
// calibration fields, and the save that keeps an .MSL library's CID file in step.
#include "main/libraries/records/spectrum_record_edit.h"

#include <gtest/gtest.h>

#include "main/libraries/tests/library_edit_fixture.h"

namespace {

using library_edit_testing::LibraryEditTest;
using library_edit_testing::test_library_text;

// When just one of the two is a usable number, the other becomes "1.0" and the result says which
// was filled in. "0" counts as not given. If neither is usable, both are emptied; if both are,
// they stay. These last two cases share the result 0, so a caller has to look at the strings to
// tell them apart.
TEST(SpectrumRecordEdit, RcAndRfCompleteEachOther) {
  struct Case {
    const char* rc;
    const char* rf;
    int result;
    const char* rc_after;
    const char* rf_after;
  } cases[] = {
      {" 2.5 ", "", kRfCompleted, "2.5", "1.0"},
      {"0", " 3", kRcCompleted, "1.0", "3"},
      {"0", "x", 0, "", ""},
      {"2", "4", 0, "2", "4"},
  };
  for (const Case& c : cases) {
    std::string rc = c.rc;
    std::string rf = c.rf;
    EXPECT_EQ(normalize_rc_rf(rc, rf), c.result) << c.rc << "/" << c.rf;
    EXPECT_EQ(rc, c.rc_after);
    EXPECT_EQ(rf, c.rf_after);
  }
}

// One call returns the text and fills the fields. Synonyms are trimmed and empty ones skipped, so
// three entries give two lines. Only RC is set, and the RF line of 1.0 comes from completing the
// pair.
TEST(SpectrumRecordEdit, TheComposedTextHasALineForEachValue) {
  EditedRecordValues values;
  values.name = "Benzene";
  values.synonyms = {" Benzol ", "", "cyclohexatriene"};
  values.cas = "71-43-2";
  values.rc = "2";
  values.comment = "checked";
  LibraryRecordFields fields;
  EXPECT_EQ(compose_record_text(values, fields),
            "NAME: Benzene\r\nSYNON: Benzol\r\nSYNON: cyclohexatriene\r\nCAS: 71-43-2\r\n"
            "RC: 2\r\nRF: 1.0\r\nCOMMENT: checked\r\n");
  EXPECT_EQ(fields.rf, "1.0");
  EXPECT_EQ(fields.cas, "71-43-2");
}

// The RI is formatted with four decimals in a width of eight, so an empty one becomes "  0.0000".
// Calibration without an RI is refused, and a refusal must leave the fields alone. A peak without
// an abundance gets 0.1, and a peak that is not required clears the field even if an m/z was
// entered.
TEST(SpectrumRecordEdit, CalibrationChoicesBecomeTheFields) {
  struct Case {
    const char* what;
    CalibrationChoice choice;
    bool accepted;
    const char* ri;
    const char* calib;
    const char* log;
    const char* peak;
  } cases[] = {
      {"an empty RI, not for calibration",
       {"", false, false, false, "", ""},
       true,
       "  0.0000",
       " 0",
       "",
       ""},
      {"no RI for calibration",
       {" ", true, false, false, "", ""},
       false,
       "old",
       "old",
       "old",
       "old"},
      {"a calibration peak without abundance",
       {"1200", true, true, true, "69", ""},
       true,
       "1200.0000",
       " 1",
       " 1",
       " 69 0.1"},
      {"a peak that is not required",
       {"900.5", false, false, false, "69", "5"},
       true,
       "900.5000",
       " 0",
       "",
       ""},
  };
  for (const Case& c : cases) {
    LibraryRecordFields fields;
    // A marker value shows whether a field was written, cleared or left as it was.
    fields.ri = fields.calib = fields.log = fields.peak = "old";
    EXPECT_EQ(apply_calibration_choice(c.choice, fields), c.accepted) << c.what;
    EXPECT_EQ(fields.ri, c.ri) << c.what;
    EXPECT_EQ(fields.calib, c.calib) << c.what;
    EXPECT_EQ(fields.log, c.log) << c.what;
    EXPECT_EQ(fields.peak, c.peak) << c.what;
  }
  std::string mz, abundance;
  // The way back from the stored peak field to its two inputs: a missing abundance is read as 0.1,
  // but an empty field gives two empty strings, not a default.
  split_peak_field(" 69 2.5", mz, abundance);
  EXPECT_EQ(mz + "|" + abundance, "69|2.5");
  split_peak_field(" 104", mz, abundance);
  EXPECT_EQ(mz + "|" + abundance, "104|0.1");
  split_peak_field("", mz, abundance);
  EXPECT_EQ(mz + "|" + abundance, "|");
}

// Saves a record as the editor would, with the name " Edited" and one peak. old_id is the ID the
// record had before the edit; comparing it with the new one decides what happens to the CID.
class SpectrumSaveTest : public LibraryEditTest {
 protected:
  // Saves record `index` of the target under the new chemical ID.
  int save(int index, const std::string& new_id) {
    // The save takes the record to replace from current_record, so it must be set before the call.
    target.current_record = index;
    MzSpectrum peaks{};
    peaks.abundance[50] = 999;
    LibraryRecordFields fields;
    fields.name = " Edited";
    fields.cas = new_id;
    return save_edited_record(nullptr, target, peaks, 0, old_id, fields, {});
  }
  std::string old_id;
};

// An ID that differs only in its hyphens is no change and answers 0. The second save brings an ID
// the CID does not hold, so Water's entry is copied under it, and the old one is dropped because
// no record uses 7732-18-5 any more. The record then takes name, formula and RT from the CID
// entry, which is why it reads Water and not Edited.
TEST_F(SpectrumSaveTest, ANewIdCopiesTheOldCompoundAndDropsItWhenUnused) {
  open_library(target, target_list, "t.MSL",
               test_library_text({{"Water", "7732-18-5", 18}, {"Ethanol", "64-17-5", 46}}));
  dir.write("t.CID", "|C7732-18-5 |FH2O |RT1.5\r\n Water\r\n|C64-17-5\r\n Ethanol\r\n");
  old_id = " 7732-18-5";
  EXPECT_EQ(save(0, "7732185"), 0);  // the same ID, formatted
  EXPECT_EQ(save(0, " 1-11-1"), kSavedNewCidEntry);
  EXPECT_EQ(dir.read("t.CID"), "|C64-17-5\r\n Ethanol\r\n|C1-11-1 |FH2O |RT1.5\r\n Water\r\n");
  const std::string library = dir.read("t.MSL");
  EXPECT_EQ(library.rfind("NAME: Water\r\nFORM: H2O\r\nCASNO: 1-11-1\r\nRT: 1.5\r\n", 0), 0u)
      << library;
  EXPECT_TRUE(library_has_cas_number(target, "1-11-1"));
  // Found without hyphens too, as IDs are compared in their formatted form.
  EXPECT_TRUE(library_has_cas_number(target, "64175"));
  EXPECT_FALSE(library_has_cas_number(target, "7732-18-5"));
}

// The new ID already belongs to Ethanol, so no entry is made and the result is 0. The record takes
// over Ethanol's name, formula and RI, the RI both as a comment tag and as a line, and Water's
// entry goes because nothing refers to it.
TEST_F(SpectrumSaveTest, AnIdTheCidHoldsGivesTheRecordThatCompoundsFields) {
  open_library(target, target_list, "t.MSL",
               test_library_text({{"Water", "7732-18-5", 18}, {"Ethanol", "64-17-5", 46}}));
  dir.write("t.CID", "|C7732-18-5\r\n Water\r\n|C64-17-5 |FC2H6O |RI500\r\n Ethanol\r\n");
  old_id = "7732-18-5";
  EXPECT_EQ(save(0, "64-17-5"), 0);
  EXPECT_EQ(dir.read("t.CID"), "|C64-17-5 |FC2H6O |RI500\r\n Ethanol\r\n");
  EXPECT_EQ(
      dir.read("t.MSL").rfind("NAME: Ethanol\r\nCOMMENT: |RI:500\r\nRI:500\r\nFORM: C2H6O\r\n", 0),
      0u)
      << dir.read("t.MSL");
}

// There is no old ID and the CID is empty, so nothing can be copied: the new entry is made from
// the edited fields and holds the name Edited. A .CSL library skips the CID step, and its record
// keeps the fields as passed, with CALIB 0 because no RI is set.
TEST_F(SpectrumSaveTest, AnUnknownIdMakesANewEntryAndOtherKindsOnlyRewrite) {
  open_library(target, target_list, "t.MSL", test_library_text({{"Water", "", 18}}));
  dir.write("t.CID", "");
  EXPECT_EQ(save(0, "50-00-0"), kSavedNewCidEntry);
  EXPECT_EQ(dir.read("t.CID"), "|C50-00-0\r\n Edited\r\n");

  open_library(target, target_list, "t.CSL", test_library_text({{"Water", "", 18}}));
  EXPECT_EQ(save(0, "50-00-0"), 0);
  EXPECT_EQ(dir.read("t.CSL").rfind("NAME: Edited\r\nCASNO:50-00-0\r\nCALIB: 0\r\n", 0), 0u)
      << dir.read("t.CSL");
}

}  // namespace
