// Component mode on the real GC01 and petrol runs as a user drives it after an analysis from the
// menu: lines chosen in the panel's RT list show their component in the panes, the spectrum
// panes' bars stay inside their plots, and Return asks before it leaves for the results.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/rt_list_model.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/frame/results_dialog_hook.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/program_frame.h"

namespace component_mode_test {

constexpr int kComponentModeCommand = 158;

// What a pane's plot shows in a grab of the panes: per column of the plot, the topmost row that
// is not the plot's background, or -1.
struct PlotInk {
  std::vector<int> tops;
  int plot_top = 0;
  int plot_height = 0;
  int ink_columns = 0;
  int pixels = 0;  // inked pixels in all
};

PlotInk plot_ink(const QImage& grab, const PlotView& pane) {
  PlotInk ink;
  const ViewRect& r = pane.plot_rect;
  // Inside the frame lines.
  const int left = r.left + 2, right = r.right - 2, top = r.top + 1, bottom = r.bottom - 2;
  ink.plot_top = top;
  ink.plot_height = bottom - top;
  std::map<QRgb, int> counts;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ++counts[grab.pixel(x, y)];
  QRgb background = 0;
  int most = -1;
  for (auto [colour, n] : counts)
    if (n > most) most = n, background = colour;
  for (int x = left; x <= right; ++x) {
    int first = -1;
    for (int y = top; y <= bottom; ++y)
      if (grab.pixel(x, y) != background) {
        if (first < 0) first = y;
        ++ink.pixels;
      }
    ink.tops.push_back(first);
    ink.ink_columns += first >= 0;
  }
  return ink;
}

// Columns whose ink touches the plot's top row: bars cut off by the plot's clip.
int columns_at_top(const PlotInk& ink) {
  int n = 0;
  for (int top : ink.tops) n += top >= 0 && top <= ink.plot_top;
  return n;
}

int highest_ink(const PlotInk& ink) {
  int best = -1;
  for (int top : ink.tops)
    if (top >= 0 && (best < 0 || top < best)) best = top;
  return best;
}

// The spectrum panes' bars: the tallest reaches the upper part of the plot and none is cut at
// its top.
void expect_bars_inside(const QImage& grab, const PlotView& pane, const char* which) {
  SCOPED_TRACE(which);
  const PlotInk ink = plot_ink(grab, pane);
  ASSERT_GT(ink.ink_columns, 0) << "no bars";
  EXPECT_LE(columns_at_top(ink), 3) << "bars run past the top";
  EXPECT_LT(highest_ink(ink) - ink.plot_top, ink.plot_height / 4) << "the tallest bar is low";
}

struct ChosenComponent {
  std::string info;  // the panel's information lines
  std::string title;
  QImage profile, scan;
};

std::string info_lines(ComponentPanel& panel) {
  std::string text;
  if (auto* info = find_control_as<QListWidget>(&panel, kPanelInfoList))
    for (int row = 0; row < info->count(); ++row)
      text += info->item(row)->text().toStdString() + "\n";
  return text;
}

QImage part(const QImage& grab, const PlotView& pane) {
  const ViewRect& r = pane.plot_rect;
  return grab.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Clicks RT-list line `row` as a user does and takes what the panes and the panel then show.
ChosenComponent choose_line(DataWindow& window, ComponentPanel& panel, int row) {
  auto* rt = find_control_as<QListView>(&panel, kPanelRtList);
  const QModelIndex index = rt->model()->index(row, 0);
  rt->scrollTo(index);
  QTest::mouseClick(rt->viewport(), Qt::LeftButton, {}, rt->visualRect(index).center());
  QCoreApplication::processEvents();
  PlotView& view = *active_window_view(&window);
  const QImage grab = window.panes()->grab().toImage();
  ChosenComponent chosen{info_lines(panel), scan_pane_title(*view.upper_view),
                         part(grab, *view.profile_view), part(grab, *view.upper_view)};
  // Component mode shows the chromatogram, the profile and the scan pane with the component.
  EXPECT_EQ(chosen.title.find("Manually"), std::string::npos) << chosen.title;
  EXPECT_NE(chosen.title.find("Extracted spectrum"), std::string::npos) << chosen.title;
  expect_bars_inside(grab, *view.upper_view, "scan spectrum");
  EXPECT_GT(plot_ink(grab, *view.profile_view).pixels, 0) << "empty profile";
  return chosen;
}

struct ComponentRun {
  testing_support::RealRun run;
  const char* screenshot;
};
void PrintTo(const ComponentRun& c, std::ostream* out) {
  *out << c.run.copy;
}
const ComponentRun kCases[] = {
    {testing_support::kRealRuns[0], "COMPONENT-MODE-GC01"},
    {testing_support::kRealRuns[1], "COMPONENT-MODE-PETROL"},
};

class ComponentModeTest : public ::testing::TestWithParam<ComponentRun> {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // The copied run opened, analysed from the menu and switched to component mode; its panel, or
  // null.
  ComponentPanel* analysed_in_component_mode(testing_support::ProgramFrame& program) {
    if (program.open(1400, 950) == nullptr) return nullptr;
    if (program.analyse_from_menu() != std::vector<QString>{"STARTANALYZE"}) return nullptr;
    window = active_data_window();
    PlotView* view = window == nullptr ? nullptr : active_window_view(window);
    if (view == nullptr) return nullptr;
    if (view->display->target == 0) analysis_window_command(kComponentModeCommand, 0, view);
    view = active_window_view(window);
    return static_cast<ComponentPanel*>(view->panel_window);
  }

  testing_support::TempDir dir;
  DataWindow* window = nullptr;
};

TEST_P(ComponentModeTest, EachChosenRetentionTimeShowsItsOwnComponent) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  const int lines = panel->rt_model()->count();
  ASSERT_GT(lines, 4);
  std::vector<ChosenComponent> shown;
  for (int row : {1, lines / 2, lines - 2}) {
    SCOPED_TRACE(row);
    shown.push_back(choose_line(*window, *panel, row));
    const PlotView& view = *active_window_view(window);
    // The information lines and the titles are those of the chosen line's component.
    EXPECT_EQ(view.current_component, view.selected_component);
    EXPECT_NEAR(view.component_time, view.named_times[view.selected_component], 0.01);
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
      EXPECT_NE(shown.back().info, shown[k].info);
      EXPECT_NE(shown.back().title, shown[k].title);
      EXPECT_NE(shown.back().profile, shown[k].profile);
      EXPECT_NE(shown.back().scan, shown[k].scan);
    }
  }
  program.frame().repaint();
  testing_support::save_screenshot(program.frame(), GetParam().screenshot);
}

// The scan pane's bars stay inside its plot in manual mode, in component mode after it, and with
// Show Spectra > Component chosen from the pane's menu (the component alone fills the plot).
TEST_P(ComponentModeTest, ScanBarsStayInsideThroughManualModeAndTheComponentAlone) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  choose_line(*window, *panel, panel->rt_model()->count() / 2);
  PlotView& view = *active_window_view(window);
  // Manual mode and back: the scan pane's bars stay inside its plot.
  for (int mode : {160, kComponentModeCommand}) {
    SCOPED_TRACE(mode);
    analysis_window_command(mode, 0, &view);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    expect_bars_inside(window->panes()->grab().toImage(), *view.upper_view, "scan spectrum");
  }
  panel = static_cast<ComponentPanel*>(view.panel_window);
  ASSERT_NE(panel, nullptr);
  const ViewRect& r = view.upper_view->pane_rect;
  const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, window->panes()->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window->panes(), &press);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* component_only = nullptr;
  for (QAction* item : menu->actions())
    if (item->menu() != nullptr && item->text() == "Show Spectra")
      for (QAction* sub : item->menu()->actions())
        if (sub->text() == "Compon&ent") component_only = sub;
  ASSERT_NE(component_only, nullptr);
  ASSERT_TRUE(component_only->isEnabled());
  menu->close();
  component_only->trigger();
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  ASSERT_EQ(view.upper_view->spectrum_show_mode, 2);
  const QImage grab = window->panes()->grab().toImage();
  expect_bars_inside(grab, *view.upper_view, "component alone");
  EXPECT_LE(view.upper_view->y_high, view.upper_view->full_scale);
}

// Ctrl+A and Cancel in "STARTANALYZE" change nothing that the panes show.
TEST_P(ComponentModeTest, CancelledAnalysisKeepsTheComponentShown) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  const ChosenComponent before = choose_line(*window, *panel, panel->rt_model()->count() / 2);
  const std::size_t asked = program.dialogs_seen().size();
  program.answer("STARTANALYZE", [](QDialog& dialog) {
    if (auto* cancel = find_control_as<QAbstractButton>(&dialog, kCancelAnswer)) cancel->click();
  });
  QAction* analyse = program.action(kCommandAnalyzeRoad);
  ASSERT_NE(analyse, nullptr);
  ASSERT_EQ(analyse->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  analyse->trigger();
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
  ASSERT_EQ(program.dialogs_seen().size(), asked + 1);
  EXPECT_EQ(program.dialogs_seen().back(), "STARTANALYZE");
  PlotView& view = *active_window_view(window);
  const QImage grab = window->panes()->grab().toImage();
  EXPECT_EQ(scan_pane_title(*view.upper_view), before.title);
  EXPECT_EQ(info_lines(*panel), before.info);
  EXPECT_EQ(part(grab, *view.profile_view), before.profile);
  EXPECT_EQ(part(grab, *view.upper_view), before.scan);
}

// The information lines as the list paints them, page by page, each page top to bottom.
std::vector<std::vector<std::string>> painted_info_pages(ComponentPanel& panel) {
  std::vector<std::vector<std::string>> pages;
  auto* info = find_control_as<QListWidget>(&panel, kPanelInfoList);
  if (info == nullptr) return pages;
  QScrollBar* bar = info->verticalScrollBar();
  for (int value = 0;; value += std::max(bar->pageStep(), 1)) {
    bar->setValue(std::min(value, bar->maximum()));
    QCoreApplication::processEvents();
    auto texts = testing_support::painted_texts(*info->viewport());
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.origin.y() < b.origin.y(); });
    std::vector<std::string>& page = pages.emplace_back();
    for (const testing_support::PaintedText& t : texts) page.push_back(t.text.toStdString());
    if (value >= bar->maximum()) break;
  }
  return pages;
}

bool digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The information lines break at blanks and their break characters, never inside a number: no
// painted line goes on with the decimals or the range of a number the line above began.
TEST_P(ComponentModeTest, InformationLinesNeverBreakInsideANumber) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  const int lines = panel->rt_model()->count();
  for (int row : {1, lines / 2, lines - 2}) {
    SCOPED_TRACE(row);
    choose_line(*window, *panel, row);
    int painted = 0;
    for (const std::vector<std::string>& page : painted_info_pages(*panel)) {
      for (std::size_t k = 0; k < page.size(); ++k) {
        const std::string& line = page[k];
        ++painted;
        ASSERT_FALSE(line.empty());
        const bool goes_on =
            line.size() > 1 && (line[0] == '.' || line[0] == '-') && digit(line[1]);
        EXPECT_FALSE(goes_on && line[0] == '.') << "'" << line << "' begins with decimals";
        if (k > 0 && goes_on && line[0] == '-')
          EXPECT_FALSE(digit(page[k - 1].back())) << "'" << page[k - 1] << "' / '" << line << "'";
      }
    }
    EXPECT_GT(painted, 5);
  }
}

// The profile pane draws the traced model ion in the scheme's "1 m/z" colour and the component in
// the TIC colour; Thick Lines redraws both thicker in the same colours.
TEST_P(ComponentModeTest, ThickLinesKeepEachTraceInItsOwnColour) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  choose_line(*window, *panel, panel->rt_model()->count() / 2);
  PlotView& view = *active_window_view(window);
  const QRgb ion = qRgb(255, 0, 0), component = qRgb(255, 255, 255);
  struct Counts {
    int ion = 0, component = 0;
  };
  auto count = [&] {
    const QImage grab = window->panes()->grab().toImage();
    const ViewRect& r = view.profile_view->plot_rect;
    Counts counts;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        counts.ion += grab.pixel(x, y) == ion;
        counts.component += grab.pixel(x, y) == component;
      }
    return counts;
  };
  const Counts thin = count();
  ASSERT_GT(thin.ion, 20) << "the traced ion";
  ASSERT_GT(thin.component, 20) << "the component";
  QAction* thick = program.action(245);
  ASSERT_NE(thick, nullptr);
  thick->trigger();
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  ASSERT_EQ(view.display->line_thickness, 2);
  const Counts wide = count();
  testing_support::save_screenshot(*window->panes(),
                                   QString(GetParam().screenshot) + "-THICK-LINES");
  // The component's profile is its model ion's, drawn over it: the ion keeps its colour beside
  // it, and the two together grow.
  EXPECT_GT(wide.ion, 20);
  EXPECT_GT(wide.component, thin.component * 3 / 2);
  EXPECT_GT(wide.ion + wide.component, (thin.ion + thin.component) * 3 / 2);
  thick->trigger();
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  EXPECT_EQ(view.display->line_thickness, 1);
}

// The time labels of the chromatogram and the profile keep half their width clear of "Time:"
// and of each other; the extracted spectrum's legend mark in the scan title is one stroke of the
// TIC colour with no black "|" beside it.
TEST_P(ComponentModeTest, TimeLabelsAndTheLegendMarkPaintClearOfTheirNeighbours) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(GetParam().run.source, GetParam().run.copy, GetParam().run.type))
    GTEST_SKIP() << "no test data";
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  choose_line(*window, *panel, panel->rt_model()->count() / 2);
  PlotView& view = *active_window_view(window);
  PaneWidget& panes = *window->panes();
  const std::vector<testing_support::PaintedText> texts = testing_support::painted_texts(panes);
  const auto rows = testing_support::rows_after_title(texts, "Time:");
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(testing_support::crowded_in_row(row), std::vector<std::string>{});
  }
  EXPECT_EQ(rows.size(), 2u) << "the chromatogram's and the profile's";

  const QImage grab = panes.grab().toImage();
  const ViewRect& upper = view.upper_view->pane_rect;
  const int pixels = panes.fitted_pixels();
  int marks = 0;
  for (const testing_support::PaintedText& t : texts) {
    if (t.text != "|" || t.origin.y() < upper.top || t.origin.y() >= upper.bottom) continue;
    ++marks;
    int black = 0, mark = 0;
    // From below the pane's top line down to the descent.
    for (int y = std::max(t.origin.y() - pixels, upper.top + 1); y <= t.origin.y() + 2; ++y)
      for (int x = t.origin.x() - 1; x <= t.origin.x() + static_cast<int>(t.width) + 1; ++x) {
        const QColor p = grab.pixelColor(x, y);
        black += p.red() < 100 && p.green() < 100 && p.blue() < 100;
        mark += p.red() > 240 && p.green() > 240 && p.blue() > 240;
      }
    EXPECT_EQ(black, 0) << "black ink by the mark";
    EXPECT_GT(mark, 3) << "the mark in the TIC colour";
  }
  EXPECT_EQ(marks, 1) << "the mark of \"| Extracted spectrum\"";
}

INSTANTIATE_TEST_SUITE_P(RealRuns, ComponentModeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ComponentRun>& info) {
                           return std::string(info.param.screenshot + 15);  // the run
                         });

// Analyze > Use Uncertain Peaks as a user meets it in the menu: checked exactly while the
// uncertain peaks are left out, and each choice writes the INI key.
TEST_F(ComponentModeTest, UseUncertainPeaksShowsItsCheckMark) {
  const testing_support::RealRun& run = testing_support::kRealRuns[1];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(run.source, run.copy, run.type)) GTEST_SKIP() << "no test data";
  ASSERT_NE(analysed_in_component_mode(program), nullptr);
  QAction* item = program.action(273);
  ASSERT_NE(item, nullptr);
  const auto key = [&] {
    char value[kSettingTextCapacity] = {};
    read_string_setting(engine_context().ini_file, kMainSection, "USEUNCERTAINPEACK", value,
                        "");
    return std::string(value);
  };
  const struct {
    bool checked;
    const char* key;
  } kSteps[] = {{true, "0"}, {false, "1"}, {true, "0"}};
  // The item's line in the open "Analyze" menu as it is painted.
  QMenu* menu = nullptr;
  for (QObject* owner : item->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(owner)) menu = m;
  ASSERT_NE(menu, nullptr);
  const auto painted_line = [&] {
    menu->popup(program.frame().mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    const QImage line = menu->grab(menu->actionGeometry(item)).toImage();
    menu->hide();
    return line;
  };
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  const QImage unchecked = painted_line();
  for (const auto& step : kSteps) {
    item->trigger();
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    if (DataWindow* window = active_data_window()) window->panes()->grab();  // a repaint
    EXPECT_EQ(item->isChecked(), step.checked);
    EXPECT_EQ(painted_line() != unchecked, step.checked);
    EXPECT_EQ(key(), step.key);
  }
}

// A run of one scan (1,148 peaks at 348.1 s) opens in manual mode: the scan pane's title gives
// that scan at its own time, and its bars are drawn.
TEST_F(ComponentModeTest, AOneScanRunShowsItsScanAtItsTime) {
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run("mzxml/matchms-testdata-LTQ-ESI.mzXML", "ltq.mzXML", 19))
    GTEST_SKIP() << "no test data";
  ASSERT_NE(program.open(1400, 950), nullptr);
  window = active_data_window();
  ASSERT_NE(window, nullptr);
  window->panes()->grab();
  const PlotView& view = *active_window_view(window);
  ASSERT_EQ(view.header->scan_count, 1);
  EXPECT_EQ(scan_pane_title(*view.upper_view),
            "| Scan 1 (5.802 min) and Manually | Extracted spectrum");
  // The scan's bars are painted: a few dozen m/z columns carry a bar, the tallest reaching the top.
  const QImage panes = window->panes()->grab().toImage();
  const ViewRect& plot = view.upper_view->plot_rect;
  int columns = 0, tallest = 0;
  for (int x = plot.left + 2; x < plot.right - 2; ++x) {
    int height = 0;
    for (int y = plot.bottom - 1; y > plot.top && qGray(panes.pixel(x, y)) < 64; --y) ++height;
    columns += height > 2;
    tallest = std::max(tallest, height);
  }
  EXPECT_GT(columns, 20);
  EXPECT_GT(tallest, (plot.bottom - plot.top) * 9 / 10);
  // Both manual buttons show and can be clicked.
  auto* toolbar = static_cast<QWidget*>(view.display->toolbar_window);
  ASSERT_NE(toolbar, nullptr);
  for (int id : {kToolbarManualButton, kToolbarDeconvButton}) {
    QWidget* button = find_control(toolbar, id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->isVisible()) << id;
    EXPECT_TRUE(button->isEnabled()) << id;
  }
  testing_support::save_screenshot(program.frame(), "ONE-SCAN-RUN");
}

class ComponentPanelReturnTest : public ComponentModeTest {
 protected:
  void TearDown() override { results_dialog_run() = {}; }
};

// Return asks "Are you sure?": No keeps the data window with its component panel, Yes closes the
// window and brings up the results dialog.
TEST_F(ComponentPanelReturnTest, AsksBeforeItLeavesForTheResults) {
  const testing_support::RealRun& run = testing_support::kRealRuns[0];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(run.source, run.copy, run.type)) GTEST_SKIP() << "no test data";
  // The frame's results dialog, as far as this test needs it: it comes up and is left.
  int results_dialogs = 0;
  results_dialog_run() = [&](QWidget*, int, const AnalysisRunner&) {
    ++results_dialogs;
    engine_context().selected_component = -1;
    return std::optional<int>{};
  };
  ComponentPanel* panel = analysed_in_component_mode(program);
  ASSERT_NE(panel, nullptr);
  const auto press_return = [&](QMessageBox::StandardButton answer) {
    program.answer("", [answer](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      if (box != nullptr && box->button(answer) != nullptr)
        box->button(answer)->click();
      else
        dialog.reject();
    });
    auto* button = find_control_as<QPushButton>(panel, kCommandReturn);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
  };
  const std::size_t asked = program.dialogs_seen().size();
  press_return(QMessageBox::No);
  ASSERT_EQ(program.dialogs_seen().size(), asked + 1);
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
  EXPECT_EQ(active_data_window(), window);
  PlotView* view = active_window_view(window);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->panel_window, panel);
  EXPECT_TRUE(panel->isVisible());

  press_return(QMessageBox::Yes);
  ASSERT_EQ(program.dialogs_seen().size(), asked + 2);
  QDeadlineTimer deadline(10000);
  while (results_dialogs == 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(results_dialogs, 1);
  EXPECT_EQ(data_window_in_slot(0), nullptr);
}

}  // namespace component_mode_test
