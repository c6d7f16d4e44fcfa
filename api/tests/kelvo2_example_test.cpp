// The C example as a process on a copy of a real run, and the program's own run of the same copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/tests/kelvo2_test_support.h"
#include "platform/c_locale.h"
#include "platform/process.h"
#include "platform/testing/captured_run.h"
#include "platform/testing/test_data.h"

namespace {

namespace fs = std::filesystem;
using kelvo2_test::read_file;

// Relative to the test data folder; SetUp looks it up there and skips the test when it is not
// found.
constexpr const char* kRealRun = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";

// Bare names in a set, so two listings compare equal whatever order the directory is walked in.
// Subfolders are not entered.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Splits at the newline and drops a carriage return before it, so CRLF and LF texts give the same
// lines. Blank lines are kept, but a final newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The value of a tag on a line, up to the next bar.
std::string tag_value(const std::string& line, const std::string& tag) {
  // For "NAME: |SC81|CN2" and "|SC" the tag is at 6, the value starts at 9 and the next bar is at
  // 11, so two characters, "81", are returned. Without a further bar the count is huge and substr
  // stops at the end of the line.
  std::size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  at += tag.size();
  return line.substr(at, line.find('|', at) - at);
}

// A copy of the real run in FOLDER/GC01.D, with the program folder and the test data at hand.
class RealRunExample : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the bodies can rely on both paths being
  // set.
  void SetUp() override {
    auto bin = testing_support::built_program_folder();
    auto data = testing_support::test_data_path(kRealRun);
    if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
    if (!data) GTEST_SKIP() << "no " << kRealRun << " in the test data";
    bin_ = *bin;
    source_ = *data;
  }

  // Needs a folder that has no copy yet, because copy_file fails on an existing target. The tests
  // expect the results beside GC01.D, not in it.
  std::string copy_run(const std::string& folder) const {
    fs::create_directories(folder + "/GC01.D");
    fs::copy_file(source_, folder + "/GC01.D/DATA.MS");
    return folder + "/GC01.D/DATA.MS";
  }

  testing_support::CapturedRun run_example(const std::vector<std::string>& arguments,
                                           const std::string& current_folder) const {
    fs::create_directories(current_folder);
    return testing_support::run_captured(bin_ + "/kelvo2_example", arguments, current_folder,
                                         dir_.path());
  }

  testing_support::TempDir dir_;
  std::string bin_, source_;
};

TEST_F(RealRunExample, DefaultsWriteNothingBesideTheProgram) {
  const std::string data = copy_run(dir_.file("run"));
  // Listed before the run, so a file added to the program folder or removed from it shows in the
  // comparison below.
  const std::set<std::string> before = names_in(bin_);
  testing_support::CapturedRun run = run_example({data}, dir_.file("current"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_.file("run/GC01.FIN")));
  EXPECT_TRUE(fs::exists(dir_.file("current/KELVO.INI")));
  EXPECT_EQ(names_in(bin_), before);
  EXPECT_NE(run.out.find("FIN: " + dir_.file("run/GC01.FIN")), std::string::npos) << run.out;

  testing_support::CapturedRun missing =
      run_example({dir_.file("none/DATA.MS")}, dir_.file("current"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_FALSE(missing.err.empty());
}

TEST_F(RealRunExample, MassBankRunReportsProgressListsComponentsAndMatchesTheProgram) {
  const std::string library = dir_.file("massbank.msl");
  // The library is made by a separate process, which must end with 0 before the example may read
  // the file.
  auto maker =
      platform::start_process(std::string(KELVO_TOOLS_DIR) + "/make_massbank_library", {library});
  ASSERT_TRUE(maker.has_value());
  ASSERT_EQ(platform::wait_process(*maker), 0);

  const std::string folder = dir_.file("api");
  const std::string data = copy_run(folder);
  const std::string ini = dir_.file("current/KELVO.INI");
  testing_support::CapturedRun run = run_example({data, library, ini}, dir_.file("current"));
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // Progress: the three texts, each stage rising (a pass may start again at 0 after an m/z reset).
  std::set<std::string> texts;
  std::string last_text;
  int last_percent = -1, restarts = 0;
  for (const std::string& line : lines_of(run.err)) {
    // The percent is in the first three characters and the text starts at the sixth. The length
    // check keeps substr(5) within the line.
    ASSERT_GE(line.size(), 5u) << line;
    const int percent = std::atoi(line.substr(0, 3).c_str());
    const std::string text = line.substr(5);
    texts.insert(text);
    // Percents are compared only within one stage. In 0, 40, 0, 30 the second 0 counts as a
    // restart, and 40 and 30 must each exceed the value before.
    if (text == last_text) {
      if (percent == 0)
        ++restarts;
      else
        EXPECT_GT(percent, last_percent) << text;
    }
    last_text = text;
    last_percent = percent;
  }
  EXPECT_LE(restarts, 2);
  EXPECT_EQ(texts, (std::set<std::string>{"Reading Library", "Preprocessing", folder + "/GC01"}));

  // The components printed are the .ELU's records, each with its scan and retention time.
  std::vector<std::string> components;
  for (const std::string& line : lines_of(read_file(folder + "/GC01.ELU")))
    if (line.rfind("NAME:", 0) == 0) components.push_back(line);
  ASSERT_FALSE(components.empty());
  const std::vector<std::string> out = lines_of(run.out);
  // Three heading lines, then one line per component. This check also keeps out[i + 3] in range
  // below.
  ASSERT_EQ(out.size(), components.size() + 3);
  EXPECT_EQ(out[0], "FIN: " + folder + "/GC01.FIN");
  EXPECT_EQ(out[1], "ELU: " + folder + "/GC01.ELU");
  EXPECT_EQ(out[2], "Components: " + std::to_string(components.size()));
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::istringstream fields(out[i + 3]);
    std::string scan, minutes;
    fields >> scan >> minutes;
    EXPECT_EQ(scan, tag_value(components[i], "|SC")) << out[i + 3];
    // The scan must match as text, but the time is reformatted first: an |RT of 1.9 is expected as
    // 1.9000.
    const double written = std::atof(tag_value(components[i], "|RT").c_str());
    EXPECT_EQ(minutes, platform::format_c("%.4f", written)) << out[i + 3];
  }

  // The program's own run of another copy with the same keys and library.
  const std::string program_folder = dir_.file("program");
  copy_run(program_folder);
  const std::string program_ini = kelvo2_test::write_program_ini(ini, dir_.file("program.ini"));
  ASSERT_EQ(kelvo2_test::run_program_copy(dir_.path(), program_ini, program_folder + "/GC01.D"), 0);
  for (const char* name : {"/GC01.ELU", "/GC01.FIN"}) {
    SCOPED_TRACE(name);
    // The runs are in different folders, so each text is masked with its own folder before they
    // are compared.
    const std::string mine = kelvo2_test::masked(read_file(folder + name), folder);
    const std::string theirs =
        kelvo2_test::masked(read_file(program_folder + name), program_folder);
    // Two empty texts would also compare equal, so an empty result must fail here.
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(kelvo2_test::first_difference(mine, theirs), "");
  }
}

}  // namespace
