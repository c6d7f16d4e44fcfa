// Printing the real GC01 run analysed in the program's frame: the text report and the spectra
// printout from the data window's menu and the results dialog's Print, each into a PDF read back
// with poppler's tools, and Cancel in the cancel window leaving no document.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/drawing/pane_print.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/results/pages/results_dialog.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/text_report.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/fin_targets.h"
#include "main/results/tests/fin_names.h"
#include "main/results/tests/pdf_file_printer.h"
#include "main/shell/automation/report_printing.h"
#include "main/window/tests/program_frame.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace {

// True only when the tool started and exited with 0. A tool that is not installed therefore looks
// like a failed run, which the tests turn into a skip at their first use of it.
bool run_tool(const char* tool, const std::vector<std::string>& arguments) {
  const auto process = platform::start_process(tool, arguments);
  return process && platform::wait_process(*process) == 0;
}

// The text of the PDF, or of its page `page` (from 1); nothing when pdftotext fails.
std::optional<std::string> pdf_text(const testing_support::TempDir& dir, const std::string& pdf,
                                    int page = 0) {
  // With page 0 no range is passed and the whole document is converted; page 3 gives "-f 3 -l 3".
  // The output goes to the same page.txt on each call, so the text is read back at once.
  std::vector<std::string> arguments;
  if (page > 0) arguments = {"-f", std::to_string(page), "-l", std::to_string(page)};
  arguments.push_back(pdf);
  arguments.push_back(dir.file("page.txt"));
  if (!run_tool("pdftotext", arguments)) return std::nullopt;
  return dir.read("page.txt");
}

// The text of the PDF's page `page` (from 1) laid out as printed; nothing when pdftotext fails.
std::optional<std::string> pdf_layout_text(const testing_support::TempDir& dir,
                                           const std::string& pdf, int page) {
  // The -layout option keeps words printed side by side on one text line. The m/z labels under a
  // spectrum can then be read as a single row.
  const std::string number = std::to_string(page);
  if (!run_tool("pdftotext", {"-layout", "-f", number, "-l", number, pdf, dir.file("page.txt")}))
    return std::nullopt;
  return dir.read("page.txt");
}

// pdftotext ends each page with a form feed, the last one included, so three pages give three form
// feeds and the count needs no correction.
int page_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

// Long titles and paths may wrap or be spaced differently in the PDF, so both sides of a
// comparison are stripped of blanks first. The character is taken as unsigned because isspace is
// undefined for negative values.
std::string without_blanks(std::string text) {
  std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
  return text;
}

// Page `page` (from 1) of the PDF as $KELVO_SCREENSHOTS/<name>.png, for a person to look at.
void save_page(const std::string& pdf, int page, const char* name) {
  // Without the variable nothing is rendered. The tool's result is ignored, since a missing
  // picture must not fail a test.
  const QByteArray folder = qgetenv("KELVO_SCREENSHOTS");
  if (folder.isEmpty()) return;
  const std::string number = std::to_string(page);
  run_tool("pdftoppm", {"-png", "-r", "60", "-f", number, "-l", number, "-singlefile", pdf,
                        folder.toStdString() + "/" + name});
}

// The hit names of every compound block of a .FIN text, best hit first.
std::vector<std::vector<std::string>> hit_names(const std::string& fin) {
  std::vector<std::vector<std::string>> blocks;
  // The search includes the newline, so only a row of asterisks at the start of a line opens a
  // block.
  std::size_t at = fin.find("\n************************");
  while (at != std::string::npos) {
    const std::size_t next = fin.find("\n************************", at + 1);
    // Hits are looked for only up to the block's extracted spectrum or the next block, whichever
    // comes first. npos is the largest value, so min picks the marker that exists, and with
    // neither found the block runs to the end of the text.
    const std::size_t end = std::min(fin.find("EXTRACTED SPECTRUM", at), next);
    // The entry is added before any hit is seen, so a block without hits keeps its empty place and
    // the index stays equal to the compound's number.
    std::vector<std::string>& names = blocks.emplace_back();
    for (std::size_t hit = fin.find("|CA", at); hit < end; hit = fin.find("|CA", hit + 1)) {
      const std::size_t name = fin.find("|NA", hit);
      const std::size_t line_end = fin.find_first_of("\r\n", hit);
      // The name counts only when it stands on the same line as its |CA mark; otherwise a hit
      // without a name would borrow the next hit's. From "|CA1|NAToluene|" the three characters of
      // the mark are skipped and "Toluene" is kept up to the next bar or line end.
      if (name < line_end)
        names.push_back(fin.substr(name + 3, fin.find_first_of("\r\n|", name + 3) - name - 3));
    }
    at = next;
  }
  return blocks;
}

// A test calls analyse first, which leaves the results text in fin, installs the PDF printer and
// registers the answers to the print dialogs. It then sets pdf to the wanted output path before
// each job and reads that document back.
class FramePrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void TearDown() override {
    // The provider holds a pointer to this fixture's pdf, so it must be removed before the fixture
    // is destroyed.
    install_printer_provider(nullptr);
    reset_report_printing();
  }

  // GC01 analysed from the frame's menu with `settings`; its data window's view.
  PlotView* analyse(testing_support::ProgramFrame& program, const std::string& settings) {
    // A null view means that the run's data is absent or that no window came up; the tests skip on
    // it.
    const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
    if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type)) return nullptr;
    // The settings are appended to the INI file once the run has been copied, and before the
    // window opens. The profile cache is cleared next, so that loading the settings sees the new
    // text and not values cached earlier.
    dir.write("dazido.ini", dir.read("dazido.ini") + settings);
    platform::profile_clear_cache();
    load_analysis_settings("DA-ZIDO PARMS");
    if (program.open(1400, 950) == nullptr) return nullptr;
    program.analyse_from_menu();
    DataWindow* window = active_data_window();
    PlotView* view = window != nullptr ? active_window_view(window) : nullptr;
    // The results are read after the analysis has written them; the tests take their expected
    // names from this text, independently of the printout.
    if (view != nullptr) platform::read_whole_file(view->context->results_path, fin);
    // The printer gets the address of pdf, not its present value, so a test can redirect the next
    // job by assigning a new path.
    install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
    // The print dialogs print with the choices they show.
    for (const char* name : {"PRINTDIALOG", "PRINTSPSET"})
      program.answer(
          name, [](QDialog& dialog) { find_control_as<QAbstractButton>(&dialog, 1)->click(); });
    return view;
  }

  // Writes the three keys and drops the cached profile, so that the next print job reads these
  // choices from the file. The values are strings as they stand in the INI file.
  void set_print_settings(const char* flags, const char* all_targets, const char* best_hits) {
    const std::string ini = dir.file("dazido.ini");
    platform::profile_write_string(ini, "DA-ZIDO PARMS", "PRINT_FLAGS", flags);
    platform::profile_write_string(ini, "DA-ZIDO PARMS", "PRINT_ALL_TARGETS", all_targets);
    platform::profile_write_string(ini, "DA-ZIDO PARMS", "PRINT_ALL_TARGETSBESTHITS", best_hits);
    platform::profile_clear_cache();
  }

  testing_support::TempDir dir;
  std::string fin;
  std::string pdf;
};

TEST_F(FramePrintTest, MenuCommandsPrintTheReportAndTheSpectraOfTheDataWindow) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analyse(program, "PRINTBLA=1\r\nPRINTSN=1\r\n");
  if (view == nullptr) GTEST_SKIP() << "no test data";
  const std::string results = view->context->results_path;
  // The number of compounds in the results file is the yardstick for the report's stated count,
  // its names and the pages of the spectra printout.
  const int identified = count_fin_compounds(results);
  ASSERT_GT(identified, 0);

  // The text report: "Print &Text Report..." (235).
  pdf = dir.file("report.pdf");
  QAction* report = program.action(235);
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(report->isEnabled());
  report->trigger();
  const std::optional<std::string> text = pdf_text(dir, pdf);
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  save_page(pdf, 1, "report-page1");
  const std::string flat = without_blanks(*text);
  EXPECT_NE(flat.find(without_blanks("Da-Zido GC/MS Analysis Report - Data:" + results)),
            std::string::npos);
  EXPECT_NE(text->find("Number of Identifications: " + std::to_string(identified)),
            std::string::npos);
  EXPECT_NE(text->find("Analysis Information"), std::string::npos);
  EXPECT_NE(text->find("QA/QC:"), std::string::npos);
  const std::vector<std::string> names = testing_support::identified_names(fin);
  EXPECT_EQ(static_cast<int>(names.size()), identified);
  for (const std::string& name : names)
    EXPECT_NE(flat.find(without_blanks(name)), std::string::npos) << name;
  const int pages = page_count(*text);
  std::smatch closing;
  ASSERT_TRUE(
      std::regex_search(*text, closing, std::regex("This report consists of\\s+(\\d+) page")));
  // The page total the report prints about itself must agree with the form feeds in the extracted
  // text, so a page added after the total was worked out would show up here.
  EXPECT_EQ(std::atoi(closing[1].str().c_str()), pages);
  EXPECT_GT(pages, 1);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::optional<std::string> one = pdf_text(dir, pdf, page);
    ASSERT_TRUE(one);
    char number[16];
    // Page numbers are padded to three digits, so page 7 is looked for as "Page 007". It has to
    // occur twice on its own page.
    std::snprintf(number, sizeof number, "Page %03d", page);
    EXPECT_EQ(page_count(*one), 1);
    std::size_t count = 0;
    for (std::size_t at = one->find(number); at != std::string::npos;
         at = one->find(number, at + 1))
      ++count;
    EXPECT_EQ(count, 2u) << "header and footer";
  }

  // The spectra of every target: "&Print Spectra..." (161).
  const int shown_component = view->current_component;
  // The shown component, hit and name are noted before printing, because the jobs work with the
  // view that is on screen. Each case checks afterwards that they are unchanged.
  const int shown_hit = view->result.hit;
  const std::string shown_name = view->result.hit_name;
  std::vector<TargetPair> best, all;
  // With true the list holds one target for each identified compound, with false the further hits
  // as well. The all-hits list must be longer, or the cases below could not tell the two settings
  // apart.
  const int best_count = list_fin_targets(results, best, kTargetListCapacity, true);
  const int all_count = list_fin_targets(results, all, kTargetListCapacity, false);
  EXPECT_EQ(best_count, identified);
  EXPECT_GT(all_count, best_count);
  struct Case {
    const char* flags;
    const char* all_targets;
    const char* best_hits;
    int pages;  // a page a target, one more for the chromatogram
  };
  // With 10 best targets and 30 in all, the rows expect 11, 30 and 1 pages: the best hits plus the
  // chromatogram, all hits without it, and the chromatogram alone.
  const Case cases[] = {
      {"1 1 1 1 1 0", "1", "1", best_count + 1},
      {"0 1 1 1 1 0", "1", "0", all_count},
      {"1 1 1 1 1 0", "0", "0", 1},
  };
  QAction* spectra = program.action(161);
  ASSERT_NE(spectra, nullptr);
  ASSERT_TRUE(spectra->isEnabled());
  const std::string caption =
      without_blanks("GC/MS Analysis - Data:" + std::string(platform::strip_extension(results)));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.flags << ", all " << c.all_targets << ", best " << c.best_hits);
    set_print_settings(c.flags, c.all_targets, c.best_hits);
    pdf = dir.file("spectra.pdf");
    spectra->trigger();
    const std::optional<std::string> printed = pdf_text(dir, pdf);
    ASSERT_TRUE(printed);
    EXPECT_EQ(page_count(*printed), c.pages);
    const std::string flat_pages = without_blanks(*printed);
    std::size_t captions = 0;
    for (std::size_t at = flat_pages.find(caption); at != std::string::npos;
         at = flat_pages.find(caption, at + 1))
      ++captions;
    EXPECT_EQ(static_cast<int>(captions), c.pages) << "every page captioned";
    if (c.pages == best_count + 1) save_page(pdf, 1, "spectra-page1");
    if (c.pages == all_count) {
      // A target page's library band is titled with its hit, its extracted band with the
      // component's spectrum.
      const std::vector<std::vector<std::string>> names = hit_names(fin);
      // The first three targets and the last are sampled. The all-hits case prints no chromatogram
      // page, so target 0 is on page 1 and the target at an index is on page index + 1.
      for (int index : {0, 1, 2, all_count - 1}) {
        const TargetPair& pair = all[static_cast<std::size_t>(index)];
        SCOPED_TRACE(::testing::Message() << "compound " << pair.compound << " hit " << pair.hit);
        const std::optional<std::string> page = pdf_text(dir, pdf, index + 1);
        ASSERT_TRUE(page);
        const std::string flat_page = without_blanks(*page);
        // Compound and hit count from 0 and index the names parsed from the results text. The
        // bounds are asserted first, so a mismatch between the list and the parser fails cleanly
        // instead of reading past a vector.
        ASSERT_LT(static_cast<std::size_t>(pair.compound), names.size());
        ASSERT_LT(static_cast<std::size_t>(pair.hit), names[pair.compound].size());
        EXPECT_NE(flat_page.find(without_blanks(names[pair.compound][pair.hit] + "(MF=")),
                  std::string::npos)
            << *page;
        EXPECT_NE(flat_page.find("Extractedspectrum"), std::string::npos);
      }
    }
    EXPECT_EQ(view->current_component, shown_component);
    EXPECT_EQ(view->result.hit, shown_hit);
    EXPECT_EQ(view->result.hit_name, shown_name);
    EXPECT_EQ(is_print_mode(*view), 0);
  }
}

TEST_F(FramePrintTest, ResultsDialogPrintsAndCancelLeavesNoDocument) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analyse(program, "");
  if (view == nullptr) GTEST_SKIP() << "no test data";
  // The dialog is given the analysed run through the global context, so this copy comes before it
  // is constructed.
  engine_context() = *view->context;
  ResultsDialog dialog(&program.frame(), 1, {});
  dialog.show();
  // Pending layout and show events are delivered now, so that the Print button has its place
  // before it is clicked.
  QCoreApplication::sendPostedEvents();
  QWidget* print = find_control(&dialog, kResultsPrint);
  ASSERT_NE(print, nullptr);

  pdf = dir.file("dialog.pdf");
  QTest::mouseClick(print, Qt::LeftButton);
  const std::optional<std::string> text = pdf_text(dir, pdf);
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(text->find("Number of Identifications: " +
                       std::to_string(count_fin_compounds(view->context->results_path))),
            std::string::npos);

  // Cancel as soon as the cancel window takes events: the print dialog's own event loop may still
  // run once it has been answered, so the look for the window goes on until it is there. A job
  // takes events at most every few tens of milliseconds, and a short one may end before it is
  // due: the answer waits long enough that the job's first look at its events takes them.
  pdf = dir.file("cancelled.pdf");
  bool clicked = false;
  QTimer look;
  look.setInterval(1);
  // The timer is what lets the test act during the print job: the click on Print returns only
  // after the job has ended, and the callback runs whenever the job processes events.
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (clicked || window->objectName() != "AbortDlg" || !window->isVisible()) continue;
      // The timer is stopped before anything that could process events, so the callback cannot
      // enter itself again while it takes the picture or tries the second job.
      look.stop();
      testing_support::save_screenshot(*window, "AbortDlg");
      EXPECT_FALSE(dialog.isEnabled()) << "the owner is disabled while it prints";
      EXPECT_EQ(print_text_report(&program.frame()), 0) << "no second job while one prints";
      QTest::mouseClick(find_control(window, 2), Qt::LeftButton);
      clicked = true;
    }
  });
  // The cancel window comes once the print dialog has been answered.
  program.answer("PRINTDIALOG", [&](QDialog& print_dialog) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    look.start();
    find_control_as<QAbstractButton>(&print_dialog, 1)->click();
  });
  QTest::mouseClick(print, Qt::LeftButton);
  // Needed when the window never appeared: the timer would otherwise still be running, and clicked
  // stays false to report it.
  look.stop();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(print_job_state().cancelled);
  EXPECT_FALSE(platform::file_exists(pdf)) << "a cancelled job leaves no document";
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_FALSE(print_job_state().cancel_window);
}

}  // namespace

TEST_F(FramePrintTest, TargetPagesDrawTheirSpectraOverTheUnionOfTheExtractedAndLibraryMz) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analyse(program, "");
  if (view == nullptr) GTEST_SKIP() << "no test data";
  std::vector<TargetPair> targets;
  const int count =
      list_fin_targets(view->context->results_path, targets, kTargetListCapacity, true);
  // More than three targets make the indexes 0, 1, 2 and count - 1 four different pages.
  ASSERT_GT(count, 3);
  // The leading 0 leaves out the chromatogram page, so the target at an index is again on page
  // index + 1.
  set_print_settings("0 0 1 1 1 0", "1", "1");
  pdf = dir.file("targets.pdf");
  program.action(161)->trigger();
  save_page(pdf, 1, "spectra-target-page");
  for (int index : {0, 1, 2, count - 1}) {
    const TargetPair& target = targets[static_cast<std::size_t>(index)];
    SCOPED_TRACE(::testing::Message() << "compound " << target.compound);
    // The target's spectra are loaded into the view just as for printing, and the expected m/z
    // window is worked out from them. The printed labels are then held against that window.
    ASSERT_EQ(load_component_spectra(*view, target.compound, target.hit, ComponentLoad::kPrint), 1);
    int first = 0, last = 0;  // m/z: the spectra are read from m/z 0
    ASSERT_TRUE(union_mz_window(view->fixed_spectra[1], view->fixed_spectra[2], first, last));
    const std::optional<std::string> page = pdf_layout_text(dir, pdf, index + 1);
    if (!page) GTEST_SKIP() << "pdftotext is not installed";
    // The m/z labels of the scan, the extracted and the library band, top to bottom.
    std::vector<std::vector<int>> bands;
    std::istringstream lines(*page);
    for (std::string line; std::getline(lines, line);) {
      // Only lines that begin with "m/z:" are label rows. The four characters are cut off and
      // integers are read until something else follows, so "m/z: 50 60 70" gives 50, 60 and 70.
      if (line.rfind("m/z:", 0) != 0) continue;
      std::istringstream labels(line.substr(4));
      std::vector<int>& band = bands.emplace_back();
      for (int mz = 0; labels >> mz;) band.push_back(mz);
    }
    ASSERT_EQ(bands.size(), 3u) << *page;
    for (const std::vector<int>& band : bands) {
      ASSERT_GE(band.size(), 2u) << *page;
      EXPECT_EQ(band, bands[0]) << "one window in every band";
      // The spacing of the first two labels stands for the whole row. For a window from 43 to 128
      // with step 10, labels 50 to 120 pass: 40 would lie before the start and 130 past the end. A
      // row starting at 60 fails, since 50 would still have fitted.
      const int step = band[1] - band[0];
      EXPECT_GE(band.front(), first);
      EXPECT_LE(band.front() - step, first) << "no label left out at the window's start";
      EXPECT_LE(band.back(), last);
      EXPECT_GE(band.back() + step, last) << "no label left out at the window's end";
    }
    // The scan band shows the scan alone: its title names no extracted spectrum.
    std::istringstream titles(*page);
    // Counting the titles keeps the check honest: if no line held "Scan ", the test inside the
    // loop would never run.
    int scan_titles = 0;
    for (std::string line; std::getline(titles, line);) {
      if (line.find("Scan ") == std::string::npos) continue;
      ++scan_titles;
      EXPECT_EQ(line.find("Extracted"), std::string::npos) << line;
    }
    EXPECT_EQ(scan_titles, 1) << *page;
    char time[64];
    // The time comes from the view's table by compound number and is printed with three decimals,
    // so 5.1234 is looked for as "5.123 min". Blanks are removed on both sides because the
    // laid-out text may space the title differently.
    std::snprintf(time, sizeof time, "Extracted spectrum (%.3f min)",
                  view->component_times[static_cast<std::size_t>(target.compound)]);
    EXPECT_NE(without_blanks(*page).find(without_blanks(time)), std::string::npos) << *page;
  }
}
