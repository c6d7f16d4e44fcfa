// The readers of the outside search command: the m/z range of a result's NOISE line and the
// recent-file entry of a result.
#include "main/engine/search/search_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(SearchCommandsTest, ReadsTheNoiseRangeFromTheFirstTenLines) {
  // Nine lines, STATE and 1 to 8, so a NOISE line added to them is the tenth and still read; with
  // "9" put between, it is the eleventh and both ends come back as -1.
  const std::string nine_lines = "STATE:\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
  struct Case {
    const char* what;
    std::string text;
    int low, high;
  } cases[] = {
      {"the NOISE line", "STATE: |FLx\r\nNOISE: LoHi=35:400 |NF1.0\r\nLAST: \r\n", 35, 400},
      {"as the tenth line", nine_lines + "NOISE: LoHi=35:400 \r\n", 35, 400},
      {"as the eleventh line", nine_lines + "9\r\nNOISE: LoHi=35:400 \r\n", -1, -1},
      {"a high that is no number", "NOISE: LoHi=35:x \r\n", 35, -1},
      {"no range on the line", "NOISE: |NF1.0\r\n", -1, -1},
      {"a line not at its start", "X NOISE: LoHi=35:400 \r\n", -1, -1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.write("RUN.FIN", c.text);
    // No case expects 0, so an end left unwritten fails the check. The ends are read separately:
    // "35:x" gives 35 and -1.
    int low = 0;
    int high = 0;
    read_noise_range(path.c_str(), &low, &high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  int low = 0;
  int high = 0;
  // A missing file gives -1 for both ends, just as a file without a range does.
  read_noise_range(dir.file("MISSING.FIN").c_str(), &low, &high);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, -1);
}

TEST(SearchCommandsTest, FindsTheResultsEntryInTheRecentFiles) {
  TempDir dir;
  const std::string ini = dir.file("dazido.ini");
  ASSERT_TRUE(
      platform::profile_write_string(ini, "LIST_FILE_NAMES", "01_FILE", dir.file("first.cdf")));
  // The index is the key's number less one, so 03_FILE gives 2; the absent 02_FILE neither ends
  // the lookup nor shifts later entries.
  ASSERT_TRUE(
      platform::profile_write_string(ini, "LIST_FILE_NAMES", "03_FILE", dir.file("Run2.cdf")));
  ASSERT_TRUE(
      platform::profile_write_string(ini, "LIST_FILE_NAMES", "10_FILE", dir.file("last.cdf")));
  // Entries name .cdf files and results .FIN files, so the match disregards the extension. An
  // absent result gives 0, the same as the first entry.
  struct Case {
    std::string result;
    int index;
  } cases[] = {
      {dir.file("first.FIN"), 0},
      {dir.file("RUN2.fin"), 2},  // the entry in other case
      {dir.file("last.FIN"), 9},
      {dir.file("absent.FIN"), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(recent_file_index(c.result.c_str(), ini.c_str()), c.index) << c.result;
}

TEST(SearchCommandsTest, AResultWithoutComponentFileIsNotSearched) {
  TempDir dir;
  testing_support::RecordingUi ui;
  ui->shows_dialogs = true;
  // Only the result file is written, with no component file beside it.
  const std::string result = dir.write("RUN.FIN", "STATE: \r\n");
  EXPECT_EQ(analyze_with_vorn_ms(nullptr, dir.file("dazido.ini").c_str(), result.c_str(), ""), 0);
  // Must stop the test on failure, since events[0] is read next.
  ASSERT_EQ(ui->events.size(), 1u);
  EXPECT_EQ(ui->events[0].caption, "Error");
  EXPECT_EQ(ui->events[0].text, "Cannot access to eluent file");
}

}  // namespace
