// Tests of start-up: the INI file beside the program or from "/F:", the program's folders, the
// switches' effect on the settings, the unattended mode held from the command line, the data file
// made current, the refusal of paths that are no regular files, and the INI writability check.
#include "main/shell/startup/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/results/performance_log.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/files/site_record.h"
#include "main/shell/tests/shell_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/fifo.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/unprivileged_user.h"

namespace {

// Fixture for tests that call init_program_settings with a program folder and the command-line
// words, then check what the start left behind: the engine context, the shell state, the INI text
// on disk and the recorded user-interface events. The start answers 1 when a data file was made
// current, -1 when there is none to use, and kStartRefused when the INI or a folder switch is
// rejected.
class StartupTest : public ShellFixture {
 protected:
  // A data set "RUN1.D/DATA.MS" with a few scans.
  std::string write_data_set() {
    // create_directory makes one level only, so the temporary folder must exist already.
    std::filesystem::create_directory(dir.file("RUN1.D"));
    MsTestFile file;
    // Five scans whose first values run 60000, 60600, 61200, 61800 and 62400, each with the single
    // pair 1000 and 100.
    for (int s = 0; s < 5; ++s) file.scans.push_back({60000u + 600u * s, {{1000, 100}}});
    return dir.write("RUN1.D/DATA.MS", file.bytes());
  }
  // The INI a start picks when dir.path() is the program folder and no "/F:" is given.
  std::string program_ini() { return dir.file(kIniFileName); }
};

TEST_F(StartupTest, UsesTheIniBesideTheProgramUnlessOneIsNamed) {
  dir.write(kIniFileName, "[DA-ZIDO PARMS]\r\nANALMODE=6\r\n");
  const std::string own = dir.file("own.ini");
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string ini;
    int analysis_type;
  };
  // The program folder's INI holds ANALMODE=6 in both cases. The second case must still end with
  // type 0, which shows that a named INI takes the place of the program's own rather than being
  // laid over it.
  const Case cases[] = {
      {"program folder", {}, program_ini(), 6},
      {"/F: names a file that does not exist yet", {"/F:" + own}, own, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    EXPECT_EQ(init_program_settings(dir.path(), c.words), -1);  // no data path
    EXPECT_EQ(std::string(context().ini_file), c.ini);
    EXPECT_EQ(context().analysis_type, c.analysis_type);
    // The first writes create a missing INI, which the check then accepts.
    EXPECT_EQ(read_key(c.ini, "AUTOEXIT"), "0");
    // Runs after the start because the check answers -1 for an INI that does not exist, and in the
    // second case the file exists only once the start has written to it.
    EXPECT_EQ(check_ini_writable(nullptr), 1);
  }
}

TEST_F(StartupTest, BuildsTheProgramPathsFromTheFolderSwitches) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  // One folder is given with a closing slash and one without. Both must be joined with exactly one
  // slash, so "/PATH:/opt/db/" gives "/opt/db/cwnames" and "/DEST:/srv/out" gives
  // "/srv/out/dazido.dat".
  init_program_settings(dir.path(), {"/F:" + ini, "/PATH:/opt/db/", "/DEST:/srv/out"});
  const ProgramPaths& paths = shell_state().paths;
  EXPECT_EQ(paths.database_file, "/opt/db/cwnames");
  EXPECT_EQ(paths.spectra_file, "/opt/db/cwms");
  EXPECT_EQ(paths.schedule_file, "/opt/db/schedule.dat");
  EXPECT_EQ(paths.output_folder, "/srv/out");
  EXPECT_EQ(paths.site_record, "/srv/out/dazido.dat");
  EXPECT_EQ(std::string(context().lib_path), "/srv/out/dazido.msl");
  EXPECT_EQ(paths.cid_file, "/srv/out/dazido.CID");
  EXPECT_EQ(std::string(context().results_path), "/srv/out/test.fin");
  // Neither switch moves the program folder itself, and the help page is still looked up below it.
  EXPECT_EQ(std::string(context().program_folder), dir.path());
  EXPECT_EQ(read_key(ini, "PATHTOHELP"), dir.file("help/index.html"));
  EXPECT_EQ(read_key(ini, "BUILTINDEXFOR"), "<missing>");    // no index recorded, none added
  EXPECT_EQ(read_key(win_ini, "Kelvo32Path"), "<missing>");  // another section
  // The path in WIN.INI ends with a slash, while the program folder in the context is kept without
  // one.
  EXPECT_EQ(platform::profile_read_string(win_ini, "VORNMS", "Kelvo32Path", ""), dir.path() + "/");
}

// Without MS.IDX in the work folder a recorded index name is cleared; an INI that records none
// gets no key for it.
TEST_F(StartupTest, IndexNameIsClearedOnlyWhenOneIsRecorded) {
  struct Case {
    const char* name;
    const char* ini_text;
    const char* expected;
  };
  // An empty string here means the key is present without a value, and "<missing>" means there is
  // no such key. The first two cases keep the key with nothing in it, the last must not gain one.
  const Case cases[] = {
      {"a recorded index", "[DA-ZIDO PARMS]\r\nBUILTINDEXFOR=RUN1.D\r\n", ""},
      {"an empty key", "[DA-ZIDO PARMS]\r\nBUILTINDEXFOR=\r\n", ""},
      {"no key", "[DA-ZIDO PARMS]\r\n", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    const std::string ini = dir.write("index.ini", c.ini_text);
    init_program_settings(dir.path(), {"/F:" + ini});
    EXPECT_EQ(read_key(ini, "BUILTINDEXFOR"), c.expected);
  }
}

// A folder switch whose files' paths would not fit a path field is refused whole, before the INI
// is touched, rather than cut into another folder; the longest folder that fits is taken.
TEST_F(StartupTest, FolderSwitchTooLongForItsFilesIsRefused) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  const std::string database = "/" + std::string(246, 'p');  // 247: 260 with "/schedule.dat"
  const std::string output = "/" + std::string(248, 'd');    // 249: 260 with "/dazido.msl"
  // A closing slash is not counted. The output folder of 249 characters is accepted with a slash
  // behind it although 250 were typed, while 249 plus a "d" is refused. The third case has 287
  // characters before its slash, more than a whole path field holds, and must be refused with the
  // same message instead of being cut.
  struct Case {
    std::string word;
    const char* error;  // part of the error shown; null: accepted
  } cases[] = {
      {"/PATH:" + database, nullptr},
      {"/PATH:" + database + "p", "The folder of /PATH: is longer than 247 characters"},
      {"/PATH:" + database + std::string(40, 'p') + "/", "longer than 247 characters"},
      {"/DEST:" + output + "/", nullptr},
      {"/DEST:" + output + "d", "The folder of /DEST: is longer than 249 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    reset_engine_state();
    ui->events.clear();
    // An accepted case writes AUTOEXIT into the INI, so the file is put back each time. Otherwise
    // the check that a refused start left the key missing would see the write of an earlier case.
    dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
    const int result = init_program_settings(dir.path(), {"/F:" + ini, c.word});
    if (c.error == nullptr) {
      EXPECT_EQ(result, -1);  // no data path
      EXPECT_TRUE(ui->message_texts().empty());
      continue;
    }
    // A refused switch has its own result, distinct from the -1 of a start that merely has no data
    // path.
    EXPECT_EQ(result, kStartRefused);
    ASSERT_EQ(ui->message_texts().size(), 1u);
    EXPECT_NE(ui->message_texts()[0].find(c.error), std::string::npos) << ui->message_texts()[0];
    EXPECT_EQ(ui->events[0].caption, "KELVO Analysis");
    EXPECT_EQ(read_key(ini, "AUTOEXIT"), "<missing>");
  }
  // Both longest folders in one start: each limit holds by itself, and the resulting schedule and
  // library paths are each exactly 260 characters and must come back uncut.
  init_program_settings(dir.path(), {"/F:" + ini, "/PATH:" + database, "/DEST:" + output});
  EXPECT_EQ(shell_state().paths.schedule_file, database + "/schedule.dat");
  EXPECT_EQ(std::string(context().lib_path), output + "/dazido.msl");
}

TEST_F(StartupTest, SiteRecordOfAnyLevelLetsTheResultsDialogOpen) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  // A record of the full size with zero bytes everywhere except the level, so no other field
  // carries a value.
  std::string record(kSiteRecordSize, '\0');
  record[850] = 5;  // the security level field
  for (bool with_file : {true, false}) {
    SCOPED_TRACE(with_file ? "level 5 in the file" : "no site record");
    // Removes the record of the previous round, since the second round needs the file to be
    // absent.
    std::remove(dir.file("dazido.dat").c_str());
    if (with_file) dir.write("dazido.dat", record);
    // Set to 5 beforehand so that the 1 expected below must come from the start itself and cannot
    // be a value left over.
    shell_state().security_level = 5;
    init_program_settings(dir.path(), {"/F:" + ini});
    EXPECT_EQ(shell_state().security_level, 1);
    // Level 1 is below the required 2, so the gate answers 0 and shows nothing. With level 5 taken
    // from the record it would have refused.
    EXPECT_EQ(require_security_level(nullptr, 2, 0, 0), 0);
  }
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
}

// The gate answers 0 when the current level is strictly below the required one, and -1 otherwise.
// Level 1 for 2 passes, while 3 for 3 is already refused.
TEST_F(StartupTest, GateLetsActionsBelowTheLevelThroughAndRefusesTheOthersWithANotice) {
  struct Case {
    int current_level;
    int required_level;
    int notice_only;
    int answer;
  };
  const Case cases[] = {
      {1, 2, 0, 0},
      {1, 3, 1, 0},
      {1, 4, 0, 0},
      // Not below: the notice, and no password is asked for, with or without the notice flag.
      {3, 3, 1, -1},
      {3, 3, 0, -1},
      {5, 4, 0, -1},
      {4, 2, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current_level) + " for " + std::to_string(c.required_level));
    ui->events.clear();
    shell_state().security_level = c.current_level;
    EXPECT_EQ(require_security_level(nullptr, c.required_level, c.notice_only, 1100), c.answer);
    // Counts events of every kind, then messages alone. One event that is also a message leaves no
    // room for a password prompt beside the notice.
    EXPECT_EQ(ui->events.size(), c.answer == 0 ? 0u : 1u);
    EXPECT_EQ(ui->count(platform::UiEvent::Message), c.answer == 0 ? 0 : 1);
  }
}

TEST_F(StartupTest, LibraryKeyReplacesTheProgramLibraryAndNamesItsCidFile) {
  // The library path is only text here, as the test creates no such file. The CID name comes from
  // swapping the ending, and the upper-case ".MSL" must be recognised too: "/libs/target.MSL"
  // gives "/libs/target.CID".
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\nLIB=/libs/target.MSL\r\n");
  init_program_settings(dir.path(), {"/F:" + ini});
  EXPECT_EQ(std::string(context().lib_path), "/libs/target.MSL");
  EXPECT_EQ(shell_state().paths.cid_file, "/libs/target.CID");
}

TEST_F(StartupTest, AutoExitRunsUnattendedWithTheSafeAnalysisType) {
  // Type 2 differs from the safe type 1, so the first case can tell a type that was kept from one
  // that was replaced. LASTMODE=1 asks for the direct data window, which an unattended start must
  // not open.
  const std::string ini =
      dir.write("my.ini", "[DA-ZIDO PARMS]\r\nANALMODE=2\r\nSAFEANALMODE=1\r\nLASTMODE=1\r\n");
  const std::string data = write_data_set();
  // The type switch is applied after the safe type, as a mailslot command would apply it.
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int analysis_type;
  };
  // Both cases share one INI that is not rewritten in between. The first leaves ANALMODE at 2, so
  // the second again starts from 2 and its 4 can only come from "/C".
  const Case cases[] = {
      {"/E keeps a type that is safe", {"/E"}, 2},
      {"/Z then /C: calibration wins", {"/Z", "/C"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    std::vector<std::string> words = c.words;
    // The INI switch goes in front and the data path last, with the switches of the case between
    // them in their given order.
    words.insert(words.begin(), "/F:" + ini);
    words.push_back(dir.file("RUN1.D"));
    ASSERT_EQ(init_program_settings(dir.path(), words), 1);
    EXPECT_EQ(read_key(ini, "AUTOEXIT"), "1");
    EXPECT_EQ(is_auto_exit(), 1);
    EXPECT_EQ(context().automatic_analysis, 1);
    EXPECT_FALSE(shell_state().direct_data_window);  // LASTMODE 1 is overruled
    EXPECT_EQ(context().analysis_type, c.analysis_type);
    // The type in use is also written back, so the INI and the context must agree after the start.
    EXPECT_EQ(read_key(ini, "ANALMODE"), std::to_string(c.analysis_type));
    EXPECT_EQ(std::string(context().data_path), data);  // the folder stands for its DATA.MS
    EXPECT_EQ(read_key(ini, "LASTDATA"), data);
  }
  // Looks at the state left by the last case, where "/C" set the sample type along with the
  // analysis type.
  EXPECT_EQ(shell_state().sample_type, "Calibration");
}

// A start that finds its settings files as the same start left them rewrites neither: "/E" and
// "/Z" set AUTOEXIT without clearing it first, and a start without them clears it once.
TEST_F(StartupTest, ARepeatedStartRewritesNoSettingsFile) {
  const std::string data = write_data_set();
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    bool with_data;
    const char* auto_exit;  // the key as the start leaves it
  };
  const Case cases[] = {
      {"/E with data", {"/E"}, true, "1"},
      {"/Z without data", {"/Z"}, false, "1"},
      {"no switch, with data", {}, true, "0"},
  };
  // What tells a rewritten file (a new file renamed over it) from one left alone.
  auto stamp = [](const std::string& path) {
    // The inode changes when a new file is renamed over the old one. The change time is added
    // because a file system may hand out a freed inode number again. A file that does not exist
    // gives "missing", so it compares equal as long as it stays absent.
    std::optional<platform::FileStatus> status = platform::file_status(path);
    return status ? std::to_string(status->inode) + "/" + std::to_string(status->changed_ns)
                  : std::string("missing");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from AUTOEXIT=0, so the first start with "/E" or "/Z" has something to change. Only
    // the second start must find nothing to write.
    const std::string ini = dir.write("repeated.ini", "[DA-ZIDO PARMS]\r\nAUTOEXIT=0\r\n");
    std::vector<std::string> words = c.switches;
    words.insert(words.begin(), "/F:" + ini);
    if (c.with_data) words.push_back(dir.file("RUN1.D"));
    std::string stamps;
    for (int start = 0; start < 2; ++start) {
      reset_engine_state();
      // The shell state is replaced by a fresh one as well, so the second start behaves like a new
      // process and cannot skip a write because of something remembered from the first.
      shell_state() = ShellState{};
      EXPECT_EQ(init_program_settings(dir.path(), words), c.with_data ? 1 : -1);
      EXPECT_EQ(read_key(ini, "AUTOEXIT"), c.auto_exit);
      // Taken after the first start, which may still write. Comparing with the files as the test
      // made them would fail for the switches that set AUTOEXIT to 1.
      if (start == 0) stamps = stamp(ini) + " " + stamp(win_ini);
    }
    EXPECT_EQ(stamp(ini) + " " + stamp(win_ini), stamps);
    EXPECT_EQ(std::string(context().data_path), c.with_data ? data : "");
  }
}

TEST_F(StartupTest, UnattendedModeComesFromTheCommandLineNotFromTheIni) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\nAUTOEXIT=1\r\n");
  struct Case {
    const char* name;
    std::string ini;
    std::vector<std::string> switches;
    int auto_exit;
  };
  // The first case has AUTOEXIT=1 in the file and must still be attended. "/z" shows that the case
  // of the letter does not matter.
  const Case cases[] = {
      {"AUTOEXIT left in the INI, no switch", ini, {}, 0},
      {"/E", ini, {"/E"}, 1},
      {"/z", ini, {"/z"}, 1},
      // The INI cannot be written: the key stays unset, the run is unattended all the same.
      {"/E with an INI in a missing folder", dir.file("gone/my.ini"), {"/E"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    ui->events.clear();
    std::vector<std::string> words = c.switches;
    words.insert(words.begin(), "/F:" + c.ini);
    // A file that does not exist gives every case the same result of -1, so the number of messages
    // is the only thing that separates an attended start from an unattended one.
    words.push_back(dir.file("missing.cdf"));
    EXPECT_EQ(init_program_settings(dir.path(), words), -1);
    EXPECT_EQ(is_auto_exit(), c.auto_exit);
    // An unattended start reports the missing file to nobody; an attended one says so.
    EXPECT_EQ(ui->count(platform::UiEvent::Message), 1 - c.auto_exit);
    // A later start without the switch resets the key: this run does not read it back.
    write_int_setting(c.ini.c_str(), kMainSection, "AUTOEXIT", 1 - c.auto_exit);
    // The key now holds the opposite value wherever the INI can be written. An unchanged answer
    // means the mode is held in memory for the run and not looked up again.
    EXPECT_EQ(is_auto_exit(), c.auto_exit);
  }
  // Unattended, a missing INI ends the program without a box that nobody would close.
  ui->events.clear();
  // Uses the state of the last case: the mode is unattended and the context names an INI in a
  // folder that does not exist.
  EXPECT_EQ(check_ini_writable(nullptr), -1);
  EXPECT_TRUE(ui->events.empty());
}

TEST_F(StartupTest, IniThatIsNoRegularFileIsRefusedBeforeItIsUsed) {
  const std::string real = dir.write("real.ini", "[DA-ZIDO PARMS]\r\nANALMODE=6\r\n");
  // The file-type check has to follow links, so a link to a regular file is accepted while the
  // link itself is not one.
  std::filesystem::create_symlink(real, dir.file("link.ini"));
  std::filesystem::create_directory(dir.file("folder.ini"));
  ASSERT_TRUE(testing_support::make_fifo(dir.file("fifo.ini")));
  // The name is padded by the length of the temporary folder, so the total does not depend on
  // where that folder is: 300 characters, the separating slash and ".ini" make 305, above the
  // limit of 260.
  const std::string too_long = dir.file(std::string(300 - dir.path().size(), 'a') + ".ini");
  struct Case {
    const char* name;
    std::string ini;
    int result;
    const char* error;  // part of the error shown; null: none
  };
  const Case cases[] = {
      {"a FIFO must not block the start", dir.file("fifo.ini"), kStartRefused,
       "is not a regular file"},
      {"a folder", dir.file("folder.ini"), kStartRefused, "is not a regular file"},
      {"a path longer than its field is not cut into another one", too_long, kStartRefused,
       "longer than 260 characters"},
      {"a link to a regular file is fine", dir.file("link.ini"), -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the path and type of the previous case, so that the type 6 expected for the link must
    // have been read through it from real.ini.
    reset_engine_state();
    ui->events.clear();
    EXPECT_EQ(init_program_settings(dir.path(), {"/F:" + c.ini}), c.result);
    if (c.error == nullptr) {
      EXPECT_TRUE(ui->events.empty());
      EXPECT_EQ(context().analysis_type, 6);
      continue;
    }
    ASSERT_EQ(ui->message_texts().size(), 1u);
    EXPECT_NE(ui->message_texts()[0].find(c.error), std::string::npos) << ui->message_texts()[0];
    // The message carries the full path, also for the one that is too long, so the user can see
    // which file was meant.
    EXPECT_NE(ui->message_texts()[0].find(c.ini), std::string::npos);
    EXPECT_EQ(ui->events[0].caption, "KELVO Analysis");
  }
  // A settings write that renames a new file into place would have turned the FIFO into a regular
  // file. It must still be a FIFO afterwards.
  EXPECT_EQ(std::filesystem::status(dir.file("fifo.ini")).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.ini")));
  // Nothing was created under a cut name, and the folder holds only what the test made.
  std::vector<std::string> names;
  // The order in which a directory is listed is unspecified, so the names are sorted before they
  // are compared. A path cut to the field length would show up here as an extra name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fifo.ini", "folder.ini", "link.ini", "real.ini",
                                             "win.ini"}));

  // The writability check refuses the same files on its own.
  for (const char* name : {"fifo.ini", "folder.ini"}) {
    ui->events.clear();
    // Puts the path straight into the context, past init_program_settings, which would have
    // refused it earlier. This way check_ini_writable has to make its own test.
    set_context_path(context().ini_file, dir.file(name).c_str());
    EXPECT_EQ(check_ini_writable(nullptr), -1) << name;
    ASSERT_EQ(ui->message_texts().size(), 1u) << name;
    EXPECT_NE(ui->message_texts()[0].find("is not a regular file"), std::string::npos) << name;
  }
}

TEST_F(StartupTest, AWinIniOthersMayWriteIsNamedAndLeftAlone) {
  const std::string planted = "[VORNMS]\r\nPath32=/elsewhere/\r\n";
  dir.write("win.ini", planted);
  struct Case {
    const char* name;
    std::filesystem::perms mode;
    bool refused;
  };
  // The modes differ only in who else may write: 0620 adds the group's write bit and 0602 that of
  // all other users. Either one is enough for the file to be refused.
  const Case cases[] = {
      {"the user's own", std::filesystem::perms(0600), false},
      {"writable by the group", std::filesystem::perms(0620), true},
      {"writable by everyone", std::filesystem::perms(0602), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    // The file is replaced directly on disk, behind the profile functions, so what they cached
    // from the previous case is dropped first.
    platform::profile_clear_cache();
    ui->events.clear();
    // The accepted case lets the start change the file, so each case begins with the planted text
    // again. The mode is set after the write, because the file has to exist first.
    dir.write("win.ini", planted);
    std::filesystem::permissions(win_ini, c.mode);
    EXPECT_EQ(init_program_settings(dir.path(), {}), -1);  // no data path: the start goes on
    const std::vector<std::string> texts = ui->message_texts();
    // The emptiness test comes first because the accepted case may have no message at all, and
    // texts[0] would then be out of range.
    const bool warned = !texts.empty() && texts[0].find("WIN.INI is not used") != std::string::npos;
    EXPECT_EQ(warned, c.refused);
    if (warned) {
      EXPECT_NE(texts[0].find(win_ini), std::string::npos) << texts[0];
    }
    // Works in both directions: a refused file must keep its text to the byte, and an accepted one
    // must have been changed by the start.
    EXPECT_EQ(dir.read("win.ini") == planted, c.refused);
  }
}

TEST_F(StartupTest, DataPathThatIsNoRegularFileIsRefusedBeforeItIsOpened) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\nLASTDATA=/old/run.cdf\r\n");
  const std::string data = write_data_set();
  std::filesystem::create_symlink(data, dir.file("link.ms"));
  ASSERT_TRUE(testing_support::make_fifo(dir.file("fifo.cdf")));
  // The data set is a real folder and only the DATA.MS inside is a FIFO, so the type check has to
  // look at the file the folder stands for and not just at the path given.
  std::filesystem::create_directory(dir.file("PIPE.D"));
  ASSERT_TRUE(testing_support::make_fifo(dir.file("PIPE.D/DATA.MS")));
  std::filesystem::create_directory(dir.file("RUN2.RAW"));
  const std::string too_long = dir.file(std::string(300 - dir.path().size(), 'r') + ".cdf");
  struct Case {
    const char* name;
    std::string data_path;
    int result;
    const char* error;  // part of the error shown; null: no refusal
    bool unattended;
  };
  // The unattended FIFO case differs from a missing file, which an unattended start passes over in
  // silence: a refused path is reported in either mode. The RUN2.RAW folder also ends with -1, but
  // without any message, so it is not treated as a refusal.
  const Case cases[] = {
      {"a FIFO must not block the start", dir.file("fifo.cdf"), -1, "is not a regular file", false},
      {"a FIFO, unattended: the error still goes out", dir.file("fifo.cdf"), -1,
       "is not a regular file", true},
      {"a device", "/dev/null", -1, "is not a regular file", false},
      {"the DATA.MS of a data set is a FIFO", dir.file("PIPE.D"), -1, "is not a regular file",
       false},
      {"a path longer than its field", too_long, -1, "longer than 260 characters", false},
      {"a data-set folder is the data path by design", dir.file("RUN2.RAW"), -1, nullptr, true},
      {"a link to a regular file is fine", dir.file("link.ms"), 1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    ui->events.clear();
    // Plants "0" as a marker. If it is still there after the start, the refused path was not
    // recorded as the last data file.
    write_int_setting(ini.c_str(), kMainSection, "LASTDATA", 0);
    std::vector<std::string> words = {"/F:" + ini, c.data_path};
    if (c.unattended) words.insert(words.begin(), "/E");
    EXPECT_EQ(init_program_settings(dir.path(), words), c.result);
    if (c.error == nullptr) {
      EXPECT_TRUE(ui->events.empty());
      continue;
    }
    EXPECT_EQ(read_key(ini, "LASTDATA"), "0");  // never made the last data file
    ASSERT_EQ(ui->message_texts().size(), 1u);
    EXPECT_NE(ui->message_texts()[0].find(c.error), std::string::npos) << ui->message_texts()[0];
    // Refused data paths carry a different caption from a refused INI or folder switch, which use
    // "KELVO Analysis".
    EXPECT_EQ(ui->events[0].caption, "KELVO: Error");
  }
  // Still a FIFO after both the attended and the unattended start, so nothing was written over it.
  EXPECT_EQ(std::filesystem::status(dir.file("fifo.cdf")).type(), std::filesystem::file_type::fifo);
}

// Type 5 in the INI is swapped for the SAFEANALMODE value 6, both in the context and in the file.
// A later start then reads 6 and has nothing to replace.
TEST_F(StartupTest, CalibrationTypeFromTheIniIsReplacedBySafeType) {
  const std::string ini =
      dir.write("my.ini", "[DA-ZIDO PARMS]\r\nANALMODE=5\r\nSAFEANALMODE=6\r\n");
  init_program_settings(dir.path(), {"/F:" + ini});
  EXPECT_EQ(context().analysis_type, 6);
  EXPECT_EQ(read_key(ini, "ANALMODE"), "6");
}

TEST_F(StartupTest, UnusableDataPathEndsAnUnattendedStartQuietly) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\nLASTDATA=/old/run.cdf\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> words;
  };
  // Three ways to end without usable data: a path that does not exist, no path at all, and a
  // regular file whose content is plain text. The last file is written while the table is being
  // built.
  const Case cases[] = {
      {"missing file", {"/E", dir.file("missing.cdf")}},
      {"no data path", {"/E"}},
      {"not a data file", {"/E", dir.write("notes.txt", "hello")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "/F:" + ini);
    EXPECT_EQ(init_program_settings(dir.path(), words), -1);
    // LASTDATA is replaced only by a start that makes a data file current, so a failed one leaves
    // the earlier entry in place.
    EXPECT_EQ(read_key(ini, "LASTDATA"), "/old/run.cdf");
  }
  // The events are not cleared between the cases, so this one count covers all three starts.
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
}

TEST_F(StartupTest, MissingDataFileIsReportedInAnAttendedStart) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  // Without "/E" or "/Z" the start is attended, so the same missing file that goes unreported
  // above must now give exactly one message.
  EXPECT_EQ(init_program_settings(dir.path(), {"/F:" + ini, dir.file("gone.cdf")}), -1);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_NE(ui->message_texts()[0].find("Program cannot find specified file:\r\n"),
            std::string::npos);
}

// Root may read every file, so the start is made by an ordinary user in a child process, which
// answers 0 when it was told of the refused permission.
TEST_F(StartupTest, AnUnreadableDataFileIsReportedAsRefusedNotAsMissing) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  const std::string locked = dir.write("locked.cdf", "CDF");
  using std::filesystem::perms;
  // The other user must be able to pass through the temporary folder and use the INI. Only the
  // data file is then closed to it, so the refusal can have no other cause.
  std::filesystem::permissions(dir.path(), perms(0755));
  std::filesystem::permissions(ini, perms(0666));
  std::filesystem::permissions(locked, perms::none);
  const std::string told = "Program does not have permission to access the file:\r\n" + locked;
  // The statement runs in a child process, so giving up the user's rights there does not affect
  // the tests that follow. Exit code 2 means the change of user failed and 1 that the expected
  // message was not among those shown. std::_Exit runs no destructors, so the child does not clean
  // up the temporary folder the parent still uses.
  EXPECT_EXIT(
      {
        if (!testing_support::become_unprivileged_user()) std::_Exit(2);
        init_program_settings(dir.path(), {"/F:" + ini, locked});
        const std::vector<std::string> texts = ui->message_texts();
        std::_Exit(std::find(texts.begin(), texts.end(), told) != texts.end() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, SampleNameAndTypeFollowTheDataPath) {
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\n");
  write_data_set();
  // The words behind the data path are joined with a space and split at the tilde: "Blank" and
  // "2~QC sample" become "Blank 2~QC sample", which gives the name "Blank 2" and the type "QC
  // sample".
  ASSERT_EQ(
      init_program_settings(dir.path(), {"/F:" + ini, dir.file("RUN1.D"), "Blank", "2~QC sample"}),
      1);
  EXPECT_EQ(shell_state().sample_name, "Blank 2");
  EXPECT_EQ(shell_state().sample_type, "QC sample");
}

TEST_F(StartupTest, MissingIniEndsTheProgram) {
  set_context_path(context().ini_file, dir.file("none.ini").c_str());
  EXPECT_EQ(check_ini_writable(nullptr), -1);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  // The message names Dazido.ini even though the path in the context ends in none.ini.
  EXPECT_NE(ui->message_texts()[0].find("cannot find Dazido.ini"), std::string::npos);
}

TEST_F(StartupTest, ReadOnlyIniIsReplacedByACopyInThePrivateStateFolder) {
  const std::string state = dir.file("state");
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", state.c_str());
  // TMPDIR points to an empty folder of the test's own, so any file put into the temporary folder
  // can be noticed later.
  const std::string shared = dir.file("tmp");
  std::filesystem::create_directory(shared);
  testing_support::ScopedEnvironment tmpdir("TMPDIR", shared.c_str());
  const std::string ini = dir.write("ro.ini", "[DA-ZIDO PARMS]\r\nPEAKWIDTH=12\r\n");
  // With replace, owner read is the only permission bit left, whatever the file was created with.
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  set_context_path(context().ini_file, ini.c_str());
  EXPECT_EQ(check_ini_writable(nullptr), 1);
  // Kept as a string of its own, because the path is still needed after remove_ini_copy has run. A
  // successful check changes the INI the context names, so callers must read it again afterwards.
  const std::string copy = context().ini_file;
  EXPECT_EQ(platform::parent_folder(copy), state + "/kelvo");
  EXPECT_EQ(shell_state().paths.ini_copy, copy);
  EXPECT_EQ(read_key(copy, "PEAKWIDTH"), "12");
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 1);
  // The copy takes the run's settings, and neither it nor its lock is in the shared folder.
  EXPECT_NE(write_string_setting(copy.c_str(), kMainSection, "PEAKWIDTH", "14"), 0);
  EXPECT_EQ(read_key(copy, "PEAKWIDTH"), "14");
  // The setting went to the copy alone; the original still holds 12.
  EXPECT_EQ(read_key(ini, "PEAKWIDTH"), "12");
  EXPECT_TRUE(std::filesystem::is_empty(shared));
  // The mask 077 covers the permission bits of the group and of all others, so the folder must
  // belong to the user and be closed to everyone else.
  EXPECT_TRUE(platform::is_owned_by_user(state + "/kelvo", platform::OwnedKind::folder, 077));
  // At exit only the copy goes.
  remove_ini_copy();
  EXPECT_FALSE(std::filesystem::exists(copy));
  // The folder itself stays, and being empty it holds no lock file either.
  EXPECT_TRUE(std::filesystem::is_empty(state + "/kelvo"));
  // The remembered name is cleared with the file, so it no longer points to something that is
  // gone.
  EXPECT_TRUE(shell_state().paths.ini_copy.empty());
  EXPECT_TRUE(std::filesystem::exists(ini));
}

TEST_F(StartupTest, ReadOnlyIniWithoutACopyEndsTheProgramSayingWhy) {
  // A file where the state folder should be: the copy cannot be made.
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", dir.write("state", "").c_str());
  const std::string ini = dir.write("ro.ini", "[DA-ZIDO PARMS]\r\nPEAKWIDTH=12\r\n");
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  set_context_path(context().ini_file, ini.c_str());
  EXPECT_EQ(check_ini_writable(nullptr), -1);
  // Two messages in a fixed order: first that the INI cannot be written, then that no copy could
  // be made and the program ends. The second is compared letter for letter.
  ASSERT_EQ(ui->message_texts().size(), 2u);
  EXPECT_NE(ui->message_texts()[0].find("cannot write into INI file"), std::string::npos);
  EXPECT_EQ(ui->message_texts()[1],
            "Program cannot create writeble INI file!\r\nReinstall KELVO software package!\r\n"
            "Program will be terminated now!");
  EXPECT_EQ(ui->events[1].caption, "KELVO Analysis");
  // A failed copy must leave the context on the original INI and record no copy, so that nothing
  // is removed at exit.
  EXPECT_EQ(std::string(context().ini_file), ini);
  EXPECT_TRUE(shell_state().paths.ini_copy.empty());
}

TEST_F(StartupTest, ProgramFilesStayInTheProgramFolderAndOwnFilesGoToTheWorkFolder) {
  const std::string state = dir.file("state");
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", state.c_str());
  const std::string ini = dir.write("my.ini", "[DA-ZIDO PARMS]\r\nBUILTINDEXFOR=RUN1.D\r\n");
  const std::string own = dir.file("prog");
  std::filesystem::create_directory(own);
  const std::string locked = dir.file("locked");
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms(0555));
  // Root may write into a folder in spite of mode 0555, so the result is probed once here and
  // decides whether the read-only case can mean anything.
  const bool locked_is_writable = platform::file_status(locked)->writable;  // as root
  struct Case {
    const char* name;
    std::string program_folder;
    std::string work_folder;
  };
  const Case cases[] = {
      {"a folder the user may write", own, own},
      {"a read-only folder", locked, state + "/kelvo"},
      {"a folder that is gone", dir.file("gone"), state + "/kelvo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.program_folder == locked && locked_is_writable) continue;  // nothing is read-only
    reset_engine_state();
    ui->events.clear();
    // Puts the recorded index back before each start, so that every case has a name that could be
    // lost.
    write_string_setting(ini.c_str(), kMainSection, "BUILTINDEXFOR", "RUN1.D");
    // The index probe of the work folder, not of the program folder, keeps the recorded indexes.
    std::filesystem::create_directories(c.work_folder);
    // The folder is closed to other users, like the private state folder the program makes for
    // itself.
    std::filesystem::permissions(c.work_folder, std::filesystem::perms(0700));
    // The unnamed stream is closed at the end of the statement, so the index file is complete
    // before the start looks for it.
    std::ofstream(c.work_folder + "/MS.IDX") << "index";
    init_program_settings(c.program_folder, {"/F:" + ini});
    const ProgramPaths& paths = shell_state().paths;
    EXPECT_EQ(paths.work_folder, c.work_folder);
    EXPECT_EQ(paths.program_folder, c.program_folder);
    // Without "/PATH:" and "/DEST:" these paths stay below the program folder even when it is
    // read-only or does not exist. They are built without falling back to the work folder.
    EXPECT_EQ(paths.site_record, c.program_folder + "/dazido.dat");
    EXPECT_EQ(paths.schedule_file, c.program_folder + "/schedule.dat");
    EXPECT_EQ(paths.help_file.rfind(c.program_folder + "/", 0), 0u) << paths.help_file;
    EXPECT_EQ(std::string(context().lib_path), c.program_folder + "/dazido.msl");
    EXPECT_EQ(std::string(context().program_folder), c.program_folder);
    // The function is given the program folder but must answer with the work folder, since the log
    // is a file the program writes.
    EXPECT_EQ(performance_log_path(context().program_folder), c.work_folder + "/perform.txt");
    EXPECT_EQ(read_key(ini, "BUILTINDEXFOR"), "RUN1.D");
    EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
  }
  std::filesystem::permissions(locked, std::filesystem::perms(0755));
  // Skips only at the end, after the other two cases have been checked and the folder's mode has
  // been restored. A skip inside the loop would have left the function before either.
  if (locked_is_writable) GTEST_SKIP() << "read-only folders are writable for this user";
}

TEST_F(StartupTest, WorkFolderCheckNeverFallsBackToTheSharedTemporaryFolder) {
  // No writable program folder and no state folder to be had: the user is told, and nothing is
  // written into the shared temporary folder in place of the program folder.
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", dir.write("file", "").c_str());
  // Starts with a value of its own to show that a failed check empties the string, so a caller
  // cannot go on with an old folder.
  std::string work = "unchanged";
  EXPECT_FALSE(check_temp_folder(dir.file("gone"), work));
  EXPECT_EQ(work, "");
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_NE(ui->message_texts()[0].find("cannot find folder for writing"), std::string::npos);

  ui->events.clear();
  // The state folder is still unusable here. Success without a message shows that a writable
  // program folder is taken as it is and needs no state folder.
  EXPECT_TRUE(check_temp_folder(dir.path(), work));
  EXPECT_EQ(work, dir.path());
  EXPECT_TRUE(ui->events.empty());
}

}  // namespace
