// The Build Job File and Add All Spectra dialogs, driven through GetJobName and CopySpec2Lib and
// clicked as a user clicks them; and the exports when no person can answer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <string>
#include <vector>

#include "jobs/dialogs/batch_job_dialog.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/data_file_chooser.h"
#include "jobs/dialogs/spc_to_lib_dialog.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/batch_job.h"
#include "jobs/services/build_report.h"
#include "jobs/services/spectra_to_library.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/temp_dir.h"

namespace job_file_dialogs_test {

using testing_support::checked;
using testing_support::click_control;
using testing_support::DialogActs;

// The checked radio button of the analysis type, 0 for none.
int checked_type(QDialog& dialog) {
  // The radio buttons have consecutive ids starting at kJobSimpleRadio, so the first checked one
  // ends the search. 1006 and 1008 in the tests below are such ids.
  for (int id = kJobSimpleRadio; id < kJobSimpleRadio + kJobRadioCount; ++id)
    if (checked(dialog, id)) return id;
  return 0;
}

QListWidget& data_files(QDialog& dialog) {
  return *find_control_as<QListWidget>(&dialog, kJobDataFilesList);
}

// Clicks the control once the event loop runs again, so that a modal dialog it opens is not
// nested in the act that clicks it.
void post_click(QDialog& dialog, int id) {
  // The dialog is also the timer's context object, so Qt drops the pending click if the dialog is
  // destroyed first and the captured reference is never used afterwards. The id is captured by
  // value because post_click has returned by then.
  QTimer::singleShot(0, &dialog, [&dialog, id] { click_control(dialog, id); });
}

// visualItemRect gives viewport coordinates, so the click has to go to the viewport; sent to the
// list itself it would be off by the frame.
void click_row(QListWidget& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(row)).center());
}

// Gives each test its own folder, a settings file with a bare [Setting] section, and a recorder
// that answers file dialogs from the paths a test queues in it. A test sets up its DialogActs
// before the export, because the export returns only after its dialog has closed. What an act sees
// is therefore kept in locals and checked after the call.
class JobFileDialogTest : public testing_support::ShownDialogsTest {
 protected:
  void SetUp() override {
    ShownDialogsTest::SetUp();
    ini = dir.write("settings.ini", "[Setting]\r\n");
    recorder = &platform::install_recording_common_dialogs();
  }
  void TearDown() override {
    ShownDialogsTest::TearDown();
    platform::install_common_dialogs(nullptr);
  }
  // GetJobName with a buffer of `capacity` characters holding `start`.
  int get_job_name(const std::string& start, std::string* chosen, int capacity = 259) {
    std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, '\0');
    std::memcpy(buffer.data(), start.c_str(), start.size() + 1);
    // Passed by address: it goes in as the capacity without the terminating zero and may come back
    // as the length a path needs. It is a member so that a test can read it after the call.
    length = capacity;
    const int answer = GetJobName(nullptr, buffer.data(), ini.c_str(), &length, 2);
    *chosen = buffer.data();
    return answer;
  }
  testing_support::TempDir dir;
  std::string ini;
  int length = 0;
  platform::RecordingCommonDialogs* recorder = nullptr;
};

TEST_F(JobFileDialogTest, EntriesShowTheirAnalysisTypeAndSettings) {
  const std::string job =
      dir.write("a.job", "/data/RUN1.D /X\r\n/data/RUN2.D /T /O:\"/set/b.ini\"\r\n");
  std::vector<int> types;
  // One entry per clicked row, in row order, so index 0 belongs to the "/X" line and index 1 to
  // the "/T" line.
  std::vector<QString> settings;
  QString title;
  DialogActs acts({[&](QDialog& dialog) {
    title = dialog.windowTitle();
    QListWidget& list = data_files(dialog);
    for (int row = 0; row < 2; ++row) {
      click_row(list, row);
      types.push_back(checked_type(dialog));
      settings.push_back(testing_support::painted_text(*find_control(&dialog, kJobSettingsText)));
    }
    // Control 2 closes the dialog and makes GetJobName return 2, while control 1 makes it return
    // 1.
    click_control(dialog, 2);
  }});
  std::string chosen;
  EXPECT_EQ(get_job_name(job, &chosen), 2);
  EXPECT_EQ(title.toStdString(), "Build Job File: " + job);
  EXPECT_EQ(types, (std::vector<int>{1006, 0}));  // "/T" has no radio button
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_TRUE(settings[0].startsWith("==> Standard KELVO Settings"));
  // The path comes from the entry's /O: option, shown without its quotes. The first entry has no
  // such option and shows the standard settings instead.
  EXPECT_EQ(settings[1], "/set/b.ini");
  EXPECT_EQ(chosen, job);  // closed: the buffer is not touched
}

TEST_F(JobFileDialogTest, RunUnchangedWithoutAJobEndsWithAnEmptyPath) {
  bool cal_and_is = false;
  DialogActs acts({[&](QDialog& dialog) {
    cal_and_is = checked(dialog, 1008);  // an empty list starts with "Use CAL + IS"
    click_control(dialog, 1);
  }});
  // Starts as something other than the expected empty string, so the check below fails if the
  // buffer is not cleared.
  std::string chosen = "x";
  EXPECT_EQ(get_job_name(dir.file("none.job"), &chosen), 1);
  EXPECT_EQ(chosen, "");
  EXPECT_TRUE(cal_and_is);
  // The file began with an empty [Setting] section and "-" is only the default for a missing key,
  // so these three values were written during the call. The last key must be read under exactly
  // this spelling.
  EXPECT_EQ(platform::profile_read_string(ini, "Setting", "BuildReport", "-"), "0");
  EXPECT_EQ(platform::profile_read_string(ini, "Setting", "ReportAllHits", "-"), "1");
  EXPECT_EQ(platform::profile_read_string(ini, "Setting", "HitsReort", "-"), "1");
}

TEST_F(JobFileDialogTest, CreateOpenOfAMissingJobCreatesItEmpty) {
  // The name is queued without an extension; the job is created as fresh.job, and that full path
  // is what comes back in the buffer.
  recorder->paths.push_back(dir.file("fresh"));
  // Starts at -1 so that an act that never ran cannot pass for an empty list.
  int rows = -1;
  DialogActs acts({[&](QDialog& dialog) {
    click_control(dialog, kJobCreateOpenButton);
    rows = data_files(dialog).count();
    click_control(dialog, 1);
  }});
  std::string chosen;
  EXPECT_EQ(get_job_name("", &chosen), 1);
  EXPECT_EQ(chosen, dir.file("fresh.job"));
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(platform::file_exists(dir.file("fresh.job")));
  EXPECT_EQ(recorder->calls.at(0).filters, "Jobs Files (*.job);;All Files (*.*)");
}

TEST_F(JobFileDialogTest, AddedEntriesWithoutARadioButtonAreWrittenWithS) {
  dir.write("RUN1.cdf", "CDF\x01");
  const std::string job = dir.write("a.job", "/data/RUN0.D /T\r\n");
  // Queued before the dialog opens, since the question comes up while get_job_name is still
  // running.
  ui->answers.push_back(platform::kAnswerYes);  // keep the changes
  // The chooser is a modal dialog of its own: "&Add..." is pressed once this act has returned.
  DialogActs acts({[&](QDialog& dialog) {
                     click_row(data_files(dialog), 0);  // "/T": no radio button checked
                     post_click(dialog, kJobAddButton);
                   },
                   [&](QDialog& chooser) {
                     auto& files = *find_control_as<QListWidget>(&chooser, kChooserFileList);
                     // The row is looked up by name because the folder also holds a.job and
                     // settings.ini, and the order of the rows is not relied on.
                     for (int row = 0; row < files.count(); ++row)
                       if (files.item(row)->text().contains("RUN1.cdf"))
                         files.item(row)->setSelected(true);
                     click_control(chooser, 1);
                   },
                   [&](QDialog& dialog) { click_control(dialog, 1); }});
  // The chooser starts in the job's folder.
  std::string chosen;
  EXPECT_EQ(get_job_name(job, &chosen), 1);
  EXPECT_EQ(chosen, job);
  // The old line keeps its "/T", although no radio button stands for it; only the added file gets
  // "/S", with its full path.
  EXPECT_EQ(dir.read("a.job"), "/data/RUN0.D /T\r\n" + dir.file("RUN1.cdf") + " /S\r\n");
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 1);
}

TEST_F(JobFileDialogTest, AJobPathOneLongerThanTheBufferGivesItsLength) {
  const std::string job = dir.write("abc.job", "");
  DialogActs acts({[](QDialog& dialog) { click_control(dialog, 1); }});
  std::string chosen;
  EXPECT_EQ(get_job_name(job, &chosen, static_cast<int>(job.size()) - 1), -1);
  // With room for one character too few the call gives -1 and puts the full path length here, so a
  // caller can learn the size to provide.
  EXPECT_EQ(length, static_cast<int>(job.size()));
  DialogActs again({[](QDialog& dialog) { click_control(dialog, 1); }});
  // A capacity equal to the path length is enough, because the terminating zero is not counted in
  // it.
  EXPECT_EQ(get_job_name(job, &chosen, static_cast<int>(job.size())), 1);
  EXPECT_EQ(chosen, job);
}

TEST_F(JobFileDialogTest, ASaveAsThatFailsSaysSo) {
  const std::string job = dir.write("a.job", "/data/RUN1.D /X\r\n");
  // The folder no-folder is never created, so writing the job there has to fail.
  recorder->paths.push_back(dir.file("no-folder/b.job"));
  DialogActs acts({[&](QDialog& dialog) {
    click_control(dialog, kJobSaveAsButton);
    // The failed save leaves the dialog open; this click is what ends it and gives the 2 below.
    click_control(dialog, 2);
  }});
  std::string chosen;
  EXPECT_EQ(get_job_name(job, &chosen), 2);
  EXPECT_EQ(ui->message_texts(), std::vector<std::string>{"Error. Cannot save job file."});
}

TEST_F(JobFileDialogTest, NoPersonNoDialog) {
  ui->shows_dialogs = false;
  bool shown = false;
  // No dialog is expected. Should one appear, this act notes it and rejects it, so the test fails
  // instead of waiting forever.
  DialogActs acts({[&](QDialog& dialog) {
    shown = true;
    dialog.reject();
  }});
  std::string chosen;
  EXPECT_EQ(get_job_name("/jobs/a.job", &chosen), 2);
  EXPECT_EQ(chosen, "/jobs/a.job");
  int number = 7;
  EXPECT_EQ(CopySpec2Lib(nullptr, dir.file("RUN1.FIN").c_str(), dir.file("u.msl").c_str(), &number,
                         ini.c_str()),
            2);
  EXPECT_EQ(number, 7);
  GenerateReport(nullptr, ini.c_str(), dir.file("RUN1.FIN").c_str());
  // Runs the event loop briefly, so that a dialog or timer still pending gets its chance before
  // shown is checked.
  QTest::qWait(20);
  EXPECT_FALSE(shown);
  // The default "-" comes back, so GenerateReport stored no report file name.
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "ReportFile", "-"), "-");
  EXPECT_FALSE(platform::file_exists(dir.file("u.msl")));
}

// The tags go into the NAME line unchanged. The blank line at the end separates the record from
// the next one, which matters because SetUp joins two of them.
std::string elu_record(const std::string& tags) {
  return "NAME: " + tags + "\r\nNUM PEAKS: 2\r\n(50,999 )(51,500 )\r\n\r\n";
}

// Puts two components into RUN1.ELU. The tests pass the name RUN1.FIN, which is not created, so
// the spectra have to come from the ELU file beside it.
class SpcToLibTest : public JobFileDialogTest {
 protected:
  void SetUp() override {
    JobFileDialogTest::SetUp();
    dir.write("RUN1.ELU", elu_record("|SC10|RT1.500|RA40") + elu_record("|SC20|RT2.500|RA30"));
  }
  int copy(int* number) {
    return CopySpec2Lib(nullptr, dir.file("RUN1.FIN").c_str(), dir.file("user.msl").c_str(), number,
                        ini.c_str());
  }
};

TEST_F(SpcToLibTest, TheDialogShowsTheSourceCountsAndThresholdAndAddsSpectra) {
  QString from, all, identified, sentence, ok_add, ok_replace;
  // Both start as the opposite of what is expected, so the checks fail if the act does not run.
  bool identified_enabled = true, uncertain = false;
  DialogActs acts({[&](QDialog& dialog) {
    from = testing_support::painted_text(*find_control(&dialog, kSpectraFromEdit));
    all = find_control_as<QRadioButton>(&dialog, kSpectraAllRadio)->text();
    identified = find_control_as<QRadioButton>(&dialog, kSpectraIdentifiedRadio)->text();
    identified_enabled = find_control(&dialog, kSpectraIdentifiedRadio)->isEnabled();
    uncertain = checked(dialog, kSpectraUncertainBox);
    ok_add = find_control_as<QPushButton>(&dialog, 1)->text();
    click_control(dialog, kSpectraReplaceRadio);
    ok_replace = find_control_as<QPushButton>(&dialog, 1)->text();
    // Back to adding, since the button's text was only read in the replace state and the final
    // click must add to the library.
    click_control(dialog, kSpectraAddRadio);
    click_control(dialog, kSpectraThresholdRadio);
    auto* threshold = find_control_as<QLineEdit>(&dialog, kSpectraThresholdEdit);
    // The typed digits replace the selected text; without this they would be inserted into the
    // value already there.
    threshold->selectAll();
    QTest::keyClicks(threshold, "35");
    sentence = testing_support::painted_text(*find_control(&dialog, kSpectraThresholdText));
    click_control(dialog, 1);
  }});
  int number = 7;
  EXPECT_EQ(copy(&number), 1);
  // Of the values RA40 and RA30 only 40 reaches the threshold of 35, so one spectrum is added and
  // the number goes from 7 to 8. The new spectrum's name carries that 8.
  EXPECT_EQ(number, 8);
  EXPECT_TRUE(from.contains("RUN1.ELU"));
  EXPECT_EQ(all, "All components (2)");
  EXPECT_EQ(identified, "Only identified components (0)");
  EXPECT_FALSE(identified_enabled);
  EXPECT_TRUE(uncertain);  // USEUNCERTAINPEACK is not 1
  EXPECT_EQ(ok_add, "&Add Spectra");
  EXPECT_EQ(ok_replace, "Repl&ace Library");
  EXPECT_TRUE(sentence.contains("There is 1 component between 35.0% and 40.0%"))
      << sentence.toStdString();
  EXPECT_NE(dir.read("user.msl").find("RUN1-N8"), std::string::npos);
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FIN")));
  EXPECT_EQ(platform::profile_read_string(ini, "COPYSPECTOLIB", "FILTER", "-"), "1");
  EXPECT_EQ(platform::profile_read_string(ini, "COPYSPECTOLIB", "ADD", "-"), "1");
}

TEST_F(SpcToLibTest, CancelAndAnUnwritableLibraryLeaveTheNumber) {
  // Replaces the fixture's settings file. With the value 1 the box starts unchecked, the reverse
  // of the test above.
  dir.write("settings.ini", "[DA-ZIDO PARMS]\r\nUSEUNCERTAINPEACK=1\r\n");
  bool uncertain = true;
  DialogActs cancel({[&](QDialog& dialog) {
    uncertain = checked(dialog, kSpectraUncertainBox);
    click_control(dialog, 2);
  }});
  int number = 7;
  EXPECT_EQ(copy(&number), 2);
  EXPECT_FALSE(uncertain);
  EXPECT_EQ(number, 7);
  EXPECT_FALSE(platform::file_exists(dir.file("user.msl")));

  // Here the dialog is accepted, yet the call still returns 2 as for a cancel; only the message
  // tells the two apart.
  DialogActs unwritable({[&](QDialog& dialog) { click_control(dialog, 1); }});
  EXPECT_EQ(CopySpec2Lib(nullptr, dir.file("RUN1.FIN").c_str(),
                         dir.file("no-folder/user.msl").c_str(), &number, ini.c_str()),
            2);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"KELVO Error: Cannot write to the library. No spectra added"});
}

}  // namespace job_file_dialogs_test
