// The search parameters dialog, shown through AnalyzeVORNMS and clicked as a user clicks it: what
// it opens with, the component counts and the summary from the result's files, the folder and
// library checks, and what "&Analyze" marks, stores and hands back.
#include "jobs/dialogs/search_parameters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "jobs/dialogs/anal_vorn_ms.h"
#include "jobs/dialogs/selected_user_libs.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/elu_handle.h"
#include "jobs/services/library_list.h"
#include "jobs/services/tests/fin_text.h"
#include "outside/search/library_writer.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::checked;
using testing_support::click_control;
using testing_support::DialogActs;

// One spectrum is enough for write_search_library to make a library; no test here looks at its
// name or peaks.
constexpr const char* kOneSpectrum = "Name: Ethanol\nNum Peaks: 2\n31 999\n45 510\n";

// Four components with six models: component 2 holds the largest amount and is the one the .FIN
// identifies.
constexpr const char* kComponentTags[] = {
    "|SC10|RT1.0|OR1|RA5|CN1", "|SC10|RT1.0|OR2|RA3|CN1", "|SC20|RT2.0|OR1|RA12.345|CN2",
    "|SC20|RT2.0|OR2|RA8|CN2", "|SC30|RT3.0|OR1|RA4|CN3", "|SC40|RT4.0|OR1|RA2|CN4",
};

// Tries button, label and line edit in turn, because one id may belong to any of them. A control
// of another class gives an empty string, and so does a null one, since qobject_cast passes null
// through.
std::string label_text(QDialog& dialog, int id) {
  QWidget* control = find_control(&dialog, id);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  return {};
}

// The control is used without a null check, so the id must exist in the open dialog.
bool enabled(QDialog& dialog, int id) {
  return find_control(&dialog, id)->isEnabled();
}

// Goes through key events instead of setText, so the field reacts as it does to a user. An empty
// text leaves the field cleared, which the "an empty count" case relies on.
void type_into(QDialog& dialog, int id, const char* text) {
  auto* edit = find_control_as<QLineEdit>(&dialog, id);
  // Without the selection, Backspace would take a single character and the new text would join
  // what is left of the old one.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// Each test gets its own folder with settings.ini, a main library under libs, and RUN.ELU beside
// RUN.FIN. A test first declares a DialogActs with the clicks to make and then calls analyze(),
// which returns once those clicks have closed the dialog. Results seen in the dialog are copied to
// locals and checked afterwards.
class SearchParametersTest : public testing_support::ShownDialogsTest {
 protected:
  void SetUp() override {
    ShownDialogsTest::SetUp();
    // Folder choosers and help requests are recorded in common->calls instead of opening, so the
    // tests can count them and read their titles.
    common = &platform::install_recording_common_dialogs();
    ini = dir.file("settings.ini");
    ASSERT_TRUE(
        vornms::write_search_library(kVornMainLibrary, dir.file("libs/MainLib"), {kOneSpectrum}));
    set("VORNMS", "PATHTOMAINLIB", dir.file("libs"));
    choose({"MainLib"});
    std::string elu;
    // The order of the tags becomes the order of handle->nodes, which the string of marks in the
    // "&Analyze" test is compared with.
    for (const char* tags : kComponentTags)
      elu += std::string("NAME: ") + tags + "\r\nNUM PEAKS: 1\r\n(50,999 )\r\n\r\n";
    dir.write("RUN.ELU", elu);
    // The entry repeats RT2.0, SC20 and CN2 from the tags of component 2, so one of the four
    // components counts as identified.
    result = dir.write("RUN.FIN", fin_text::crlf(fin_text::text("RUN", {{"Decane", 2.0, 20, 2}})));
  }
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShownDialogsTest::TearDown();
  }
  // A failed ASSERT ends this helper but not the test that called it; the test is still reported
  // as failed.
  void set(const char* section, const char* key, const std::string& value) {
    ASSERT_TRUE(platform::profile_write_string(ini, section, key, value));
  }
  // The "<missing>" default tells an absent key from one stored empty; the tests expect each of
  // these in different places.
  std::string key(const char* name) const {
    return platform::profile_read_string(ini, "VORNMS", name, "<missing>");
  }
  // Takes at most as many names as SelectedUserLibs has places. An empty list stores a count of 0,
  // which gives the "no library chosen" case its state.
  void choose(const std::vector<std::string>& libraries) {
    brenix::SelectedUserLibs names;
    for (std::size_t i = 0; i < libraries.size(); ++i) names[i] = libraries[i];
    ASSERT_GE(brenix::SaveSelectedUserLibs(static_cast<int>(libraries.size()), names, ini), 0);
  }
  // AnalyzeVORNMS over the run's result with the handle, the list freed again.
  int analyze(EluHandle* handle = nullptr) {
    SearchLibraryEntry* list = nullptr;
    const int answer =
        AnalyzeVORNMS(nullptr, ini.c_str(), result.c_str(), handle, &library_count, &list);
    // The kinds are copied out before FreeNMLibs, since the entries must not be read after it. The
    // old ones are cleared first because some tests call analyze() once per case.
    kinds.clear();
    for (int i = 0; i < library_count; ++i) kinds.push_back(list[i].kind);
    FreeNMLibs(library_count, list);
    return answer;
  }
  // Help requests land in the same list, so the calls are filtered by kind.
  int choose_folder_calls() const {
    int calls = 0;
    for (const platform::DialogCall& call : common->calls)
      if (call.kind == platform::DialogCall::ChooseFolder) ++calls;
    return calls;
  }

  testing_support::TempDir dir;
  platform::RecordingCommonDialogs* common = nullptr;
  std::string ini;
  std::string result;
  // Starts at -1, a value no count can have, so a 0 seen after analyze() was written by
  // AnalyzeVORNMS.
  int library_count = -1;
  std::vector<int> kinds;
};

// Each case stores one key and expects one radio button to be checked. REPORTHITS=7 opens with the
// hit count and 2 with the probability; 1 is what the match factor choice stores in the "&Analyze"
// test.
TEST_F(SearchParametersTest, OpensWithTheStoredChoices) {
  struct Case {
    const char* key;
    const char* value;
    int checked_radio;
  } cases[] = {
      {"SEARCHMODE", "S", kNormalIdentityRadio},  {"SEARCHMODE", "Q", kQuickIdentityRadio},
      {"REPORTHITS", "7", kMaxHitsRadio},         {"REPORTHITS", "2", kMinProbabilityRadio},
      {"NCOMPONENT", "5", kLargestRadio},         {"NCOMPONENT", "1", kAboveThresholdRadio},
      {"SELECTEDCOMP", "3", kAllComponentsRadio}, {"SELECTEDCOMP", "1", kUnidentifiedRadio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    set("VORNMS", c.key, c.value);
    bool radio = false;
    std::vector<bool> hit_edits;
    // The controls are read while the dialog is open, as they may be gone once analyze() returns.
    DialogActs acts({[&](QDialog& dialog) {
      radio = checked(dialog, c.checked_radio);
      for (int id : {kMaxHitsEdit, kMinMatchEdit, kMinProbabilityEdit})
        hit_edits.push_back(enabled(dialog, id));
      // Control 2 closes the dialog without analyzing and makes AnalyzeVORNMS answer 2; control 1
      // is "&Analyze" and answers 1.
      click_control(dialog, 2);
    }});
    EXPECT_EQ(analyze(), 2);
    EXPECT_TRUE(radio);
    // Only the field beside the checked radio may be edited: 7 gives {true, false, false} and 2
    // gives {false, false, true}.
    if (std::string(c.key) == "REPORTHITS") {
      EXPECT_EQ(hit_edits, (std::vector<bool>{c.value[0] == '7', false, c.value[0] == '2'}));
    }
    // The key is removed so that the next case depends on its own key alone.
    ASSERT_TRUE(platform::profile_delete_key(ini, "VORNMS", c.key));
  }
}

// The stored folder "nolibs" is never created. With a VORNMSPATH, the program's folder takes its
// place and no chooser opens; without one, the stored folder becomes empty and the chooser opens
// once.
TEST_F(SearchParametersTest, AStoredFolderWithoutLibrariesIsReplacedAtOnce) {
  // A search program whose folder holds a main library.
  dir.write("program/VORNMS$.EXE", "");
  ASSERT_TRUE(
      vornms::write_search_library(kVornMainLibrary, dir.file("program/MAINLIB"), {kOneSpectrum}));
  struct Case {
    const char* what;
    std::string program;  // VORNMSPATH
    std::string replaced;
    int chooser_calls;
  } cases[] = {
      {"by the search program's folder", dir.file("program/VORNMS$.EXE"), dir.file("program"), 0},
      {"by nothing, and the chooser opens", "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    common->calls.clear();
    set("VORNMS", "PATHTOMAINLIB", dir.file("nolibs"));
    set("VORNMS", "VORNMSPATH", c.program);
    // Read before any button is clicked, which shows that the replacement is stored on opening and
    // not on closing.
    std::string stored_while_open;
    DialogActs acts({[&](QDialog& dialog) {
      stored_while_open = key("PATHTOMAINLIB");
      click_control(dialog, 2);
    }});
    EXPECT_EQ(analyze(), 2);
    EXPECT_EQ(stored_while_open, c.replaced);
    EXPECT_EQ(choose_folder_calls(), c.chooser_calls);
  }
}

TEST_F(SearchParametersTest, AChosenFolderWithoutLibrariesDisablesAnalyze) {
  // The folder exists but is empty, so the refusal comes from the missing library and not from a
  // missing folder.
  ASSERT_TRUE(platform::make_folders(dir.file("empty")));
  // This is the path the recorded folder chooser hands back when the button is clicked.
  common->paths = {dir.file("empty")};
  bool analyze_enabled = true;
  std::string folder_shown;
  DialogActs acts({[&](QDialog& dialog) {
    click_control(dialog, kChooseFolderButton);
    analyze_enabled = enabled(dialog, 1);
    folder_shown = label_text(dialog, kLibraryFolderEdit);
    click_control(dialog, 2);
  }});
  EXPECT_EQ(analyze(), 2);
  EXPECT_FALSE(analyze_enabled);
  // The dialog shows the folder with a slash at the end, while PATHTOMAINLIB holds it without one.
  EXPECT_EQ(folder_shown, dir.file("empty") + "/");
  ASSERT_EQ(common->calls.size(), 1u);
  EXPECT_EQ(common->calls[0].title, "Select VORN MS Directory");
  ASSERT_EQ(ui->events.size(), 1u);
  EXPECT_EQ(ui->events[0].caption, "KELVO Job DLL");
  EXPECT_EQ(ui->events[0].text, "VORN MS Search is not found at this location!");
  EXPECT_EQ(key("PATHTOMAINLIB"), dir.file("libs"));  // the last valid folder stays stored
}

// Six models make four components. The .FIN identifies one, which leaves 4 - 1 = 3 unidentified;
// without it all four are unidentified and the identified choice is disabled. Ticking the
// all-models box raises the total from 4 to 6.
TEST_F(SearchParametersTest, CountsTheComponentsOfTheResultAndSummarisesTheThreshold) {
  struct Case {
    const char* what;
    bool with_fin;
    std::vector<std::string> labels;  // 1082, 1083, 1084, then 1082 with all models
    bool identified_enabled;
  } cases[] = {
      {"with the .FIN",
       true,
       {"All components (4)", "Only unidentified components (3)", "Only identified components (1)",
        "All components (6)"},
       true},
      {"without the .FIN",
       false,
       {"All components (4)", "Only unidentified components (4)", "Only identified components (0)",
        "All components (6)"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The removal is not undone, so the case without the .FIN has to come last.
    if (!c.with_fin) std::filesystem::remove(result);
    EluHandle* handle = get_elu_handle(dir.file("RUN.ELU").c_str(), 0);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> labels;
    bool identified_enabled = false;
    std::string summary;
    DialogActs acts({[&](QDialog& dialog) {
      for (int id : {kAllComponentsRadio, kUnidentifiedRadio, kIdentifiedRadio})
        labels.push_back(label_text(dialog, id));
      identified_enabled = enabled(dialog, kIdentifiedRadio);
      click_control(dialog, kAllModelsBox);
      labels.push_back(label_text(dialog, kAllComponentsRadio));
      // The second click unticks the box again, so that the summary counts components and not
      // models.
      click_control(dialog, kAllModelsBox);
      // A threshold of 50 leaves component 2 alone, with its RA12.345, so both ends of the range
      // read 12.3450%. The next largest component, with RA5, stays out.
      type_into(dialog, kThresholdEdit, "50");
      summary = label_text(dialog, kSummaryText);
      click_control(dialog, 2);
    }});
    EXPECT_EQ(analyze(handle), 2);
    release_elu_handle(handle);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(identified_enabled, c.identified_enabled);
    EXPECT_EQ(summary, "There is 1 component between 12.3450% and 12.3450% of total signal.");
    EXPECT_EQ(platform::file_exists(result), c.with_fin);  // no .FIN is made
  }
}

TEST_F(SearchParametersTest, AnalyzeMarksTheChosenModelsAndStoresTheChoices) {
  // RepLib holds a user library: the chooser's check takes it, the resolver refuses its kind.
  ASSERT_TRUE(
      vornms::write_search_library(kVornUserLibrary, dir.file("libs/RepLib"), {kOneSpectrum}));
  choose({"MainLib", "RepLib"});
  set("VORNMS", "NCOMPONENT", "0");
  set("VORNMS", "LARGESTCOMPONENT", "2");
  set("VORNMS", "SELECTEDCOMP", "2");
  set("VORNMS", "SEARCHMODE", "Q");
  EluHandle* handle = get_elu_handle(dir.file("RUN.ELU").c_str(), 0);
  ASSERT_NE(handle, nullptr);
  DialogActs acts({[&](QDialog& dialog) {
    // The radio is clicked before typing because the match factor field is disabled under the
    // other choices, and a disabled field takes no keys.
    click_control(dialog, kMinMatchRadio);
    type_into(dialog, kMinMatchEdit, "70");
    // SEARCHMODE was stored as Q, so the "I" expected below comes from this click.
    click_control(dialog, kNormalIdentityRadio);
    click_control(dialog, 1);
  }});
  EXPECT_EQ(analyze(handle), 1);
  // One digit per model in file order. Component 2 owns the third and fourth nodes, and the mark
  // falls on the third, its OR1 model. The nodes are read before the handle is released.
  std::string marks;
  for (const EluNode& node : handle->nodes) marks += node.selected != 0 ? '1' : '0';
  release_elu_handle(handle);
  EXPECT_EQ(marks, "001000");  // the identified component's best model only
  // Two libraries were chosen, but just MainLib is handed back.
  EXPECT_EQ(library_count, 1);
  EXPECT_EQ(kinds, std::vector<int>{kVornMainLibrary});
  // COMBINERESULT and USEMWLIMITS are never set by the test, so their values come from the dialog.
  // ELUENTFILE is the path of the result without its ".FIN".
  const std::pair<const char*, std::string> written[] = {
      {"REPORTHITS", "1"},
      {"MINMFACTOR", "70"},
      {"SEARCHMODE", "I"},
      {"NCOMPONENT", "0"},
      {"LARGESTCOMPONENT", "2"},
      {"SELECTEDCOMP", "2"},
      {"COMBINERESULT", "1"},
      {"USEMWLIMITS", "1"},
      {"ELUENTFILE", dir.file("RUN")},
      {"PATHTOMAINLIB", dir.file("libs")},
  };
  for (const auto& [name, value] : written) EXPECT_EQ(key(name), value) << name;
}

// Each case breaks one input, and a refused "&Analyze" must show exactly one message and keep the
// window open.
TEST_F(SearchParametersTest, AnalyzeStaysOpenForAMissingListOrABadNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> chosen;
    int radio;  // clicked first, 0: none
    int field;  // typed into, 0: none
    const char* typed;
    const char* message;
  } cases[] = {
      {"no library chosen",
       {},
       0,
       0,
       "",
       "You have chosen to use \"User selected library\"\r\nbut the list of the libraies is "
       "empty!\r\nPlease define the libraries you want to use."},
      {"a probability above 100",
       {"MainLib"},
       kMinProbabilityRadio,
       kMinProbabilityEdit,
       "101",
       "Please enter a number between 0 and 100."},
      {"an empty count",
       {"MainLib"},
       0,
       kLargestEdit,
       "",
       "Please enter a whole number of 0 or more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose(c.chosen);
    ui->events.clear();
    bool stayed = false;
    DialogActs acts({[&](QDialog& dialog) {
      if (c.radio != 0) click_control(dialog, c.radio);
      if (c.field != 0) type_into(dialog, c.field, c.typed);
      click_control(dialog, 1);
      stayed = dialog.isVisible();
      // The dialog is still open after the refusal, so it has to be cancelled for analyze() to
      // return.
      click_control(dialog, 2);
    }});
    EXPECT_EQ(analyze(), 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui->message_texts(), std::vector<std::string>{c.message});
    // SetUp never writes ELUENTFILE, so its absence shows that a refused "&Analyze" did not store
    // it.
    EXPECT_EQ(key("ELUENTFILE"), "<missing>");
  }
}

TEST_F(SearchParametersTest, WithoutAPersonNoWindowOpens) {
  ui->shows_dialogs = false;
  int shown = 0;
  DialogActs acts({[&](QDialog& dialog) {
    ++shown;
    // Should a window open after all, this closes it, so the test fails on the count instead of
    // waiting.
    dialog.reject();
  }});
  EXPECT_EQ(analyze(), 2);
  // Runs the event loop a little longer, so a window that opens late is still counted.
  QTest::qWait(20);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(library_count, 0);
}

// With a stored path, help is asked for once, with that path and topic 1140; with an empty path
// nothing is asked for.
TEST_F(SearchParametersTest, HelpOpensTheHelpFileAtTheSearchContext) {
  struct Case {
    const char* help_path;
    std::size_t calls;
  } cases[] = {{"/opt/kelvo/help/index.html", 1}, {"", 0}};
  for (const Case& c : cases) {
    common->calls.clear();
    set("DA-ZIDO PARMS", "PATHTOHELP", c.help_path);
    DialogActs acts({[](QDialog& dialog) {
      click_control(dialog, kSearchHelpButton);
      click_control(dialog, 2);
    }});
    analyze();
    // An ASSERT, because calls[0] is read below and must exist by then.
    ASSERT_EQ(common->calls.size(), c.calls) << c.help_path;
    if (c.calls == 0) continue;
    EXPECT_EQ(common->calls[0].kind, platform::DialogCall::ShowHelp);
    EXPECT_EQ(common->calls[0].title, c.help_path);
    EXPECT_EQ(common->calls[0].topic, 1140);
  }
}

}  // namespace
