// The panes of a data window in results mode over the real petrol and GC01 runs analysed from the
// frame's menu: what the screen shows of the compound chosen in the results panel, its library
// hit in the lower pane, its mark in the chromatogram and the lists that follow each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/display/views/view_pens.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/frame/results_window_title.h"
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

// The scan number (counted from 1) of the .FIN compound line above the hit named `name`.
int compound_scan(const std::string& fin, const std::string& name) {
  const std::size_t line = fin.rfind("\n|SC", fin.find("|NA" + name));
  return line != std::string::npos ? std::atoi(fin.c_str() + line + 4) : -1;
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

// The bar heights of a spectrum pane at each m/z from `low` to `high` that the pane shows.
std::map<int, int> pane_bars(const QImage& image, const PlotView& pane, int low, int high) {
  std::map<int, int> bars;
  const int offset = pane.display->mz_offset;
  for (int mz = std::max(low, offset + pane.first_shown);
       mz <= std::min(high, offset + pane.last_shown); ++mz)
    bars[mz] = bar_height(image, pane.plot_rect, mz_column(pane, mz));
  return bars;
}

// The bar heights of the lower pane at each m/z from `low` to `high`.
std::map<int, int> lower_bars(const QImage& image, const PlotView& master, int low, int high) {
  return pane_bars(image, *master.lower_view, low, high);
}

// The base peak's m/z of scan `scan` (counted from 1) among the scan spectra of the .FIN compound
// whose hit is named `name` ("Scan #412 RT=4.127 Base m/z=57, 11610"); -1 when it has none.
int base_peak_of_scan(const std::string& fin, const std::string& name, int scan) {
  const std::size_t hit = fin.find("|NA" + name);
  const std::size_t block = fin.find("SCAN SPECTRA", hit);
  const std::size_t next = fin.find("\n*", hit);
  const std::size_t entry = fin.find("Scan #" + std::to_string(scan) + " ", block);
  if (hit == std::string::npos || entry == std::string::npos || entry > next) return -1;
  const std::size_t base = fin.find("Base m/z=", entry);
  return base != std::string::npos ? std::atoi(fin.c_str() + base + 9) : -1;
}

// The model m/z of the .FIN compound whose hit is named `name`: the number behind the first "MOD"
// of its extracted spectrum's tag line; -1 when none.
int model_mz_of(const std::string& fin, const std::string& name) {
  const std::size_t tags = fin.find("EXTRACTED SPECTRUM", fin.find("|NA" + name));
  const std::size_t mod = fin.find("MOD", tags);
  if (tags == std::string::npos || mod == std::string::npos || mod > fin.find('\n', tags + 20))
    return -1;
  const std::size_t digit = fin.find_first_of("0123456789", mod);
  return digit != std::string::npos ? std::atoi(fin.c_str() + digit) : -1;
}

// The m/z of the largest certain peak of the extracted spectrum of the .FIN compound whose hit is
// named `name` (its groups "(m/z,abundance mark)", a '-' or 'U' mark uncertain); -1 when none.
int extracted_base_mz(const std::string& fin, const std::string& name) {
  const std::size_t block = fin.find("EXTRACTED SPECTRUM", fin.find("|NA" + name));
  const std::size_t count = fin.find("NUM PEAKS:", block);
  const std::size_t end = fin.find("\r\n\r\n", count);
  int base = -1;
  long largest = -1;
  for (std::size_t open = fin.find('(', count); open < end; open = fin.find('(', open + 1)) {
    char* after = nullptr;
    const long mz = std::strtol(fin.c_str() + open + 1, &after, 10);
    const long abundance = std::strtol(after + 1, &after, 10);
    while (*after == ' ') ++after;
    if (*after == '-' || *after == 'U' || abundance <= largest) continue;
    largest = abundance;
    base = static_cast<int>(mz);
  }
  return base;
}

// The pixels of the profile plot, left of `visible_right`, painted in `colour`.
int pixels_in_colour(const QImage& image, const PlotView& profile, int visible_right,
                     const QColor& colour) {
  const ViewRect& plot = profile.plot_rect;
  int count = 0;
  for (int y = plot.top; y < plot.bottom; ++y)
    for (int x = plot.left; x < std::min(plot.right, visible_right); ++x)
      count += image.pixel(x, y) == colour.rgb();
  return count;
}

// The highest row of the profile plot, over the columns left of `visible_right`, that holds a
// light trace pixel; the plot's bottom when none. The two rows under the plot's top edge are left
// out: the frame's highlight runs there.
int highest_trace_row(const QImage& image, const PlotView& profile, int visible_right) {
  const ViewRect& plot = profile.plot_rect;
  for (int y = plot.top + 2; y < plot.bottom; ++y)
    for (int x = plot.left + 2; x < std::min(plot.right, visible_right) - 1; ++x)
      if (qGray(image.pixel(x, y)) > 200) return y;
  return plot.bottom;
}

// The words painted in the title strip of a spectrum pane, above its plot.
QString painted_title(const std::vector<testing_support::PaintedText>& texts,
                      const PlotView& pane) {
  const ViewRect& r = pane.pane_rect;
  return testing_support::painted_text_in(
      texts, QRect(r.left, r.top, r.right - r.left, pane.plot_rect.top - r.top));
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
// its hit's library spectrum as the .FIN gives it (beside the component, every hit peak of the
// analysed m/z stands at least as high as its share of the largest of them), the chromatogram's
// selected mark stands at the compound's time and the compound list is on its line.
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

    // The lower pane's title names the hit and its match factor, then the extracted spectrum.
    const QString lower_title =
        painted_title(testing_support::painted_texts(*window->panes()), lower);
    EXPECT_TRUE(lower_title.contains(QString(name) + "(MF=")) << lower_title.toStdString();
    EXPECT_TRUE(lower_title.contains(
        QRegularExpression("\\)( \\d+/\\d+)? and\\s+\\|?\\s*Extracted spectrum")))
        << lower_title.toStdString();

    // The pane shows the analysed m/z only: the hit's peaks there, against the largest of them.
    const std::map<int, int> bars =
        lower_bars(screen, *view, library.begin()->first, library.rbegin()->first);
    Peaks shown;
    for (auto [mz, abundance] : library)
      if (bars.contains(mz)) shown[mz] = abundance;
    ASSERT_FALSE(shown.empty());
    const auto base = std::max_element(shown.begin(), shown.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    const int full = bars.at(base->first);
    EXPECT_GT(full, 20);
    for (auto [mz, abundance] : shown)
      EXPECT_GE(bars.at(mz) + 2, full * abundance / base->second) << "m/z " << mz;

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

// The scan pane shows the chosen compound's own scan: its painted title names that scan at about
// the compound's time beside the extracted spectrum, and its tallest bar is that scan's base
// peak as the data file gives it, never a scan picked before the result came (the middle of the
// run, air and water). The profile pane's traces stay in the part of the pane the docked panel
// leaves free: the largest point of the tallest trace is drawn at the plot's top.
TEST_P(ResultsPanesTest, TheScanAndProfilePanesShowTheChosenCompound) {
  const PaneCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!analyse(program)) GTEST_SKIP() << "no test data";
  ASSERT_NE(panel, nullptr);
  const PlotView& upper = *view->upper_view;
  const PlotView& profile = *view->profile_view;
  for (const char* name : {c.second, c.first}) {
    SCOPED_TRACE(name);
    ASSERT_GE(click_hit_line(name), 0);
    const QImage screen = shown_on_screen(*window->panes());
    const int scan = compound_scan(fin, name);
    ASSERT_GT(scan, 0);

    const QString title = painted_title(testing_support::painted_texts(*window->panes()), upper);
    const QString scan_text = QString("Scan %1 (").arg(scan);
    const qsizetype at = title.indexOf(scan_text);
    ASSERT_GE(at, 0) << title.toStdString();
    const double scan_time = title.mid(at + scan_text.size()).section(' ', 0, 0).toDouble();
    EXPECT_NEAR(scan_time, compound_time(fin, name), 0.02) << title.toStdString();
    EXPECT_TRUE(title.contains("Extracted spectrum")) << title.toStdString();

    const int base = base_peak_of_scan(fin, name, scan);
    ASSERT_GT(base, 0);
    const int offset = view->display->mz_offset;
    const std::map<int, int> bars =
        pane_bars(screen, upper, offset + upper.first_shown + 1, offset + upper.last_shown);
    ASSERT_TRUE(bars.contains(base)) << base;
    EXPECT_GT(bars.at(base), 20) << "m/z " << base;
    for (auto [mz, height] : bars) EXPECT_LE(height, bars.at(base) + 2) << "m/z " << mz;

    const int panel_left =
        panel->mapToGlobal(QPoint(0, 0)).x() - window->panes()->mapToGlobal(QPoint(0, 0)).x();
    EXPECT_LE(highest_trace_row(screen, profile, panel_left),
              profile.plot_rect.top + (profile.plot_rect.bottom - profile.plot_rect.top) / 10);

    // The profile traces the compound's model ion in the first ion's colour.
    const int model = model_mz_of(fin, name);
    ASSERT_GT(model, 0);
    ASSERT_NE(profile.ion_table, nullptr);
    EXPECT_EQ(profile.ion_table->entries[1].selected_mz + offset, model);
    ASSERT_NE(profile.pens, nullptr);
    EXPECT_GT(pixels_in_colour(screen, profile, panel_left,
                               profile.pens->pens[kPenSolidFirst + 1].color()),
              20);
  }
}

// The scan pane's Show Spectra, chosen from its menu as a user does: Component draws the
// compound's extracted spectrum alone (the title names no scan, the tallest bar is the extracted
// spectrum's base peak), Scan the scan alone, Both the two again.
TEST_P(ResultsPanesTest, TheScanPanesShowSpectraChoosesWhatItDraws) {
  const PaneCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!analyse(program)) GTEST_SKIP() << "no test data";
  ASSERT_NE(panel, nullptr);
  ASSERT_GE(click_hit_line(c.first), 0);
  const PlotView& upper = *view->upper_view;
  const auto choose = [&](const QString& text) {
    const ViewRect& plot = upper.plot_rect;
    const QPoint inside((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    QTest::mouseClick(window->panes(), Qt::RightButton, {}, inside);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    QAction* item = nullptr;
    for (QAction* entry : shown->actions())
      if (entry->menu() != nullptr && entry->text() == "Show Spectra")
        for (QAction* choice : entry->menu()->actions())
          if (choice->text() == text) item = choice;
    shown->close();
    ASSERT_NE(item, nullptr) << text.toStdString();
    ASSERT_TRUE(item->isEnabled()) << text.toStdString();
    item->trigger();
    QCoreApplication::processEvents();
  };
  const auto title = [&] {
    return painted_title(testing_support::painted_texts(*window->panes()), upper);
  };

  ASSERT_NO_FATAL_FAILURE(choose("Compon&ent"));
  QString shown = title();
  EXPECT_FALSE(shown.contains("Scan")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Extracted spectrum")) << shown.toStdString();
  const QImage screen = shown_on_screen(*window->panes());
  const int offset = view->display->mz_offset;
  const std::map<int, int> bars =
      pane_bars(screen, upper, offset + upper.first_shown + 1, offset + upper.last_shown);
  const auto tallest = std::max_element(bars.begin(), bars.end(),
                                        [](auto a, auto b) { return a.second < b.second; });
  ASSERT_NE(tallest, bars.end());
  EXPECT_EQ(tallest->first, extracted_base_mz(fin, c.first));
  EXPECT_GT(tallest->second, (upper.plot_rect.bottom - upper.plot_rect.top) * 9 / 10);

  ASSERT_NO_FATAL_FAILURE(choose("&Scan"));
  shown = title();
  EXPECT_TRUE(shown.contains("Scan")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Extracted spectrum")) << shown.toStdString();

  ASSERT_NO_FATAL_FAILURE(choose("&Both"));
  shown = title();
  EXPECT_TRUE(shown.contains("Scan") && shown.contains("Extracted spectrum"))
      << shown.toStdString();
}

// The main frame's title names the view's mode and the data file: the results shown with the
// chromatogram, then Target Only from the menu. Target Only rebuilds the panel on the first
// compound, and the panes follow it: the painted titles name the time on the compound list's
// line and the selected mark stands at it, whichever compound was chosen before.
TEST_P(ResultsPanesTest, TargetOnlyShowsTheListedCompoundAndTheTitleNamesTheMode) {
  const PaneCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!analyse(program)) GTEST_SKIP() << "no test data";
  ASSERT_NE(panel, nullptr);
  const std::string file_title = " - " + results_window_title(-1, *view->context).substr(14);
  EXPECT_EQ(program.frame().windowTitle().toStdString(),
            "DEBUG-KELVO Chromatogram - Component Mode" + file_title);
  ASSERT_GE(click_hit_line(c.second), 0);
  ASSERT_GT(compounds->currentIndex().row(), 0);
  ASSERT_NE(program.action(1132), nullptr);
  ASSERT_TRUE(program.action(1132)->isEnabled());
  program.action(1132)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->display->target_only, 1);
  EXPECT_EQ(program.frame().windowTitle().toStdString(),
            "DEBUG-KELVO Chromatogram - Target Mode" + file_title);

  // The mode builds its panel anew.
  panel = static_cast<ComponentPanel*>(view->panel_window);
  ASSERT_NE(panel, nullptr);
  compounds = find_control_as<QListView>(panel, kPanelRtList);
  ASSERT_NE(compounds, nullptr);
  EXPECT_EQ(compounds->currentIndex().row(), 0);
  const double time = compounds->currentIndex().data().toString().section(' ', 0, 0).toDouble();
  ASSERT_GT(time, 0);

  const QImage screen = shown_on_screen(*window->panes());
  char minutes[48];
  std::snprintf(minutes, sizeof minutes, "Extracted spectrum (%.3f min)", time);
  const QString upper =
      painted_title(testing_support::painted_texts(*window->panes()), *view->upper_view);
  EXPECT_TRUE(upper.contains(minutes)) << upper.toStdString();
  const int mark = static_cast<int>(time_to_pixel(time, view));
  const std::vector<int> columns = selected_mark_columns(screen, *view);
  ASSERT_FALSE(columns.empty());
  EXPECT_LE(std::abs(columns.front() - mark), view->mark_strip_height + 2) << columns.front();
}

// The hit list lets the user read every compound and hit name whole: a line drawn whole ends
// within the list or its horizontal scroll range, and a line drawn shortened gives the whole name
// as its tooltip. The petrol run has names wider than the list.
TEST_P(ResultsPanesTest, EveryNameOfTheHitListCanBeReadWhole) {
  const PaneCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!analyse(program)) GTEST_SKIP() << "no test data";
  ASSERT_NE(panel, nullptr);
  panel->command(kCommandAllHits);
  ASSERT_GE(hits->count(), 3);
  QWidget* viewport = hits->viewport();
  const QFontMetrics metrics(hits->font());
  int wider = 0;  // names wider than the list
  for (int row = 0; row < hits->count(); ++row) {
    const QString name = hits->item(row)->text().trimmed();
    SCOPED_TRACE(name.toStdString());
    if (metrics.horizontalAdvance(name) > viewport->width()) ++wider;
    hits->scrollToItem(hits->item(row));
    hits->horizontalScrollBar()->setValue(0);
    const QRect line = hits->visualItemRect(hits->item(row));
    const std::vector<testing_support::PaintedText> texts =
        testing_support::painted_texts(*viewport);
    const QString painted = testing_support::painted_text_in(texts, line);
    if (painted == name) {
      int right = 0;
      for (const testing_support::PaintedText& text : texts)
        if (line.contains(text.origin))
          right = std::max(right, text.origin.x() + metrics.horizontalAdvance(text.text));
      EXPECT_LE(right, viewport->width() + hits->horizontalScrollBar()->maximum());
      continue;
    }
    QHelpEvent tip(QEvent::ToolTip, line.center(), viewport->mapToGlobal(line.center()));
    QApplication::sendEvent(viewport, &tip);
    EXPECT_EQ(QToolTip::text(), name) << "painted " << painted.toStdString();
    QToolTip::hideText();
  }
  if (std::string_view(c.run.copy) == "petrol.cdf") EXPECT_GT(wider, 0);
  hits->scrollToTop();
  testing_support::save_screenshot(*panel, QString("TEXTMODELB1-") + (c.screenshot + 20));
}

INSTANTIATE_TEST_SUITE_P(RealRuns, ResultsPanesTest, ::testing::ValuesIn(kPaneCases),
                         [](const ::testing::TestParamInfo<PaneCase>& info) {
                           return std::string(info.param.screenshot + 20);  // after "...RESULTS-"
                         });

}  // namespace
