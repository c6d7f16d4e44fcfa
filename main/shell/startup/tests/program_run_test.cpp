// Runs the built program on a generated ChemStation run in a private copy of the program folder,
// with a private INI and WIN.INI, and checks its exit status, its stderr and the result files.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"
#include "datafiles/core/records.h"
#include "datafiles/core/testing/example_run.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"
#include "platform/mailslot.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/built_program.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Two of the three co-elute.
const std::vector<ExampleCompound> kCompounds = {
    {"Synthetic A", {{91, 999}, {92, 610}, {65, 120}, {51, 45}}, 60, 2e5},
    {"Synthetic B", {{43, 999}, {58, 540}, {100, 130}, {71, 80}}, 62, 2e5},
    {"Synthetic C", {{112, 999}, {77, 450}, {114, 330}, {50, 90}}, 120, 2e5},
};

// The three compounds over a background on m/z 40-199.
std::string generated_run(int scans) {
  return example_data_file(kCompounds, {scans, 40, 199});
}

constexpr int kHangGuardMs = 120000;  // a run still going after this waits for a person: killed

struct RunResult {
  int exit_code = -1000;  // also the code of a run that was killed
  std::string errors;
};

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> bin = testing_support::built_program_folder();
    ASSERT_TRUE(bin) << "KELVO_BIN_DIR names the built program folder";
    std::filesystem::copy(*bin, program_folder, std::filesystem::copy_options::recursive);
    library = dir.write("targets.msl", example_library_text(kCompounds));
    ini = dir.write("run.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                                   "\r\nLOMASS=40\r\nMXMASS=200\r\nHIGHMZAUTO=1\r\nMINMF=60\r\n");
    std::filesystem::create_directory(dir.file("RUN1.D"));
  }

  // Runs the program; without `platform_given` no display, no Qt platform and no XDG_RUNTIME_DIR
  // are named to it, as on a server without a session.
  // `variables` are set for the run too, over those.
  RunResult run(const std::vector<std::string>& words, bool platform_given = true,
                const std::vector<std::pair<std::string, std::string>>& variables = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_WININI", QString::fromStdString(dir.file("win.ini")));
    if (platform_given) {
      environment.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(name);
    }
    for (const auto& [name, value] : variables)
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::string& word : words) arguments << QString::fromStdString(word);
    process.start(QString::fromStdString(program_folder + "/kelvo_32"), arguments);
    RunResult result;
    if (!process.waitForFinished(kHangGuardMs)) {
      process.kill();
      process.waitForFinished(-1);
      result.errors = "killed: the run waited for a person\n";
    } else if (process.exitStatus() == QProcess::NormalExit) {
      result.exit_code = process.exitCode();
    }
    result.errors += process.readAllStandardError().toStdString();
    return result;
  }

  // Runs the program unattended on a copy of a real run of the test data, named `copy`, against
  // the MassBank library over the m/z range given as INI lines; nothing without the test data.
  std::optional<RunResult> run_real_file(const char* test_file, const std::string& copy,
                                         const std::string& mass_range) {
    auto data = testing_support::test_data_path(test_file);
    auto records = library_support::massbank_records();
    std::string bytes;
    if (!data || !records || !platform::read_whole_file(*data, bytes)) return std::nullopt;
    std::string massbank =
        dir.write("massbank.msl", library_support::library_text(*records, "\r\n"));
    dir.write(copy, bytes);
    std::string real_ini = dir.write("real.ini", "[DA-ZIDO PARMS]\r\nLIB=" + massbank + "\r\n" +
                                                     mass_range + "HIGHMZAUTO=1\r\n");
    return run({"/A", "/E", "/F:" + real_ini, dir.file(copy)});
  }

  testing_support::TempDir dir;
  std::string program_folder = dir.file("bin");
  std::string library;
  std::string ini;
};

TEST_F(ProgramRunTest, AutomaticRunWritesComponentsAndResults) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  dir.write("bin/MS1_0.IDX", "a data window's mass index");
  RunResult result = run({"/A", "/E", "/F:" + ini, dir.file("RUN1.D")});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_FALSE(platform::file_exists(dir.file("bin/MS1_0.IDX")));  // removed at shut-down
  EXPECT_TRUE(platform::file_exists(dir.file("RUN1.ELU")));
  const std::string fin = dir.read("RUN1.FIN");
  for (const ExampleCompound& c : kCompounds)
    EXPECT_NE(fin.find(c.name), std::string::npos) << c.name;
  EXPECT_NE(fin.find("LAST:"), std::string::npos);
  // A run with its own INI leaves the program folder's INI alone.
  std::string original;
  platform::read_whole_file(*testing_support::built_program_folder() + "/dazido.ini", original);
  EXPECT_EQ(dir.read("bin/dazido.ini"), original);
}

TEST_F(ProgramRunTest, WithoutADisplayTheProgramRunsOffscreen) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  RunResult result = run({"/A", "/E", "/F:" + ini, dir.file("RUN1.D")}, false);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_TRUE(platform::file_exists(dir.file("RUN1.FIN")));
  // Qt's notices about what the offscreen platform cannot do are no errors of the run.
  for (const char* notice : {"This plugin does not support", "XDG_RUNTIME_DIR"})
    EXPECT_EQ(result.errors.find(notice), std::string::npos) << result.errors;
}

// The lines of `text` that begin with `head`.
std::vector<std::string> lines_beginning(const std::string& text, const std::string& head) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (line.starts_with(head)) lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

// Without a display nobody sees a progress window: an unattended run reports its progress on
// stderr, a line for each stage and for each whole tenth of its percent, and paints none.
TEST_F(ProgramRunTest, UnattendedRunsWithoutADisplayReportProgressOnStderr) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  struct Case {
    const char* name;
    bool platform_given;
    const char* auto_exit;
  } cases[] = {
      {"offscreen named, /E", true, "/E"},
      {"no platform named, /E", false, "/E"},
      {"offscreen named, /Z", true, "/Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("RUN1.FIN"));
    RunResult result = run({"/A", c.auto_exit, "/F:" + ini, dir.file("RUN1.D")}, c.platform_given);
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_TRUE(platform::file_exists(dir.file("RUN1.FIN")));
    const std::vector<std::string> lines = lines_beginning(result.errors, "progress: ");
    for (const char* stage :
         {"progress: Reading Library", "progress: Preprocessing", "progress: Done"})
      EXPECT_EQ(std::count(lines.begin(), lines.end(), stage), 1) << stage << "\n" << result.errors;
    std::string stage;
    int previous_tenth = 0;
    int percent_lines = 0;
    for (const std::string& line : lines) {
      std::size_t colon = line.rfind(": ");
      int percent = 0;
      if (colon < 10 || std::sscanf(line.c_str() + colon, ": %d %%", &percent) != 1) {
        stage = line;
        previous_tenth = 0;
        continue;
      }
      ++percent_lines;
      EXPECT_EQ(line.substr(0, colon), stage) << line;
      EXPECT_GT(percent / 10, previous_tenth) << line;
      previous_tenth = percent / 10;
    }
    EXPECT_GT(percent_lines, 0) << result.errors;
  }
}

// An unattended run whose INI cannot be used ends with its error on stderr; it never waits in a
// box, nor on a FIFO.
TEST_F(ProgramRunTest, UnattendedRunsEndWhenTheirIniCannotBeUsed) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  ASSERT_TRUE(testing_support::make_fifo(dir.file("fifo.ini")));
  struct Case {
    const char* name;
    std::string ini;
    const char* error_text;
  };
  const Case cases[] = {
      {"missing, in a missing folder", dir.file("gone/run.ini"), "the INI file cannot be used"},
      {"a FIFO", dir.file("fifo.ini"), "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result = run({"/A", "/E", "/F:" + c.ini, dir.file("RUN1.D")});
    EXPECT_EQ(result.exit_code, 255) << result.errors;
    EXPECT_NE(result.errors.find(c.error_text), std::string::npos) << result.errors;
  }
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FIN")));
}

TEST_F(ProgramRunTest, ARunWithAReadOnlyIniLeavesNoCopyBehind) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  const std::string state = dir.file("state");
  const std::string shared = dir.file("tmp");
  std::filesystem::create_directory(shared);
  RunResult result = run({"/A", "/E", "/F:" + ini, dir.file("RUN1.D")}, true,
                         {{"XDG_STATE_HOME", state}, {"TMPDIR", shared}});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_TRUE(platform::file_exists(dir.file("RUN1.FIN")));
  // The working copy and its lock were made in the private state folder and are gone again.
  EXPECT_TRUE(std::filesystem::is_directory(state + "/kelvo"));
  for (const auto& entry : std::filesystem::directory_iterator(state + "/kelvo"))
    EXPECT_EQ(entry.path().filename().string().find("KelvoIni"), std::string::npos) << entry.path();
  EXPECT_TRUE(std::filesystem::is_empty(shared));
}

TEST_F(ProgramRunTest, FailuresEndUnattendedRunsWithTheirText) {
  struct Case {
    const char* name;
    int scans;  // of the data file; -1: no data file
    int exit_code;
    const char* error_text;
  };
  const Case cases[] = {
      {"too few scans: the analysis fails", 5, 1, "the analysis failed with code"},
      {"missing data file: start-up ends", -1, 255, "no usable data file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("RUN1.D/DATA.MS"));
    if (c.scans >= 0) dir.write("RUN1.D/DATA.MS", generated_run(c.scans));
    RunResult result = run({"/F:" + ini, "/Z", dir.file("RUN1.D/DATA.MS")});
    EXPECT_EQ(result.exit_code, c.exit_code) << result.errors;
    EXPECT_NE(result.errors.find(c.error_text), std::string::npos) << result.errors;
    EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FIN")));
  }
}

// The report and print switches of an unattended start: the report is written, spectra cannot
// print without a data window and the run says so.
TEST_F(ProgramRunTest, UnattendedRunsWriteTheReportTheirSwitchAsksFor) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  const std::string report = dir.file("report.txt");
  RunResult result = run({"/A", "/E", "/F:" + ini, "/GA:" + report, dir.file("RUN1.D")});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const std::string text = dir.read("report.txt");
  EXPECT_NE(text.find(dir.file("RUN1.FIN") + "\t"), std::string::npos) << text;
  for (const ExampleCompound& compound : kCompounds)
    EXPECT_NE(text.find(compound.name), std::string::npos) << compound.name;
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "AUTOGENREPORT", "x"), "");

  RunResult spectra = run({"/A", "/E", "/F:" + ini, "/GS", dir.file("RUN1.D")});
  EXPECT_EQ(spectra.exit_code, 0) << spectra.errors;
  EXPECT_NE(spectra.errors.find("KELVO: no spectra printed: no data window"), std::string::npos)
      << spectra.errors;
}

// A running program takes commands from its mailslot; "/Z" makes it leave with the command's
// outcome.
TEST_F(ProgramRunTest, MailslotCommandsWithZEndTheProgramWithTheirOutcome) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  dir.write("SHORT.D/DATA.MS", generated_run(5));
  const std::string runtime = dir.file("runtime");
  ASSERT_TRUE(platform::make_private_folder(runtime));
  // A known instrument: the frame asks for none, and no question keeps the commands waiting.
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "INFILE", "0");
  struct Case {
    const char* name;
    std::string data;
    int exit_code;
    const char* error_text;
  };
  const Case cases[] = {
      {"an analysed command", dir.file("RUN1.D"), 0, ""},
      {"a failed analysis", dir.file("SHORT.D"), 1, "the analysis failed with code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_WININI", QString::fromStdString(dir.file("win.ini")));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    process.setProcessEnvironment(environment);
    // Without a data file the frame waits for commands.
    process.start(QString::fromStdString(program_folder + "/kelvo_32"),
                  {QString::fromStdString("/F:" + ini)});
    qputenv("XDG_RUNTIME_DIR", QByteArray(runtime.c_str()));
    const std::string command = "/Z " + c.data;
    bool sent = false;
    for (int tries = 0; tries < 500 && !sent; ++tries) {
      sent = platform::mailslot_write("\\\\.\\mailslot\\Kelvo32\\HP\\InpQ.MLS", command) ==
             platform::MailslotError::none;
      if (!sent) process.waitForFinished(20);
    }
    ASSERT_TRUE(sent);
    if (!process.waitForFinished(kHangGuardMs)) process.kill();
    process.waitForFinished(-1);
    EXPECT_EQ(process.exitCode(), c.exit_code);
    const std::string errors = process.readAllStandardError().toStdString();
    if (c.exit_code == 0) {
      EXPECT_EQ(errors.find("failed"), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find(c.error_text), std::string::npos) << errors;
    }
  }
  EXPECT_TRUE(platform::file_exists(dir.file("RUN1.FIN")));
}

// LASTMODE 1 starts in a data window: no results dialog holds the commands of the mailslot, and
// the command's data window takes the next command's file.
TEST_F(ProgramRunTest, AStartAfterADataWindowOpensOneAndTakesCommandsAtOnce) {
  dir.write("RUN1.D/DATA.MS", generated_run(200));
  dir.write("RUN2.D/DATA.MS", generated_run(200));
  const std::string runtime = dir.file("runtime");
  ASSERT_TRUE(platform::make_private_folder(runtime));
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "INFILE", "0");
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "LASTMODE", "1");
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("KELVO_WININI", QString::fromStdString(dir.file("win.ini")));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(program_folder + "/kelvo_32"),
                {QString::fromStdString("/F:" + ini), QString::fromStdString(dir.file("RUN1.D"))});
  qputenv("XDG_RUNTIME_DIR", QByteArray(runtime.c_str()));
  bool sent = false;
  for (int tries = 0; tries < 500 && !sent; ++tries) {
    sent = platform::mailslot_write("\\\\.\\mailslot\\Kelvo32\\HP\\InpQ.MLS",
                                    "/Z " + dir.file("RUN2.D")) == platform::MailslotError::none;
    if (!sent) process.waitForFinished(20);
  }
  ASSERT_TRUE(sent);
  const bool ended = process.waitForFinished(kHangGuardMs);
  if (!ended) process.kill();
  process.waitForFinished(-1);
  EXPECT_TRUE(ended) << "a results dialog waits for a person";
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_TRUE(platform::file_exists(dir.file("RUN2.FIN")));
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FIN"))) << "the start-up file is only shown";
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "LASTMODE", ""), "1");
}

// The real ChemStation run against the MassBank library: the program finishes and writes both
// texts.
TEST_F(ProgramRunTest, AnalysesTheRealAgilentRunWithTheMassBankLibrary) {
  auto result = run_real_file("agilent-msd/pyms-GC01_0812_066.D/DATA.MS", "GC01.D/DATA.MS",
                              "LOMASS=50\r\nMXMASS=610\r\n");
  if (!result) GTEST_SKIP() << "no test data";
  ASSERT_EQ(result->exit_code, 0) << result->errors;
  EXPECT_GT(library_support::record_count(dir.read("GC01.ELU")), 50);
  EXPECT_NE(dir.read("GC01.FIN").find("Identified Compounds"), std::string::npos);
  EXPECT_FALSE(platform::file_exists(dir.file("GC01.RES")));
}

// The real netCDF petrol run, read through the data-file library, against the MassBank library:
// the program finishes with the run's aromatics among its components. The library holds none of
// the petrol's aromatics or n-alkanes, so its identifications are only listed.
TEST_F(ProgramRunTest, AnalysesTheRealNetCdfPetrolRunWithTheMassBankLibrary) {
  auto result = run_real_file("andi-netcdf/cheminfo-agilent-gcms.cdf", "petrol.cdf",
                              "LOMASS=40\r\nMXMASS=430\r\n");
  if (!result) GTEST_SKIP() << "no test data";
  ASSERT_EQ(result->exit_code, 0) << result->errors;
  std::string elu = dir.read("petrol.ELU");
  const int components = library_support::record_count(elu);
  EXPECT_GT(components, 100);
  // Toluene and the xylenes (m/z 91), naphthalene (m/z 128).
  EXPECT_NE(elu.find("MODN:91("), std::string::npos);
  EXPECT_NE(elu.find("MODN:128("), std::string::npos);
  std::string fin = dir.read("petrol.FIN");
  EXPECT_NE(fin.find("Identified Compounds"), std::string::npos);
  // The identifications with their net match factors, for the log.
  int identified = 0;
  for (std::size_t at = fin.find("|NA"); at != std::string::npos; at = fin.find("|NA", at + 1)) {
    std::size_t factor = fin.find("|FN", at);
    std::string name = fin.substr(at + 3, fin.find('\r', at) - at - 3);
    if (factor != std::string::npos)
      std::printf("  %s: FN %d\n", name.c_str(), std::atoi(fin.c_str() + factor + 3));
    ++identified;
  }
  std::printf("components=%d identified=%d\n", components, identified);
}

// The names of the records of a library text, in order.
std::vector<std::string> record_names(const std::string& library) {
  std::vector<std::string> names;
  for (std::size_t at = library.find("NAME:"); at != std::string::npos;
       at = library.find("NAME:", at + 1))
    names.push_back(library.substr(at + 5, library.find('\r', at) - at - 5));
  return names;
}

// The example run and library that the build puts into the program folder: the program, run on
// a copy as scripts/run-example runs it, identifies every synthetic compound, the co-eluting pairs
// included.
TEST_F(ProgramRunTest, IdentifiesEveryCompoundOfTheSyntheticExampleRun) {
  std::string library;
  ASSERT_TRUE(platform::read_whole_file(program_folder + "/dazido.msl", library));
  const std::vector<std::string> names = record_names(library);
  ASSERT_EQ(names.size(), 6u) << library;
  for (const std::string& name : names)
    EXPECT_EQ(name.rfind("Synthetic example compound ", 0), 0u) << name;

  std::filesystem::copy(program_folder + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  std::string example_ini = dir.write("example.ini", "[DA-ZIDO PARMS]\r\nLIB=" + program_folder +
                                                         "/dazido.msl\r\nHIGHMZAUTO=1\r\n");
  RunResult result = run({"/A", "/E", "/F:" + example_ini, dir.file("EXAMPLE.D")});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const std::string fin = dir.read("EXAMPLE.FIN");
  for (const std::string& name : names)
    EXPECT_NE(fin.find("|NA" + name + "\r\n"), std::string::npos) << name << "\n" << fin;
  EXPECT_NE(fin.find("6 Identified Compounds"), std::string::npos) << fin;
}

// Only a start that shows windows loads Qt and the module of the program's windows; an unattended
// start runs without Qt, whether the platform is named or chosen for want of a display. The
// dynamic loader names every library it looks for. On the minimal platform the same command line
// opens the frame, whose results dialog runs the analysis and leaves.
TEST_F(ProgramRunTest, OnlyAStartWithWindowsLoadsTheWidgetStack) {
  std::filesystem::copy(program_folder + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  const std::string example_ini =
      dir.write("example.ini",
                "[DA-ZIDO PARMS]\r\nLIB=" + program_folder + "/dazido.msl\r\nHIGHMZAUTO=1\r\n");
  struct Case {
    const char* name;
    bool platform_given;
    const char* platform;  // named over the given one; null for none
    bool windows;
  };
  const Case cases[] = {
      {"unattended, offscreen named", true, nullptr, false},
      {"unattended, no display", false, nullptr, false},
      {"with windows, minimal platform", true, "minimal", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("EXAMPLE.FIN"));
    std::vector<std::pair<std::string, std::string>> variables = {{"LD_DEBUG", "libs"}};
    if (c.platform != nullptr) variables.emplace_back("QT_QPA_PLATFORM", c.platform);
    RunResult result =
        run({"/A", "/E", "/F:" + example_ini, dir.file("EXAMPLE.D")}, c.platform_given, variables);
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(dir.read("EXAMPLE.FIN").find("6 Identified Compounds"), std::string::npos);
    EXPECT_NE(result.errors.find("libkelvo_platform.so"), std::string::npos) << "no loader report";
    for (const char* library :
         {"libQt6Core.so", "libQt6Widgets.so", "libQt6Gui.so", "libkelvo_windows.so"})
      EXPECT_EQ(result.errors.find(library) != std::string::npos, c.windows) << library;
  }
}

// The example run written as an ANDI netCDF file through the data-file library.
void write_netcdf_example(const std::string& path) {
  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  ASSERT_EQ(WriteFileOpen(path.c_str(), kFormatNetCdfMs), 0);
  HeaderInfo header{};
  header.scanCount = static_cast<std::int32_t>(scans.size());
  ASSERT_EQ(FillHeaderInfo(&header), 0);
  for (const SyntheticScan& scan : scans) {
    std::vector<double> masses;
    std::vector<double> abundances;
    for (auto point = scan.points.rbegin(); point != scan.points.rend(); ++point) {
      masses.push_back(point->first);
      abundances.push_back(point->second);
    }
    ScanRecord record{};
    record.absoluteTime = scan.time_ms;
    record.totalIntensity = scan.total;
    record.pointCount = static_cast<std::uint16_t>(masses.size());
    record.lowMass = masses.front();
    record.highMass = masses.back();
    record.masses = masses.data();
    record.abundances = abundances.data();
    ASSERT_EQ(WriteRecord(&record), 0);
  }
  ASSERT_EQ(WriteFileClose(), 0);
}

// The netCDF library, and the thirty libraries it brings, are loaded by a run that reads a
// netCDF file and by no other start: neither by a start without data nor by the run of a
// ChemStation file. The example written as netCDF is read through it and gives the six compounds.
TEST_F(ProgramRunTest, OnlyARunOfANetCdfFileLoadsTheNetCdfLibrary) {
  std::filesystem::copy(program_folder + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  std::filesystem::create_directory(dir.file("cdf"));
  write_netcdf_example(dir.file("cdf/EXAMPLE.cdf"));
  struct Case {
    const char* name;
    const char* data;  // null: no data file
    int exit_code;
    bool netcdf;  // the netCDF library is loaded
  };
  const Case cases[] = {
      {"start without data", nullptr, 255, false},
      {"ChemStation run", "EXAMPLE.D", 0, false},
      {"netCDF run", "cdf/EXAMPLE.cdf", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run_ini = dir.write("netcdf.ini", "[DA-ZIDO PARMS]\r\nLIB=" + program_folder +
                                                            "/dazido.msl\r\nHIGHMZAUTO=1\r\n");
    std::vector<std::string> words = {"/A", "/E", "/F:" + run_ini};
    if (c.data != nullptr) words.push_back(dir.file(c.data));
    RunResult result = run(words, true, {{"LD_DEBUG", "libs"}});
    ASSERT_EQ(result.exit_code, c.exit_code) << result.errors;
    EXPECT_NE(result.errors.find("libkelvo_platform.so"), std::string::npos) << "no loader report";
    EXPECT_EQ(result.errors.find("libnetcdf.so") != std::string::npos, c.netcdf);
    if (c.data == nullptr) continue;
    const std::string fin =
        dir.read(std::filesystem::path(c.data).replace_extension(".FIN").string());
    EXPECT_NE(fin.find("6 Identified Compounds"), std::string::npos) << fin;
  }
}

// A netCDF library that cannot be loaded, here one found first on the library path that lacks
// the library's functions, is named with the loader's reason, and the netCDF run fails as a file
// the reader cannot open; a ChemStation run does not need the library.
TEST_F(ProgramRunTest, ANetCdfLibraryThatCannotBeLoadedFailsOnlyNetCdfRunsAndIsNamed) {
  std::filesystem::create_directory(dir.file("fake"));
  std::filesystem::copy_file(platform::program_folder() + "/libsample_module.so",
                             dir.file("fake/" KELVO_NETCDF_LIBRARY));
  std::filesystem::copy(program_folder + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  std::filesystem::create_directory(dir.file("cdf"));
  write_netcdf_example(dir.file("cdf/EXAMPLE.cdf"));
  struct Case {
    const char* data;
    int exit_code;
    bool reported;  // the library and the reason are named
  };
  const Case cases[] = {{"cdf/EXAMPLE.cdf", 1, true}, {"EXAMPLE.D", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const std::string run_ini = dir.write("netcdf.ini", "[DA-ZIDO PARMS]\r\nLIB=" + program_folder +
                                                            "/dazido.msl\r\nHIGHMZAUTO=1\r\n");
    RunResult result = run({"/A", "/E", "/F:" + run_ini, dir.file(c.data)}, true,
                           {{"LD_LIBRARY_PATH", dir.file("fake")}});
    ASSERT_EQ(result.exit_code, c.exit_code) << result.errors;
    const bool named =
        result.errors.find("The netCDF library cannot be loaded: ") != std::string::npos &&
        result.errors.find("nc_open") != std::string::npos;
    EXPECT_EQ(named, c.reported) << result.errors;
    if (c.reported)
      EXPECT_NE(result.errors.find("Cannot read header record in GC/MS data file"),
                std::string::npos)
          << result.errors;
  }
}

// The retention time of the component a final-results text identifies as `name`; -1 without one.
double identified_time(const std::string& fin, const std::string& name) {
  const std::size_t hit = fin.find("|NA" + name + "\r\n");
  if (hit == std::string::npos) return -1;
  const std::size_t component = fin.rfind("\r\n|SC", hit);
  const std::size_t rt =
      component == std::string::npos ? std::string::npos : fin.find("|RT", component);
  return rt < hit ? std::atof(fin.c_str() + rt + 3) : -1;
}

// The same example written as .MSF records: the program identifies the six compounds that its
// DATA.MS gives, each within one scan interval (0.5 s) of the DATA.MS retention time.
TEST_F(ProgramRunTest, IdentifiesTheExampleCompoundsAtTheirTimesWhenWrittenAsMsf) {
  std::filesystem::copy(program_folder + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  std::filesystem::create_directory(dir.file("msf"));
  dir.write("msf/EXAMPLE.MSF", msf_data_file(example_scans(example_compounds())));
  const std::string keys =
      "[DA-ZIDO PARMS]\r\nLIB=" + program_folder + "/dazido.msl\r\nHIGHMZAUTO=1\r\n";
  for (const char* data : {"EXAMPLE.D", "msf/EXAMPLE.MSF"}) {
    const std::string run_ini = dir.write(std::string(data) + ".ini", keys);
    RunResult result = run({"/A", "/E", "/F:" + run_ini, dir.file(data)});
    ASSERT_EQ(result.exit_code, 0) << data << "\n" << result.errors;
  }
  const std::string ms_fin = dir.read("EXAMPLE.FIN");
  const std::string msf_fin = dir.read("msf/EXAMPLE.FIN");
  EXPECT_NE(msf_fin.find("6 Identified Compounds"), std::string::npos) << msf_fin;
  for (const ExampleCompound& c : example_compounds()) {
    const double ms_time = identified_time(ms_fin, c.name);
    const double msf_time = identified_time(msf_fin, c.name);
    ASSERT_GT(ms_time, 0) << c.name << "\n" << ms_fin;
    ASSERT_GT(msf_time, 0) << c.name << "\n" << msf_fin;
    EXPECT_NEAR(msf_time, ms_time, 0.5 / 60) << c.name;
    std::printf("  %s: DATA.MS %.4f min, .MSF %.4f min\n", c.name, ms_time, msf_time);
  }
}

}  // namespace
