// The lists of the component panels: the RT list, the models at one retention time, the
// component's information lines, the selection of the results panel's RT list, which components
// the class filter lets through, and the panel's text for the clipboard.
#pragma once

#include <string>
#include <vector>

#include "main/display/views/view_records.h"

class QListWidget;
class QWidget;
class RtListModel;

constexpr int kPanelRtList = 1089;
constexpr int kPanelModelList = 1097;
constexpr int kPanelModelSortList = 1099;
constexpr int kPanelInfoList = 1101;
constexpr int kPanelModelCount = 1447;
constexpr int kClipboardTextLimit = 1040;  // the copied text stays below this
constexpr int kClipboardLineLimit = 260;   // info lines this long or longer are left out

// The component's display entry (-1 hidden) without a class filter; with one, -1 for a missing
// component or, while the filter is active, one the class selection did not mark, else 1.
int component_shown(const PlotView& view, int component);

// Every entry of the display map up to the last component index shows itself; hiding sets every
// entry to -1 and clears the class mark (selected 1, hidden -1) of each existing component.
void show_all_components(PlotView& view);
void hide_all_components(PlotView& view);

// One line "%.4f" per distinct retention time of the shown named components, in order, each
// with its line index as item data; `order` gets per named component its line, -1 when hidden.
// At most `limit` components are looked at; that number is answered.
int fill_rt_list(RtListModel& list, int limit, std::vector<std::int32_t>& order,
                 const PlotView& view);

// Lists the shown components at the retention time of `component` in the panel's model list,
// sorted by their model texts, selects the line of `component`, and sets control 1447. The
// component of the selected line, -1 when none.
int fill_model_list(QWidget* panel, int limit, int component, const PlotView& view);

// Control 1447: "Model" below two model lines, else "%d of %d models".
void set_model_count_text(QWidget* panel);

// List 1101: the component's model text, the title lines that are not its model, and its models
// ("|MO") and classes ("|CL") of the tag line, each broken to the list's width.
void fill_component_info(QWidget* panel, int limit, int component, const PlotView& view);

// Adds `prefix` + `text` to the list, broken as information lines break (at blanks too) to the
// list's width.
void add_wrapped_lines(QListWidget* list, const std::string& text, const std::string& prefix);

// The selected RT line, then a tab and each non-empty info line shorter than 260 characters,
// while the text stays below 1,040 characters; empty without a selected RT line.
std::string panel_clipboard_text(QWidget* panel);
// Puts that text on the clipboard; nothing when it is empty.
void copy_panel_text(QWidget* panel);

// Selects the view's selected component in the RT list, clamped to the list's last line and to
// 0; the line selected becomes the selected component with hit 0, and the results panel's other
// lists and boxes follow it. The selected line, -1 none.
int select_result_list_entry(QWidget* panel, PlotView& view);
