// The Select Data File dialog over small folders of generated files and over the real test data,
// clicked and typed into as a user does, through the export that shows it and on its own.
#include "jobs/dialogs/data_file_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/item_pictures.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/picture_lists.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/data_file_probes.h"
#include "jobs/services/dialog_exports.h"
#include "platform/profile.h"
#include "platform/testing/fifo.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using ChooserAct = std::function<void(COpenDirFiles&)>;
using testing_support::ScopedEnvironment;

// An entry of the list as the user sees it: the name painted and the picture of its datum.
struct Entry {
  std::string name;
  int picture;
  // Lets whole lists be compared with EXPECT_EQ.
  bool operator==(const Entry&) const = default;
};
// GoogleTest finds this by the namespace of Entry, and a failed comparison then prints names and
// pictures instead of raw bytes.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << entry.name << " " << entry.picture;
}

std::string agilent_bytes() {
  // The length is given because the literal holds NUL characters, at which a plain C string would
  // end. With the 60 zeros the file has 64 bytes.
  return std::string("\x01\x32\x00\x00", 4) + std::string(60, '\0');
}

class DataFileChooserTest : public testing_support::ShownDialogsTest {
 protected:
  void SetUp() override {
    // The base class has to be set up first, as for any fixture that builds on another.
    ShownDialogsTest::SetUp();
    ini = dir.file("settings.ini");
    dir.write("X.D/DATA.MS", agilent_bytes());
    // As long as the file in X.D but all zeros, so a full check has to tell the two by their
    // content and show BAD.D as a plain folder.
    dir.write("BAD.D/DATA.MS", std::string(64, '\0'));
    dir.write("PE/_header.txt", "header");
    dir.write("plain/notes.txt", "notes");
    // An empty file is enough here: the tests below expect it with the NetCDF picture even under a
    // full check.
    dir.write("run1.cdf", "");
    std::string gcq(180, '\0');  // a Varian MS file and a Finnigan GCQ file alike
    // This one byte among 180 makes the file pass two probes. Type 7 lists it with the Varian
    // picture, types -1 and 99 with the Finnigan one.
    gcq[176] = 16;
    dir.write("varian.ms", gcq);
    // No expected list contains this file, which shows that even "All Files" leaves out what is
    // not data.
    dir.write("notes.txt", "notes");
    // Opening a FIFO for reading waits for a writer, and none comes here, so a chooser that opened
    // it would hang the test rather than fail it.
    ASSERT_TRUE(testing_support::make_fifo(dir.file("run.MS")));
  }

  std::string folder() const { return dir.path() + "/"; }

  // Runs `call` while `act` is done to the chooser once it shows, its list filled.
  template <typename Call>
  auto with_chooser(ChooserAct act, Call call) {
    // Queued before `call` opens the modal dialog, so it runs inside that dialog's own event loop.
    // `act` has to close the dialog, since `call` does not return before that.
    QTimer::singleShot(0, [act] {
      auto* chooser = dynamic_cast<COpenDirFiles*>(QApplication::activeModalWidget());
      if (chooser == nullptr) {
        ADD_FAILURE() << "no Select Data File dialog";
        // Closing whatever dialog did appear lets `call` return, so the test fails instead of
        // hanging.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      // The list is filled by a call queued when the dialog opened, so after this one.
      QTimer::singleShot(0, chooser, [act, chooser] { act(*chooser); });
    });
    return call();
  }

  // The dialog on `template_id` at `start` with `type` and the test's settings file.
  std::optional<brenix::DataFileChoice> choose(int template_id, const std::string& start, int type,
                                               ChooserAct act) {
    brenix::DataFileRequest request{template_id, start, type, ini, template_id == 130};
    // Capturing by reference is fine because with_chooser() runs this lambda before it returns.
    return with_chooser(act, [&] { return choose_data_files(request); });
  }

  testing_support::TempDir dir;
  std::string ini;
};

CListBoxOD& file_list(COpenDirFiles& chooser) {
  return *dynamic_cast<CListBoxOD*>(find_control(&chooser, kChooserFileList));
}

// The list's entries: the names painted, in list order, with the pictures of their data.
std::vector<Entry> entries(COpenDirFiles& chooser) {
  CListBoxOD& list = file_list(chooser);
  QCoreApplication::processEvents();  // a refilled list lays its items out before it paints them
  std::vector<Entry> shown;
  // Names come from what was painted, so a row scrolled out of the viewport is missing from the
  // result. A text belongs to the row whose rectangle holds a point two pixels above the text's
  // origin, and the low word of that row's datum is its picture.
  for (const testing_support::PaintedText& text : testing_support::painted_texts(*list.viewport()))
    for (int row = 0; row < list.count(); ++row)
      if (list.visualItemRect(list.item(row)).contains(text.origin.x(), text.origin.y() - 2))
        shown.push_back({text.text.toStdString(), static_cast<int>(list.item_datum(row) & 0xFFFF)});
  return shown;
}

QRect row_rect(CListBoxOD& list, const std::string& name) {
  for (int row = 0; row < list.count(); ++row)
    if (list.item_text(row).substr(4) == name) return list.visualItemRect(list.item(row));
  ADD_FAILURE() << "no entry " << name;
  return {};
}

void click_entry(COpenDirFiles& chooser, const std::string& name,
                 Qt::KeyboardModifiers keys = Qt::NoModifier) {
  CListBoxOD& list = file_list(chooser);
  // Sent to the viewport, because item rectangles are in its coordinates and it receives the
  // list's mouse events.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, row_rect(list, name).center());
}

// A double click as the system delivers it: a click, then the second press as a double click.
void double_click_entry(COpenDirFiles& chooser, const std::string& name) {
  CListBoxOD& list = file_list(chooser);
  // Taken once, so that both presses land on the same spot whatever the first one changes.
  const QPoint at = row_rect(list, name).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

void click(COpenDirFiles& chooser, int id) {
  QWidget* control = find_control(&chooser, id);
  ASSERT_NE(control, nullptr) << id;
  // Six pixels from the left edge hits the indicator of a check box, whose middle may lie beyond
  // its clickable part; a push button takes a click there as well.
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

QString path_shown(COpenDirFiles& chooser) {
  return testing_support::painted_text(*find_control(&chooser, kChooserPathField));
}

TEST_F(DataFileChooserTest, TheTypeChoosesTheEntriesAndTheirPictures) {
  // Entries are grouped by what they are, and sorted by name without regard to case inside a
  // group. PE therefore follows X.D here as a header folder, but stands between BAD.D and plain in
  // the types that see it as an ordinary folder.
  const std::vector<Entry> any = {
      {" ..", kParentFolderPicture}, {"BAD.D", kFolderPicture},    {"plain", kFolderPicture},
      {"X.D", kAgilentDataPicture},  {"PE", kHeaderFolderPicture}, {"varian.ms", kFinniganPicture},
      {"run1.cdf", kNetCdfPicture},
  };
  struct Case {
    int type;
    const char* instrument;
    std::vector<Entry> listed;
  } cases[] = {
      {-1, " All Files (*.*)", any},  // the later of the two probes taking varian.ms decides
      {99, " All Files (*.*)", any},
      {0,
       "Agilent ChemStation(*.D)",
       {{" ..", kParentFolderPicture},
        {"BAD.D", kFolderPicture},
        {"PE", kFolderPicture},
        {"plain", kFolderPicture},
        {"X.D", kAgilentDataPicture}}},
      {7,
       "Varian (*.MS)",
       {{" ..", kParentFolderPicture},
        {"BAD.D", kFolderPicture},
        {"PE", kFolderPicture},
        {"plain", kFolderPicture},
        {"X.D", kFolderPicture},
        {"varian.ms", kVarianPicture}}},
      {9,
       "Micromass (*.)",
       {{" ..", kParentFolderPicture},
        {"BAD.D", kFolderPicture},
        {"plain", kFolderPicture},
        {"X.D", kFolderPicture},
        {"PE", kMicromassPicture}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<Entry> listed;
    QString instrument;
    const auto choice = choose(130, folder(), c.type, [&](COpenDirFiles& chooser) {
      listed = entries(chooser);
      instrument = testing_support::painted_text(*find_control(&chooser, kChooserInstrumentBox));
      // Button 2 is Cancel, so the choice has to come back empty even though a list was shown.
      click(chooser, 2);
    });
    EXPECT_FALSE(choice.has_value());
    EXPECT_EQ(listed, c.listed);
    // The painted text may hold more than the name, so containing the trimmed name is enough.
    EXPECT_TRUE(instrument.contains(QString::fromLatin1(c.instrument).trimmed()))
        << instrument.toStdString();
  }
}

// A FIFO named like a data file is never opened: a full check leaves it out at once, a check of
// names alone shows it. The choice read at the start shows in the check box.
TEST_F(DataFileChooserTest, TheStoredQuickCheckListsByNamesAlone) {
  // The stored value and the check box are opposites: FastScreening=1 means names alone and an
  // unchecked box. A missing value acts like 0.
  struct Case {
    const char* fast_screening;  // null: not stored
    bool confirm_checked;
    std::vector<Entry> data_entries;  // the entries of the pictures 137 and 140
  } cases[] = {
      {nullptr, true, {{"X.D", kAgilentDataPicture}, {"run1.cdf", kNetCdfPicture}}},
      {"0", true, {{"X.D", kAgilentDataPicture}, {"run1.cdf", kNetCdfPicture}}},
      {"1",
       false,
       {{"BAD.D", kAgilentDataPicture},
        {"run.MS", kAgilentDataPicture},
        {"varian.ms", kAgilentDataPicture},
        {"X.D", kAgilentDataPicture},
        {"run1.cdf", kNetCdfPicture}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fast_screening ? c.fast_screening : "none");
    // Written anew for each case, the one without a value included, so that no case sees the
    // setting of the one before.
    dir.write("settings.ini", c.fast_screening
                                  ? std::string("[Setting]\r\nFastScreening=") + c.fast_screening
                                  : std::string());
    bool checked = false;
    std::vector<Entry> data_entries;
    choose(130, folder(), 99, [&](COpenDirFiles& chooser) {
      checked = find_control_as<QCheckBox>(&chooser, kChooserConfirmFormat)->isChecked();
      // The filter also drops varian.ms under the full check, where it has the Finnigan picture.
      // By name alone it gets the Agilent picture and is counted.
      for (const Entry& entry : entries(chooser))
        if (entry.picture == kAgilentDataPicture || entry.picture == kNetCdfPicture)
          data_entries.push_back(entry);
      click(chooser, 2);
    });
    EXPECT_EQ(checked, c.confirm_checked);
    EXPECT_EQ(data_entries, c.data_entries);
  }
}

TEST_F(DataFileChooserTest, ConfirmFileFormatIsStoredAtOnceAndKeepsTheList) {
  // Without an INI file the setting goes to the profile below the configuration folder, so that
  // folder is moved into the temporary one to keep the user's own settings out of the test.
  ScopedEnvironment config("XDG_CONFIG_HOME", dir.file("config").c_str());
  struct Case {
    std::string ini_file;  // empty: the job library's profile
    std::string stored_in;
  } cases[] = {{ini, ini}, {"", dir.file("config/kelvo/BRENIX32.INI")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored_in);
    brenix::DataFileRequest request{130, folder(), 99, c.ini_file, false};
    std::vector<std::string> stored;
    std::vector<Entry> before, after;
    with_chooser(
        [&](COpenDirFiles& chooser) {
          before = entries(chooser);
          // The box starts checked because neither file holds the setting yet. The first click
          // unchecks it and stores "1", the second checks it and stores "0". Reading while the
          // dialog is still open proves that nothing waits for OK.
          for (int i = 0; i < 2; ++i) {
            click(chooser, kChooserConfirmFormat);
            stored.push_back(
                platform::profile_read_string(c.stored_in, "Setting", "FastScreening", "none"));
          }
          // The third click ends in the names-alone state, where a refilled list would gain
          // run.MS. That makes the comparison of the two lists meaningful.
          click(chooser, kChooserConfirmFormat);
          after = entries(chooser);
          click(chooser, 2);
        },
        [&] { return choose_data_files(request); });
    EXPECT_EQ(stored, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(after, before) << "the list stays as it was shown";
    // The dialog was cancelled, yet the value of the third click stays: Cancel does not undo this
    // setting.
    EXPECT_EQ(platform::profile_read_int(c.stored_in, "Setting", "FastScreening", -1), 1);
  }
}

TEST_F(DataFileChooserTest, ManyFilesAreChosenInListOrderAndNoneCancels) {
  dir.write("run2.cdf", "");
  bool open_after_double_click = false;
  const auto chosen = choose(129, folder(), 99, [&](COpenDirFiles& chooser) {
    // In the template for many files a double click on a file does not end the dialog, unlike in
    // the template for one file.
    double_click_entry(chooser, "run1.cdf");
    open_after_double_click = chooser.isVisible();
    // A plain click replaces the selection, and the Ctrl clicks add to it. run2.cdf is selected
    // first but expected last, so the order of clicking cannot be what decides.
    click_entry(chooser, "run2.cdf");
    for (const char* name : {"run1.cdf", "varian.ms", " ..", "plain"})
      click_entry(chooser, name, Qt::ControlModifier);
    click(chooser, 1);
  });
  EXPECT_TRUE(open_after_double_click);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->folder, folder());
  // The parent entry was selected too but is not among the names, while the ordinary folder is.
  EXPECT_EQ(chosen->names,
            (std::vector<std::string>{"plain", "varian.ms", "run1.cdf", "run2.cdf"}));
  EXPECT_EQ(chosen->data_file_type, 99);

  // OK with nothing selected gives the same empty result as Cancel.
  const auto none = choose(129, folder(), 99, [](COpenDirFiles& chooser) { click(chooser, 1); });
  EXPECT_FALSE(none.has_value());
}

TEST_F(DataFileChooserTest, OneFileOpensOnlyDataAndADoubleClickEntersAFolder) {
  bool open_on_folder = false;
  QString entered;
  std::vector<Entry> inside;
  char path[261] = "";
  std::strcpy(path, folder().c_str());
  // The capacity without the terminating NUL goes in, one less than the array; the length of the
  // chosen path comes out.
  int length = 260;
  int type = 0;
  int new_window = 1;
  const int result = with_chooser(
      [&](COpenDirFiles& chooser) {
        click_entry(chooser, "plain");
        // OK on a folder without data must leave the dialog open, or the steps after this one
        // would have no chooser to act on.
        click(chooser, 1);
        open_on_folder = chooser.isVisible();
        double_click_entry(chooser, "plain");
        entered = path_shown(chooser);
        inside = entries(chooser);
        // Goes back up through the parent entry, since X.D is listed in the starting folder.
        double_click_entry(chooser, " ..");
        click_entry(chooser, "X.D");
        // Ends the dialog like OK, but leaves new_window at 1.
        click(chooser, kChooserNewWindow);
      },
      [&] { return OpenGCMSFile(nullptr, path, ini.c_str(), &length, &type, &new_window); });
  EXPECT_TRUE(open_on_folder);
  EXPECT_EQ(entered.toStdString(), folder() + "plain/");
  EXPECT_EQ(inside, (std::vector<Entry>{{" ..", kParentFolderPicture}})) << "type 0: folders only";
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::string(path), folder() + "X.D/DATA.MS");
  EXPECT_EQ(length, static_cast<int>(std::strlen(path)));
  EXPECT_EQ(type, 0);
  EXPECT_EQ(new_window, 1);
}

TEST_F(DataFileChooserTest, ADataFolderOpensWithTheDataFileItHolds) {
  std::filesystem::create_directory(dir.file("low.D"));
  // The lower-case name checks that the returned path has the spelling on disk and not a fixed
  // "DATA.MS".
  dir.write("low.D/data.ms", agilent_bytes());
  struct Case {
    std::string entry;
    int new_window_in;  // 1 offers "Open in &New Window"
    bool offered;
    std::string path;
  } cases[] = {
      {"low.D", 0, false, folder() + "low.D/data.ms"},
      {"PE", 1, true, folder() + "PE/_HEADER.INF"},
      {"run1.cdf", 1, true, folder() + "run1.cdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    char path[261] = "";
    std::strcpy(path, (folder() + "run1.cdf").c_str());  // a file starts in its folder
    int length = 260;
    // Type -1 goes in and 99 comes out, as checked below: both stand for all files.
    int type = -1;
    int new_window = c.new_window_in;
    bool offered = false;
    const int result = with_chooser(
        [&](COpenDirFiles& chooser) {
          offered = find_control(&chooser, kChooserNewWindow)->isVisible();
          // For one file a double click on data ends the dialog as OK does, so new_window comes
          // back as 0 even where 1 was passed in.
          double_click_entry(chooser, c.entry);
        },
        [&] { return OpenGCMSFile(nullptr, path, ini.c_str(), &length, &type, &new_window); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(std::string(path), c.path);
    EXPECT_EQ(type, 99);
    EXPECT_EQ(new_window, 0);
  }
}

TEST_F(DataFileChooserTest, TheStartTextFallsBackToItsDeepestFolderThenHome) {
  // The home folder is set to "plain", which differs from the starting folder, so the two
  // fallbacks can be told apart.
  ScopedEnvironment home("HOME", dir.file("plain").c_str());
  struct Case {
    std::string start;
    std::string shown;
  } cases[] = {
      {dir.file("run1.cdf"), folder()},
      {dir.file("missing/deeper/run.cdf"), folder()},
      {"  " + dir.file("PE") + "/  ", folder() + "PE/"},
      {"nowhere/run.cdf", folder() + "plain/"},
      {"", folder() + "plain/"},
  };
  for (const Case& c : cases) {
    QString shown;
    choose(130, c.start, 99, [&](COpenDirFiles& chooser) {
      shown = path_shown(chooser);
      click(chooser, 2);
    });
    EXPECT_EQ(shown.toStdString(), c.shown) << c.start;
  }
}

TEST_F(DataFileChooserTest, TheRootHasNoParentEntry) {
  // Starts as true so that the test fails if the chooser never appears.
  bool parent = true;
  QString shown;
  choose(130, "/", 0, [&](COpenDirFiles& chooser) {
    shown = path_shown(chooser);
    // The first entry is enough to look at, because the parent entry heads the list wherever there
    // is one.
    parent = !entries(chooser).empty() && entries(chooser).front().name == " ..";
    click(chooser, 2);
  });
  EXPECT_EQ(shown, "/");
  EXPECT_FALSE(parent);
}

// The drive box holds the root and the home folder; each drive comes back at the folder last shown
// on it.
TEST_F(DataFileChooserTest, EachDriveShowsTheFolderLastShownOnIt) {
  dir.write("home/runs/run1.cdf", "");
  ScopedEnvironment home("HOME", dir.file("home").c_str());
  // This first dialog only leaves a trace: "plain" lies outside the home folder, so it becomes the
  // last folder of the root drive. Cancel does not erase it, and the next dialog still knows it.
  choose(130, dir.file("plain"), 99, [](COpenDirFiles& chooser) { click(chooser, 2); });
  std::vector<std::string> drives;
  std::vector<int> pictures;
  std::vector<QString> shown;
  choose(130, dir.file("home/runs"), 99, [&](COpenDirFiles& chooser) {
    auto* box = dynamic_cast<CComboBoxOD*>(find_control(&chooser, kChooserDriveBox));
    for (int i = 0; i < box->count(); ++i) {
      drives.push_back(box->item_text(i));
      pictures.push_back(static_cast<int>(box->item_datum(i) & 0xFFFF));
    }
    shown.push_back(testing_support::painted_text(*box) + " " + path_shown(chooser));
    box->setFocus();
    // The box starts on the home drive, its second entry. Up moves to the root drive and shows
    // "plain", Down returns to the home drive and its "runs" folder.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
      QTest::keyClick(box, key);
      shown.push_back(testing_support::painted_text(*box) + " " + path_shown(chooser));
    }
    click(chooser, 2);
  });
  EXPECT_EQ(drives, (std::vector<std::string>{"[-/-]", "[-~-]"}));
  EXPECT_EQ(pictures, (std::vector<int>{kFixedDiskPicture, kFixedDiskPicture}));
  const QString home_runs = QString::fromStdString(dir.file("home/runs/"));
  EXPECT_EQ(shown, (std::vector<QString>{"[-~-] " + home_runs,
                                         "[-/-] " + QString::fromStdString(dir.file("plain/")),
                                         "[-~-] " + home_runs}));
}

TEST_F(DataFileChooserTest, AHomeDriveThatIsGoneSaysSoAndKeepsTheFolder) {
  // This folder is never created, so switching to the home drive has to fail.
  ScopedEnvironment home("HOME", dir.file("gone").c_str());
  QString shown;
  choose(130, folder(), 99, [&](COpenDirFiles& chooser) {
    auto* box = dynamic_cast<CComboBoxOD*>(find_control(&chooser, kChooserDriveBox));
    box->setFocus();
    // The start folder is on the root drive, so one step down selects the home drive.
    QTest::keyClick(box, Qt::Key_Down);
    shown = path_shown(chooser);
    click(chooser, 2);
  });
  EXPECT_EQ(shown.toStdString(), folder());
  // Exactly one message is expected, which makes the last recorded event the one to examine.
  ASSERT_EQ(ui->count(platform::UiEvent::Message), 1);
  EXPECT_EQ(ui->events.back().caption, "KELVO Job DLL");
  EXPECT_EQ(ui->events.back().text, "Error! Cannot get current directory for the ~: drive");
}

TEST_F(DataFileChooserTest, WithoutAPersonNoChooserAppears) {
  ui->shows_dialogs = false;
  char path[261] = "/";
  int length = 260;
  // 2 tells that no dialog could be shown, as opposed to 1 for a chosen file. The type and
  // new-window pointers may be null on this path.
  EXPECT_EQ(OpenGCMSFile(nullptr, path, "", &length, nullptr, nullptr), 2);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

// The picture of each data-file type the real test data have.
struct TypePicture {
  int type;
  int picture;
};
// Several types may share a picture, as 0 and 10 do, so the table is searched by type and cannot
// be read backwards.
constexpr TypePicture kTypePictures[] = {
    {0, kAgilentDataPicture}, {10, kAgilentDataPicture}, {8, kHeaderFolderPicture},
    {2, kNetCdfPicture},      {14, kVarianPicture},      {19, kMzXmlPicture},
};

int picture_of_type(int type) {
  for (const TypePicture& entry : kTypePictures)
    if (entry.type == type) return entry.picture;
  // A picture is the low word of a datum and so cannot be negative: a type missing from the table
  // fails the comparison instead of passing unnoticed.
  return -1;
}

// The entries of the real test data, each with the picture of the type the probes give it.
TEST_F(DataFileChooserTest, RealDataShowTheirPictures) {
  // The real files are optional, so their absence skips the test. Once they are there, each folder
  // below is required.
  if (!testing_support::test_data_path("agilent-msd")) GTEST_SKIP() << "no test data";
  struct Case {
    const char* folder;
    std::vector<Entry> data_entries;  // every entry but the folders without data
  } cases[] = {
      {"agilent-msd",
       {{"entab-chemstation_MSD.MS", kAgilentDataPicture},
        {"pyms-GC01_0812_066.D", kAgilentDataPicture},
        {"rainbow-yellow.D", kAgilentDataPicture}}},
      {"andi-netcdf",
       {{"andi-sf-VARIAN1-chrom.CDF", kNetCdfPicture},
        {"cheminfo-agilent-gcms-tic.cdf", kNetCdfPicture},
        {"cheminfo-agilent-gcms.cdf", kNetCdfPicture},
        {"maltcms-glucoseA-short.cdf", kNetCdfPicture}}},
      {"andi-netcdf/aia-roundrobin-1993/HP",
       {{"CENTSCNH.CDF", kNetCdfPicture}, {"CENTSIDH.CDF", kNetCdfPicture}}},
      {"vendor-other",
       {{"rainbow-indigo.raw", kHeaderFolderPicture}, {"varian-STRD15.SMS", kVarianPicture}}},
      {"mzxml",
       {{"matchms-testdata-LTQ-ESI.mzXML", kMzXmlPicture},
        {"psi-tiny1.mzXML2.0.mzxml", kMzXmlPicture},
        {"psi-tiny3.0.mzXML", kMzXmlPicture}}},
      {"mzdata", {{"psi-tiny.mzData.xml", kMzXmlPicture}}},
      {"jcamp", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto start = testing_support::test_data_path(c.folder);
    ASSERT_TRUE(start.has_value());
    std::vector<Entry> listed;
    choose(130, *start, 99, [&](COpenDirFiles& chooser) {
      listed = entries(chooser);
      if (std::string(c.folder) == "agilent-msd")
        testing_support::save_screenshot(chooser, "COpenDirFiles-130");
      click(chooser, 2);
    });
    std::vector<Entry> data_entries;
    for (const Entry& entry : listed) {
      // Leaves the entries that count as data, among them folders such as rainbow-yellow.D that
      // have a data picture.
      if (entry.picture == kParentFolderPicture || entry.picture == kFolderPicture) continue;
      data_entries.push_back(entry);
      const std::string path = *start + "/" + entry.name;
      // Checks the list against the probe itself, so a wrong picture is caught even if the
      // expected list above had the same mistake.
      EXPECT_EQ(entry.picture, picture_of_type(IsFileGood(path.c_str(), 99, 0))) << entry.name;
    }
    EXPECT_EQ(data_entries, c.data_entries);
  }
  // The template for many files, one entry selected.
  choose(129, *testing_support::test_data_path("agilent-msd"), 99, [](COpenDirFiles& chooser) {
    click_entry(chooser, "rainbow-yellow.D");
    testing_support::save_screenshot(chooser, "COpenDirFiles-129");
    click(chooser, 2);
  });
}

}  // namespace
