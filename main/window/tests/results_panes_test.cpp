// The panes of a data window in results mode over the real petrol and GC01 runs analysed from the
// frame's menu: what the screen shows of the compound chosen in the results panel, its library
// hit in the lower pane, its mark in the chromatogram and the lists that follow each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram_traces.h"
#include "main/display/component_panel_lists.h"
#include "main/display/component_panels.h"
#include "main/display/pane_widget.h"
#include "main/display/spectrum_title.h"
#include "main/engine/ini_access.h"
#include "main/shell/tests/screenshot.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/program_frame.h"
#include "platform/files.h"

namespace {

constexpr int kShowLibraryOnly = 168;  // the lower pane's Show Spectra > Library

// The peaks of a spectrum text's "NUM PEAKS:" list, m/z to abundance.
using Peaks = std::map<int, int>;

// The hit spectrum (the first "LIBRARY SPECTRUM") of the .FIN compound whose hit name holds
// `name`; empty when none.
Peaks library_peaks(const std::string& fin, const std::string& name) {
  Peaks peaks;
  const std::size_t hit = fin.find("|NA" + name);
  if (hit == std::string::npos) return peaks;
  const std::size_t count = fin.find("NUM PEAKS:", fin.find("LIBRARY SPECTRUM", hit));
  const std::size_t end = fin.find("\r\n\r\n", count);
  for (std::size_t open = fin.find('(', count); open < end; open = fin.find('(', open + 1)) {
    char* after = nullptr;
    const long mz = std::strtol(fin.c_str() + open + 1, &after, 10);
    peaks[static_cast<int>(mz)] = static_cast<int>(std::strtol(after, nullptr, 10));
  }
  return peaks;
}

// The retention time of the .FIN compound line ("|SC...|RT...") above the hit named `name`.
double compound_time(const std::string& fin, const std::string& name) {
  const std::size_t hit = fin.find("|NA" + name);
  const std::size_t line = fin.rfind("\n|SC", hit);
  const std::size_t rt = fin.find("|RT", line);
  return rt < hit ? std::atof(fin.c_str() + rt + 3) : -1.0;
}

// What the screen shows of `widget` now: the pending paints are done and its rectangle is taken
// from the top-level window's backing store, not drawn afresh.
QImage shown_on_screen(QWidget& widget) {
  QCoreApplication::processEvents();
  QWidget* top = widget.window();
  const QPixmap all = top->screen()->grabWindow(top->winId());
  return all.copy(QRect(widget.mapTo(top, QPoint(0, 0)), widget.size())).toImage();
}

// The height in pixels of the dark bar standing on the plot bottom at column `x`.
int bar_height(const QImage& image, const ViewRect& plot, int x) {
  int height = 0;
  for (int y = plot.bottom - 1; y > plot.top - 2 && qGray(image.pixel(x, y)) < 64; --y) ++height;
  return height;
}

// The column of m/z `mz` in a spectrum pane, as its bars are drawn.
int mz_column(const PlotView& pane, int mz) {
  const int first = std::max(pane.first_shown, 0);
  const int last = std::min(pane.last_shown, pane.traces->point_count - 1);
  const double s =
      static_cast<double>(pane.plot_rect.right - pane.plot_rect.left) / (last - first + 1);
  const int offset = pane.display->mz_offset;
  return static_cast<int>((mz - offset - first) * s) + pane.plot_rect.left;
}

// The bar heights of the lower pane at each m/z from `low` to `high`.
std::map<int, int> lower_bars(const QImage& image, const PlotView& master, int low, int high) {
  std::map<int, int> bars;
  const PlotView& lower = *master.lower_view;
  for (int mz = low; mz <= high; ++mz)
    bars[mz] = bar_height(image, lower.plot_rect, mz_column(lower, mz));
  return bars;
}

// The columns of the chromatogram's mark strip painted in the selection red.
std::vector<int> selected_mark_columns(const QImage& image, const PlotView& master) {
  std::vector<int> columns;
  const int top = master.mark_strip_top - master.mark_strip_height;
  for (int x = master.plot_rect.left; x <= master.plot_rect.right; ++x)
    for (int y = std::max(top - 2, 0); y <= master.plot_rect.top; ++y)
      if (image.pixel(x, y) == qRgb(255, 0, 0)) {
        columns.push_back(x);
        break;
      }
  return columns;
}

struct PaneCase {
  testing_support::RealRun run;
  const char* settings;  // further keys of the INI
  const char* first;     // a compound chosen first
  const char* second;    // then this one
  const char* screenshot;
};
void PrintTo(const PaneCase& c, std::ostream* out) {
  *out << c.run.copy;
}
const PaneCase kPaneCases[] = {
    // A least match factor of 60 gives the petrol run three compounds.
    {testing_support::kRealRuns[1], "MINMF=60\r\n", "? (2S,3R)-(-)-2,3-Epoxyoctanal",
     "?? 2,5-Heptanedione", "DATA-WINDOW-RESULTS-PETROL"},
    {testing_support::kRealRuns[0], "", "Succinic acid (2 TMS)", "Citric acid (4 TMS)",
     "DATA-WINDOW-RESULTS-GC01"},
};

class ResultsPanesTest : public ::testing::TestWithParam<PaneCase> {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // The run analysed from the menu; the data window's view in results mode with its panel.
  bool analyse(testing_support::ProgramFrame& program) {
    const PaneCase& c = GetParam();
    if (!program.copy_real_run(c.run.source, c.run.copy, c.run.type)) return false;
    dir.write("dazido.ini", dir.read("dazido.ini") + c.settings);
    platform::profile_clear_cache();
    load_analysis_settings("DA-ZIDO PARMS");
    EXPECT_NE(program.open(1400, 950), nullptr);
    EXPECT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
    window = active_data_window();
    view = window != nullptr ? active_window_view(window) : nullptr;
    panel = view != nullptr ? static_cast<ComponentPanel*>(view->panel_window) : nullptr;
    EXPECT_TRUE(panel != nullptr && view->display->target == 0);
    if (panel == nullptr || view->display->target != 0) {
      panel = nullptr;
      return true;
    }
    compounds = find_control_as<QListView>(panel, kPanelRtList);
    hits = find_control_as<QListWidget>(panel, kPanelHitList);
    EXPECT_TRUE(platform::read_whole_file(view->context->results_path, fin));
    return true;
  }

  // Clicks the hit-list line that names `name`; its row, -1 when no line names it.
  int click_hit_line(const std::string& name) {
    for (int row = 0; row < hits->count(); ++row) {
      if (hits->item(row)->text().trimmed().toStdString() != name) continue;
      hits->scrollToItem(hits->item(row));
      QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                        hits->visualItemRect(hits->item(row)).center());
      return row;
    }
    return -1;
  }

  testing_support::TempDir dir;
  DataWindow* window = nullptr;
  PlotView* view = nullptr;
  ComponentPanel* panel = nullptr;
  QListView* compounds = nullptr;
  QListWidget* hits = nullptr;
  std::string fin;
};

// Each compound chosen in the hit list is what the screen shows at once: the lower pane draws
// its hit's library spectrum as the .FIN gives it (beside the component, every hit peak stands at
// least as high as its share of the base peak), the chromatogram's selected mark stands at the
// compound's time and the compound list is on its line.
TEST_P(ResultsPanesTest, TheChosenCompoundAndItsHitAreWhatThePanesShow) {
  const PaneCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!analyse(program)) GTEST_SKIP() << "no test data";
  ASSERT_NE(panel, nullptr);
  const PlotView& lower = *view->lower_view;
  bool saved = false;
  for (const char* name : {c.second, c.first, c.second}) {
    SCOPED_TRACE(name);
    const Peaks library = library_peaks(fin, name);
    ASSERT_FALSE(library.empty());
    const int row = click_hit_line(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(view->result.hit_name, name);
    const QImage screen = shown_on_screen(*window->panes());
    if (!saved) testing_support::save_screenshot(*window, c.screenshot);
    saved = true;

    const auto base = std::max_element(library.begin(), library.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    const std::map<int, int> bars =
        lower_bars(screen, *view, library.begin()->first, library.rbegin()->first);
    const int full = bars.at(base->first);
    EXPECT_GT(full, 20);
    for (auto [mz, abundance] : library) {
      const int slot = mz - view->display->mz_offset;
      if (slot < lower.first_shown || slot > lower.last_shown) continue;
      EXPECT_GE(bars.at(mz) + 2, full * abundance / base->second) << "m/z " << mz;
    }

    const int mark = static_cast<int>(time_to_pixel(compound_time(fin, name), view));
    const std::vector<int> columns = selected_mark_columns(screen, *view);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(std::abs(columns.front() - mark), view->mark_strip_height + 2) << columns.front();
    EXPECT_LE(std::abs(columns.back() - mark), view->mark_strip_height + 2) << columns.back();
    EXPECT_EQ(compounds->currentIndex().row(), view->selected_component);
    // The scan pane's title names the extracted spectrum at the compound's time.
    char time[32];
    std::snprintf(time, sizeof time, "(%.3f min)", compound_time(fin, name));
    const std::string title = scan_pane_title(*view->upper_view);
    EXPECT_TRUE(title.ends_with(std::string("Extracted spectrum ") + time)) << title;
  }
}

INSTANTIATE_TEST_SUITE_P(RealRuns, ResultsPanesTest, ::testing::ValuesIn(kPaneCases),
                         [](const ::testing::TestParamInfo<PaneCase>& info) {
                           return std::string(info.param.screenshot + 20);  // after "...RESULTS-"
                         });

}  // namespace
