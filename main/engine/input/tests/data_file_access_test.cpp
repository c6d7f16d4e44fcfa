// Opening data files by route: the own reader, the gateway stand-in, and the display's open.
#include "main/engine/input/data_file_access.h"

#include <gtest/gtest.h>

#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "datafiles/core/testing/synthetic_scans.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "platform/testing/test_data.h"

namespace {

using DataFileAccessTest = EngineFixture;

// Checks how a data file's format is detected and how it is opened for analysis and for display.
// The tests write small files into the fixture's directory, put a path into the engine context,
// open it and look at the result code and at what the open left in the data context. For analysis,
// the types with an own reader need their file opened beforehand; the display's open does that
// itself.
MsTestFile one_scan_file() {
  MsTestFile file;
  file.scans.push_back({60000, {{1000, 10}}});
  return file;
}

TEST_F(DataFileAccessTest, OwnReaderOpensAFolderFileWithoutRegardToCase) {
  dir.write("Run1.d/data.ms", one_scan_file().bytes());
  // The folder and file are written as Run1.d/data.ms but asked for in capitals, so on a
  // case-sensitive file system the open works only if it matches names without regard to case.
  set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
  DataFileContext data;
  data.type = 0;
  data.file = open_own_data_file(context().data_path);
  ASSERT_NE(data.file, nullptr);
  int opened = -1, reader = -1;
  char description[100];
  EXPECT_EQ(
      open_data_for_analysis(&context(), description, sizeof description, &opened, &reader, &data),
      0);
  // Both outputs start at -1, so a zero shows that the call wrote them.
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(reader, 0);
  EXPECT_EQ(data.scan_count, 1);
  close_data_context(&data);
  EXPECT_EQ(data.file, nullptr);
}

TEST_F(DataFileAccessTest, UnreadableOrUnavailableFilesGiveMinusThree) {
  dir.write("text.ms", "not a data file");
  set_context_path(context().data_path, dir.file("text.ms").c_str());
  struct Case {
    int type;
    bool own_file;
  } cases[] = {{0, true}, {10, true}, {1, true}, {8, false}, {9, false}, {12, false}, {19, false}};
  // Types 0, 10 and 1 get an open file whose text is no valid header; the others go through the
  // gateway and get none. Both groups must end in the same code.
  for (const Case& c : cases) {
    DataFileContext data;
    data.type = c.type;
    if (c.own_file) data.file = open_own_data_file(context().data_path);
    char description[100];
    EXPECT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                     &data),
              kErrorCannotOpenThroughReader)
        << c.type;
    close_data_context(&data);
  }
}

TEST_F(DataFileAccessTest, DetectedFormatTakesAnMsfFileTheLibraryDoesNotKnowForBruker) {
  const std::string msf = msf_data_file({{60000, {{57, 10.0}}, 10.0}});
  struct Case {
    const char* name;
    std::string bytes;
    int type;
  } cases[] = {
      {"run.msf", msf, 1},
      {"RUN.MSF", msf, 1},
      {"run.dat", msf, -1},
      {"text.msf", "a text, not a data file\r\n", -1},
      {"text.txt", "a text, not a data file\r\n", -1},
  };
  // Type 1 needs both the .msf extension, in either case, and matching contents: the same bytes
  // named run.dat give -1, and so does a text named text.msf.
  for (const Case& c : cases)
    EXPECT_EQ(detect_file_format(dir.write(c.name, c.bytes).c_str()), c.type) << c.name;
  EXPECT_EQ(detect_file_format(nullptr), -1);

  // The real file comes last because the skip leaves the test, and the checks above need no test
  // data.
  const auto cdf = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!cdf) GTEST_SKIP() << "no test data";
  EXPECT_EQ(detect_file_format(cdf->c_str()), 2);
}

TEST_F(DataFileAccessTest, DisplayOpenBindsTheViewAndItsMzRange) {
  dir.write("RUN1.D/DATA.MS", one_scan_file().bytes());
  set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
  // The limit of 3000 lies above what the open accepts: it is lowered to 2000 in the context and
  // written back to the settings.
  settings().max_mz = 3000;
  settings().scan_direction = -2;
  // Five entries for a file of one scan show that the table length is taken from this vector and
  // not from the scan count.
  context().scan_positions.assign(5, 0);
  ViewDataHeader view;
  view.data_file_type = 0;
  view.context = &context();
  view.scan_count = 1;
  view.first_scan_time = 1.0f;
  std::unique_ptr<DataFileContext> data = open_data_context(&view);
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->file, nullptr);
  EXPECT_EQ(data->high_mz, 2000);
  EXPECT_EQ(settings().max_mz, 2000);
  EXPECT_EQ(data->low_mz, 2);
  EXPECT_EQ(data->mz_span, 2000);
  EXPECT_EQ(data->scan_direction, -2);
  EXPECT_EQ(data->capacity, kMaxScanPoints);
  EXPECT_EQ(data->table_length, 5);
  close_data_context(data.get());

  view.data_file_type = 12;  // the gateway stand-in has no Xcalibur reader
  EXPECT_EQ(open_data_context(&view), nullptr);
  // The type goes back to 0 so that the null result comes from the missing file and not from the
  // reader.
  set_context_path(context().data_path, dir.file("missing/DATA.MS").c_str());
  view.data_file_type = 0;
  EXPECT_EQ(open_data_context(&view), nullptr);
}

}  // namespace
