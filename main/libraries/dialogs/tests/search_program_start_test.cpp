// Tests of the hand-off to the outside search program, with a script standing in for its
// executable that records the words it is started with.
#include "main/libraries/dialogs/search_program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/tests/search_program_stand_in.h"
#include "main/libraries/files/search_handoff.h"
#include "main/libraries/records/spectrum_record_writer.h"
#include "platform/profile.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class SearchProgramStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    // The context outlives a single test, so it is reset before its fields are filled; a reset
    // afterwards would undo them.
    reset_engine_state();
    AnalysisContext& context = engine_context();
    std::snprintf(context.ini_file, sizeof context.ini_file, "%s",
                  dir.write("kelvo.ini", "").c_str());
    std::snprintf(context.program_folder, sizeof context.program_folder, "%s", dir.path().c_str());
    std::snprintf(context.data_path, sizeof context.data_path, "%s", "/data/run1.cdf");
    // Component 0 is selected although the view holds no component yet; until hold_component runs,
    // the spectrum goes out without its NAME line.
    context.selected_component = 0;
    view.context = &context;
    view.display = &display;
    spectrum.abundance[41] = 200;
    spectrum.abundance[43] = 400;
    view.working_spectra[1] = &spectrum;
  }
  // The view holds the component's record: the spectra get their name lines.
  void hold_component() {
    view.components.push_back(std::make_unique<ComponentEntry>());
    view.components.back()->scan = 120;
    // The time belongs to the view and not to the entry, so a second component is named with the
    // same 4.250 minutes.
    view.current_component_time = 4.25;
  }
  void install_program() {
    set_command(testing_support::write_search_program_stand_in(dir) + "  /INSTRUMENT");
  }
  void set_command(const std::string& command) {
    platform::profile_write_string(engine_context().ini_file, "VORNMS", "VORNMSPATH",
                                   command);
  }
  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  DisplayState display;
  PlotView view;
  MzSpectrum spectrum{};
};

TEST_F(SearchProgramStartTest, StartsTheProgramWithItsWordsAndTheScaledSpectrum) {
  install_program();
  EXPECT_EQ(start_search_program(nullptr, view), kSearchProgramStarted);
  EXPECT_EQ(testing_support::search_program_words(dir), "/INSTRUMENT|");
  // Abundances are scaled so that the largest becomes 999: 400 gives 999, and 200 gives 200 / 400
  // × 999 = 499.5, written as 500.
  EXPECT_EQ(dir.read("SPECTRUM.TMP"), "Num Peaks:  2 \n( 41  500) ( 43  999) \n");
  hold_component();
  ASSERT_EQ(write_search_spectrum(0, 0, view, "1234", 0), kHandOffDone);
  // The first 81 characters are the two name lines, 62 for NAME and 19 for COMMENT with their line
  // ends; the peaks after them were checked above.
  EXPECT_EQ(dir.read("SPECTRUM.TMP").substr(0, 81),
            "NAME: Component at scan 120 (4.250 min) [] in /data/run1.cdf \nCOMMENT: |RI:1234|\n");
  // The auto-import file names TEST.MSD, which names the spectrum file.
  EXPECT_EQ(dir.read("AUTOIMP.MSD"), dir.file("TEST.MSD") + "\n");
  // Searching backwards from position 0 can match only at the start, so this tests how the file
  // begins. The line "0 0" comes from the last argument of the call, which is 0 here.
  EXPECT_EQ(dir.read("TEST.MSD").rfind(dir.file("SPECTRUM.TMP") + " APPEND \n0 0 \n", 0), 0u);
}

TEST_F(SearchProgramStartTest, NoPeakIsToldAndNothingStarts) {
  install_program();
  // Assigning a blank spectrum keeps the object's address, so the view's working slot now shows a
  // spectrum without peaks.
  spectrum = MzSpectrum{};
  EXPECT_EQ(write_search_spectrum(0, 0, view, "", 0), kHandOffNoPeaks);
  start_search_program(nullptr, view);
  // One message after both calls shows that write_search_spectrum only returns its code, while
  // start_search_program is the one that tells the user.
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "Unable to write spectrum. Error code -1. No valuable peaks.");
  EXPECT_FALSE(fs::exists(dir.file("args.txt")));
}

TEST_F(SearchProgramStartTest, TheSearchListIsHandedOverWholeAndDeleted) {
  install_program();
  hold_component();
  // With 1 as second argument each spectrum is added to the list in SEARCHMS.TMP instead of being
  // handed over.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(write_search_spectrum(0, 1, view, "", 0), kHandOffDone);
  EXPECT_EQ(search_list_count_or_clear(1, view.context), 2);
  // The list is read now because the hand-off below deletes it.
  const std::string list = dir.read("SEARCHMS.TMP");
  EXPECT_EQ(write_search_spectrum(0, 0, view, "", 0x12345678u), kHandOffDone);
  EXPECT_EQ(dir.read("SPECTRUM.TMP"), list);
  EXPECT_FALSE(fs::exists(dir.file("SEARCHMS.TMP")));
  // The last argument is written as two decimal halves of 16 bits: 0x1234 is 4660 and 0x5678 is
  // 22136.
  EXPECT_NE(dir.read("TEST.MSD").find("\n4660 22136 \n"), std::string::npos);
}

TEST_F(SearchProgramStartTest, OnlyANameBesideTheImportFileAndNoLinkIsUsed) {
  install_program();
  // Only the path is wanted, as an absolute folder other than `dir`; the temporary object itself
  // ends with this statement.
  const std::string elsewhere = testing_support::TempDir().path();
  // The link's target does not exist, so a write that followed the link would create target.msd,
  // which the last check looks for.
  fs::create_symlink(dir.file("target.msd"), dir.file("link.msd"));
  struct Case {
    std::string name;
    std::string named;
  };
  // Each case pairs the name put into AUTOIMP.MSD with the file that must receive the import
  // lines. A refused name falls back to TEST.MSD; own.msd is accepted although no such file exists
  // beforehand.
  const Case cases[] = {{"relative.msd", dir.file("TEST.MSD")},
                        {elsewhere + "/other.msd", dir.file("TEST.MSD")},
                        {dir.file("link.msd"), dir.file("TEST.MSD")},
                        {dir.file("own.msd"), dir.file("own.msd")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name ends in CR LF, so both characters have to be dropped before it can serve as a path.
    dir.write("AUTOIMP.MSD", c.name + "\r\n");
    ASSERT_EQ(write_search_spectrum(0, 0, view, "", 0), kHandOffDone);
    EXPECT_NE(dir.read(fs::path(c.named).filename().string()).find("SPECTRUM.TMP APPEND"),
              std::string::npos);
  }
  EXPECT_FALSE(fs::exists(dir.file("target.msd"))) << "nothing was written through the link";
}

// The hand-off takes the scan the display shows outside manual mode, else the component; the
// component is the selected one, or the second component number while the display's switch for
// it is on, and one outside 0 .. 7,999 is neither handed over nor saved as a record.
TEST_F(SearchProgramStartTest, WhatIsHandedOverFollowsTheDisplay) {
  install_program();
  hold_component();
  view.components.push_back(std::make_unique<ComponentEntry>());
  view.components.back()->scan = 200;
  // The scan's peaks, 300 and 100, differ from the component's, so the output shows which source
  // was taken: they scale to 999 and 333.
  MzSpectrum scan{};
  view.current_scan = 99;  // shown as scan 100, at 99 × 0.01 + 1 minutes
  view.x_step = 0.01;
  view.x_start = 1.0;
  const std::string component_peaks = "Num Peaks:  2 \n( 41  500) ( 43  999) \n";
  const std::string component_0 =
      "NAME: Component at scan 120 (4.250 min) [] in /data/run1.cdf \nCOMMENT: |RI:1234|\n" +
      component_peaks;
  struct Case {
    const char* what;
    int manual, scan_mode;
    bool scan_held, scan_peaks;
    int use_second, second, selected;
    int result;
    std::string handed_over;  // empty: SPECTRUM.TMP is not written
    bool saved;               // write_spectrum_record writes the record
  };
  // A selected component of -1 still gives a hand-off in manual mode, under the name "Manual
  // Component". Outside it, -1 or 8000 writes nothing and yet returns kHandOffDone, so the code
  // alone does not tell whether a spectrum went out.
  const Case cases[] = {
      {"component", 0, 0, true, true, 0, 0, 0, kHandOffDone, component_0, true},
      {"scan", 0, 1, true, true, 0, 0, 0, kHandOffDone,
       "NAME: Scan 100 (1.990 min) in /data/run1.cdf \nNum Peaks:  2 \n( 55  999) ( 57  333) \n",
       true},
      {"scan without its record", 0, 1, false, true, 0, 0, 0, kHandOffDone, component_0, true},
      {"scan without a peak", 0, 1, true, false, 0, 0, 0, kHandOffNoPeaks, "", true},
      {"scan in manual mode", 1, 1, true, true, 0, 0, -1, kHandOffDone,
       "NAME: Manual Component in /data/run1.cdf \n" + component_peaks, true},
      {"scan without a chosen component", 0, 1, true, true, 0, 0, -1, kHandOffDone, "", false},
      {"second component", 0, 0, true, true, 1, 1, 0, kHandOffDone,
       "NAME: Component at scan 200 (4.250 min) [] in /data/run1.cdf \nCOMMENT: |RI:1234|\n" +
           component_peaks,
       true},
      {"second component number kept aside", 0, 0, true, true, 0, 1, 0, kHandOffDone, component_0,
       true},
      {"second component beyond 7,999", 0, 0, true, true, 1, 8000, 0, kHandOffDone, "", false},
      {"second component in manual mode", 1, 0, true, true, 1, 8000, 0, kHandOffDone,
       "NAME: Manual Component in /data/run1.cdf \n" + component_peaks, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display.manual_mode = c.manual;
    display.scan_mode = c.scan_mode;
    display.use_second_component = c.use_second;
    view.second_component = c.second;
    view.selected_component = c.selected;
    // The scan is shared by the cases, so it is blanked before the peaks of this one are set.
    scan = MzSpectrum{};
    if (c.scan_peaks) {
      scan.abundance[55] = 300;
      scan.abundance[57] = 100;
    }
    // Without a record in this slot the hand-off falls back to the component, even in scan mode.
    view.scan_spectra[kPickedScanSlot] = c.scan_held ? &scan : nullptr;
    // Files of the case before would defeat the existence checks below, so both are removed first.
    fs::remove(dir.file("SPECTRUM.TMP"));
    fs::remove(dir.file("saved.msp"));
    EXPECT_EQ(write_search_spectrum(0, 0, view, "1234", 0), c.result);
    if (c.handed_over.empty()) {
      EXPECT_FALSE(fs::exists(dir.file("SPECTRUM.TMP")));
    } else {
      EXPECT_EQ(dir.read("SPECTRUM.TMP"), c.handed_over);
    }
    // The record writer returns 0 even when it saves nothing, so the file's existence decides. It
    // is given `spectrum` directly, which is why the case of a scan without peaks still saves a
    // record.
    EXPECT_EQ(
        write_spectrum_record(spectrum, dir.file("saved.msp"), kSourceComponentEntry, 0, 0, view),
        0);
    EXPECT_EQ(fs::exists(dir.file("saved.msp")), c.saved);
  }
}

TEST_F(SearchProgramStartTest, WithoutTheProgramTheUserIsAskedToLocateIt) {
  // The command names a program in the folder, but the script is not installed there.
  set_command(dir.file("VORNMS$.EXE") + " /INSTRUMENT");
  EXPECT_EQ(write_search_spectrum(0, 1, view, "", 0), kHandOffProgramMissing);
  ui->answers = {platform::kAnswerNo};
  EXPECT_EQ(start_search_program(nullptr, view), platform::kAnswerNo);
  // One question in all: the direct call above only returned its code, and start_search_program
  // asked and passed the user's answer back.
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 1);
  // A command without a folder is refused with a code of its own, distinct from that of a program
  // that is not there.
  set_command("VORNMS$.EXE");
  EXPECT_EQ(write_search_spectrum(0, 0, view, "", 0), kHandOffBadCommand);
}

}  // namespace
