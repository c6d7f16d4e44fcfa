// The results panel's lists over the result lists of the view's .FIN file.
#include "main/window/results_panel.h"

#include <QAbstractItemView>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/rt_list_model.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/pages/result_lists.h"
#include "main/results/pages/tabbed_list.h"
#include "main/results/reading/component_data.h"
#include "main/shell/startup/startup.h"

namespace {

// Keeps the lists of a results panel in step with the result file and with the view they belong
// to. Each panel carries its own state object, which load_results_panel() creates and fills;
// following a selection or toggling the hits does nothing before that. A selection made in a
// widget goes into the lists first, the dependent selections are worked out there, and the outcome
// is written back to the widgets and the view. Signals are blocked while lists and selections are
// filled from code, so that this is not taken for a user's choice.
constexpr const char* kStateName = "results_panel_lists";

// The lists' model of one panel, destroyed with it.
class ResultsPanelState : public QObject {
 public:
  // The panel as parent deletes the state, and the name is what state_of() searches for.
  explicit ResultsPanelState(QWidget* panel) : QObject(panel) { setObjectName(kStateName); }
  ResultLists lists;
  ResultsReview review;
};

// Only direct children are searched, so a panel nested in another cannot lend its state. The cast
// is dynamic_cast, as the class has no Q_OBJECT for qobject_cast.
ResultsPanelState* state_of(QWidget* panel) {
  if (panel == nullptr) return nullptr;
  return dynamic_cast<ResultsPanelState*>(
      panel->findChild<QObject*>(kStateName, Qt::FindDirectChildrenOnly));
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.c_str());
}

// The boxes show texts with LF line ends.
QString box_text(const std::string& text) {
  QString shown = latin1(text);
  shown.remove(QLatin1Char('\r'));
  return shown;
}

void show_list(QListWidget* widget, const ResultList& list) {
  if (widget == nullptr) return;
  // clear() and the new current row would otherwise signal a change of selection for each refill.
  const QSignalBlocker quiet(widget);
  // Thousands of lines go in as one insertion, laid out once.
  widget->setUpdatesEnabled(false);
  widget->clear();
  QStringList texts;
  texts.reserve(static_cast<int>(list.lines.size()));
  for (const ResultLine& line : list.lines) texts.push_back(latin1(line.text));
  widget->addItems(texts);
  // The items were added in the order of the lines, so row and line index agree and each item can
  // take its line's value.
  for (int row = 0; row < widget->count(); ++row)
    widget->item(row)->setData(Qt::UserRole, list.lines[row].data);
  widget->setUpdatesEnabled(true);
  // A selection outside the list, such as -1, leaves the refilled list without a chosen row.
  if (list.selection >= 0 && list.selection < widget->count()) {
    widget->setCurrentRow(list.selection);
    widget->scrollToItem(widget->item(list.selection), QAbstractItemView::PositionAtTop);
  }
}

void show_compounds(QWidget* panel, const ResultList& list) {
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  auto* model = rt != nullptr ? dynamic_cast<RtListModel*>(rt->model()) : nullptr;
  // The compound list is a view over its own model; without that model there is nothing to fill.
  if (model == nullptr) return;
  const QSignalBlocker quiet(rt->selectionModel());
  std::vector<RtListLine> lines;
  lines.reserve(list.lines.size());
  for (const ResultLine& line : list.lines) lines.push_back({line.text, line.data});
  model->set_lines(std::move(lines));
  if (list.selection >= 0 && list.selection < model->count())
    rt->setCurrentIndex(model->index(list.selection, 0));
}

// The selections of the compound and hit lists and the two boxes from the model.
void show_selection(QWidget* panel, const ResultLists& lists) {
  if (auto* rt = find_control_as<QListView>(panel, kPanelRtList); rt != nullptr && rt->model()) {
    const QSignalBlocker quiet(rt->selectionModel());
    // An index out of range leaves the current compound as it is, whereas the two list widgets
    // below drop their current row at -1.
    if (lists.rt.selection >= 0 && lists.rt.selection < rt->model()->rowCount())
      rt->setCurrentIndex(rt->model()->index(lists.rt.selection, 0));
  }
  if (auto* hits = find_control_as<QListWidget>(panel, kIdentificationLines)) {
    const QSignalBlocker quiet(hits);
    hits->setCurrentRow(lists.identification.selection);
  }
  if (auto* match = find_control_as<QListWidget>(panel, kMatchList)) {
    const QSignalBlocker quiet(match);
    match->setCurrentRow(lists.match.selection);
  }
  if (auto* box = find_control_as<QPlainTextEdit>(panel, kComponentBox))
    box->setPlainText(box_text(lists.component_text));
  if (auto* box = find_control_as<QPlainTextEdit>(panel, kMatchBox))
    box->setPlainText(box_text(lists.match_text));
}

// The compound, match and hit lists take two tab stops of one dialog base width each. Their
// lines are as wide as the narrow panel's lists: a long name is shortened in its middle, with the
// whole name as its tooltip, as the lists take the width of one line for all of their thousands.
void set_tab_stops(QWidget* panel) {
  for (int id : {kRetentionTimeList, kMatchList, kIdentificationLines}) {
    auto* list = find_control_as<QAbstractItemView>(panel, id);
    if (list == nullptr) continue;
    const int base = dialog_base_width(list);
    const int stops[] = {base, base};
    set_list_tab_stops(list, stops, TabbedLines::kListWidth);
  }
}

// Gives -1 for a missing list as well as for one without a current row, so callers need only one
// check.
int current_row(QWidget* panel, int list) {
  if (list == kRetentionTimeList) {
    auto* rt = find_control_as<QListView>(panel, kPanelRtList);
    return rt != nullptr && rt->currentIndex().isValid() ? rt->currentIndex().row() : -1;
  }
  auto* widget = find_control_as<QListWidget>(panel, list);
  return widget != nullptr ? widget->currentRow() : -1;
}

}  // namespace

int result_block_of_line(const PlotView& view, int line) {
  if (line < 0) return line;
  int listed = -1;
  const auto& map = view.result.map;
  for (std::size_t block = 0; block < map.size(); ++block)
    if (map[block] != -1 && ++listed == line) return static_cast<int>(block);
  // Without an index of the result the lines are the blocks.
  return map.empty() ? line : -1;
}

void load_results_panel(QWidget* panel, PlotView& view) {
  if (panel == nullptr || view.context == nullptr) return;
  ResultsPanelState* state = state_of(panel);
  // The first load creates the state and sets the tab stops; later loads reuse both.
  if (state == nullptr) {
    state = new ResultsPanelState(panel);
    set_tab_stops(panel);
  }
  ResultLists& lists = state->lists;
  ResultsReview& review = state->review;
  // The old lines and selections are dropped first, so that nothing of an earlier result remains
  // when the new one cannot be read.
  lists = {};
  review.context = view.context;
  review.owner = panel;
  review.security_level = shell_state().security_level;
  review.data_window = true;
  const int listed =
      load_identified_compounds(view.context->results_path, lists, kListedCompoundCapacity, review);
  // A negative count means there is no result: it is stored as 0 lines with no_result set, while a
  // count of 0 is a result that lists nothing.
  review.listed = std::max(listed, 0);
  review.no_result = listed < 0;
  // The hit lines are built from the lists just loaded, so this must follow the loading and come
  // before the lists are shown.
  fill_identification_list(lists, view.context->settings.show_best != 0);
  show_compounds(panel, lists.rt);
  show_list(find_control_as<QListWidget>(panel, kMatchList), lists.match);
  show_list(find_control_as<QListWidget>(panel, kIdentificationLines), lists.identification);
  show_selection(panel, lists);
}

// Takes the current row of the given list as the new selection and passes it on to the view. Lists
// other than the compound and hit lists are ignored. With spectra false only the selections and
// texts change.
void follow_results_panel(QWidget* panel, PlotView& view, int list, bool spectra) {
  ResultsPanelState* state = state_of(panel);
  if (state == nullptr) return;
  ResultLists& lists = state->lists;
  ResultsReview& review = state->review;
  const int row = current_row(panel, list);
  if (row < 0) return;
  if (list == kRetentionTimeList) {
    lists.rt.selection = row;
    select_component_in_results(lists, review);
  } else if (list == kIdentificationLines) {
    lists.identification.selection = row;
    // The match selection is brought in line with the hit before the hit is looked up in the
    // results.
    sync_match_selection(lists);
    select_hit_in_results(lists, review);
    // Without a component the view keeps its earlier component and hit, and the widgets are not
    // updated.
    if (review.selected_component < 0) return;
  } else {
    return;
  }
  view.selected_component = review.selected_component;
  view.hit_choice = review.selected_hit;
  show_selection(panel, lists);
  if (!spectra) return;
  // The compound's spectra replace a picked scan: scan mode ends before they are shown, or the
  // panes would keep showing the picked scan's slot.
  if (view.display != nullptr) view.display->scan_mode = 0;
  // The hook may be unset, in which case only the selection moves. The compound's line is turned
  // into its block first, as blocks that are not listed shift the numbers.
  if (data_set_result_hooks().load_component)
    data_set_result_hooks().load_component(
        view, result_block_of_line(view, review.selected_component), review.selected_hit);
}

void toggle_results_panel_hits(QWidget* panel) {
  ResultsPanelState* state = state_of(panel);
  if (state == nullptr) return;
  toggle_hit_lines(state->lists);
  // Only the hit list is rebuilt, as the other lists do not depend on the toggle.
  show_list(find_control_as<QListWidget>(panel, kIdentificationLines), state->lists.identification);
}

void show_best_in_results_panel(QWidget* panel, PlotView& view, bool best_only) {
  const int value = best_only ? 1 : 0;
  AnalysisContext& master = engine_context();
  // The choice goes to the master context, the settings file and the view before the panel is
  // looked up, so it holds even where no lists were loaded.
  master.settings.show_best = value;
  write_int_setting(master.ini_file, kMainSection, "SHOWBEST", value);
  if (view.context != nullptr) view.context->settings.show_best = value;
  ResultsPanelState* state = state_of(panel);
  if (state == nullptr) return;
  fill_identification_list(state->lists, best_only);
  // Refilling can move the hits to other rows, so the selection is matched again before the list
  // is shown.
  sync_identification_selection(state->lists);
  show_list(find_control_as<QListWidget>(panel, kIdentificationLines), state->lists.identification);
}
