// Runs the built program on the synthetic example run, as a simple and as an RI-calibration
// analysis, and compares every result file byte for byte with the files kept in tests/expected.
// With KELVO_UPDATE_EXPECTED=1 it writes the kept files from this run instead of comparing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "platform/files.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kResultsHangGuardMs =
    120000;  // a run still going after this waits for a person: killed

// The run folder differs from run to run; the program folder is copied into it.
constexpr std::string_view kRunFolderMarker = "<RUN_FOLDER>";

// Every result file a run can write beside EXAMPLE.D.
const char* const kResultFiles[] = {"EXAMPLE.ELU", "EXAMPLE.RES", "EXAMPLE.FIN", "EXAMPLE.CAL"};

bool updating_expected() {
  const char* update = std::getenv("KELVO_UPDATE_EXPECTED");
  return update != nullptr && std::string_view(update) == "1";
}

// `bytes` with every occurrence of `folder` replaced by the marker.
std::string normalised(std::string bytes, const std::string& folder) {
  for (std::size_t at = bytes.find(folder); at != std::string::npos;
       at = bytes.find(folder, at + kRunFolderMarker.size()))
    bytes.replace(at, folder.size(), kRunFolderMarker);
  return bytes;
}

// The lines of a text without their line ends.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Empty when both are the same bytes; else the first line that differs, or what else differs.
std::string first_difference(const std::string& expected, const std::string& got) {
  if (expected == got) return "";
  const std::vector<std::string> want = lines_of(expected), have = lines_of(got);
  for (std::size_t n = 0; n < std::max(want.size(), have.size()); ++n) {
    const std::string a = n < want.size() ? want[n] : "<no line>";
    const std::string b = n < have.size() ? have[n] : "<no line>";
    if (a != b)
      return "line " + std::to_string(n + 1) + "\n  expected: " + a + "\n  got:      " + b;
  }
  return "the same lines with other line ends (" + std::to_string(expected.size()) +
         " bytes expected, " + std::to_string(got.size()) + " got)";
}

// The calibration library of the example: each compound a calibration compound, with retention
// indices rising in the order of elution.
std::string calibration_library_text() {
  std::string text = example_library_text(example_compounds());
  int ri = 1000;
  for (std::size_t at = text.find("\r\nNAME:"); at != std::string::npos;
       at = text.find("\r\nNAME:", at + 1)) {
    ri += 100;
    std::size_t line_end = text.find("\r\n", at + 2);
    text.insert(line_end + 2, "RI:" + std::to_string(ri) + "\r\nCALIB:1\r\n");
  }
  return text;
}

struct Case {
  const char* name;  // also the folder of its kept files
  std::vector<std::string> switches;
  bool calibration;
};

class ResultsUnchangedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> built = testing_support::built_program_folder();
    ASSERT_TRUE(built) << "KELVO_BIN_DIR names the built program folder";
    bin = *built;
  }

  // Analyses a fresh copy of the example in its own folder below the temporary one; the program
  // folder is copied there too, so that what the run writes into it stays private. The folder.
  std::string analyse(const Case& c) {
    const std::string folder = dir.file(c.name);
    std::filesystem::create_directory(folder);
    std::filesystem::copy(bin, folder + "/bin", std::filesystem::copy_options::recursive);
    std::filesystem::copy(bin + "/example/EXAMPLE.D", folder + "/EXAMPLE.D");
    std::string keys = "LIB=" + folder + "/bin/dazido.msl\r\nHIGHMZAUTO=1\r\n";
    if (c.calibration) {
      const std::string library = folder + "/calibration.msl";
      EXPECT_TRUE(platform::replace_file_contents(library, calibration_library_text()));
      keys += "EXTERNRI=" + library + "\r\nCALIBLIB=" + folder + "/EXAMPLE.CAL\r\n";
    }
    const std::string ini = folder + "/example.ini";
    EXPECT_TRUE(platform::replace_file_contents(ini, "[DA-ZIDO PARMS]\r\n" + keys));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_WININI", QString::fromStdString(folder + "/win.ini"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    QStringList arguments = {"/A", "/E"};
    for (const std::string& word : c.switches) arguments << QString::fromStdString(word);
    arguments << QString::fromStdString("/F:" + ini)
              << QString::fromStdString(folder + "/EXAMPLE.D");
    process.start(QString::fromStdString(folder + "/bin/kelvo_32"), arguments);
    if (!process.waitForFinished(kResultsHangGuardMs)) {
      process.kill();
      process.waitForFinished(-1);
      ADD_FAILURE() << "killed: the run waited for a person";
    } else {
      EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    return folder;
  }

  testing_support::TempDir dir;
  std::string bin;
};

TEST_F(ResultsUnchangedTest, ExampleRunWritesTheKeptResultFiles) {
  const Case cases[] = {
      {"simple", {}, false},
      {"ri-calibration", {"/C"}, true},
  };
  const bool update = updating_expected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = analyse(c);
    const std::string kept = std::string(KELVO_EXPECTED_DIR) + "/" + c.name;
    if (update) {
      ASSERT_TRUE(platform::make_folders(kept)) << kept;
    }
    int compared = 0;
    for (const char* name : kResultFiles) {
      const std::string kept_file = kept + "/" + name;
      std::string written, expected;
      const bool was_written = platform::read_whole_file(folder + "/" + name, written);
      if (update) {
        if (was_written) {
          EXPECT_TRUE(platform::replace_file_contents(kept_file, normalised(written, folder)))
              << kept_file;
        } else if (platform::file_exists(kept_file)) {
          std::filesystem::remove(kept_file);
        }
        continue;
      }
      const bool was_kept = platform::read_whole_file(kept_file, expected);
      ASSERT_EQ(was_written, was_kept)
          << name << (was_kept ? " is kept but was not written" : " was written but is not kept");
      if (!was_written) continue;
      ++compared;
      EXPECT_EQ(first_difference(expected, normalised(written, folder)), "")
          << name << " differs from " << kept_file;
    }
    if (!update) {
      EXPECT_GT(compared, 0) << "no result file was written";
    }
  }
}

// The comparison's own rules: markers in place of the run folder, and the line named on a
// difference.
TEST(ResultComparisonTest, NamesTheFirstDifferingLine) {
  EXPECT_EQ(normalised("FL/tmp/r1/bin/x.msl|FI/tmp/r1/A.D", "/tmp/r1"),
            "FL<RUN_FOLDER>/bin/x.msl|FI<RUN_FOLDER>/A.D");
  struct Difference {
    const char* expected;
    const char* got;
    const char* text;
  } cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n", ""},
      {"a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "line 2\n  expected: b\n  got:      B"},
      {"a\r\nb\r\n", "a\r\n", "line 2\n  expected: b\n  got:      <no line>"},
      {"a\r\n", "a\r\nextra\r\n", "line 2\n  expected: <no line>\n  got:      extra"},
      {"a\r\nb\r\n", "a\nb\n", "the same lines with other line ends (6 bytes expected, 4 got)"},
  };
  for (const Difference& c : cases)
    EXPECT_EQ(first_difference(c.expected, c.got), c.text) << c.expected << " | " << c.got;
}

}  // namespace
