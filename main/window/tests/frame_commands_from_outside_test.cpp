// Commands from outside the program's frame on the example run and on GC01: mailslot commands
// taken at the idle tick, analysed and shown, with their automatic report and printouts; batch
// jobs with their log and its dialog; and the print dialogs of the report and the spectra.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "jobs/services/batch_job.h"
#include "jobs/services/hp_mailslot.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/support/ini_access.h"
#include "main/results/printing/print_job.h"
#include "main/results/tests/fin_names.h"
#include "main/results/tests/pdf_file_printer.h"
#include "main/shell/automation/batch_job_run.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/automation/commanded_data.h"
#include "main/shell/dialogs/last_job_results_dialog.h"
#include "main/shell/dialogs/print_report_dialog.h"
#include "main/shell/files/recent_files.h"
#include "main/window/print_spectra_dialog.h"
#include "main/window/tests/program_frame.h"
#include "platform/files.h"
#include "platform/mailslot.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace frame_commands_from_outside_test {

// Drives a whole program frame in a temporary folder and judges it from outside, by the files, INI
// keys, PDF text and dialogs that a command leaves behind. The fixture gives each test its own
// folder and mailslot directory; start() shows the frame and opens the mailslot, send() only
// queues a command, and wait_until() runs the event loop in which the frame takes it. Printing
// goes to a PDF whose path is the fixture's `pdf`, and batch jobs are called directly with a
// runner or started from the menu. Steps within a test build on each other, since the INI, the
// recent files and the shown view carry over.
constexpr const char* kMain = "DA-ZIDO PARMS";
constexpr const char* kGc01 = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";

// Goes through the file pdf.txt in the test's folder, which each call overwrites. Gives nothing
// both when pdftotext cannot be started and when it ends with an error.
std::optional<std::string> pdf_text(const testing_support::TempDir& dir, const std::string& pdf) {
  const auto process = platform::start_process("pdftotext", {pdf, dir.file("pdf.txt")});
  if (!process || platform::wait_process(*process) != 0) return std::nullopt;
  return dir.read("pdf.txt");
}

// pdftotext closes each page with a form feed, so a text of three pages holds three of them and an
// empty text gives 0.
int page_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

// The PDF's layout may wrap a long name or space it out, so the text and the name looked for must
// both go through here before they are compared. "Benzoic \nacid" becomes "Benzoicacid".
std::string without_blanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
  return text;
}

// Clicks 6 pixels from the left edge at half height, where a check box or radio button has its
// mark; the middle of a wide control may lie beyond its label and do nothing. A missing control
// ends only this helper, not the calling test.
void click(QWidget& dialog, int id) {
  QWidget* control = find_control(&dialog, id);
  ASSERT_NE(control, nullptr) << id;
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

class CommandsFromOutsideTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    // A mailslot of this test alone: tests run side by side.
    ASSERT_TRUE(platform::make_private_folder(dir.file("run")));
    // Must be set before start() opens the mailslot and send() writes to it, so that both ends
    // meet in this test's folder.
    qputenv("XDG_RUNTIME_DIR", QByteArray(dir.file("run").c_str()));
  }
  // Both settings outlive a test. The installed printer also keeps the address of `pdf`, so it has
  // to go before the fixture does.
  void TearDown() override {
    set_auto_exit(false);
    install_printer_provider(nullptr);
  }

  // The example run as the master's data file, copied to the folders named too, in a shown frame
  // with its mailslot.
  void start(testing_support::ProgramFrame& program, const std::vector<std::string>& copies = {}) {
    // Comes first because the copies below are read from the EXAMPLE.D it writes.
    ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
    for (const std::string& copy : copies)
      dir.write(copy + "/DATA.MS", dir.read("EXAMPLE.D/DATA.MS"));
    // Batch jobs write their lastjob.log here, which the tests read as work/lastjob.log.
    shell_state().paths.work_folder = dir.file("work");
    program.show(1200, 900);
    program.frame().open_mailslot();
    ASSERT_TRUE(program.frame().has_mailslot());
  }
  // Checks only that the command was written. Nothing is analysed before the event loop runs
  // again, so a test has to follow this with a wait.
  static void send(const std::string& command) {
    ASSERT_EQ(platform::mailslot_write(kHpMailslotName, command), platform::MailslotError::none);
  }
  // Runs the loop until `done` holds; false after the time-out.
  static bool wait_until(const std::function<bool()>& done, int milliseconds = 60000) {
    // `done` is asked before the clock, so a result that comes during a long analysis inside qWait
    // still counts although the time is over. A condition that holds at once returns without
    // running the loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QTest::qWait(10);
    }
    return true;
  }
  // A missing key and an empty one both read as "", which is how the tests see that a one-shot key
  // has been used up.
  std::string key(const char* name) {
    return platform::profile_read_string(dir.file("dazido.ini"), kMain, name, "");
  }
  // Null until a data window is active. Later steps use the result unchecked because an earlier
  // wait has already seen a view.
  PlotView* shown_view() {
    DataWindow* window = active_data_window();
    return window != nullptr ? active_window_view(window) : nullptr;
  }

  // The frames are locals of the test bodies and refer to this folder, so they are gone before it
  // is.
  testing_support::TempDir dir;
  // The printer is given the address of this string, not a copy, so assigning a new path sends the
  // next print to another file.
  std::string pdf;
};

// Each wait looks at the path of the shown view, because a command's last visible effect is that
// its data file takes the view's place.
TEST_F(CommandsFromOutsideTest, MailslotCommandsAreAnalysedOneAfterTheOtherAndShown) {
  testing_support::ProgramFrame program(dir);
  start(program, {"SECOND.D", "THIRD.D", "FOURTH.D", "FIFTH.D"});
  send(dir.file("EXAMPLE.D"));
  // No event has been processed since the send, so a result here would mean that the write itself
  // had started the analysis.
  EXPECT_FALSE(platform::file_exists(dir.file("EXAMPLE.FIN"))) << "taken only once idle";
  ASSERT_TRUE(wait_until([&] { return shown_view() != nullptr; }));
  EXPECT_TRUE(platform::file_exists(dir.file("EXAMPLE.FIN")));
  EXPECT_EQ(std::string(shown_view()->context->data_path), dir.file("EXAMPLE.D/DATA.MS"));
  EXPECT_EQ(key("LASTDATA"), dir.file("EXAMPLE.D/DATA.MS"));
  // The frame is disabled while an analysis runs; the timer below relies on this to recognise a
  // running command.
  EXPECT_TRUE(program.frame().isEnabled());

  // Two commands run in the order they came.
  send(dir.file("SECOND.D"));
  send(dir.file("THIRD.D"));
  // Waits for the third file alone. That SECOND.FIN exists as well then shows that the earlier
  // command was not skipped in favour of the later one.
  ASSERT_TRUE(wait_until([&] {
    return std::string(shown_view()->context->data_path) == dir.file("THIRD.D/DATA.MS");
  }));
  EXPECT_TRUE(platform::file_exists(dir.file("SECOND.FIN")));
  EXPECT_TRUE(platform::file_exists(dir.file("THIRD.FIN")));
  // The list has the newest file first: THIRD at 0, SECOND at 1 and EXAMPLE behind them, hence at
  // least three entries.
  const std::vector<std::string>& recent = program.frame().recent_files().paths();
  ASSERT_GE(recent.size(), 3u);
  EXPECT_EQ(recent[0], dir.file("THIRD.D/DATA.MS"));
  EXPECT_EQ(recent[1], dir.file("SECOND.D/DATA.MS"));

  // A command sent while one runs waits for its end.
  bool sent_during_run = false;
  bool fourth_done_before_fifth = false;
  QTimer during;
  // Ticks inside the analysis, whenever the run lets events through. A disabled frame means that
  // FOURTH is being analysed, and the flag keeps FIFTH from being sent twice.
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (!sent_during_run && !program.frame().isEnabled()) {
      send(dir.file("FIFTH.D"));
      sent_during_run = true;
    }
    if (sent_during_run && platform::file_exists(dir.file("FIFTH.FIN")) &&
        !fourth_done_before_fifth)
      fourth_done_before_fifth = platform::file_exists(dir.file("FOURTH.FIN"));
  });
  // Started before the command is sent, so that the ticks are already coming when the frame takes
  // it.
  during.start(2);
  send(dir.file("FOURTH.D"));
  ASSERT_TRUE(wait_until([&] {
    return std::string(shown_view()->context->data_path) == dir.file("FIFTH.D/DATA.MS");
  }));
  during.stop();
  EXPECT_TRUE(sent_during_run);
  EXPECT_TRUE(fourth_done_before_fifth);
  // With the newest first, FOURTH in second place means it was opened directly before FIFTH.
  EXPECT_EQ(program.frame().recent_files().paths()[1], dir.file("FOURTH.D/DATA.MS"));

  // An empty command and one naming no data file are dropped without a word.
  const std::size_t dialogs = program.dialogs_seen().size();
  send("   ");
  send(dir.file("NOWHERE.D") + " /S");
  // A dropped command leaves no sign to wait for, so the loop simply gets 400 ms to take both.
  QTest::qWait(400);
  EXPECT_EQ(program.dialogs_seen().size(), dialogs);
  EXPECT_EQ(key("LASTDATA"), dir.file("FIFTH.D/DATA.MS"));
  EXPECT_EQ(std::string(shown_view()->context->data_path), dir.file("FIFTH.D/DATA.MS"));
}

// Asks for a text report, both prints and leaving the program in one command, then checks that the
// failure suppresses the outputs but not the leaving.
TEST_F(CommandsFromOutsideTest, AFailedCommandedAnalysisReportsNothingAndLeavesWithItsCode) {
  testing_support::ProgramFrame program(dir);
  start(program);
  // Nothing exists at this path yet, so the file's absence at the end proves that neither print
  // was started.
  pdf = dir.file("nothing.pdf");
  install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
  // A data file cut short: the probes take it, the analysis fails.
  dir.write("BROKEN.D/DATA.MS", dir.read("EXAMPLE.D/DATA.MS").substr(0, 1200));
  const std::string report = dir.file("report.txt");
  send("/GA:" + report + " /GP /GS /Z " + dir.file("BROKEN.D"));
  // The code stays without a value until the commanded analysis has ended, so having one marks the
  // end even though no view appears.
  ASSERT_TRUE(wait_until([&] { return program.frame().analysis_code().has_value(); }));
  EXPECT_NE(*program.frame().analysis_code(), 0);
  EXPECT_FALSE(program.frame().isVisible()) << "the program leaves";
  EXPECT_FALSE(platform::file_exists(report));
  EXPECT_FALSE(platform::file_exists(pdf));
  // The command's options travel to the analysis as INI keys. They must be emptied after a failure
  // too, or the next analysis would report and print unasked.
  for (const char* one_shot :
       {kAutoReportKey, kAutoReportFileKey, kAutoPrintReportKey, kAutoPrintSpectraKey})
    EXPECT_EQ(key(one_shot), "") << one_shot;
}

TEST_F(CommandsFromOutsideTest, CommandedReportAndSpectraPrintHoldEveryIdentifiedCompound) {
  testing_support::ProgramFrame program(dir);
  start(program);
  install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
  // Set after the printer is installed, which works because the printer looks the path up when it
  // prints.
  pdf = dir.file("report.pdf");
  send("/GP " + dir.file("EXAMPLE.D"));
  ASSERT_TRUE(wait_until([&] { return platform::file_exists(pdf); }));
  const std::optional<std::string> report = pdf_text(dir, pdf);
  // The first conversion decides whether the tool is there; once it has worked, a failure to
  // convert the spectra is a test failure.
  if (!report) GTEST_SKIP() << "pdftotext is not installed";
  const std::vector<std::string> names = testing_support::identified_names(dir.read("EXAMPLE.FIN"));
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names)
    EXPECT_NE(without_blanks(*report).find(without_blanks(name)), std::string::npos) << name;
  EXPECT_EQ(key(kAutoPrintReportKey), "");

  // Every target's page, without the ion chromatogram.
  const std::string ini = dir.file("dazido.ini");
  // These stored choices stand in for the print dialog, which an automatic print does not show.
  // The flags run chromatogram, profile, scan, extracted spectrum, library spectrum and one more,
  // so the leading 0 leaves out the chromatogram.
  platform::profile_write_string(ini, kMain, "PRINT_ALL_TARGETS", "1");
  platform::profile_write_string(ini, kMain, "PRINT_ALL_TARGETSBESTHITS", "1");
  platform::profile_write_string(ini, kMain, "PRINT_FLAGS", "0 1 1 1 1 0");
  pdf = dir.file("spectra.pdf");
  ASSERT_NE(shown_view(), nullptr);
  shown_view()->display->target = 1;  // component mode, which "/GS" turns off for its print
  send("/GS " + dir.file("EXAMPLE.D"));
  ASSERT_TRUE(wait_until([&] { return platform::file_exists(pdf); }));
  // The PDF can appear before the print is through, so the emptied key is awaited as well before
  // the text is read and the display mode checked.
  ASSERT_TRUE(wait_until([&] { return key(kAutoPrintSpectraKey).empty(); }));
  const std::optional<std::string> spectra = pdf_text(dir, pdf);
  ASSERT_TRUE(spectra);
  // With all targets and best hits only, each identified compound takes exactly one page: five
  // names would need five form feeds.
  EXPECT_EQ(page_count(*spectra), static_cast<int>(names.size()));
  EXPECT_EQ(shown_view()->display->target, 0);
  for (const std::string& name : names)
    EXPECT_NE(without_blanks(*spectra).find(without_blanks(name)), std::string::npos) << name;
  for (const QString& seen : program.dialogs_seen())
    EXPECT_NE(seen, QStringLiteral("PRINTSPSET")) << "the automatic print shows no dialog";
}

// A runner that stops the analysis of the data files whose path holds "STOP", as Cancel in the
// progress window does, and counts the runs.
struct ScriptedRunner {
  int runs = 0;
  // The word is looked for in the whole path and in capitals. A stopped file is counted but not
  // analysed, so it leaves no new result.
  int operator()(AnalysisContext* context) {
    ++runs;
    if (std::string(context->data_path).find("STOP") != std::string::npos)
      return kErrorStoppedByUser;
    return analyze_data_file(context);
  }
};

// Runs three jobs through one frame. Each job begins the log anew, so the line counts below are
// those of the last job alone.
TEST_F(CommandsFromOutsideTest, JobLinesAreLoggedWithTheirCodesAndTheProgramsIniComesBack) {
  testing_support::ProgramFrame program(dir);
  start(program, {"SECOND.D", "STOP.D", "AFTER.D"});
  MainFrame& frame = program.frame();
  const std::string ini = dir.file("dazido.ini");
  // Holds the same settings as the program's INI under another name, so a line run with it
  // succeeds and any failure to switch back shows in the context's INI path.
  const std::string ini_copy = dir.write("copy.ini", dir.read("dazido.ini"));
  // Names a library that does not exist, which makes the analysis of an otherwise good data file
  // fail.
  const std::string broken =
      dir.write("broken.ini", "[DA-ZIDO PARMS]\r\nLIB=" + dir.file("missing.msl") + "\r\n");
  ScriptedRunner runner;
  // Passed by reference, as a copied runner would count its runs where the test cannot see them.
  const AnalysisRunner analyze = std::ref(runner);
  // Splits the log at CR LF. "a\r\nb" gives "a", goes on at 3, finds no further end and takes "b"
  // as the rest; a closing CR LF adds no empty line, and an empty log gives none.
  auto log_lines = [&] {
    std::vector<std::string> lines;
    std::string text = dir.read("work/lastjob.log");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  };

  // An empty job: an empty log and an empty list.
  const std::string empty = dir.write("empty.job", "");
  EXPECT_EQ(run_batch_job_file(&frame, empty, engine_context(), analyze, nullptr), 0);
  EXPECT_EQ(dir.read("work/lastjob.log"), "");
  auto* dialog = frame.findChild<LastJobResultsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(find_control_as<QListWidget>(dialog, kJobLogList)->count(), 0);

  // A failing line is logged with its code and the job goes on; a line naming no data file is
  // logged with -15; a long line is one command; "/O" lines run with their settings file.
  const std::string padding(380, ' ');
  // The 380 blanks put the last line's "/O" far to the right. Were the line read in shorter
  // pieces, the option would become a command of its own and the log would have more than four
  // lines.
  const std::string job =
      dir.write("run.job", dir.file("EXAMPLE.D") + " /S\r\n" + dir.file("SECOND.D") + " /S /O:\"" +
                               broken + "\"\r\n" + dir.file("NOWHERE.D") + " /S\r\n" +
                               dir.file("AFTER.D") + padding + "/O:\"" + ini_copy + "\"\r\n");
  runner.runs = 0;
  // The job as a whole returns 0 although two of its lines fail; their codes are found only in the
  // log.
  EXPECT_EQ(run_batch_job_file(&frame, job, engine_context(), analyze, nullptr), 0);
  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u) << dir.read("work/lastjob.log");
  EXPECT_EQ(lines[0], dir.file("EXAMPLE.D/DATA.MS"));
  EXPECT_TRUE(lines[1].starts_with(dir.file("SECOND.D/DATA.MS") + "   Error: -")) << lines[1];
  // With no data file found, the log shows the path as the job gave it, without "/DATA.MS".
  EXPECT_EQ(lines[2], dir.file("NOWHERE.D") + "   Error: -15");
  EXPECT_EQ(lines[3], dir.file("AFTER.D/DATA.MS"));
  // Three runs for four lines: NOWHERE is turned down before the runner is called, while SECOND is
  // run and fails.
  EXPECT_EQ(runner.runs, 3);
  EXPECT_TRUE(platform::file_exists(dir.file("AFTER.FIN")));
  EXPECT_EQ(std::string(engine_context().ini_file), ini) << "the program's INI is back";
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_TRUE(platform::file_exists(dir.file("work/lastjob.log")));

  // The user stops line 2: lines 1 and 2 are logged, line 3 is not run.
  const std::string stopped =
      dir.write("stopped.job", dir.file("EXAMPLE.D") + "\r\n" + dir.file("STOP.D") + "\r\n" +
                                   dir.file("AFTER.D") + "\r\n");
  runner.runs = 0;
  run_batch_job_file(&frame, stopped, engine_context(), analyze, nullptr);
  lines = log_lines();
  // Two lines, not six: the log of the job before has been replaced.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], dir.file("EXAMPLE.D/DATA.MS"));
  EXPECT_EQ(lines[1], dir.file("STOP.D/DATA.MS") + "   Error: -14");
  // EXAMPLE and STOP reached the runner and AFTER did not, so a stop ends the whole job, unlike
  // the failing lines above.
  EXPECT_EQ(runner.runs, 2);
  EXPECT_EQ(std::string(engine_context().data_path), dir.file("EXAMPLE.D/DATA.MS"))
      << "the stopped file gives way to the one before";
}

// First asks for the offered flags directly under changed display states, then goes through the
// dialog itself. The zero flags saved by the dialog step are what the automatic print after it
// relies on.
TEST_F(CommandsFromOutsideTest, PrintSpectraOffersThePlotsTheViewCanPrint) {
  testing_support::ProgramFrame program(dir);
  ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
  PlotView* view = program.open(1200, 900);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  // Taken anew because the analysis may have replaced the view that open() returned.
  view = shown_view();
  ASSERT_NE(view, nullptr);
  DisplayState& d = *view->display;
  // A full copy of the display state, from which each case starts and to which the view returns
  // before any dialog opens.
  const DisplayState kept = d;
  QWidget toolbar;
  struct Case {
    const char* name;
    std::function<void()> set;
    // In the order of PRINT_FLAGS. In manual mode {1, 0, 1, 1, 0, 0} keeps the chromatogram, the
    // scan and the extracted spectrum and drops the profile and the library spectrum.
    SpectraPrintFlags offered;
  };
  const Case cases[] = {
      {"no toolbar panel: no chromatogram",
       [&] { d.toolbar_window = nullptr; },
       {0, 1, 1, 1, 1, 0}},
      {"with the toolbar panel", [&] { d.toolbar_window = &toolbar; }, {1, 1, 1, 1, 1, 0}},
      {"manual mode: no profile, no library spectrum",
       [&] {
         d.toolbar_window = &toolbar;
         d.manual_mode = 1;
       },
       {1, 0, 1, 1, 0, 0}},
      {"components on the chromatogram: no library spectrum",
       [&] {
         d.toolbar_window = nullptr;
         d.tic_chart = 1;
         d.target = 1;
       },
       {0, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d = kept;
    // Manual mode and target are cleared before the case sets its own values, so the expected
    // flags do not depend on how the analysis left the view.
    d.manual_mode = 0;
    d.target = 0;
    c.set();
    EXPECT_EQ(offered_print_flags(*view), c.offered);
  }
  // Also takes the address of the local toolbar widget out of the view again.
  d = kept;
  MzSpectrum* extracted = view->lower_view->source_spectra[0];
  ASSERT_NE(extracted, nullptr);
  // The spectrum belongs to the view, so it is copied whole, emptied for one check and put back.
  const MzSpectrum kept_spectrum = *extracted;
  std::fill(std::begin(extracted->abundance), std::end(extracted->abundance), 0.0f);
  EXPECT_EQ(offered_print_flags(*view)[kPrintExtractedSpectrum], 0) << "an empty spectrum";
  *extracted = kept_spectrum;

  // All boxes unchecked: Print warns, writes the flags and keeps the dialog.
  const std::string ini = dir.file("dazido.ini");
  QString warning;
  bool stayed = false;
  program.answer("PRINTSPSET", [&](QDialog& dialog) {
    for (int id : {kPrintChromatogramBox, kPrintProfileBox, kPrintScanBox, kPrintExtractedBox,
                   kPrintLibraryBox}) {
      auto* box = find_control_as<QAbstractButton>(&dialog, id);
      // A click toggles, so a box that is already off must be left alone or it would be switched
      // on.
      if (box->isEnabled() && box->isChecked()) click(dialog, id);
    }
    // Queued before the click because the message box runs its own event loop inside it. This
    // closes the box from within that loop; otherwise the click would never return.
    QTimer::singleShot(0, [&] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
          warning = box->text();
          box->accept();
        }
    });
    click(dialog, 1);
    stayed = dialog.isVisible();
    // Print has left the dialog open, so the test has to close it before trigger() below can
    // return.
    dialog.reject();
  });
  program.action(kCommandPrintSpectra)->trigger();
  EXPECT_EQ(warning, QStringLiteral("No selection was made !"));
  EXPECT_TRUE(stayed);
  // The flags are saved although nothing was printed.
  EXPECT_EQ(platform::profile_read_string(ini, kMain, "PRINT_FLAGS", ""), "0 0 0 0 0 0");

  // An automatic print with no effective flag prints nothing and shows nothing.
  pdf = dir.file("none.pdf");
  install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
  // A filled key makes the next print an automatic one. The flags in the INI are all 0 from the
  // step above, so nothing is left to print.
  platform::profile_write_string(ini, kMain, kAutoPrintSpectraKey, "S");
  const std::size_t dialogs = program.dialogs_seen().size();
  EXPECT_EQ(run_print_spectra_dialog(&program.frame(), view), 0);
  EXPECT_EQ(program.dialogs_seen().size(), dialogs);
  EXPECT_FALSE(platform::file_exists(pdf));
  platform::profile_write_string(ini, kMain, kAutoPrintSpectraKey, "");

  // Without targets "Print all targets" is unchecked and greyed.
  platform::profile_write_string(ini, kMain, "PRINT_ALL_TARGETS", "1");
  // A copy of the text, since the context's own path is overwritten on the next line.
  const std::string results = view->context->results_path;
  set_context_path(view->context->results_path, dir.file("none.FIN").c_str());
  {
    PrintSpectraDialog dialog(&program.frame(), *view);
    auto* all = find_control_as<QAbstractButton>(&dialog, kPrintAllTargetsBox);
    EXPECT_FALSE(all->isChecked());
    EXPECT_FALSE(all->isEnabled());
  }
  set_context_path(view->context->results_path, results.c_str());
  {
    // With the results back the stored choice counts again. Printing all targets greys the profile
    // box and makes "best hits only" available.
    PrintSpectraDialog dialog(&program.frame(), *view);
    EXPECT_TRUE(find_control_as<QAbstractButton>(&dialog, kPrintAllTargetsBox)->isChecked());
    EXPECT_FALSE(find_control_as<QAbstractButton>(&dialog, kPrintProfileBox)->isEnabled());
    EXPECT_TRUE(find_control_as<QAbstractButton>(&dialog, kPrintBestHitsOnlyBox)->isEnabled());
  }
}

// The dialog is shown without blocking, so the test clicks its controls directly; only the options
// dialog it opens needs a prepared answer.
TEST_F(CommandsFromOutsideTest, PrintTextReportKeepsTheChosenReportAndItsOptions) {
  testing_support::ProgramFrame program(dir);
  ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
  program.show(800, 600);
  const std::string ini = dir.file("dazido.ini");
  PrintReportDialog dialog(&program.frame());
  dialog.show();
  EXPECT_TRUE(find_control_as<QAbstractButton>(&dialog, kOnsiteReportRadio)->isChecked());
  testing_support::save_screenshot(dialog, "PRINTDIALOG");
  click(dialog, kLaboratoryReportRadio);
  // The choice is stored at the click on the radio button, before the dialog is accepted.
  EXPECT_EQ(platform::profile_read_string(ini, kMain, "PRINTREPORT", ""), "1");
  program.answer("PRINTOPT1", [](QDialog& options) { options.reject(); });
  click(dialog, kReportPrintOptionsButton);
  EXPECT_EQ(program.dialogs_seen(), std::vector<QString>{"PRINTOPT1"});
  click(dialog, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// GC01 commanded through the mailslot with a report, and a job of it from the menu.
TEST_F(CommandsFromOutsideTest, RealRunCommandedAndRunAsAJob) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(kGc01, "GC01.D/DATA.MS", 0)) GTEST_SKIP() << "no test data";
  shell_state().paths.work_folder = dir.file("work");
  program.show(1400, 950);
  program.frame().open_mailslot();
  ASSERT_TRUE(program.frame().has_mailslot());
  const std::string report = dir.file("gc01 report.txt");
  // The report's path holds a blank, so the quotes go round the whole option; without them the
  // command would break apart at "gc01 report.txt".
  send("\"/GA:" + report + "\" " + dir.file("GC01.D"));
  // The view and the report are awaited together, as the check of either alone could come before
  // the other is there. A real run gets twice the usual time.
  ASSERT_TRUE(
      wait_until([&] { return shown_view() != nullptr && platform::file_exists(report); }, 120000));
  EXPECT_EQ(std::string(shown_view()->context->data_path), dir.file("GC01.D/DATA.MS"));
  const std::string fin = dir.read("GC01.FIN");
  const std::vector<std::string> names = testing_support::identified_names(fin);
  ASSERT_FALSE(names.empty());
  const std::string text = dir.read("gc01 report.txt");
  for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name;

  // Batch Job > Create and Run Job... with the job dialog run on a job of GC01 and a missing path.
  const std::string job =
      dir.write("gc01.job", dir.file("GC01.D") + " /S\r\n" + dir.file("missing.D") + " /S\r\n");
  // The job dialog takes its job from this key, so the prepared answer needs only to press the
  // button with id 1.
  platform::profile_write_string(dir.file("dazido.ini"), kMain, kLastJobKey, job);
  program.answer("CDoBatchDlg", [](QDialog& dialog) { click(dialog, 1); });
  QAction* run_job = program.action(kCommandRunJob);
  ASSERT_TRUE(run_job->isEnabled());
  run_job->trigger();
  EXPECT_EQ(platform::profile_read_string(dir.file("dazido.ini"), kMain, kLastJobKey, ""), job);
  auto* log = program.frame().findChild<LastJobResultsDialog*>();
  ASSERT_NE(log, nullptr);
  QCoreApplication::processEvents();
  testing_support::save_screenshot(*log, "LOOKJOBRESULT");
  auto* list = find_control_as<QListWidget>(log, kJobLogList);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), dir.file("GC01.D/DATA.MS"));
  EXPECT_EQ(list->item(1)->text().toStdString(), dir.file("missing.D") + "   Error: -15");
  // The heading goes on with the time of the run, so only its beginning can be compared.
  EXPECT_TRUE(log->heading().starts_with("Job " + job + " was run on ")) << log->heading();
  EXPECT_TRUE(program.action(kCommandShowLastJob)->isEnabled());

  // The error line opens nothing; the GC01 line opens in the active data window.
  QString message;
  program.answer("", [&](QDialog& box) {
    if (auto* shown = qobject_cast<QMessageBox*>(&box)) message = shown->text();
    box.accept();
  });
  // The click goes to the viewport, the child widget that holds a list's lines and receives its
  // mouse events.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(message, QStringLiteral("Result is not available"));
  // The view already shows GC01, so its path is changed first; otherwise the wait below would hold
  // at once, even if the click opened nothing.
  set_context_path(shown_view()->context->data_path, dir.file("elsewhere").c_str());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  ASSERT_TRUE(wait_until(
      [&] { return std::string(shown_view()->context->data_path) == dir.file("GC01.D/DATA.MS"); }));

  // Print Spectra over GC01, as the user sees it before choosing.
  bool shown = false;
  program.answer("PRINTSPSET", [&](QDialog& dialog) {
    shown = true;
    testing_support::save_screenshot(dialog, "PRINTSPSET");
    dialog.reject();
  });
  program.action(kCommandPrintSpectra)->trigger();
  // The answer runs only if the dialog comes up, so without this check a command that did nothing
  // would pass.
  EXPECT_TRUE(shown);
}

}  // namespace frame_commands_from_outside_test
