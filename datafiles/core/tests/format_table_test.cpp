// The format table as callers list it, its refresh without the Varian libraries, and the factory.
#include "datafiles/core/format_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/format_factory.h"

namespace {

// The extension buffer receives two strings in a row. The second starts one byte after the first
// one's terminator, and is an empty string when the format has a single pattern.
TEST(FormatTableTest, ListsRowsWithNameBothPatternsAndFlags) {
  dorax::DataFileLibrary library;
  struct Case {
    std::int16_t index;
    const char* name;
    const char* pattern;
    const char* second_pattern;
    std::int16_t flags;
  } cases[] = {
      // Row 27 is cleared: no XCalibur control is registered here.
      {0, "Agilent (ChemStation) MS", ".d", "", 15}, {2, "Shimadzu MS", ".d??", ".d01", 3},
      {6, "EzChrom GC", ".*", ".001", 85},           {11, "Galaxy MS", ".*", ".gal", 0},
      {18, "ChromPerfect GC", ".??r", ".01r", 5},    {27, "Finnigan XCalibur MS", ".raw", "", 0},
      {28, "Excel Spreadsheet", ".xls", "", 4},
  };
  for (const Case& c : cases) {
    char name[40];
    char extension[12];
    // With zeros in the buffer, a missing second terminator would pass unnoticed. Filled with "x",
    // an empty second pattern is seen only if its zero was really written.
    std::memset(extension, 'x', sizeof extension);
    // No row has flags of -1, so a value left unwritten fails the comparison.
    std::int16_t flags = -1;
    // Fatal on failure, because `name` is uninitialised until the call has filled it.
    ASSERT_EQ(library.GetSupportedFormatInfo(c.index, name, extension, &flags), 1) << c.index;
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(extension, c.pattern) << c.index;
    EXPECT_STREQ(extension + std::strlen(c.pattern) + 1, c.second_pattern) << c.index;
    EXPECT_EQ(flags, c.flags) << c.index;
  }
  // Any of the three outputs may be left out.
  EXPECT_EQ(library.GetSupportedFormatInfo(5, nullptr, nullptr, nullptr), 1);
}

TEST(FormatTableTest, IndexesOutsideTheTableAnswerZeroAndWriteNothing) {
  dorax::DataFileLibrary library;
  // 29 is one past the last row and -1 one before the first, the two edges where a wrong bound
  // check would read outside the table.
  for (std::int16_t index : {29, 100, -1}) {
    char name[8] = "keep";
    char extension[8] = "keep";
    std::int16_t flags = 77;
    EXPECT_EQ(library.GetSupportedFormatInfo(index, name, extension, &flags), 0) << index;
    EXPECT_STREQ(name, "keep");
    EXPECT_STREQ(extension, "keep");
    EXPECT_EQ(flags, 77);
  }
}

// Refresh turns the flags of a row to zero when what the format depends on is absent, and leaves
// other rows as they were.
TEST(FormatTableTest, SaturnRowsAreUnreadableWithoutTheirWorkstationLibraries) {
  dorax::LibraryCache libraries;
  // The probe uses the same cache that Refresh gets later, so the size check at the end covers
  // both of them.
  if (libraries.LoadCachedLibrary("wscomm32.dll", false) != nullptr)
    GTEST_SKIP() << "the Varian workstation libraries are installed here";
  dorax::FormatTable table;
  // Read before the refresh, to prove that the zero afterwards comes from Refresh and not from the
  // table itself.
  EXPECT_EQ(+table.Row(21)->flags, 11);
  table.Refresh(libraries);
  EXPECT_EQ(+table.Row(21)->flags, 0);
  EXPECT_EQ(+table.Row(26)->flags, 0);
  EXPECT_FALSE(table.saturn_xms_present());
  EXPECT_EQ(+table.Row(27)->flags, 0) << "the XCalibur control is not registered";
  // A netCDF row needs none of these libraries and keeps its flags.
  EXPECT_EQ(+table.Row(10)->flags, 75);
  EXPECT_EQ(libraries.size(), 0u) << "libraries that failed to load are not cached";
}

TEST(FormatFactoryTest, CreatesTheClassOfEachId) {
  // A null `second` means that the format works with one object and slot 1 must stay empty. Id 21
  // appears twice because its class depends on xms_present: TS2kMSFile without it, TS2kXMSFile
  // with it. Id 26 gets the XMS class even when the flag is false.
  struct Case {
    std::int16_t id;
    bool xms_present;
    const char* main;
    const char* second;
  } cases[] = {
      {0, false, "THpMSFile", nullptr},          {2, false, "TShRecordFile", "TShDirFile"},
      {8, false, "TAsciiFile", nullptr},         {10, false, "TCDFMSFile", nullptr},
      {15, false, "TIGCQQntFile", nullptr},      {16, false, "THapFile", nullptr},
      {18, false, "TChromPerfectFile", nullptr}, {21, false, "TS2kMSFile", nullptr},
      {21, true, "TS2kXMSFile", nullptr},        {26, false, "TS2kXMSFile", nullptr},
      {27, false, "TXCalMSFile", nullptr},       {28, false, "TExcelFile", nullptr},
  };
  dorax::LibraryCache libraries;
  for (const Case& c : cases) {
    // New slots for each case, so an object in slot 1 cannot be left over from the case before.
    dorax::FormatObjects objects;
    ASSERT_TRUE(dorax::CreateFormatObject(c.id, objects, c.xms_present, libraries)) << c.id;
    ASSERT_NE(objects[0], nullptr);
    EXPECT_STREQ(objects[0]->className, c.main) << c.id;
    if (c.second != nullptr) {
      ASSERT_NE(objects[1], nullptr) << c.id;
      EXPECT_STREQ(objects[1]->className, c.second);
    } else {
      EXPECT_EQ(objects[1], nullptr) << c.id;
    }
  }
}

TEST(FormatFactoryTest, RefusesIdsWithoutAClassAndClearsTheSlots) {
  dorax::LibraryCache libraries;
  for (std::int16_t id : {11, 29, -1, 100}) {
    dorax::FormatObjects objects;
    // Id 2 fills two slots, which gives the refused call something to clear. A refusal that just
    // returned false would leave the old Shimadzu objects in place.
    ASSERT_TRUE(dorax::CreateFormatObject(2, objects, false, libraries));
    EXPECT_FALSE(dorax::CreateFormatObject(id, objects, false, libraries)) << id;
    for (const auto& object : objects) EXPECT_EQ(object, nullptr) << id;
  }
}

}  // namespace
