// Tests of the command line: switches anywhere and in either case, values to the end of the word,
// words naming existing files, the program's switch order and the sample fields.
#include "main/shell/startup/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/temp_dir.h"

namespace {

// The defaults describe a command line that sets nothing, so a case differs from them only in the
// fields its words touch. The rows fill the fields by position, so a field added or moved here
// shifts the values of each row below.
struct Expected {
  std::string data_path;
  std::string ini_file;
  bool analyse = false;
  bool auto_exit = false;
  bool direct = false;
  // A command line without a type switch must leave the parser's own marker here, not a type
  // number.
  int analysis_type = kNoAnalysisTypeSwitch;
  std::string sample_name;
  std::string sample_type;
};

// `words` holds the arguments as already split, without the program's own name; `name` only labels
// a failure.
struct Case {
  const char* name;
  std::vector<std::string> words;
  Expected expected;
};

// Each row is parsed by itself and compared field by field, so a switch that leaks into the data
// path or the sample name fails as well. In the "run~Calibration" row the words after the path are
// joined by a space and then split at the "~": name "Blank run", type "Calibration".
TEST(CommandLine, ReadsSwitchesDataPathAndSampleFields) {
  constexpr int kNone = kNoAnalysisTypeSwitch;
  const Case cases[] = {
      {"switches before the path",
       {"/A", "/E", "run1.D"},
       {"run1.D", "", true, true, false, kNone, "", ""}},
      {"switches after the path, lower case",
       {"run1.D", "/a", "/z"},
       {"run1.D", "", true, true, false, kNone, "", ""}},
      {"dash form", {"-A", "-e", "run1.cdf"}, {"run1.cdf", "", true, true, false, kNone, "", ""}},
      {"INI value runs to the end of its word, not to the next slash",
       {"/F:/tmp/kelvo/my.ini", "run1.cdf"},
       {"run1.cdf", "/tmp/kelvo/my.ini", false, false, false, kNone, "", ""}},
      {"lower-case INI switch",
       {"/f:other.ini", "x.cdf"},
       {"x.cdf", "other.ini", false, false, false, kNone, "", ""}},
      // Kept whole, so that start-up can refuse it rather than use a cut path.
      {"an INI value longer than a path field",
       {"/F:/tmp/" + std::string(300, 'i') + ".ini", "x.cdf"},
       {"x.cdf", "/tmp/" + std::string(300, 'i') + ".ini", false, false, false, kNone, "", ""}},
      {"direct data window", {"/D", "x.cdf"}, {"x.cdf", "", false, false, true, kNone, "", ""}},
      {"later analysis type of the program's order wins",
       {"/N", "/S", "x"},
       {"x", "", false, false, false, 3, "", ""}},
      {"/C before /K in the order: /K wins",
       {"/k", "/c", "x"},
       {"x", "", false, false, false, 5, "", ""}},
      {"sample name and type after the path",
       {"x.cdf", "Blank", "run~Calibration"},
       {"x.cdf", "", false, false, false, kNone, "Blank run", "Calibration"}},
      {"sample name without type",
       {"x.cdf", "first"},
       {"x.cdf", "", false, false, false, kNone, "first", ""}},
      {"a word that is no switch of the program is the data path",
       {"/Q", "x"},
       {"/Q", "", false, false, false, kNone, "x", ""}},
      {"nothing at all", {}, {"", "", false, false, false, kNone, "", ""}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the checks below are shared by all rows.
    SCOPED_TRACE(c.name);
    CommandLine line = parse_command_line(c.words);
    EXPECT_EQ(line.data_path, c.expected.data_path);
    EXPECT_EQ(line.ini_file, c.expected.ini_file);
    EXPECT_EQ(line.analyse, c.expected.analyse);
    EXPECT_EQ(line.auto_exit, c.expected.auto_exit);
    EXPECT_EQ(line.direct_data_window, c.expected.direct);
    EXPECT_EQ(line.analysis_type, c.expected.analysis_type);
    EXPECT_EQ(line.sample_name, c.expected.sample_name);
    EXPECT_EQ(line.sample_type, c.expected.sample_type);
  }
}

// The same spelling is tried as a file and as a folder: "-E" and "-A" would be switches if nothing
// of that name existed.
TEST(CommandLine, WordNamingAnExistingFileIsNeverASwitch) {
  testing_support::TempDir dir;
  dir.write("-E", "data");
  std::filesystem::create_directory(dir.file("-A"));
  // The current folder belongs to the whole process, so it is put back before the results are
  // checked.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The words are relative names, so the parser finds the entries only while the temporary folder
  // is current.
  CommandLine with_file = parse_command_line({"-E", "/A"});
  CommandLine with_folder = parse_command_line({"/e", "-A"});
  std::filesystem::current_path(saved);

  EXPECT_EQ(with_file.data_path, "-E");
  EXPECT_FALSE(with_file.auto_exit);
  EXPECT_TRUE(with_file.analyse);
  // "/e" names nothing on disk and stays a switch, while "-A" is taken as the folder.
  EXPECT_EQ(with_folder.data_path, "-A");
  EXPECT_FALSE(with_folder.analyse);
  EXPECT_TRUE(with_folder.auto_exit);
}

// Both kinds of separator count: "/opt/db/" loses its slash and "C:\out\" its backslash.
TEST(CommandLine, FolderSwitchesDropOneTrailingSeparator) {
  CommandLine line = parse_command_line({"/PATH:/opt/db/", "/dest:C:\\out\\", "x"});
  EXPECT_EQ(line.path_folder, "/opt/db");
  EXPECT_EQ(line.dest_folder, "C:\\out");
  EXPECT_EQ(line.data_path, "x");
  // Kept whole, so that start-up can refuse one too long rather than use a cut folder.
  const std::string longer = "/" + std::string(300, 'f');
  // The folder has 301 characters, more than a path field's 260. One word ends in a separator and
  // the other does not, yet both must give the same folder.
  line = parse_command_line({"/PATH:" + longer + "/", "/DEST:" + longer});
  EXPECT_EQ(line.path_folder, longer);
  EXPECT_EQ(line.dest_folder, longer);
}

// A scan-range switch before the data path, and the range it sets.
struct RangeCase {
  const char* word;
  bool on;
  int first;
  int last;
};

// Parses the range word followed by a data file and checks both, so that each range case also
// shows what becomes of the next word.
void ExpectRange(const RangeCase& c) {
  SCOPED_TRACE(c.word);
  CommandLine line = parse_command_line({c.word, "x.cdf"});
  // A refused range is still used up as a switch. Were it taken for the data path, "x.cdf" would
  // become sample text.
  EXPECT_EQ(line.data_path, "x.cdf");
  EXPECT_EQ(line.scan_range_on, c.on);
  // A refused range leaves both ends at 0, with no half-read value: "/R=7" gives 0 and 0, not 7
  // and 0.
  EXPECT_EQ(line.first_scan, c.first);
  EXPECT_EQ(line.last_scan, c.last);
}

// The last scan must be greater than the first, so "5:5" is refused like "10:5". A second "="
// separates the numbers as well as ":" does.
TEST(CommandLine, ScanRangeNeedsTwoScansInOrder) {
  const RangeCase cases[] = {
      {"/R=120:480", true, 120, 480}, {"/Range=120=480", true, 120, 480},
      {"/r=0:100", true, 0, 100},     {"/R=5:5", false, 0, 0},
      {"/R=10:5", false, 0, 0},       {"/R", false, 0, 0},
      {"/R=7", false, 0, 0},
  };
  for (const RangeCase& c : cases) ExpectRange(c);
}

// Numbers at and beyond the int limits never become scans the run cannot walk to.
TEST(CommandLine, ScanRangeBeyondTheLargestScanStaysOff) {
  // The limit applies after the fraction is cut off: 10000000.9 becomes 10000000 and passes,
  // 10000001 does not. The sign is judged the same way, so -0.5 passes as 0 but -5 is refused.
  const RangeCase cases[] = {
      {"/R:0-2147483647", false, 0, 0},  // no "="
      {"/R=0-2147483647", false, 0, 0},  // the second number is negative
      {"/R:-5-3", false, 0, 0},
      {"/R=-5:3", false, 0, 0},
      {"/R=0:2147483647", false, 0, 0},
      {"/R=0:2147483648", false, 0, 0},
      {"/R=100:99999999999999999999", false, 0, 0},
      {"/R=1e10:2e10", false, 0, 0},
      {"/R=-1e300:5", false, 0, 0},
      {"/R=0:1e300", false, 0, 0},
      {"/R=nan:5", false, 0, 0},
      {"/R=0:inf", false, 0, 0},
      {"/R=-inf:5", false, 0, 0},
      {"/R=0:10000000", true, 0, 10000000},
      {"/R=9999999:10000000.9", true, 9999999, 10000000},
      {"/R=0:10000001", false, 0, 0},
      {"/R=-0.5:3", true, 0, 3},  // truncated: -0.5 is scan 0
      {"/R=2.9:7.9", true, 2, 7},
  };
  for (const RangeCase& c : cases) ExpectRange(c);
}

TEST(CommandLine, OverrideTextIsUpperCaseOnly) {
  CommandLine line = parse_command_line({"/VTIME=2-5", "x"});
  EXPECT_TRUE(line.has_override_text);
  // Only "/V" is removed; the rest of the word is kept as written, its own "=" included.
  EXPECT_EQ(line.override_text, "TIME=2-5");

  line = parse_command_line({"/vTIME=2-5", "x"});
  EXPECT_FALSE(line.has_override_text);
  // In lower case the word is no switch, so it becomes the data path, and "x" is no longer that
  // path.
  EXPECT_EQ(line.data_path, "/vTIME=2-5");
}

TEST(CommandLine, MissingPathWithSlashesIsNotTakenForASwitch) {
  // "/run/..." begins like the scan-range switch; a value of that switch never holds a "/".
  CommandLine line = parse_command_line({"/run/missing/DATA.MS", "/A"});
  // The whole word is kept as the path although nothing exists there, and the "/A" after it still
  // works as a switch.
  EXPECT_EQ(line.data_path, "/run/missing/DATA.MS");
  EXPECT_FALSE(line.scan_range_on);
  EXPECT_TRUE(line.analyse);
}

}  // namespace
