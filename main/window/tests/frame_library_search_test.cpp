// The outside library search of a result from the data window's menu, as a user runs it: the
// example run analysed in the frame, Analyze > "Search VORN &Library..." answered in the search
// parameters dialog, the hits merged into the result and the result shown again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/anal_vorn_ms.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "jobs/services/fin_merge.h"
#include "jobs/services/tests/first_hits.h"
#include "main/display/bench/real_runs.h"
#include "main/shell/services/progress_window.h"
#include "main/window/tests/program_frame.h"
#include "outside/search/library_writer.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kCommandSearchLibrary = 265;

// Chooses every component above a threshold of 0 and presses "&Analyze".
void search_all_components(QDialog& dialog) {
  auto* above = find_control_as<QAbstractButton>(&dialog, kAboveThresholdRadio);
  QTest::mouseClick(above, Qt::LeftButton, {}, QPoint(6, above->height() / 2));
  auto* threshold = find_control_as<QLineEdit>(&dialog, kThresholdEdit);
  threshold->selectAll();
  QTest::keyClicks(threshold, "0");
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
}

// Presses Cancel of the progress window as soon as it shows.
class CancelOnShow : public QObject {
 public:
  CancelOnShow() { qApp->installEventFilter(this); }
  ~CancelOnShow() override { qApp->removeEventFilter(this); }
  bool pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = dynamic_cast<ProgressWindow*>(watched);
    if (window != nullptr && event->type() == QEvent::Show) {
      QPointer<ProgressWindow> shown = window;
      QTimer::singleShot(0, this, [this, shown] {
        if (!shown) return;
        auto* cancel = find_control_as<QPushButton>(shown.data(), kProgressCancel);
        if (cancel == nullptr || !cancel->isEnabled()) return;
        cancel->click();
        pressed = true;
      });
    }
    return false;
  }
};

struct SearchHit {
  std::string name;
  int factor = 0;
};

// The hits of each component block of a search result, in their order, by component number.
std::map<int, std::vector<SearchHit>> search_hits(const std::string& text) {
  std::map<int, std::vector<SearchHit>> blocks;
  std::istringstream lines(text);
  std::string line;
  std::vector<SearchHit>* block = nullptr;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const int component = result_hits::component_key(line, "|CN"); component != 0) {
      block = &blocks[component];
    } else if (block != nullptr && line.starts_with("|CA")) {
      const std::size_t name = line.find("|NA>");
      block->push_back({name == std::string::npos ? "" : line.substr(name + 4), 0});
    } else if (block != nullptr && line.starts_with("|CO") && !block->empty()) {
      const std::size_t factor = line.find("|FM");
      if (factor != std::string::npos) block->back().factor = std::stoi(line.substr(factor + 3));
    } else if (line.starts_with("EXTRACTED SPECTRUM")) {
      block = nullptr;  // the component's own spectrum follows its hits
    }
  }
  return blocks;
}

class FrameLibrarySearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // The example run analysed in a data window, and a search library of its compounds chosen.
  void analyse_example(testing_support::ProgramFrame& program, const char* combine) {
    const std::string library = example_library_text(example_compounds());
    ASSERT_TRUE(program.use_example_run(library));
    ASSERT_NE(program.open(1400, 950), nullptr);
    ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
    ASSERT_TRUE(
        vornms::write_search_library(kVornMainLibrary, dir.file("vorn/MainLib"), {library}));
    choose_main_library(combine);
  }
  // The folder "vorn" with its MainLib chosen for the search.
  void choose_main_library(const char* combine) {
    ini = dir.file("dazido.ini");
    ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "PATHTOMAINLIB", dir.file("vorn")));
    ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "COMBINERESULT", combine));
    ASSERT_TRUE(platform::profile_write_string(ini, "SelectedUsersLibs", "NUserLibs", "1"));
    ASSERT_TRUE(
        platform::profile_write_string(ini, "SelectedUsersLibs", "SELUSERLIBS0", "//MainLib"));
  }
  // Runs the command from the frame's menu; the names of the modal dialogs that came up.
  std::vector<QString> search(testing_support::ProgramFrame& program,
                              std::function<void(QDialog&)> answer = search_all_components) {
    QAction* item = program.action(kCommandSearchLibrary);
    EXPECT_TRUE(item != nullptr && item->isEnabled());
    program.dialogs().seen.clear();
    program.answer("AnalVornMS", std::move(answer));
    if (item != nullptr) item->trigger();
    QTest::qWait(50);  // the reopening the command posted
    return program.dialogs().seen;
  }
  bool enabled(testing_support::ProgramFrame& program, int id) {
    QAction* item = program.action(id);
    return item != nullptr && item->isEnabled();
  }

  testing_support::TempDir dir;
  std::string ini;
};

TEST_F(FrameLibrarySearchTest, TheHitsAreMergedIntoTheResultAndTheResultIsShownAgain) {
  testing_support::ProgramFrame program(dir);
  analyse_example(program, "1");
  // LASTDATA names a second copy of the run: its files are not the result searched.
  const std::string copy_fin = dir.write("COPY.FIN", dir.read("EXAMPLE.FIN"));
  ASSERT_TRUE(
      platform::profile_write_string(ini, "DA-ZIDO PARMS", "LASTDATA", dir.file("COPY.D/DATA.MS")));
  const std::string old_fin = dir.read("EXAMPLE.FIN");
  EXPECT_EQ(search(program), std::vector<QString>{"AnalVornMS"});
  const std::string hits = dir.read("EXAMPLE.FNN");
  EXPECT_NE(hits.find("|FI" + dir.file("EXAMPLE.ELU")), std::string::npos);
  EXPECT_EQ(dir.read("EXAMPLE.FIO"), old_fin);
  EXPECT_NE(dir.read("EXAMPLE.FIN"), old_fin);
  EXPECT_FALSE(platform::file_exists(dir.file("EXAMPLE.FMN")));
  EXPECT_EQ(dir.read("COPY.FIN"), old_fin);
  EXPECT_FALSE(platform::file_exists(dir.file("COPY.FNN")));
  EXPECT_TRUE(enabled(program, 1491));   // Show VORN Search
  EXPECT_TRUE(enabled(program, 1493));   // Show KELVO Search
  EXPECT_FALSE(enabled(program, 1492));  // Show Merged Result
}

// The real GC01 run analysed with the MassBank library, its result searched in a MainLib made
// from the same library: every identification stays, or a hit that matches at least as well
// takes its place.
TEST_F(FrameLibrarySearchTest, TheGc01ResultSearchedInTheMassBankLibrary) {
  testing_support::ProgramFrame program(dir);
  const testing_support::RealRun& run = testing_support::kRealRuns[0];
  const std::optional<std::string> massbank =
      testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  if (!massbank || !program.copy_real_run(run.source, run.copy, run.type))
    GTEST_SKIP() << "no test data";
  ASSERT_NE(program.open(1400, 950), nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  const std::optional<std::string> text = vornms::read_source_text(*massbank);
  ASSERT_TRUE(text);
  ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, dir.file("vorn/MainLib"), {*text}));
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, dir.file("vorn/MassBank"), {*text}));
  choose_main_library("1");
  const std::string old_fin = dir.read("GC01.FIN");

  const auto answer = [](QDialog& dialog) {
    testing_support::save_screenshot(dialog, "AnalVornMS");
    // The library chooser, shown over the dialog and closed again without a change.
    QTimer::singleShot(100, [] {
      auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr || chooser->objectName() != "CSelUsrLibs") return;
      testing_support::save_screenshot(*chooser, "CSelUsrLibs");
      chooser->reject();
    });
    QTest::mouseClick(find_control(&dialog, kSelectLibrariesButton), Qt::LeftButton);
    // Every model, so that the models the result identified are searched too.
    auto* all_models = find_control_as<QAbstractButton>(&dialog, kAllModelsBox);
    QTest::mouseClick(all_models, Qt::LeftButton, {}, QPoint(6, all_models->height() / 2));
    search_all_components(dialog);
  };
  EXPECT_EQ(search(program, answer), std::vector<QString>{"AnalVornMS"});

  const std::string hits = dir.read("GC01.FNN");
  const auto identified = result_hits::first_hits(old_fin, "|NA");
  const std::map<int, std::vector<SearchHit>> searched = search_hits(hits);
  ASSERT_FALSE(identified.empty());
  int same = 0;
  int unsearched = 0;
  for (const auto& [component, name] : identified) {
    SCOPED_TRACE(testing::Message() << "component " << component << " " << name);
    const auto block = searched.find(component);
    if (block == searched.end() || block->second.empty()) {
      ++unsearched;
      continue;
    }
    const std::vector<SearchHit>& list = block->second;
    if (list.front().name == name) {
      ++same;
      continue;
    }
    // Another first hit matches at least as well as every hit after it, the result's compound too.
    for (const SearchHit& hit : list) EXPECT_GE(list.front().factor, hit.factor) << hit.name;
  }
  std::printf("%d of %zu identifications are the search's first hit, %d have no search block\n",
              same, identified.size(), unsearched);
  EXPECT_GT(same, 0);
  EXPECT_LT(2 * unsearched, static_cast<int>(identified.size()));
  EXPECT_EQ(dir.read("GC01.FIO"), old_fin);
  // The result is the merge of the old result and the hits.
  dir.write("CHECK.FIN", old_fin);
  dir.write("CHECK.FNN", hits);
  ASSERT_EQ(MergeFINs(dir.file("CHECK.FIN").c_str()), 0);
  EXPECT_TRUE(dir.read("GC01.FIN") == dir.read("CHECK.FMN"));
  EXPECT_TRUE(enabled(program, 1491));
  EXPECT_TRUE(enabled(program, 1493));
  EXPECT_FALSE(enabled(program, 1492));
}

TEST_F(FrameLibrarySearchTest, WithoutCombiningTheHitsBecomeTheResult) {
  testing_support::ProgramFrame program(dir);
  analyse_example(program, "0");
  const std::string old_fin = dir.read("EXAMPLE.FIN");
  EXPECT_EQ(search(program), std::vector<QString>{"AnalVornMS"});
  const std::string fin = dir.read("EXAMPLE.FIN");
  EXPECT_NE(fin, old_fin);
  EXPECT_EQ(fin.rfind("STATE: |FLVORNMS32.DLL", 0), 0u);
  EXPECT_FALSE(platform::file_exists(dir.file("EXAMPLE.FNN")));
}

TEST_F(FrameLibrarySearchTest, CancelInTheProgressWindowLeavesTheResult) {
  testing_support::ProgramFrame program(dir);
  analyse_example(program, "1");
  const std::string old_fin = dir.read("EXAMPLE.FIN");
  CancelOnShow cancel;
  const std::vector<QString> seen = search(program);
  EXPECT_TRUE(cancel.pressed);
  // The message box of the abort is the dialog after the parameters.
  EXPECT_EQ(seen, (std::vector<QString>{"AnalVornMS", ""}));
  EXPECT_EQ(dir.read("EXAMPLE.FIN"), old_fin);
  EXPECT_FALSE(platform::file_exists(dir.file("EXAMPLE.FNN")));
}

}  // namespace
