// Reports, job files and spectra to a library on real data, as a user makes them: File >
// "&Generate Report..." on a result analysed in the frame, and the job library's exports with
// their dialogs answered by clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/dialogs/batch_job_dialog.h"
#include "jobs/dialogs/data_file_chooser.h"
#include "jobs/dialogs/gen_report_dialog.h"
#include "jobs/dialogs/spc_to_lib_dialog.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "jobs/services/batch_job.h"
#include "jobs/services/build_report.h"
#include "jobs/services/spectra_to_library.h"
#include "main/engine/search/library_loader.h"
#include "main/shell/frame/main_frame.h"
#include "main/window/tests/program_frame.h"
#include "platform/profile.h"

namespace frame_report_test {

constexpr const char* kGc01 = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";
constexpr const char* kPetrol = "andi-netcdf/cheminfo-agilent-gcms.cdf";

// Splits at line feeds only, so a line of a CR LF file keeps its CR at the end; comparisons below
// therefore append "\r". A final line feed adds no empty line, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// Finds the phrase, steps back to the start of its line and reads the number there: a line "12
// Identified Compounds" gives 12. Without the phrase the result is -1, which the caller's check
// for more than 0 also catches.
int identified_compounds(const std::string& fin) {
  const std::size_t line = fin.find(" Identified Compounds");
  if (line == std::string::npos) return -1;
  const std::size_t start = fin.rfind('\n', line);
  return std::atoi(fin.c_str() + (start == std::string::npos ? 0 : start + 1));
}

// Presses 6 pixels from the left edge at half height, where a check box or radio button has its
// indicator; the middle of a wide control may lie beyond its label and miss. The assertion leaves
// only this helper, so the caller's act goes on after a failure.
void click(QWidget& dialog, int id) {
  QWidget* control = find_control(&dialog, id);
  ASSERT_NE(control, nullptr) << id;
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

// The text is selected first so that the typed keys replace what the field held instead of adding
// to it.
void type_into(QWidget& dialog, int id, const std::string& text) {
  auto* edit = find_control_as<QLineEdit>(&dialog, id);
  ASSERT_NE(edit, nullptr) << id;
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
}

// Clicks the control once the event loop runs again, so that a modal dialog it opens is not
// nested in the driver's act.
void post_click(QDialog& dialog, int id) {
  // With the dialog as its context object the timer is dropped if the dialog is destroyed first,
  // so the captured reference is not used after that. The id is captured by value because the
  // parameter is gone when the timer fires.
  QTimer::singleShot(0, &dialog, [&dialog, id] { click(dialog, id); });
}

// Every line ends with CR LF.
bool crlf_only(const std::string& text) {
  // A line feed at position 0 is refused before the character in front of it is looked at. Empty
  // text gives false, so an empty report does not pass.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    if (at == 0 || text[at - 1] != '\r') return false;
  return !text.empty();
}

// The application is started once for the whole suite, while each test has a folder of its own. As
// a fixture member, the folder outlives the ProgramFrame that a test creates in it.
class FrameReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  testing_support::TempDir dir;
};

TEST_F(FrameReportTest, GenerateReportWritesALineForEachComponentUnderOneHeader) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(kGc01, "RUN.D/DATA.MS", 0)) GTEST_SKIP() << "no test data";
  ASSERT_NE(program.open(1400, 950), nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  QAction* generate = program.action(kCommandGenerateReport);
  ASSERT_NE(generate, nullptr);
  ASSERT_TRUE(generate->isEnabled());
  EXPECT_TRUE(program.action(262)->isEnabled());   // batch jobs run with or without a result
  EXPECT_FALSE(program.action(269)->isEnabled());  // no job has left its log yet

  const std::string report = dir.file("report.txt");
  // Captured by reference, so the one answer below serves both reports: it is cleared before the
  // second, which then appends.
  bool first = true;
  program.answer("CGenReport", [&](QDialog& dialog) {
    if (first) testing_support::save_screenshot(dialog, "CGenReport");
    type_into(dialog, kReportFileEdit, report);
    // The boxes are clicked only when they are not already in the wanted state, since a click
    // toggles them. All hits off and a first-hits count of 1 give one line for each component,
    // which the line counts below rely on.
    if (find_control_as<QAbstractButton>(&dialog, kReportAllHitsBox)->isChecked())
      click(dialog, kReportAllHitsBox);
    type_into(dialog, kFirstHitsEdit, "1");
    // The wanted state is the opposite of `first`: for the first report a ticked box is cleared,
    // for the second an unticked one is ticked.
    const bool append = find_control_as<QAbstractButton>(&dialog, kAppendReportBox)->isChecked();
    if (append != !first) click(dialog, kAppendReportBox);
    click(dialog, 1);
  });
  generate->trigger();
  const std::string fin = dir.read("RUN.FIN");
  const int blocks = identified_compounds(fin);
  ASSERT_GT(blocks, 0);
  std::vector<std::string> lines = lines_of(dir.read("report.txt"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(blocks) + 1);
  std::string header = "FileName\tCAS";
  for (std::string_view name : brenix::ReportFieldNames) header += "\t" + std::string(name);
  EXPECT_EQ(lines[0], header + "\r");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // 32 tabs separate 33 columns, so a field that is empty must still keep its place.
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 32) << lines[i];
    EXPECT_TRUE(lines[i].starts_with(dir.file("RUN.FIN") + "\t")) << lines[i];
  }
  EXPECT_TRUE(crlf_only(dir.read("report.txt")));
  // The dialog's choices must have been stored in the frame's INI file. The default "" differs
  // from the expected values, so a missing key fails the comparison.
  const std::string ini = dir.file("dazido.ini");
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "ReportFile", ""), report);
  EXPECT_EQ(platform::profile_read_string(ini, "Setting", "ReportAllHits", ""), "0");
  EXPECT_EQ(platform::profile_read_string(ini, "Setting", "HitsReort", ""), "1");

  first = false;
  generate->trigger();  // appended: the same lines under the one header
  const std::vector<std::string> appended = lines_of(dir.read("report.txt"));
  // With 3 compounds the file grows from 4 lines to 7, and the second report's lines start at
  // index 4, which is blocks + 1. The size is asserted first because the comparison below reads
  // that far.
  ASSERT_EQ(appended.size(), 2 * static_cast<std::size_t>(blocks) + 1);
  EXPECT_EQ(std::count(appended.begin(), appended.end(), header + "\r"), 1);
  EXPECT_TRUE(std::equal(lines.begin() + 1, lines.end(), appended.begin() + blocks + 1));
  EXPECT_EQ(std::count(program.dialogs_seen().begin(), program.dialogs_seen().end(),
                       QString("CGenReport")),
            2);
}

// The exports as the program's frame calls them, over results analysed by the engine without
// a window.
class JobExportsTest : public FrameReportTest {
 protected:
  // Analyses a copy of `source`; false without the test data.
  bool analyse(const char* source, const char* copy, int type) {
    // No value means that the test data is missing, and the caller skips. A code other than 0 is
    // recorded as a failure but still returns true, so a failed analysis is not passed off as a
    // skip.
    const std::optional<int> code = testing_support::analyse_real_run(dir, source, copy, type);
    if (!code) return false;
    EXPECT_EQ(*code, 0) << copy;
    return true;
  }
};

// The place of `id` in `text` from `from` on, where no digit follows it; npos when it is not there.
std::size_t find_identifier(const std::string& text, const std::string& id, std::size_t from) {
  // Searching for "RUN-N1" passes over "RUN-N12", because a digit follows the match, and goes on
  // one character later.
  for (std::size_t at = text.find(id, from); at != std::string::npos; at = text.find(id, at + 1)) {
    const std::size_t end = at + id.size();
    if (end == text.size() || text[end] < '0' || text[end] > '9') return at;
  }
  return std::string::npos;
}

TEST_F(JobExportsTest, AJobBuiltInTheDialogIsReportedWhole) {
  // Both sources are checked before anything is copied, so that one missing file skips the test
  // instead of failing it halfway.
  if (!testing_support::test_data_path(kGc01) || !testing_support::test_data_path(kPetrol))
    GTEST_SKIP() << "no test data";
  for (const auto& [source, copy] :
       {std::pair{kGc01, "data/GC01.D/DATA.MS"}, std::pair{kPetrol, "data/petrol.cdf"}}) {
    std::string bytes;
    ASSERT_TRUE(platform::read_whole_file(*testing_support::test_data_path(source), bytes));
    platform::make_folders(platform::parent_folder(dir.file(copy)));
    dir.write(copy, bytes);
  }
  const std::string job = dir.write("data/batch.job", "");
  const std::string ini = dir.write("job.ini", "[Setting]\r\n");
  {
    testing_support::ProgramFrame program(dir);
    program.show(800, 600);
    // The chooser and the question are modal dialogs of their own: the buttons that open them
    // are pressed once the driver's act has returned, and the act runs again when the job dialog
    // comes back.
    bool chosen = false;
    // Step 0 sets the option and posts the press on Add, step 1 accepts the job, and step 2 does
    // nothing more. `chosen` holds step 1 back until the chooser has been answered, so the job is
    // not accepted while still empty.
    int step = 0;
    program.answer("CDoBatchDlg", [&](QDialog& dialog) {
      if (step == 0) {
        click(dialog, 1006);  // "Use RI calibration data (CAL)"
        post_click(dialog, kJobAddButton);
        step = 1;
      } else if (step == 1 && chosen) {
        testing_support::save_screenshot(dialog, "CDoBatchDlg");
        post_click(dialog, 1);
        step = 2;
      }
    });
    program.answer("COpenDirFiles", [&](QDialog& chooser) {
      chosen = true;
      auto& files = *find_control_as<QListWidget>(&chooser, kChooserFileList);
      for (int row = 0; row < files.count(); ++row) {
        const QString text = files.item(row)->text();
        if (text.contains("GC01.D") || text.contains("petrol.cdf")) {
          // The row is scrolled into view first because the click goes to its place in the
          // viewport. Ctrl adds the row to the selection, where a plain click would replace the
          // file picked before.
          files.scrollToItem(files.item(row));
          QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier,
                            files.visualItemRect(files.item(row)).center());
        }
      }
      click(chooser, 1);
    });
    program.answer("", [](QDialog& dialog) {  // "Job was changed. Do you want to save it?"
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      // A box without a Yes button, or another kind of dialog, is rejected so that it does not
      // stay open and block the modal call.
      if (box != nullptr && box->button(QMessageBox::Yes) != nullptr)
        box->button(QMessageBox::Yes)->click();
      else
        dialog.reject();
    });
    char buffer[260] = {};
    std::strcpy(buffer, job.c_str());
    int length = 259;
    EXPECT_EQ(GetJobName(nullptr, buffer, ini.c_str(), &length, 99), 1);
    EXPECT_EQ(std::string(buffer), job);
    // The Agilent run is listed by its folder, not by the DATA.MS inside it, and the netCDF run by
    // the file itself.
    EXPECT_EQ(dir.read("data/batch.job"),
              dir.file("data/GC01.D") + " /X\r\n" + dir.file("data/petrol.cdf") + " /X\r\n");
  }

  // The results must exist before the report is built: its lines are compared with the hits in
  // these two .FIN files.
  ASSERT_TRUE(analyse(kGc01, "data/GC01.D/DATA.MS", 0));
  ASSERT_TRUE(analyse(kPetrol, "data/petrol.cdf", 2));
  platform::profile_write_string(ini, "Setting", "BuildReport", "1");
  EXPECT_EQ(BuildReportForJob(job.c_str(), ini.c_str()), 0);
  const std::vector<std::string> lines = lines_of(dir.read("data/batch.TXT"));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("FileName\tCAS\tName\t"));
  // The tab after the name makes the whole first column match, not just its beginning.
  const auto from = [&](const std::string& fin) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(fin + "\t"); });
  };
  // Every hit of both results (ReportAllHits is 1 by default), under the one header.
  const auto hits = [&](const char* fin) {
    const std::vector<std::string> result = lines_of(dir.read(fin));
    return std::count_if(result.begin(), result.end(),
                         [](const std::string& line) { return line.starts_with("|CA"); });
  };
  // Without this check the comparison below would also hold for a run with no hits and no report
  // lines.
  EXPECT_GT(hits("data/GC01.FIN"), 0);
  EXPECT_EQ(from(dir.file("data/GC01.FIN")), hits("data/GC01.FIN"));
  EXPECT_EQ(from(dir.file("data/petrol.FIN")), hits("data/petrol.FIN"));
  // The two files together account for every line except the header, so no line may come from
  // anywhere else.
  EXPECT_EQ(
      static_cast<std::size_t>(from(dir.file("data/GC01.FIN")) + from(dir.file("data/petrol.FIN"))),
      lines.size() - 1);
  EXPECT_TRUE(crlf_only(dir.read("data/batch.TXT")));
}

TEST_F(JobExportsTest, EveryComponentAboveTheThresholdBecomesALibraryRecord) {
  if (!analyse(kGc01, "RUN.D/DATA.MS", 0)) GTEST_SKIP() << "no test data";
  testing_support::ProgramFrame program(dir);
  program.show(800, 600);
  int marked = 0;
  program.answer("CSpcToLib", [&](QDialog& dialog) {
    testing_support::save_screenshot(dialog, "CSpcToLib");
    // Choosing all spectra first makes the next click a real change of choice, even if the
    // threshold was already selected when the dialog opened.
    click(dialog, kSpectraAllRadio);
    click(dialog, kSpectraThresholdRadio);
    type_into(dialog, kSpectraThresholdEdit, "0");
    // "There are N components between ...": what the threshold selects.
    const QString sentence = find_control_as<QLabel>(&dialog, kSpectraThresholdText)->text();
    // In "There are 57 components between ..." the word at index 2 is 57. If the dialog never
    // appears or that word is no number, `marked` is 0 and the assertion after the call stops the
    // test.
    const QStringList words = sentence.split(' ');
    if (words.size() > 2) marked = words[2].toInt();
    click(dialog, 1);
  });
  const std::string library = dir.file("new.msl");
  int number = 0;
  EXPECT_EQ(CopySpec2Lib(nullptr, dir.file("RUN.FIN").c_str(), library.c_str(), &number,
                         dir.file("dazido.ini").c_str()),
            1);
  ASSERT_GT(marked, 0);
  EXPECT_EQ(number, marked);
  const std::string text = dir.read("new.msl");
  std::size_t at = 0;
  for (int n = 1; n <= marked; ++n) {
    // Each search starts at the previous match, so a record that stands before its predecessor is
    // not found.
    at = find_identifier(text, "RUN-N" + std::to_string(n), at);
    ASSERT_NE(at, std::string::npos) << n;  // in order
  }
  // Searched from the start of the text, so a surplus record is noticed wherever it stands.
  EXPECT_EQ(find_identifier(text, "RUN-N" + std::to_string(marked + 1), 0), std::string::npos);
  EXPECT_TRUE(crlf_only(text));
  LibraryStore store;
  // Reading the file back with the library loader checks that its records can be loaded, not only
  // that their identifiers are in the text.
  EXPECT_EQ(load_msl_library(store, library, 0, 0, 0), marked);
}

}  // namespace frame_report_test
