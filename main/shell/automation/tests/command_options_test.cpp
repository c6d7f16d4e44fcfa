// Tests of the switches of mailslot commands and job lines on the program-wide context: what each
// switch sets, what is cut out, the report and print actions armed, and the data paths taken.
#include "main/shell/automation/command_options.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/shell_services.h"
#include "main/shell/automation/automatic_report.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

using Keys = std::vector<std::pair<const char*, const char*>>;

// Checks how command text and job lines change the shared context and the INI file, how a data
// path is turned into a data file, and when armed report actions stay armed. The fixture points
// the context at an INI file in the test folder. Tests fill it with write_ini, call the function
// under test and then compare the context, the remaining text and the keys read back from the
// file.
class CommandOptionsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ini = dir.file("dazido.ini");
    set_context_path(context().ini_file, ini.c_str());
  }
  // The auto-exit flag is kept outside the fixture, so it is cleared here or a "/Z" case could
  // leave it set for the next test.
  void TearDown() override {
    set_auto_exit(false);
    ShellFixture::TearDown();
  }
  // The file is written directly, not through the profile functions, so their cache has to be
  // dropped or a later read could still see the keys of the preceding case.
  void write_ini(const std::string& keys) {
    dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\n" + keys);
    platform::profile_clear_cache();
  }
  std::string ini;
};

// Each case starts with the scan range on and auto-exit off, applies one command, and compares the
// text left over, the context and the listed INI keys.
TEST_F(CommandOptionsTest, CommandSwitchesSetTheContextAndLeaveTheDataPath) {
  const std::string options = dir.write("opt.ini", "[DA-ZIDO PARMS]\r\nMINMF=650\r\n");
  struct Case {
    const char* name;
    std::string ini_keys;
    std::string command;
    std::string rest;
    int automatic;
    int type;  // -1: left as the INI had it
    bool range_on;
    int first, last;
    bool auto_exit;
    Keys keys;  // keys of the INI afterwards
  };
  // The order of the cases matters a little: automatic_analysis is not reset between them. The
  // "/m" case leaves it 0 and the next one expects 1, so the command itself has to set the flag.
  const Case cases[] = {
      {"equal scans leave the range off",
       "",
       "run.D /R=5:5",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {}},
      {"a first scan above the last leaves it off",
       "",
       "/R=10:5 run.D",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {}},
      {"no numbers leave it off", "", "run.D /R", "run.D", 1, -1, false, 0, 0, false, {}},
      {"a range in order is on", "", "run.D /R=0:100", "run.D", 1, -1, true, 0, 100, false, {}},
      {"three report switches arm all three",
       "",
       "/GA:report.txt run.D /GP /GS",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {{kAutoReportKey, "A"},
        {kAutoReportFileKey, "report.txt"},
        {kAutoPrintReportKey, "P"},
        {kAutoPrintSpectraKey, "S"}}},
      {"an absolute report path stays whole",
       "",
       "/GA:/tmp/r.txt run.D",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {{kAutoReportKey, "A"}, {kAutoReportFileKey, "/tmp/r.txt"}}},
      {"/Z calibrates never and leaves by itself",
       "ANALMODE=4\r\nSAFEANALMODE=6\r\n",
       "/Z run.D",
       "run.D",
       1,
       6,
       false,
       0,
       0,
       true,
       {{"ANALMODE", "6"}, {"AUTOEXIT", "1"}}},
      {"/E is only removed",
       "AUTOEXIT=0\r\n",
       "/E /A /D /B run.D",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {{"AUTOEXIT", "0"}}},
      {"/M is manual", "", "/m run.D", "run.D", 0, -1, false, 0, 0, false, {}},
      {"/N after /S in the order gives type 3",
       "",
       "/N /S run.D",
       "run.D",
       1,
       3,
       false,
       0,
       0,
       false,
       {}},
      {"/o works as /O",
       "AUTO_ANALYSIS=1\r\n",
       "/o:" + options + " run.D",
       "run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {{"MINMF", "650"}, {"OPTIONSUPDATEPARAMETER", "1"}}},
      {"/O reloads the automatic flag",
       "AUTO_ANALYSIS=0\r\n",
       "run.D /O:" + options,
       "run.D",
       0,
       -1,
       false,
       0,
       0,
       false,
       {{"MINMF", "650"}}},
      {"start-up switches are no command switches",
       "",
       "/P /F:x.ini run.D",
       "/P /F:x.ini run.D",
       1,
       -1,
       false,
       0,
       0,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_ini(c.ini_keys);
    context().analysis_type = 2;
    // Set to 1 beforehand, so that a case expecting the range off proves that the command cleared
    // it. For "/R=5:5" the flag goes from 1 to 0 and both ends are 0.
    context().settings.scan_range_on = 1;
    set_auto_exit(false);
    std::string text = c.command;
    // Only the "/Z" case has ANALMODE=4 in its INI. The context must agree with it, and the switch
    // then replaces 4 by the SAFEANALMODE value 6 in both places.
    if (c.ini_keys.find("ANALMODE=4") != std::string::npos) context().analysis_type = 4;
    EXPECT_EQ(apply_command_options(text, context()), c.rest);
    // The switches are cut out of the caller's string as well as out of the returned one.
    EXPECT_EQ(text, c.rest);
    EXPECT_EQ(context().automatic_analysis, c.automatic);
    // With -1 the type is not compared at all.
    if (c.type >= 0) {
      EXPECT_EQ(context().analysis_type, c.type);
    }
    EXPECT_EQ(context().settings.scan_range_on, c.range_on ? 1 : 0);
    EXPECT_EQ(context().settings.range_start, c.first);
    EXPECT_EQ(context().settings.range_end, c.last);
    EXPECT_EQ(is_auto_exit(), c.auto_exit ? 1 : 0);
    // Keys that a case does not list are not checked.
    for (const auto& [key, value] : c.keys) EXPECT_EQ(read_key(ini, key), value) << key;
  }
}

TEST_F(CommandOptionsTest, JobLinesTakeTheirSettingsFileAndAnalysisType) {
  const std::string options = dir.write("job opt.ini", "[DA-ZIDO PARMS]\r\nANALMODE=1\r\n");
  write_ini("AUTO_ANALYSIS=0\r\n");
  // The path behind "/O:" holds a blank, so it needs the quotes; the line end must vanish from the
  // result too.
  std::string line = "/data/run 1.D /X /O:\"" + options + "\"\r\n";
  EXPECT_EQ(apply_options_file(line, context()), "/data/run 1.D");
  EXPECT_EQ(std::string(context().ini_file), options);
  // The INI in force before the call had AUTO_ANALYSIS=0, yet a job line ends up automatic.
  EXPECT_EQ(context().automatic_analysis, 1);
  EXPECT_EQ(context().analysis_type, 1);

  // "/O" without a file keeps the settings file in force; switches of commands stay in the line.
  std::string bare = "run.D /O /T /R=1:5";
  EXPECT_EQ(apply_options_file(bare, context()), "run.D  /R=1:5");  // cut out, blanks kept
  // Still the file taken from the first line, so this half depends on the call above.
  EXPECT_EQ(std::string(context().ini_file), options);
  // The 6 comes from "/T"; the preceding line had left the type at 1.
  EXPECT_EQ(context().analysis_type, 6);
}

// Accepted texts may carry blanks, a trailing slash, a line end, quotes or a "|" part, and all of
// them must give the same data.ms path. The file notes.txt exists and is still refused, so
// existence alone is not enough.
TEST_F(CommandOptionsTest, DataPathsResolveToDataFiles) {
  const std::string run = dir.write("My Run.D/data.ms", example_data_file(example_compounds()));
  const std::string folder = dir.file("My Run.D");
  dir.write("notes.txt", "hello");
  struct Case {
    std::string text;
    bool accepted;
    std::string path;  // the data file, when accepted
  };
  const Case cases[] = {
      {folder, true, run},  // a folder holding data.ms in lower case stands for it
      {"  " + folder + "/ \r\n", true, run},
      {"\"" + folder + "\"", true, run},
      {folder + "|sample", true, run},
      {run, true, run},
      {"", false, ""},
      {"   \r\n", false, ""},
      {dir.file("missing.cdf"), false, ""},
      {dir.file("notes.txt"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = c.text;
    // ASSERT ends the whole test at the first wrong answer, so later cases are not tried.
    ASSERT_EQ(resolve_data_path(path), c.accepted);
    // What a refused path leaves in the string is not part of the check.
    if (c.accepted) {
      EXPECT_EQ(path, c.path);
    }
  }
}

TEST_F(CommandOptionsTest, ReportBesideAShortResultsPathWritesNothingAndStaysArmed) {
  write_ini("AUTOGENREPORT=D\r\nAUTOPRINTDEFAULT=P\r\n");
  // A path of only three characters; the call must return 0 and leave both armed keys in the INI.
  set_context_path(context().results_path, "a.F");
  EXPECT_EQ(auto_generate_report(0, nullptr, &context()), 0);
  EXPECT_EQ(read_key(ini, kAutoReportKey), "D");
  EXPECT_EQ(read_key(ini, kAutoPrintReportKey), "P");
  // A failed run consumes nothing either.
  set_context_path(context().results_path, dir.file("RUN.FIN").c_str());
  // The first argument is the result of the run. The results path is of normal length again, so -3
  // is what holds the report back here.
  EXPECT_EQ(auto_generate_report(-3, nullptr, &context()), 0);
  EXPECT_EQ(read_key(ini, kAutoReportKey), "D");
}

}  // namespace
