// The "/O" option: which word it is, its file name, the command line left without it, and the
// analysis keys its options file gives the settings file.
#include "jobs/services/option_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr const char* kSection = "DA-ZIDO PARMS";

// Stands in for the file system: only the data folder "/Output/run1.D" exists.
bool only_output_folder_exists(std::string_view path) {
  return path == "/Output/run1.D";
}

TEST(OptionFileTest, ExtractsTheOptionWordAndLeavesTheOthers) {
  struct Case {
    const char* line;
    int result;
    const char* file;
    const char* rest;
  } cases[] = {
      {"/A /E run1.D", 0, "", "/A /E run1.D"},
      {"/O:/data/a.ini /S", 2, "/data/a.ini", "/S"},
      {"/O:/home/u/run.ini", 2, "/home/u/run.ini", ""},
      {"/A run1.D /O:\"/data/my opts.ini\" ", 2, "/data/my opts.ini", "/A run1.D"},
      {"run1.D /O:'/data/b.ini' /E", 2, "/data/b.ini", "run1.D /E"},
      {"\"/O:/data/a b.ini\" /E", 2, "/data/a b.ini", "/E"},
      {"\"/O:'/data/c.ini'\"", 2, "/data/c.ini", ""},
      {"'/O:\"x.ini' /E", 2, "\"x.ini", "/E"},
      {"/Oxyz /A", 1, "/O", "/A"},
      {"/A /O", 1, "/O", "/A"},
      {"/O: /S", 2, "", "/S"},
      {"/o:x /A", 0, "", "/o:x /A"},
      {"-O:x /A", 0, "", "-O:x /A"},
      {"/A/O:x", 0, "", "/A/O:x"},
      {"/O:first.ini /O:second.ini", 2, "first.ini", "/O:second.ini"},
      {"/A /Output/run1.D", 0, "", "/A /Output/run1.D"},
      {"/Output/run1.D /O:a.ini", 2, "a.ini", "/Output/run1.D"},
      {"/A  /O:C:\\data\\a.ini\t\"x y\"", 2, "C:\\data\\a.ini", "/A  \"x y\""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    std::string file = "left over";
    EXPECT_EQ(brenix::ExtractOptionFile(line, file, only_output_folder_exists), c.result) << c.line;
    EXPECT_EQ(file, c.file) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(OptionFileTest, CommandExportCopiesTheNameByItsCapacity) {
  struct Case {
    const char* line;
    int capacity;
    int result;
    const char* file;
    const char* rest;
  } cases[] = {
      {"/O:/data/a.ini /S", 260, 2, "/data/a.ini", "/S"},
      {"/O:/data/a.ini /S", 8, 2, "/data/a", "/S"},
      {"/O:/data/a.ini /S", 1, 2, "", "/S"},
      {"/Oxyz /S", 260, 1, "", "/S"},
      {"/S run1.D", 260, 0, "", "/S run1.D"},
  };
  for (const Case& c : cases) {
    char line[64];
    std::snprintf(line, sizeof(line), "%s", c.line);
    char file[260] = "left over";
    EXPECT_EQ(ExtractOptionsCommandEx(line, file, c.capacity), c.result) << c.line;
    EXPECT_STREQ(file, c.file) << c.line << " with " << c.capacity;
    EXPECT_STREQ(line, c.rest) << c.line;
  }
  char file[16] = "left over";
  EXPECT_EQ(ExtractOptionsCommandEx(nullptr, file, sizeof(file)), 0);
  EXPECT_STREQ(file, "");
}

class OptionsUpdateTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  // The settings file with its other keys, as the run would find it.
  std::string settings_ = dir_.write("settings.ini",
                                     "[DA-ZIDO PARMS]\r\nLIB=/old/main.msl\r\nSENSIT=3\r\n"
                                     "RESOLUTION=2\r\n");

  // Runs the export on `line` and gives its answer; the shortened line lands in `rest_`.
  int update(const std::string& line) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    int result = OptionsUpdateParameter(buffer.data(), settings_.c_str());
    rest_ = buffer.data();
    return result;
  }

  std::vector<std::pair<std::string, std::string>> settings() const {
    return platform::profile_read_section(settings_, kSection);
  }

  std::string rest_;
};

using Keys = std::vector<std::pair<std::string, std::string>>;
const Keys kUntouched = {{"LIB", "/old/main.msl"}, {"SENSIT", "3"}, {"RESOLUTION", "2"}};

TEST_F(OptionsUpdateTest, WithoutOptionNothingIsWritten) {
  EXPECT_EQ(update("/A run1.D"), 0);
  EXPECT_EQ(rest_, "/A run1.D");
  EXPECT_EQ(settings(), kUntouched);
}

TEST_F(OptionsUpdateTest, OptionWithoutFileWritesOnlyTheFlag) {
  EXPECT_EQ(update("/Oxyz /A run1.D"), 2);
  EXPECT_EQ(rest_, "/A run1.D");
  Keys expected = kUntouched;
  expected.emplace_back("OPTIONSUPDATEPARAMETER", "1");
  EXPECT_EQ(settings(), expected);
}

TEST_F(OptionsUpdateTest, CopiesTheNonEmptyAnalysisKeysOfTheOptionsFile) {
  const std::string long_folder = "/data/" + std::string(300, 'c');
  std::string options =
      dir_.write("opts.ini", "[DA-ZIDO PARMS]\r\nLIB=/lib/new.msl\r\nCALIBLIB=" + long_folder +
                                 "/calib.msl\r\nMINMF=600\r\nSENSIT=\r\n"
                                 "PEAKWIDTH=12\r\nDECLEVEL=\"4\"\r\nHIGHMZAUTO=1\r\n"
                                 "[OTHER]\r\nCALIBLIB=/lib/other.msl\r\n");
  EXPECT_EQ(update("/A /O:" + options + " run1.D"), static_cast<int>(options.size()));
  EXPECT_EQ(rest_, "/A run1.D");
  Keys expected = {{"LIB", "/lib/new.msl"},
                   {"SENSIT", "3"},
                   {"RESOLUTION", "2"},
                   {"OPTIONSUPDATEPARAMETER", "1"},
                   {"CALIBLIB", long_folder + "/calib.msl"},
                   {"MINMF", "600"},
                   {"PEAKWIDTH", "12"},
                   {"DECLEVEL", "4"}};
  EXPECT_EQ(settings(), expected);
}

TEST_F(OptionsUpdateTest, UnreadableOptionsFileGivesTheFlagOnly) {
  const std::string unreadable[] = {dir_.file("missing.ini"), dir_.path()};
  for (const std::string& options : unreadable) {
    EXPECT_EQ(update("/O:" + options), static_cast<int>(options.size())) << options;
    EXPECT_EQ(rest_, "");
    Keys expected = kUntouched;
    expected.emplace_back("OPTIONSUPDATEPARAMETER", "1");
    EXPECT_EQ(settings(), expected) << options;
  }
}

TEST_F(OptionsUpdateTest, LineBreakInAnOptionsValueAddsNoKey) {
  std::string options = dir_.write("opts.ini",
                                   "[DA-ZIDO PARMS]\r\nLIB=\"/lib/a.msl\rINJECTED=1\r[EVIL]\r"
                                   "MINMF=1\"\r\n");
  EXPECT_EQ(update("/O:" + options), static_cast<int>(options.size()));
  Keys expected = {{"LIB", "\"/lib/a.msl"},
                   {"SENSIT", "3"},
                   {"RESOLUTION", "2"},
                   {"OPTIONSUPDATEPARAMETER", "1"}};
  EXPECT_EQ(settings(), expected);
  EXPECT_EQ(platform::profile_section_names(settings_), std::vector<std::string>{kSection});
}

}  // namespace
