// The component panels' lists.
#include "main/display/panels/component_panel_lists.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <algorithm>
#include <cstdio>

#include "jobs/dialogs/control_ids.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/panels/component_label.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_tags.h"
#include "main/display/panels/rt_list_model.h"

namespace {

// An index out of range and an empty slot both give null, so callers need one test only.
const ComponentEntry* entry_of(const PlotView& view, int c) {
  if (c < 0 || c >= static_cast<int>(view.components.size())) return nullptr;
  return view.components[c].get();
}

// The number of components a list may walk: the smallest of the three bounds, never negative, so
// indexing `named_times` below it stays in range.
int named_limit(const PlotView& view, int limit) {
  return std::max(0,
                  std::min({view.named_count, limit, static_cast<int>(view.named_times.size())}));
}

// The order number with the model: "TIC" or its one to three model m/z.
std::string model_line(const ComponentEntry& e) {
  // The order number is padded to five places so that sorting the texts also sorts the numbers: "
  // 9" comes before "   10".
  char text[64];
  if (e.model_count < 0)
    std::snprintf(text, sizeof text, "%5d%s", e.order, "TIC");
  else if (e.model_count <= 1)
    std::snprintf(text, sizeof text, "%5d+%d", e.order, e.model_mz[0]);
  else if (e.model_count == 2)
    std::snprintf(text, sizeof text, "%5d+%d, -%d", e.order, e.model_mz[0], e.model_mz[1]);
  else
    std::snprintf(text, sizeof text, "%5d+%d, -%d, -%d", e.order, e.model_mz[0], e.model_mz[1],
                  e.model_mz[2]);
  return text;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.c_str());
}

}  // namespace

// Callers should test the sign only: without the class filter a shown component answers its
// display entry, with it a plain 1.
int component_shown(const PlotView& view, int component) {
  const DisplayState* d = view.display;
  if (d == nullptr || d->class_filter <= 0) {
    if (component < 0 || component >= static_cast<int>(view.display_entries.size())) return -1;
    return view.display_entries[component];
  }
  const ComponentEntry* e = entry_of(view, component);
  if (e == nullptr) return -1;
  // The class selections mark the components they let through with 1.
  if (d->class_filter_mode != 0 && e->class_mark != 1) return -1;
  return 1;
}

void show_all_components(PlotView& view) {
  // Entries beyond the highest component keep their value, and with no component loaded the limit
  // is negative and nothing is written.
  const int last =
      std::min(view.highest_component, static_cast<int>(view.display_entries.size()) - 1);
  for (int i = 0; i <= last; ++i) view.display_entries[i] = i;
}

// The class marks are cleared too, so that a class selection made afterwards starts from nothing
// and not on top of the previous one.
void hide_all_components(PlotView& view) {
  std::fill(view.display_entries.begin(), view.display_entries.end(), -1);
  for (auto& entry : view.components)
    if (entry) entry->class_mark = 0;
}

int fill_rt_list(RtListModel& list, int limit, std::vector<std::int32_t>& order,
                 const PlotView& view) {
  const int named = named_limit(view, std::min(limit, kRtListCapacity));
  // The vector only grows; entries from the returned count on may be left over from an earlier
  // fill and must not be used.
  if (static_cast<int>(order.size()) < named) order.resize(named);
  // At most one line per component, so the list never refuses one.
  std::vector<RtListLine> lines;
  double last_time = 0;
  for (int c = 0; c < named; ++c) {
    if (component_shown(view, c) < 0) {
      // A hidden component has no row. It also leaves `last_time` alone, so it does not split a
      // group of equal times around it.
      order[c] = -1;
      continue;
    }
    const double time = view.named_times[c];
    // Neighbours with exactly the same time share a line: shown components at 5.1, 5.1 and 6.2
    // give two lines and the order 0, 0, 1. The test for an empty list is needed because
    // `last_time` starts at 0, which may be a real time.
    if (lines.empty() || time != last_time) {
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", time);
      lines.push_back({text, static_cast<int>(lines.size())});
      last_time = time;
    }
    order[c] = static_cast<int>(lines.size()) - 1;
  }
  list.set_lines(std::move(lines));
  return named;
}

int fill_model_list(QWidget* panel, int limit, int component, const PlotView& view) {
  auto* models = find_control_as<QListWidget>(panel, kPanelModelList);
  auto* sorter = find_control_as<QListWidget>(panel, kPanelModelSortList);
  // The second list is where the rows are sorted, so both controls are needed.
  if (models == nullptr || sorter == nullptr) return -1;
  models->clear();
  sorter->clear();
  const int named = named_limit(view, limit);
  // An index that is out of range or not loaded leaves both lists empty, and the count label is
  // still brought up to date.
  if (component >= 0 && component < named && entry_of(view, component) != nullptr) {
    const double time = view.named_times[component];
    for (int c = 0; c < named; ++c) {
      const ComponentEntry* e = entry_of(view, c);
      // Only shown components with exactly the chosen one's retention time are listed. If the
      // chosen one is hidden itself, no row is made current for it.
      if (e == nullptr || view.named_times[c] != time || component_shown(view, c) < 0) continue;
      auto* item = new QListWidgetItem(latin1(model_line(*e)), sorter);
      // The row carries its component index, since sorting breaks any link between row number and
      // component.
      item->setData(Qt::UserRole, c);
    }
    sorter->sortItems();
    for (int row = 0; row < sorter->count(); ++row) {
      // An item belongs to one list widget only, so the sorted rows are cloned; the clone keeps
      // the component index.
      auto* item = sorter->item(row)->clone();
      models->addItem(item);
      if (item->data(Qt::UserRole).toInt() == component) {
        models->setCurrentRow(row);
        models->scrollToItem(item, QAbstractItemView::PositionAtTop);
      }
    }
  }
  // This has to follow the selection, because the label states the current row.
  set_model_count_text(panel);
  const QListWidgetItem* selected = models->currentItem();
  return selected != nullptr ? selected->data(Qt::UserRole).toInt() : -1;
}

void set_model_count_text(QWidget* panel) {
  auto* models = find_control_as<QListWidget>(panel, kPanelModelList);
  auto* label = find_control_as<QLabel>(panel, kPanelModelCount);
  if (models == nullptr || label == nullptr) return;
  if (models->count() < 2) {
    label->setText("Model");
    return;
  }
  // Rows count from 0, so the second of three reads "2 of 3 models".
  label->setText(QString("%1 of %2 models").arg(models->currentRow() + 1).arg(models->count()));
}

void add_wrapped_lines(QListWidget* list, const std::string& text, const std::string& prefix) {
  if (list == nullptr) return;
  // The list's own font is measured, so the breaks suit the text as it is drawn there.
  const TextMetrics metrics =
      text_metrics_from(QFontMetrics(list->font()), QFontInfo(list->font()).pixelSize());
  // A list without usable width still gives a positive one; the lines then break at every allowed
  // place.
  const int width = std::max(1, list->viewport()->width() - 4);
  // The prefix is joined on before breaking, so it takes up room on the first line. The empty
  // piece that an empty text gives is left out.
  for (const std::string& line :
       break_label_line(prefix + text, width, metrics, LabelBreaks::also_at_blanks))
    if (!line.empty()) list->addItem(latin1(line));
}

void fill_component_info(QWidget* panel, int limit, int component, const PlotView& view) {
  auto* info = find_control_as<QListWidget>(panel, kPanelInfoList);
  if (info == nullptr) return;
  // The list is emptied before the component is checked, so one that is not loaded leaves no old
  // text behind.
  info->clear();
  if (component < 0 || component >= limit || entry_of(view, component) == nullptr) return;
  add_wrapped_lines(info, format_model_label(view, component), "");
  const std::string title = view.component_title;
  std::size_t from = 0;
  while (from < title.size()) {
    std::size_t to = title.find('\n', from);
    // The last line of the title may lack its line feed and then runs to the end.
    if (to == std::string::npos) to = title.size();
    std::string line = title.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The model text was added above from the entry, so the title's own "Model" lines are left
    // out.
    if (!line.empty() && line.rfind("Model", 0) != 0) add_wrapped_lines(info, line, "");
    from = to + 1;
  }
  // The models and classes of the component's tag line; an empty text adds no line.
  if (view.label_texts[kLabelTextMo][0] != 0)
    add_wrapped_lines(info, view.label_texts[kLabelTextMo], "Models ");
  if (view.label_texts[kLabelTextClass][0] != 0)
    add_wrapped_lines(info, view.label_texts[kLabelTextClass], "Class = ");
}

std::string panel_clipboard_text(QWidget* panel) {
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  if (rt == nullptr || !rt->currentIndex().isValid()) return {};
  // The time brings one tab and each line another in front of it, so two tabs stand between the
  // time and the first line.
  std::string text = rt->currentIndex().data().toString().toLatin1().toStdString() + "\t";
  if (auto* info = find_control_as<QListWidget>(panel, kPanelInfoList)) {
    for (int row = 0; row < info->count(); ++row) {
      const std::string line = info->item(row)->text().toLatin1().toStdString();
      // An overlong line is skipped and the next one tried, whereas a full text ends the loop,
      // even if a shorter line would still fit.
      if (line.empty() || line.size() >= static_cast<std::size_t>(kClipboardLineLimit)) continue;
      if (text.size() + 1 + line.size() >= static_cast<std::size_t>(kClipboardTextLimit)) break;
      text += "\t" + line;
    }
  }
  return text;
}

void copy_panel_text(QWidget* panel) {
  const std::string text = panel_clipboard_text(panel);
  // With no time selected the clipboard keeps what it holds.
  if (text.empty()) return;
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(latin1(text));
}

int select_result_list_entry(QWidget* panel, PlotView& view) {
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  if (rt == nullptr || rt->model() == nullptr) return -1;
  const int last = rt->model()->rowCount() - 1;
  // The outer bound of 0 wins for an empty list, where `last` is -1. Row 0 does not exist there,
  // so no row becomes current.
  const int wanted = std::max(0, std::min(view.selected_component, last));
  {
    // The texts follow below, without the spectra a user's choice reads.
    const QSignalBlocker quiet(rt->selectionModel());
    rt->setCurrentIndex(rt->model()->index(wanted, 0));
  }
  const int selected = rt->currentIndex().isValid() ? rt->currentIndex().row() : -1;
  // With an empty list the view keeps 0 while the caller gets -1, so the answer, not the view,
  // tells whether a row is selected.
  view.selected_component = std::max(selected, 0);
  view.hit_choice = 0;
  // The hook is called after the blocker is gone and the view is updated, so it finds the new
  // selection in place.
  if (selected >= 0 && results_panel_hooks().follow)
    results_panel_hooks().follow(panel, view, kPanelRtList, false);
  return selected;
}
