// The data-file type table: names, routes and the two maps to and from the library's format ids.
#include "main/engine/input/data_file_types.h"

#include <gtest/gtest.h>

#include "jobs/services/format_from_type.h"

namespace {

// Pins the type table row by row and then the way back from the library's format ids to types. The
// numbers here are spelled out, so inserting or reordering a type makes a test fail. Types off the
// library route have library id -1, and types 8, 9, 11 and 12 share reader code 12.
TEST(DataFileTypesTest, EveryTypeHasItsReaderRouteAndLibraryId) {
  struct Case {
    int type;
    const char* name;
    int reader_code;
    DataRoute route;
    int library_id;
  } cases[] = {
      {0, "Agilent Files", 0, DataRoute::OwnMs, -1},
      {1, "Bruker Files", 1, DataRoute::OwnMsf, -1},
      {2, "NetCDF Files", 2, DataRoute::Library, 10},
      {3, "Finnigan ITDS Files", 3, DataRoute::Library, 1},
      {4, "Finnigan GCQ Files", 4, DataRoute::Library, 3},
      {5, "Finnigan INCOS Files", 5, DataRoute::Library, 4},
      {6, "Shimadzu MS Files", 6, DataRoute::Library, 2},
      {7, "Varian MS Files", 7, DataRoute::Library, 3},
      {8, "PerkinElmer Files", 12, DataRoute::Gateway, -1},
      {9, "Micromass Files", 12, DataRoute::Gateway, -1},
      {10, "Agilent MS Engine Files", 10, DataRoute::OwnMs, -1},
      {11, "MassLynx NT File", 12, DataRoute::Gateway, -1},
      {12, "Xcalibur Raw File", 12, DataRoute::Gateway, -1},
      {13, "INFICON Files", 13, DataRoute::Library, 16},
      {14, "Varian SMS File", 14, DataRoute::Library, 21},
      {15, "Shrader/GCMate File", 15, DataRoute::Library, 17},
      {16, "JEOL/Shrader File", 16, DataRoute::Library, 17},
      {17, "Kratos Mach3 File", 17, DataRoute::Library, 20},
      {18, "Varian XMS file", 18, DataRoute::Library, 26},
      {19, "mzXML/mzData", 19, DataRoute::Gateway, -1},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(data_file_type_name(c.type), c.name) << c.type;
    EXPECT_EQ(FormatFromType(c.type), c.reader_code) << c.type;
    EXPECT_EQ(data_file_route(c.type), c.route) << c.type;
    EXPECT_EQ(data_type_to_reader_type(c.type), c.library_id) << c.type;
  }
  // Type 20 is one past the last row and -1 one before the first: they give -1 and an empty name.
  EXPECT_EQ(data_type_to_reader_type(20), -1);
  EXPECT_STREQ(data_file_type_name(-1), "");
}

// The two maps are not inverses. Ids 3 and 17 each belong to two types, and the lower one wins: 3
// gives type 4, not 7, and 17 gives 15, not 16. Id 0 gives type 0, although type 0 itself maps to
// -1. Ids without a row give -1.
TEST(DataFileTypesTest, LibraryIdsMapBackToTheFirstTypeOfTheirRow) {
  struct Case {
    int library_id;
    int type;
  } cases[] = {{0, 0},   {1, 3},   {2, 6},   {3, 4},  {4, 5},   {10, 2},  {16, 13},  {17, 15},
               {20, 17}, {21, 14}, {26, 18}, {5, -1}, {12, -1}, {27, -1}, {100, -1}, {-1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(reader_type_to_data_type(c.library_id), c.type) << c.library_id;
}

}  // namespace
