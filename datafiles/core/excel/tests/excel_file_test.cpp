// TExcelFile through the library's exports: the worksheet byte for byte, its end by count, by
// DBL_MAX and by closing, and the writes it refuses.
#include "datafiles/core/excel/excel_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::kExcelFormatId;

// The expected bytes, put together here from the record layouts.
void Append16(std::string& bytes, std::uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

std::string Bof() {
  std::string bytes;
  // The words are spelled out instead of taken from the encoder's constants, so a wrong constant
  // there shows up as a difference here.
  for (std::uint16_t word : {0x0009, 4, 2, 0x0010}) Append16(bytes, word);
  return bytes;
}

std::string Cell(std::uint16_t row, std::uint16_t column, double value) {
  std::string bytes;
  // A braced list in a range-for needs one element type, hence the explicit std::uint16_t beside
  // row and column.
  for (std::uint16_t word : {std::uint16_t{3}, std::uint16_t{15}, row, column})
    Append16(bytes, word);
  // The count constructor is needed because a literal of zero bytes would append as an empty
  // string.
  bytes += std::string(3, '\0');
  char image[8];
  std::memcpy(image, &value, sizeof image);  // the host is little-endian, as the file
  bytes.append(image, sizeof image);
  return bytes;
}

std::string Row(std::uint16_t row, double minutes, double value) {
  return Cell(row, 0, minutes) + Cell(row, 1, value);
}

std::string Eof() {
  std::string bytes;
  Append16(bytes, 0x000A);
  Append16(bytes, 0);
  return bytes;
}

class ExcelFileTest : public ::testing::Test {
 protected:
  // The ASSERT macros return from the function they stand in, so this helper has to be void. The
  // count becomes the number of rows after which the writer ends the sheet.
  void Start(std::int32_t count) {
    ASSERT_EQ(library_.WriteFileOpen(path_.c_str(), kExcelFormatId), kStatusOk);
    HeaderInfo header{};
    header.scanCount = count;
    ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  }
  std::int16_t Write(double time, double value) {
    // The point refers to the parameter itself, which lives until this call returns; the writer
    // lets go of its staged point when it writes the row.
    SignalPoint point{time, &value};
    return library_.WriteSignal(&point);
  }

  // The order of these members matters: path_ is built from temp_, and library_, declared last, is
  // destroyed first, so its contexts close while temp_ still exists.
  testing_support::TempDir temp_;
  std::string path_ = temp_.file("signal.xls");
  dorax::DataFileLibrary library_;
};

TEST_F(ExcelFileTest, ThreePointsMakeTheSheetByteForByte) {
  Start(3);
  EXPECT_EQ(Write(0, 1), kStatusOk);
  EXPECT_EQ(Write(60000, 2), kStatusOk);
  EXPECT_EQ(Write(120000, 3), kStatusOk);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  const std::string file = temp_.read("signal.xls");
  // 8 bytes of BOF, 3 rows of two 19-byte cells and 4 bytes of EOF: 8 + 114 + 4 = 126.
  EXPECT_EQ(file.size(), 126u);
  EXPECT_EQ(file, Bof() + Row(0, 0, 1) + Row(1, 1, 2) + Row(2, 2, 3) + Eof());
}

TEST_F(ExcelFileTest, TheSheetEndsAfterTheRowOfDblMaxOrWhenClosedEarly) {
  struct Case {
    const char* name;
    std::vector<double> values;  // at 0, 30000, ... ms
    std::size_t size;
    // Two rows give 8 + 76 + 4 = 88 bytes. Without a point the file is empty, because the BOF is
    // written together with the first row.
    std::string expected;
  } cases[] = {
      {"DBL_MAX", {1, DBL_MAX}, 88, Bof() + Row(0, 0, 1) + Row(1, 0.5, DBL_MAX) + Eof()},
      {"closed after 2 of 3", {1, 2}, 88, Bof() + Row(0, 0, 1) + Row(1, 0.5, 2) + Eof()},
      {"closed before a point", {}, 0, ""},
  };
  for (const Case& c : cases) {
    // The count of 3 is reached in none of the cases, so the end comes from DBL_MAX or from
    // closing. Every case reuses the same path, so the exact size also shows that nothing of the
    // previous sheet remains.
    Start(3);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(Write(30000.0 * static_cast<double>(i), c.values[i]), kStatusOk) << c.name;
    EXPECT_EQ(library_.WriteFileClose(), kStatusOk) << c.name;
    const std::string file = temp_.read("signal.xls");
    EXPECT_EQ(file.size(), c.size) << c.name;
    EXPECT_EQ(file, c.expected) << c.name;
  }
}

TEST_F(ExcelFileTest, APointAfterTheEndIsRefusedAndTheFileKept) {
  struct Case {
    const char* name;
    std::int32_t count;
    std::vector<double> values;
  } cases[] = {
      {"after the count", 2, {1, 2}},
      {"after DBL_MAX", 3, {DBL_MAX}},
  };
  for (const Case& c : cases) {
    Start(c.count);
    std::string expected = Bof();
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(Write(60000.0 * static_cast<double>(i), c.values[i]), kStatusOk) << c.name;
      expected += Row(static_cast<std::uint16_t>(i), static_cast<double>(i), c.values[i]);
    }
    // The EOF is due right behind the last accepted row, and the close must not add a second one.
    expected += Eof();
    // Two attempts show that the refusal lasts; the comparison below shows that neither left a
    // byte behind the EOF.
    EXPECT_EQ(Write(600000, 9), kStatusWriteFailure) << c.name;
    EXPECT_EQ(Write(660000, 10), kStatusWriteFailure) << c.name;
    EXPECT_EQ(library_.WriteFileClose(), kStatusOk) << c.name;
    EXPECT_EQ(temp_.read("signal.xls"), expected) << c.name;
  }
}

TEST_F(ExcelFileTest, ARowBeyondTheLastRowNumberIsRefused) {
  Start(0);  // no count: only DBL_MAX or the close ends the sheet
  constexpr int kRows = 65536;
  // Rows 0 to 65535 use up every 16-bit number. ASSERT stops at the first failure instead of
  // reporting thousands.
  for (int row = 0; row < kRows; ++row) ASSERT_EQ(Write(row * 6.0, row), kStatusOk) << row;
  EXPECT_EQ(Write(kRows * 6.0, 1), kStatusWriteFailure) << "row 65536 would be row 0";
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  const std::string file = temp_.read("signal.xls");
  const std::size_t row_size = Row(0, 0, 0).size();
  // The EOF counted here comes from the close, since neither a count nor DBL_MAX ended the sheet:
  // 8 + 65536 * 38 + 4 = 2490380 bytes.
  ASSERT_EQ(file.size(), Bof().size() + kRows * row_size + Eof().size());
  EXPECT_EQ(file.substr(Bof().size() + (kRows - 1) * row_size, row_size),
            Row(65535, 65535 * 6.0 / 60000, 65535));
  EXPECT_EQ(file.substr(file.size() - Eof().size()), Eof());
}

TEST_F(ExcelFileTest, AFailedWriteIsReported) {
  if (library_.WriteFileOpen("/dev/full", kExcelFormatId) != kStatusOk)
    GTEST_SKIP() << "no /dev/full";
  HeaderInfo header{};
  // The count is far above the 5000 rows tried, so a refusal cannot come from the sheet having
  // ended.
  header.scanCount = 100000;
  ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  int failed_at = 0;
  // The stream buffers, so early rows may be accepted before the device is asked to take them.
  // 5000 rows make 190000 bytes, enough to force a real write.
  for (int row = 1; row <= 5000 && failed_at == 0; ++row)
    if (Write(row, row) != kStatusOk) failed_at = row;
  EXPECT_GT(failed_at, 0) << "the device takes no byte, so some write must fail";
  EXPECT_EQ(library_.WriteFileClose(), kStatusWriteFailure);
}

}  // namespace
