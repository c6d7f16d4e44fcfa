// The printed text report on a canvas of fixed metrics: page breaks with the bottom relief, the
// signature and title blocks, the page number's room, wrapped lines, the body's options and the
// result's own type, the analysis information lines and the kept printer choice.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/files/site_record.h"
#include "main/results/printing/analysis_information.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/report_body.h"
#include "main/results/printing/report_layout.h"
#include "main/results/printing/report_match_lines.h"
#include "main/results/printing/text_report.h"
#include "main/results/reading/result_texts.h"
#include "main/results/tests/fixed_metrics_canvas.h"
#include "main/shell/startup/startup.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

using testing_support::FixedMetricsCanvas;

// Checks the text report on a canvas with fixed character sizes, so that positions, page breaks
// and cuts can be worked out by hand. The fixture puts the process-wide context, site record,
// shell state and print job into a known state before each test and points the INI and result
// paths into a temporary folder. Some tests call single layout functions on a page that is already
// open; others write a synthetic result and print the whole report. The last tests cover the
// analysis information text and the choice of printer, which need no canvas.
constexpr int kLine = 22;  // the fixed canvas's body line

// A .FIN text of `count` compounds of type `type`, each with `hits` hits; the names are
// "Compound k" and "Compound k hit h".
std::string synthetic_fin(int type, int count, int hits) {
  std::string text = "STATE:|F80|W10|S12|L40|M300|D-1|TY" + std::to_string(type) +
                     "|RE1|dL0|PS2|RN3\r\n|HDrun|FIdata\r\n"
                     "NOISE: K=0.73 %1=0 MinAb=5 LoHi=40:300 Xnz=13 pk/u=0.993 SumAb=1.00e+07\r\n"
                     "LAST: |EL8|NC8\r\n" +
                     std::to_string(count) + " Identified Compounds\r\n\r\n";
  for (int k = 0; k < count; ++k) {
    // The numbers follow from k, so a test can search for one compound: Compound 2 has scan 102,
    // retention time 3.50 and ID 502.
    const std::string name = "Compound " + std::to_string(k);
    text += "************************\r\n|SC" + std::to_string(100 + k) + "|RT" +
            std::to_string(1 + k) + ".50|Nh" + std::to_string(hits) + "\r\n|CA" +
            std::to_string(500 + k) + "|FO|NA" + name + "\r\n|CO|LI0|FN94|FR99\r\n\r\n";
    // The compound's own record is its first hit, so the loop starts at 1 and adds hits - 1
    // library spectra; with two hits, the only extra one is "hit 1" with ID 901.
    for (int h = 1; h < hits; ++h)
      text += "LIBRARY SPECTRUM\r\n|CA" + std::to_string(900 + h) + "|NA" + name + " hit " +
              std::to_string(h) + "\r\n|CO|FN80\r\n";
    text += "EXTRACTED SPECTRUM\r\nNAME: |SC1\r\n\r\n";
  }
  // Closes the file with the QA/QC part, which the body prints after the compounds, even when
  // there are none.
  return text + "QA/QC:\r\nInstrument type: Quadrupole\r\nColumn Bleed (m/z 207):\r\n\r\n";
}

// Shares one Qt application among the tests of the suite and keeps the canvas, temporary folder
// and page counter for each test.
class ReportLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Resets only shared program state and the canvas's page count. A test that calls it again
  // between cases must clear the drawn texts and its page counter itself.
  void SetUp() override {
    AnalysisContext& context = engine_context();
    set_context_path(context.ini_file, dir.file("dazido.ini").c_str());
    set_context_path(context.results_path, dir.file("RUN.FIN").c_str());
    set_context_path(context.data_path, dir.file("RUN.D/DATA.MS").c_str());
    context.analysis_type = 0;
    write_ini("");
    site_record() = SiteRecord{};
    shell_state().sample_name.clear();
    shell_state().sample_type.clear();
    shell_state().security_level = 1;
    PrintJobState& job = print_job_state();
    // The expected x positions rest on this margin: 125 for a first piece, 250 for a continuation
    // and 875 pixels of text width on the 1000-pixel canvas.
    job.left_margin = 125;
    job.bottom_relief = 0;
    job.cancelled = false;
    // Together with the canvas's page count below, this stands for a page already open, as the
    // layout functions expect when called directly.
    job.open_pages = 1;
    // A printer kept from another test would otherwise be offered in place of the default.
    job.kept_choice.reset();
    canvas.pages = 1;
  }

  void write_ini(const std::string& settings) {
    dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\n" + settings);
    // Settings are read through a cache, so a rewritten INI would not be seen without this.
    platform::profile_clear_cache();
  }

  ReportPage page(int height = 1000) {
    // The counter is passed by address, so a page break shows up in the fixture's page_counter.
    return {nullptr, &canvas,      height, canvas.page_width() - print_job_state().left_margin,
            kLine,   &page_counter};
  }

  // Prints the whole report of `fin` on the canvas; the body's result.
  int print_report(const std::string& fin) {
    dir.write("RUN.FIN", fin);
    // A whole report opens its own first page, so both counts go back to 0 from the open page that
    // SetUp prepared.
    print_job_state().open_pages = 0;
    canvas.pages = 0;
    return print_report_pages(nullptr, canvas);
  }

  TempDir dir;
  FixedMetricsCanvas canvas{1000, 1000};
  int page_counter = 1;
};

TEST_F(ReportLayoutTest, PageBreaksWhenTheLinesLessTheReliefPassThePageBottom) {
  struct Case {
    int lines, relief, y;
    bool breaks;
  };
  // (lines - relief) x 22 pixels below y must stay within the page's 1000 pixels.
  const Case cases[] = {{16, 0, 648, false}, {16, 0, 649, true},  {14, 8, 868, false},
                        {14, 8, 869, true},  {10, 7, 934, false}, {10, 7, 935, true},
                        {16, 8, 824, false}, {10, 0, 781, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines, relief " << c.relief << ", y " << c.y);
    // A break in the case before has changed the canvas's page count, so the open-page state is
    // set up again.
    SetUp();
    canvas.drawn.clear();
    page_counter = 1;
    print_job_state().bottom_relief = c.relief;
    const int y = break_page_if_needed(page(), c.y, c.lines);
    if (!c.breaks) {
      EXPECT_EQ(y, c.y);
      EXPECT_EQ(canvas.pages, 1);
      EXPECT_TRUE(canvas.drawn.empty());
      // Nothing may happen when the text fits: same y, no new page and no drawing.
      continue;
    }
    EXPECT_EQ(page_counter, 2);
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_EQ(canvas.pages, 2);
    // The header one line from the top in the 12-pixel header font, the text 2 lines below it.
    EXPECT_EQ(y, kLine + 12 + 2 * kLine);
    ASSERT_EQ(canvas.find_all("Page 002", 2).size(), 2u) << "header and footer";
    canvas.ended = 0;
  }
}

TEST_F(ReportLayoutTest, LaboratorySignatureBlockAndItsRelief) {
  struct Case {
    const char* settings;
    const char* label;  // drawn, or null for no block
    int relief;
  };
  // The first three cases cover the laboratory style with no name and with either one; a single
  // name brings the block and a relief of 0.
  const Case cases[] = {
      {"PRINTREPORT=1\r\n", nullptr, 7},
      {"PRINTREPORT=1\r\nCHEMIST=Ann Lee\r\n", "Chemist:", 0},
      {"PRINTREPORT=1\r\nOPERATOR=Bo\r\n", "Operator:", 0},
      {"PRINTREPORT=0\r\n", "Inspector:", 3},  // the da-zido block leaves the relief alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    write_ini(c.settings);
    canvas.drawn.clear();
    // A start value that is neither 0 nor 7 tells a relief that was written from one left alone.
    print_job_state().bottom_relief = 3;
    std::strcpy(site_record().inspector_name, "Ines");
    // The block starts at 900 - 154 = 746 and the footer is expected 5 lines lower, at 856, also
    // when no block is drawn.
    const int footer = print_signature_block(page(), 900 - 7 * kLine);
    EXPECT_EQ(footer, 900 - 2 * kLine);
    EXPECT_EQ(print_job_state().bottom_relief, c.relief);
    if (c.label == nullptr) {
      // The message after << is evaluated only on failure, so front() is not called on an empty
      // list when the check passes.
      EXPECT_TRUE(canvas.drawn.empty()) << canvas.drawn.front().text;
      // The body runs 7 lines further before the next page.
      EXPECT_EQ(break_page_if_needed(page(), 648 + 7 * kLine, 16), 648 + 7 * kLine);
    } else {
      const auto* label = canvas.find(c.label);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->y, 900 - 7 * kLine);
      // Both columns get their 26-underscore rule, even when only one name is set.
      EXPECT_EQ(canvas.find_all("__________________________").size(), 2u);
    }
  }
  // Looks at the drawing of the last case, the only one in the da-zido style, as the list is
  // cleared at the start of each case.
  EXPECT_NE(canvas.find("    Ines"), nullptr);
}

TEST_F(ReportLayoutTest, PageNumberOnlyWhereTheHeaderLeavesRoomForIt) {
  // Header font: 6 pixels a character; "Page 001" and seven blanks begin at 1000 - 90 = 910.
  struct Case {
    int path_length;
    std::size_t page_numbers;  // the footer always has room
  };
  // The temporary folder counts towards the path length, so it must be shorter than the smallest
  // case of 114 characters.
  const std::string prefix = dir.path() + "/";
  // The limit is strict: 37 + 114 = 151 characters take 906 pixels and stay left of 910, while one
  // more gives 912 and the header loses its page number.
  const Case cases[] = {{114, 2}, {115, 1}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_length);
    // "Da-Zido GC/MS Analysis Report - Data:" is 37 characters.
    const std::string path = prefix + std::string(c.path_length - prefix.size(), 'r');
    set_context_path(engine_context().results_path, path.c_str());
    canvas.drawn.clear();
    EXPECT_EQ(print_page_header(page(), kLine, 1), kLine + 12);
    const auto numbers = canvas.find_all("Page 001       ");
    ASSERT_EQ(numbers.size(), c.page_numbers);
    for (const auto* number : numbers) EXPECT_EQ(number->x, 910);
    // The footer is drawn after the header, so the last number found is the footer's, whatever
    // became of the one in the header.
    EXPECT_EQ(numbers.back()->y, 1000 - 2 * kLine) << "the footer line";
  }
}

TEST_F(ReportLayoutTest, LongLinesBreakAfterOpenersAndBeforeClosers) {
  // The first piece may take 1000 - 125 - 125 = 750 pixels: 74 characters.
  struct Case {
    char mark;
    bool after;  // the break lies after the mark, else before it
  };
  // A blank is a break position both ways; before it wins.
  const Case cases[] = {{' ', false}, {'(', true},  {'[', true},  {'.', true}, {'-', true},
                        {',', false}, {')', false}, {']', false}, {'*', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mark ") + c.mark);
    canvas.drawn.clear();
    // The mark is character 61 of 91, so the whole text is too long for the first piece, and the
    // rest after the cut fits into one continuation line.
    const std::string text = std::string(60, 'a') + c.mark + std::string(30, 'b');
    EXPECT_EQ(print_wrapped_line(page(), text, 100), 100 + 2 * kLine);
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[0].x, 125);
    // A mark that breaks after itself stays on the first line (61 characters); the others move to
    // the start of the second (60 characters stay).
    EXPECT_EQ(canvas.drawn[0].text, text.substr(0, c.after ? 61 : 60));
    EXPECT_EQ(canvas.drawn[1].x, 250) << "the continuation at twice the margin";
    EXPECT_EQ(canvas.drawn[1].y, 100 + kLine);
  }
  // Without a break position far enough in, the line is cut where it stops fitting.
  canvas.drawn.clear();
  print_wrapped_line(page(), "a(" + std::string(100, 'b'), 100);
  EXPECT_EQ(canvas.drawn[0].text.size(), 74u);
}

TEST_F(ReportLayoutTest, WrappedLineFramesItsNewPageInTheBodyFont) {
  // Any font other than the body font would do; it shows that the frame changes the font and that
  // the line gets it back.
  canvas.select_font(PrintFont::kCourier8);
  // From y 900 the 16 lines would reach 1252, so a new page begins. Its text starts at 22 + 12 +
  // 44 = 78 and the printed line brings y to 100.
  EXPECT_EQ(print_wrapped_line(page(), "Column Bleed (m/z 207):", 900), 2 * kLine + 12 + 2 * kLine);
  const auto* signature = canvas.find("Inspector:");
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature->page, 2);
  EXPECT_EQ(signature->font, PrintFont::kPlain);
  const auto* line = canvas.find("Column Bleed");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->page, 2);
  EXPECT_EQ(line->font, PrintFont::kCourier8);
  EXPECT_EQ(canvas.select_font(PrintFont::kPlain), PrintFont::kCourier8) << "the font is back";
}

TEST_F(ReportLayoutTest, SiteTextsPrintAtMostTheirFieldsWidth) {
  SiteRecord& site = site_record();
  // Filling the whole field leaves no terminator, so a read without a length limit would run on
  // into the bytes that follow.
  std::memset(site.site_number, 'S', sizeof site.site_number);  // not terminated
  std::strcpy(site.library_date, "2026-01-02");
  std::memset(site.inspector_name, 'I', sizeof site.inspector_name);
  // A marker in another field of the record: it would show up if the unterminated inspector name
  // were read too far.
  std::strcpy(site.inspector_password, "secret");
  print_title_block(page(), 100);
  EXPECT_NE(canvas.find("Site No: SSSSSSSSSSS"), nullptr);
  EXPECT_EQ(canvas.find("Site No: SSSSSSSSSSS2026"), nullptr) << "the next field is not printed";
  EXPECT_NE(canvas.find("Da-Zido Library created on: 2026-01-02"), nullptr);
  print_signature_block(page(), 500);
  const auto* inspector = canvas.find("IIII");
  ASSERT_NE(inspector, nullptr);
  // Compares the whole text, so one character too many or too few fails, where the substring
  // searches above would let it pass.
  EXPECT_EQ(inspector->text, "    " + std::string(sizeof site.inspector_name, 'I'));
  EXPECT_EQ(canvas.find("secret"), nullptr);
}

TEST_F(ReportLayoutTest, ResultTypeGivesCalibrationTextsAndLaterHeadersOnly) {
  // 40 compounds of a calibration result, printed while the program runs an analysis.
  EXPECT_GT(print_report(synthetic_fin(4, 40, 1)), 0);
  EXPECT_EQ(engine_context().analysis_type, 0) << "the program's type is back";
  ASSERT_GE(canvas.pages, 3);
  // Page 1 is framed before the body takes over the result's type, so its header and heading still
  // name an analysis.
  EXPECT_EQ(canvas.find_all("Da-Zido GC/MS Analysis Report - Data:", 1).size(), 1u);
  EXPECT_EQ(canvas.find_all("ZELT Analysis Report", 1).size(), 1u);
  EXPECT_NE(canvas.find("Number of Calibration Compounds: 40"), nullptr);
  // Later headers come from page breaks inside the body, while the result's type is in force.
  for (int p = 2; p <= canvas.pages; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(
        canvas.find_all("Da-Zido GC/MS Calibration/Performance Mix. Report - Data:", p).size(), 1u);
    EXPECT_TRUE(canvas.find_all("Da-Zido GC/MS Analysis Report", p).empty());
  }
  // The closing line counts the pages the report took.
  const auto* closing = canvas.find("This report consists of");
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->text, "This report consists of  " + std::to_string(canvas.pages) + " pages");
  EXPECT_EQ(closing->page, canvas.pages);
  // The last page is ended too, not only those followed by another.
  EXPECT_EQ(canvas.ended, canvas.pages);
}

TEST_F(ReportLayoutTest, BodyOptionsChooseColumnsHitsAndInformation) {
  struct Case {
    const char* settings;
    bool hits;         // the "Hits" column and the further hits' lines
    bool information;  // the "Analysis Information" block
  };
  // The two settings are tried in all four combinations, which shows that neither affects the
  // other's part of the report.
  const Case cases[] = {{"", true, false},
                        {"PRINTBEST=1\r\n", false, false},
                        {"PRINTSN=1\r\n", true, true},
                        {"PRINTBEST=1\r\nPRINTSN=1\r\n", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    write_ini(c.settings);
    canvas.drawn.clear();
    // Three compounds with two hits each, so the count column has a 2 to show and there is a
    // further hit to print or leave out.
    print_report(synthetic_fin(0, 3, 2));
    EXPECT_NE(canvas.find("Number of Identifications: 3"), nullptr);
    EXPECT_NE(canvas.find("Chemical Name"), nullptr);
    EXPECT_EQ(canvas.find("RT(min)     Hits") != nullptr, c.hits);
    EXPECT_EQ(canvas.find("Compound 1 hit 1 (ID#:901)") != nullptr, c.hits);
    EXPECT_NE(canvas.find("Compound 2 (ID#:502)"), nullptr);
    EXPECT_EQ(canvas.find("Analysis Information") != nullptr, c.information);
    EXPECT_EQ(canvas.find("Sensitivity:") != nullptr, c.information);
    // The hit count stands in its own column, or is blanked.
    const auto* line = canvas.find("3.50");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text,
              c.hits ? "3.50" + std::string(12, ' ') + "2" : "3.50" + std::string(6, ' '));
    EXPECT_NE(canvas.find("QA/QC:"), nullptr);
    const auto* qaqc = canvas.find("Instrument type: Quadrupole");
    ASSERT_NE(qaqc, nullptr);
    EXPECT_EQ(qaqc->font, PrintFont::kCourier8);
  }
}

TEST_F(ReportLayoutTest, NoIdentificationsAndUnreadableResults) {
  // A result without compounds is not an error: the body says so, leaves out the column header and
  // goes on to the QA/QC part.
  EXPECT_GT(print_report(synthetic_fin(0, 0, 1)), 0);
  EXPECT_NE(canvas.find("NO NEGOTIATED CHEMICALS FOUND!"), nullptr);
  EXPECT_EQ(canvas.find("Chemical Name"), nullptr) << "no column header";
  EXPECT_NE(canvas.find("Instrument type: Quadrupole"), nullptr);
  canvas.drawn.clear();
  // Type 5 counts as calibration like type 4, so the text for an empty list changes with it.
  EXPECT_GT(print_report(synthetic_fin(5, 0, 1)), 0);
  EXPECT_NE(canvas.find("No Calibration Compounds Found!"), nullptr);

  struct Case {
    const char* name;
    const char* text;  // null: no file
    int result;
  };
  const Case cases[] = {{"no file", nullptr, kResultNotReadable},
                        {"no count line", "STATE:|TY4\r\nNOISE:\r\n", kReportReadError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Differs from the fixture's 0 and from the 4 in the second case's file, so a type left over
    // from the result would be noticed.
    engine_context().analysis_type = 1;
    // The reports printed above left a result file behind, which would hide the missing-file case.
    std::remove(dir.file("RUN.FIN").c_str());
    if (c.text != nullptr) dir.write("RUN.FIN", c.text);
    print_job_state().open_pages = 0;
    EXPECT_EQ(print_report_pages(nullptr, canvas), c.result);
    EXPECT_EQ(engine_context().analysis_type, 1) << "the type is back after an error";
  }
}

// An owner window with a match list, as the results dialog is.
class OwnerWithMatchList : public QWidget, public ReportMatchLines {
 public:
  std::vector<std::string> report_match_lines() const override {
    // The second line starts with a tab, as a hit listed under its compound, so the test also
    // sends tabbed text through the body.
    return {"Listed compound A", "\tListed hit B"};
  }
};

TEST_F(ReportLayoutTest, HighSecurityLevelsPrintTheOwnersMatchList) {
  struct Case {
    int level;
    bool owner_has_list;
    bool listed;  // the owner's lines instead of the file's compounds
  };
  // The list needs both level 5 or higher and an owner that has one. The last case has the level
  // without the list.
  const Case cases[] = {{4, true, false}, {5, true, true}, {6, true, true}, {5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "level " << c.level << (c.owner_has_list ? "" : ", plain"));
    shell_state().security_level = c.level;
    canvas.drawn.clear();
    OwnerWithMatchList listing;
    QWidget plain;
    dir.write("RUN.FIN", synthetic_fin(0, 2, 1));
    print_job_state().open_pages = 0;
    // The cast gives both branches the common type QWidget*; the body must then find the match
    // list interface from the plain widget pointer.
    print_report_pages(c.owner_has_list ? static_cast<QWidget*>(&listing) : &plain, canvas);
    const auto* first = canvas.find("Listed compound A");
    const auto* second = canvas.find("Listed hit B");
    EXPECT_EQ(first != nullptr, c.listed);
    EXPECT_EQ(second != nullptr, c.listed);
    if (c.listed && first != nullptr && second != nullptr) {
      EXPECT_EQ(second->y - first->y, 2 * kLine) << "each line followed by an empty one";
    }
    // From level 5 the file's compounds are left out even when the owner has no list to put in
    // their place, while their number below is still printed.
    EXPECT_EQ(canvas.find("Compound 1 (ID#:501)") != nullptr, c.level < 5);
    EXPECT_NE(canvas.find("Number of Identifications: 2"), nullptr);
  }
}

// Needs no fixture, because the text is built from the source string alone.
TEST(AnalysisInformation, LinesOfTheSettingsAndNoiseFigures) {
  struct Case {
    const char* name;
    std::string source;
    int lines;
    std::string expected;
  };
  // The first source gives most figures a value of their own, so a swapped field shows: K=0.73
  // becomes the noise constant, Xnz=13 the median peak and LoHi=40:300 the lowest and highest m/z.
  // The eleven-digit count after NC comes out as its first nine digits. In the later cases a code
  // without a name is printed as its number, a missing upper limit leaves its line empty and a
  // missing count gives an asterisk.
  const Case cases[] = {
      {"the engine's lines",
       "STATE:|F80|W10|S12|L40|TY0|RE1|dL0|PS2|RN3\r\n"
       "NOISE: K=0.73 %1=0 MinAb=5 LoHi=40:300 Xnz=13 pk/u=0.993 SumAb=1.00e+07 %Bad=2 Uncrt=1 "
       "S=0\r\nLAST: |EL8|NC12345678901",
       18,
       "Adjcnt. Peaks: \tTwo\r\nResolution:    \tMedium\r\nSensitivity:   \tMedium\r\n"
       "Shape Req.:    \tHigh\r\nEluent Width:  \t12\r\nLowest m/z:    \t40\r\n"
       "Highest m/z:   \t300\r\nThreshold:     \t5\r\nGC Column:     \tSE-54\r\n"
       "Spectra/Comp.: \t8/123456789\r\nTotal Signal:  \t1.00e+07\r\n"
       "Noise Constant:\t0.73\r\nMedian peak:   \t13\r\npk per m/z:    \t0.993\r\n"
       "Uncert. m/z:   \t1%\r\nDoublet m/z:   \t2%\r\nSpikes:        \t0%\r\nSaturated:     \t0"},
      {"codes without a name and a range without its end", "STATE:|W7|RN12\r\nNOISE: LoHi=35", 4,
       "Sensitivity:   \t7\r\nLowest m/z:    \t35\r\nHighest m/z:   \t\r\nGC Column:     \t12"},
      {"sensitivity codes", "STATE:|W60|S3", 2, "Sensitivity:   \tVery High\r\nEluent Width:  \t3"},
      {"no components' spectra count", "LAST: |EL4", 1, "Spectra/Comp.: \t4/*"},
      {"the run time after the count, as the .FIN writes it", "LAST: |EL317|NC216  \tTotTM=66.8   ",
       1, "Spectra/Comp.: \t317/216"},
      {"nothing", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old content must be replaced, not appended to; the last case expects an empty text even
    // though there is nothing to write.
    std::string out = "old";
    EXPECT_EQ(format_analysis_information(out, c.source), c.lines);
    EXPECT_EQ(out, c.expected);
  }
}

// A provider whose default printer and dialog print into PDF files; it records what each dialog
// was offered.
class FilePrinters : public PrinterProvider {
 public:
  FilePrinters(std::string default_file, std::string chosen_file)
      : default_file_(std::move(default_file)), chosen_file_(std::move(chosen_file)) {}
  bool default_printer(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(default_file_));
    return true;
  }
  bool ask(QWidget*, QPrinter& printer) override {
    // Recorded before the file name is changed, so the list holds what the dialog was offered and
    // not what was picked in it.
    offered.push_back(printer.outputFileName().toStdString());
    printer.setOutputFileName(QString::fromStdString(chosen_file_));
    // The chosen file is set on the printer even when the dialog is cancelled, so the caller must
    // go by this result.
    return !cancel;
  }
  std::vector<std::string> offered;
  bool cancel = false;

 private:
  std::string default_file_, chosen_file_;
};

TEST_F(ReportLayoutTest, DialogChoiceIsKeptAndAnAutomaticJobStartsAfreshFromTheDefault) {
  auto owned = std::make_unique<FilePrinters>(dir.file("default.pdf"), dir.file("chosen.pdf"));
  // Ownership moves to the program on the next line; this reference serves the test until the
  // provider is taken out at the end.
  FilePrinters& printers = *owned;
  install_printer_provider(std::move(owned));
  struct Step {
    const char* settings;
    const char* offered;  // what the dialog shows, null: no dialog
    const char* printed;  // the job's file, null: no job
  };
  // The steps build on each other, so their order matters. The dialog's choice is offered again in
  // step 2, and the automatic job of step 3 prints to it without asking. After that the choice is
  // gone: step 4 is offered the default again, and the second automatic job in a row, step 6,
  // prints to the default file. The value D of AUTOPRINTDEFAULT in step 7 still brings up the
  // dialog.
  const Step steps[] = {
      {"", "default.pdf", "chosen.pdf"},
      {"", "chosen.pdf", "chosen.pdf"},
      {"AUTOPRINTDEFAULT=P\r\n", nullptr, "chosen.pdf"},
      {"", "default.pdf", "chosen.pdf"},
      {"AUTOPRINTSPECTRA=S\r\n", nullptr, "chosen.pdf"},
      {"AUTOPRINTSPECTRA=S\r\n", nullptr, "default.pdf"},
      {"AUTOPRINTDEFAULT=D\r\n", "default.pdf", "chosen.pdf"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.settings << (s.offered ? s.offered : "no dialog"));
    write_ini(s.settings);
    printers.offered.clear();
    // No SetUp runs between the steps, so the kept choice carries over from one call to the next.
    const std::unique_ptr<QPrinter> printer = setup_printer(nullptr);
    if (s.offered == nullptr) {
      EXPECT_TRUE(printers.offered.empty());
    } else {
      ASSERT_EQ(printers.offered.size(), 1u);
      EXPECT_EQ(printers.offered[0], dir.file(s.offered));
    }
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFileName().toStdString(), dir.file(s.printed));
  }
  // Clears the automatic setting, so that the dialog is asked and its cancellation can be seen.
  write_ini("");
  printers.cancel = true;
  EXPECT_EQ(setup_printer(nullptr), nullptr) << "Cancel in the dialog";
  // The provider is shared by the whole process, so it is taken out before the next test; the
  // printers reference must not be used after this.
  install_printer_provider(nullptr);
}

}  // namespace
