// Tests of the results panel over the engine's result of the example run: its compound and hit
// lists, its boxes and the spectra its choices read.
#include "main/window/results_panel.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/rt_list_model.h"
#include "main/results/pages/result_lists.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "main/window/window_commands.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

class ResultsPanelTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A low least match factor gives the compounds further hits.
    dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nLIB=" + dir.file("targets.msl") +
                                "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\nMINMF=1\r\n");
    platform::profile_clear_cache();
    analyse_example();
    before_open();
    install_window_commands();
    view = open_view();
    ASSERT_NE(view, nullptr);
    // Target Only: the results panel lists the compounds.
    analysis_window_command(1132, 0, view);
    ASSERT_EQ(view->display->target, 0);
    panel = static_cast<ComponentPanel*>(view->display->panel_window);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->objectName(), "TEXTMODELB1");
    rt = find_control_as<QListView>(panel, kPanelRtList);
    hits = find_control_as<QListWidget>(panel, kPanelHitList);
    match = find_control_as<QListWidget>(panel, kMatchList);
    ASSERT_TRUE(rt && hits && match);
  }
  virtual void before_open() {}
  QString box(int id) { return find_control_as<QPlainTextEdit>(panel, id)->toPlainText(); }

  PlotView* view = nullptr;
  ComponentPanel* panel = nullptr;
  QListView* rt = nullptr;
  QListWidget* hits = nullptr;
  QListWidget* match = nullptr;
};

// The .FIN's compounds in their order: the scan of each compound line and the count it states.
struct FinCompounds {
  int stated = -1;
  std::vector<std::string> scans;
};
FinCompounds read_fin_compounds(const std::string& path) {
  std::string text;
  EXPECT_TRUE(platform::read_whole_file(path, text));
  FinCompounds fin;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (fin.stated < 0 && line.find("Identified Compounds") != std::string::npos)
      fin.stated = std::atoi(line.c_str());
    if (line.starts_with("|SC")) fin.scans.push_back(line.substr(3, line.find('|', 3) - 3));
    at = end + 1;
  }
  return fin;
}

// The m/z of a spectrum's largest abundance.
int base_peak(const MzSpectrum& spectrum) {
  const auto* largest =
      std::max_element(std::begin(spectrum.abundance), std::end(spectrum.abundance));
  return static_cast<int>(largest - std::begin(spectrum.abundance));
}
int base_peak(const ExampleCompound& compound) {
  return std::max_element(compound.spectrum.begin(), compound.spectrum.end(),
                          [](auto a, auto b) { return a.second < b.second; })
      ->first;
}

// The compound line of the match list (1098) that a hit-list line belongs to.
int compound_of_hit_line(QListWidget* hits, QListWidget* match) {
  if (hits->currentItem() == nullptr) return -1;
  int line = hits->currentItem()->data(Qt::UserRole).toInt();
  while (line >= 0 && (match->item(line)->data(Qt::UserRole).toInt() & 0xFFFF) != 0xFFFF) --line;
  return line < 0 ? -1 : header_rt_index(match->item(line)->data(Qt::UserRole).toInt());
}

TEST_F(ResultsPanelTest, ListsTheCompoundsAndAChosenOneShowsItsTextsAndSpectrum) {
  const FinCompounds fin = read_fin_compounds(view->context->results_path);
  ASSERT_EQ(fin.stated, 6);
  ASSERT_EQ(static_cast<int>(fin.scans.size()), fin.stated);
  ASSERT_EQ(rt->model()->rowCount(), fin.stated);
  // The panel opens on the first compound.
  EXPECT_EQ(rt->currentIndex().row(), 0);
  EXPECT_TRUE(box(kComponentBox).contains("Scan = " + QString::fromStdString(fin.scans[0])));
  EXPECT_FALSE(box(kMatchBox).isEmpty());
  for (int row : {2, 5, 0}) {
    SCOPED_TRACE(row);
    rt->setCurrentIndex(rt->model()->index(row, 0));
    EXPECT_EQ(view->selected_component, row);
    EXPECT_EQ(view->hit_choice, 0);
    EXPECT_EQ(compound_of_hit_line(hits, match), row);
    EXPECT_TRUE(box(kComponentBox).contains("Scan = " + QString::fromStdString(fin.scans[row])));
    // The compound's spectra were read: its best hit and its extracted spectrum.
    EXPECT_EQ(view->current_component, row);
    EXPECT_EQ(view->result.hit_name, example_compounds()[row].name);
    ASSERT_NE(view->fixed_spectra[1], nullptr);
    EXPECT_EQ(base_peak(*view->fixed_spectra[1]), base_peak(example_compounds()[row]));
  }
}

// A chosen line hands the keyboard back to the frame, whose keys act on the chromatogram.
TEST_F(ResultsPanelTest, AChosenLineGivesTheFocusBackToTheFrame) {
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  rt->setFocus();
  ASSERT_TRUE(rt->hasFocus());
  rt->setCurrentIndex(rt->model()->index(1, 0));
  EXPECT_FALSE(rt->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), frame.get());
}

TEST(ResultBlockOfLine, SkipsTheBlocksOfTargetsNotFound) {
  PlotView view;
  view.result.map = {0, -1, 2, -1, 4};
  struct Case {
    int line, block;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 4}, Case{3, -1}, Case{-1, -1}})
    EXPECT_EQ(result_block_of_line(view, c.line), c.block) << c.line;
  view.result.map.clear();
  EXPECT_EQ(result_block_of_line(view, 3), 3);
}

// A right click on the panel's hit list and boxes opens their result menu; the command chosen
// comes back to the panel.
TEST_F(ResultsPanelTest, TheMenusOfTheListsAndBoxesReachThePanel) {
  auto right_click = [&](int control_id, int command) {
    auto* control = find_control_as<QAbstractScrollArea>(panel, control_id);
    ASSERT_NE(control, nullptr);
    // The menu runs its own loop: a timer looks for it, chooses once, and closes it until the
    // loop has ended.
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      if (!shown)
        for (QAction* item : menu->actions())
          if (item->data().toInt() == command) item->trigger();
      shown = true;
      menu->close();
    });
    poll.start(5);
    QTest::mousePress(control->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    poll.stop();
    EXPECT_TRUE(shown);
    QCoreApplication::sendPostedEvents(panel, CommandEvent::type());
  };
  right_click(kIdentificationLines, kCommandBestHitsOnly);
  EXPECT_EQ(master().settings.show_best, 1);
  EXPECT_EQ(view->context->settings.show_best, 1);
  ModalDriver driver;
  struct Case {
    int command;
    int box;
    const char* dialog;
  };
  for (const Case& c : {Case{kCommandViewOptions, kMatchBox, "VIEWOPTMOD"},
                        Case{kCommandPrintOptions, kComponentBox, "PRINTOPT"}}) {
    SCOPED_TRACE(c.dialog);
    driver.seen.clear();
    right_click(c.box, c.command);
    EXPECT_EQ(driver.seen, std::vector<QString>{c.dialog});
  }
  // The lists are still there after the options, on the same compound.
  EXPECT_EQ(rt->model()->rowCount(), 6);
  EXPECT_EQ(rt->currentIndex().row(), view->selected_component);
}

// A second hit for compound C of the engine's result, written in before the panel opens.
class ResultsPanelHitsTest : public ResultsPanelTest {
 protected:
  void before_open() override {
    std::string text;
    ASSERT_TRUE(platform::read_whole_file(master().results_path, text));
    const std::size_t block = text.find("|NASynthetic example compound C");
    ASSERT_NE(block, std::string::npos);
    const std::size_t extracted = text.find("EXTRACTED SPECTRUM", block);
    ASSERT_NE(extracted, std::string::npos);
    text.insert(
        extracted,
        "|CA|FO|NASecond hit of C\r\n|CO|LI1|FN61|FM70|Fm60|FR75\r\n\r\n"
        "LIBRARY SPECTRUM\r\nNAME: Library Entry #1\r\nNUM PEAKS: 1\r\n( 77 1000) \r\n\r\n");
    dir.write(std::filesystem::path(master().results_path).filename().string(), text);
  }
};

TEST_F(ResultsPanelHitsTest, AHitLineChoosesItsHitAndTheHitLinesFold) {
  // SHOWBEST 0: every hit has its line, the second of C right under C.
  ASSERT_EQ(hits->count(), 7);
  ASSERT_EQ(hits->item(3)->text().trimmed(), "Second hit of C");
  hits->setCurrentRow(3);
  EXPECT_EQ(view->selected_component, 2);
  EXPECT_EQ(view->hit_choice, 1);
  EXPECT_EQ(rt->currentIndex().row(), 2);
  EXPECT_EQ(view->result.hit_name, "Second hit of C");
  EXPECT_EQ(base_peak(*view->fixed_spectra[2]), 77);
  EXPECT_TRUE(box(kMatchBox).contains("Net = 61"));
  testing_support::save_screenshot(*panel, "TEXTMODELB1");
  testing_support::save_screenshot(*static_cast<DataWindow*>(view->data_window),
                                   "DATA-WINDOW-RESULTS-PANEL");

  struct Case {
    int command;  // 0: a double click on C's line of the hit list
    int lines;
    const char* stored;
  };
  const Case cases[] = {
      {kCommandBestHitsOnly, 6, "1"}, {0, 7, "1"}, {0, 6, "1"}, {kCommandAllHits, 7, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.lines);
    if (c.command != 0) {
      panel->command(c.command);
    } else {
      // The first click of the double click selects C's line.
      hits->setCurrentRow(2);
      ASSERT_EQ(hits->currentItem()->text(), "Synthetic example compound C");
      emit hits->itemDoubleClicked(hits->currentItem());
    }
    EXPECT_EQ(hits->count(), c.lines);
    char stored[8] = {};
    platform::profile_get_string(ini.c_str(), kMainSection, "SHOWBEST", "", stored, sizeof stored);
    EXPECT_STREQ(stored, c.stored);
    EXPECT_EQ(master().settings.show_best, std::atoi(c.stored));
  }
}

}  // namespace
