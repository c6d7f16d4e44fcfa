// The pane context menus of a data window.
#include "main/display/panes/pane_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/spectra/spectrum_zoom.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/menu_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"

namespace {

using K = MenuLine::Kind;

// The top of both chromatogram menus, down to "Show Component on Chromatogram".
std::vector<MenuLine> chromatogram_head(const char* title, int unzoom, int unzoom_all,
                                        MenuLine mouse_position, int autoscale,
                                        int show_component) {
  // Rows that differ between the normal and the manual menu take their ids from the parameters, so
  // each menu can be marked by itself; the fixed ids are common to both. The popup opened here
  // stays open for the rows that joined_lines appends.
  return {{K::Popup, 0, title},
          {K::Item, unzoom, "&Unzoom"},
          {K::Item, unzoom_all, "Un&zoom All"},
          {K::Separator, 0, nullptr},
          mouse_position,
          {K::Separator, 0, nullptr},
          {K::Item, 180, "&Rescale"},
          {K::Item, autoscale, "&Autoscale"},
          {K::Separator, 0, nullptr},
          {K::Item, show_component, "Show Compon&ent on Chromatogram"}};
}

// The end of both chromatogram menus, from the log scale to the "File" popup.
std::vector<MenuLine> chromatogram_tail(int log_scale, int add, int close) {
  // The End row closes the "File" popup. The outer popup opened by chromatogram_head has no End
  // row in any of the tables.
  return {{K::Item, log_scale, "&Log Scale for Chromatogram"},
          {K::Separator, 0, nullptr},
          {K::Item, 260, "Show &Window..."},
          {K::Separator, 0, nullptr},
          {K::Popup, 0, "File"},
          {K::Item, 1218, "&Open..."},
          {K::Item, add, "&Add..."},
          {K::Item, close, "&Close"},
          {K::End, 0, nullptr}};
}

// The ids of a spectrum pane's menu: the scan and library panes share its layout.
struct SpectrumPaneIds {
  // sub_menu_table fills these fields with designated initializers, which C++ requires in
  // declaration order, so moving a field here means moving it there as well.
  const char* title;
  int unzoom;
  MenuLine mouse_position;
  int log_scale, freeze_mz, freeze_abundance;
  int show_own;
  const char* own_text;
  int show_component, show_both, uncertain_peaks;
};

std::vector<MenuLine> spectrum_pane_menu(const SpectrumPaneIds& ids) {
  // PaneMenu::apply finds the search-list item by position, as the first entry of the popup that
  // ends the menu. A row added after the library popup, or before its first entry, would stop the
  // count from being updated.
  return {{K::Popup, 0, ids.title},
          {K::Item, ids.unzoom, "&Unzoom"},
          {K::Separator, 0, nullptr},
          ids.mouse_position,
          {K::Separator, 0, nullptr},
          {K::Item, ids.log_scale, "&Log Scale for Spectra"},
          {K::Separator, 0, nullptr},
          {K::Popup, 0, "&Freeze"},
          {K::Item, ids.freeze_mz, "M/z &Interval"},
          {K::Item, ids.freeze_abundance, "&Abundance"},
          {K::End, 0, nullptr},
          {K::Popup, 0, "Show Spectra"},
          {K::Item, ids.show_own, ids.own_text},
          {K::Item, ids.show_component, "Compon&ent"},
          {K::Item, ids.show_both, "&Both"},
          {K::End, 0, nullptr},
          {K::Separator, 0, nullptr},
          {K::Item, ids.uncertain_peaks, "Show &Uncertain Peaks"},
          {K::Separator, 0, nullptr},
          {K::Item, 260, "Show &Window..."},
          {K::Separator, 0, nullptr},
          {K::Popup, 0, "&VORN Library"},
          {K::Item, 247, "Add &Component to Search List"},
          {K::Item, 156, "Go to &VORN MS Program"},
          {K::End, 0, nullptr}};
}

// The sub-menus of "NEWPROJECT" that the panes show, each with its name; the blanks inside some
// texts are part of them.
const std::vector<MenuLine>& sub_menu_table(int n) {
  // Built once at the first call and kept, so the returned references stay valid. The position in
  // the array is the number by which PaneMenu stores and returns the sub-menu, so the order must
  // agree with the kPaneMenu constants.
  static const std::vector<MenuLine> tables[kPaneMenuCount] = {
      joined_lines(
          {chromatogram_head("0-a", 193, 155, mouse_position_line(210, 217, 226), 188, 159),
           {{K::Item, 1216, "Show Only &Current Component"}, {K::Separator, 0, nullptr}},
           chromatogram_tail(163, 274, 275)}),
      {{K::Popup, 0, "1-b"},
       {K::Item, 164, "&Unzoom"},
       {K::Separator, 0, nullptr},
       mouse_position_line(211, 220, 227),
       {K::Separator, 0, nullptr},
       {K::Item, 187, "Show Compon&ent"},
       {K::Separator, 0, nullptr},
       {K::Item, 165, "&Log Scale for Component"},
       {K::Separator, 0, nullptr},
       {K::Item, 260, "Show &Window..."}},
      spectrum_pane_menu({.title = "2-c",
                          .unzoom = 175,
                          .mouse_position = mouse_position_line(212, 221, 228),
                          .log_scale = 174,
                          .freeze_mz = 166,
                          .freeze_abundance = 167,
                          .show_own = 168,
                          .own_text = "&Library",
                          .show_component = 173,
                          .show_both = 170,
                          .uncertain_peaks = 264}),
      spectrum_pane_menu({.title = "3-d",
                          .unzoom = 176,
                          .mouse_position = mouse_position_line(213, 218, 232),
                          .log_scale = 177,
                          .freeze_mz = 179,
                          .freeze_abundance = 172,
                          .show_own = 171,
                          .own_text = "&Scan",
                          .show_component = 169,
                          .show_both = 178,
                          .uncertain_peaks = 263}),
      joined_lines(
          {chromatogram_head("4-e", 194, 195, mouse_position_line(214, 219, 229), 186, 267),
           {{K::Separator, 0, nullptr},
            {K::Item, 1443, "&Manual On"},
            {K::Item, 181, "Si&gnal"},
            {K::Item, 182, "&Background"},
            {K::Item, 183, "&Clear"},
            {K::Item, 266, "Cl&ear All"},
            {K::Separator, 0, nullptr}},
           chromatogram_tail(184, 276, 277)}),
  };
  // There is no range check; the PaneMenu constructor passes 0 to kPaneMenuCount - 1.
  return tables[n];
}

// The three items of a pane's "Show Mouse Position" popup.
struct MousePositionItems {
  int cursor, top, off;
};

// The pane's read-out is shown on top, on the cursor, or not at all.
void set_mouse_position_items(std::map<int, MenuItemState>& items, const PlotView* pane,
                              const MousePositionItems& ids) {
  // On top wins over the cursor when both flags are set, so exactly one of the three items is
  // marked. A missing pane counts as off.
  const bool on_top = pane != nullptr && pane->mouse_position_on_top == 1;
  const bool on_cursor = !on_top && pane != nullptr && pane->show_mouse_position == 1;
  items[ids.cursor].checked = on_cursor;
  items[ids.top].checked = on_top;
  items[ids.off].checked = !on_top && !on_cursor;
}

// The commands the dispatcher carries out for the pane menus.
constexpr int kPassedOn[] = {156, 159, 163, 165, 166, 167, 172,  174,  177,  179,  180,
                             181, 182, 183, 184, 186, 187, 188,  247,  260,  266,  267,
                             270, 274, 275, 276, 277, 278, 1216, 1218, 1219, 1220, 1443};

// Filters the ids that pane_menu_command has no case for. A new menu item needs either a case
// there or an entry in kPassedOn, otherwise choosing it does nothing.
bool passed_on(int command) {
  for (int id : kPassedOn)
    if (id == command) return true;
  return false;
}

void dispatch(int command, std::intptr_t parameter) {
  // Calling an empty std::function throws, so a command is dropped while no dispatcher is set.
  if (pane_command_dispatcher()) pane_command_dispatcher()(command, parameter);
}

// A spectrum pane's show mode from the menu: the stored value (0 the pane's own spectrum, 1 the
// component, 2 both) goes to the INI key, the pane shows (stored + 1) modulo 3, and the
// dispatcher's command reloads the panes.
void choose_spectrum_show(PlotView& master, PlotView* pane, const char* key, int stored,
                          int reload_command) {
  // Without a context there is no INI file to write to, and the pane's mode is left as it was, so
  // that the setting and the display do not part.
  if (pane == nullptr || master.context == nullptr) return;
  write_int_setting(master.context->ini_file, kMainSection, key, stored);
  // The INI value and the pane's mode use different numbering: 0 becomes 1, 1 becomes 2 and 2
  // becomes 0. pane_menu_states tests the shifted values. The mode is set before the dispatch so
  // that the reload can use it.
  pane->spectrum_show_mode = (stored + 1) % 3;
  dispatch(reload_command, 0);
}

void set_mouse_position(std::initializer_list<PlotView*> panes, int show, int on_top) {
  for (PlotView* pane : panes) {
    // Callers pass a master's sub-views unchecked, so null entries are expected here.
    if (pane == nullptr) continue;
    pane->show_mouse_position = show;
    pane->mouse_position_on_top = on_top;
  }
}

void repaint(DataWindow* window) {
  // QWidget::update queues a paint event, so the callers can still change state after this call
  // and have it drawn.
  if (window->panes() != nullptr) window->panes()->update();
}

}  // namespace

// The unzoomed state is the range from 0 to full_scale, the same values that command 164 restores,
// so "Unzoom" is greyed after it has run.
bool profile_zoomed(const PlotView& profile) {
  return profile.y_low != 0 || profile.y_high != profile.full_scale;
}

// Works out marks and enabled states from the view and the facts alone, without touching a menu;
// PaneMenu::apply carries them over. An id that gets no entry here loses its mark there but keeps
// its enabled state.
PaneMenuStates pane_menu_states(const PlotView& master, const PaneMenuFacts& facts) {
  PaneMenuStates states;
  auto& items = states.items;
  const DisplayState* d = master.display;
  const PlotView* profile = master.profile_view;
  const PlotView* scan = master.upper_view;
  const PlotView* library = master.lower_view;
  const bool manual_on = d != nullptr && d->manual_button != 0;
  const int direction = d != nullptr ? d->marking_direction : 0;

  for (int id : {274, 276}) items[id].enabled = facts.free_data_set;
  // Closing a data set is offered only while the window holds more than one.
  for (int id : {275, 277}) items[id].enabled = facts.data_sets > 1;
  items[1443] = {facts.manual_button_enabled, manual_on};
  // The three items mirror the marking direction: 1 for signal, -1 for background and 0 for clear,
  // the same numbers that on_key_down passes to set_scan_mark. They can be chosen only while
  // manual mode is on.
  items[181] = {manual_on, direction == 1};
  items[182] = {manual_on, direction == -1};
  items[183] = {manual_on, direction == 0};
  items[266].enabled = manual_on;
  // "Unzoom All" needs at least two zoom levels, plain "Unzoom" needs one. At level 1 only the
  // latter is enabled, since both would do the same.
  for (int id : {155, 195}) items[id] = {master.zoom_level > 1, false};
  for (int id : {193, 194}) items[id] = {master.zoom_level > 0, false};
  for (int id : {163, 184}) items[id].checked = master.log_scale != 0;
  items[164].enabled = profile != nullptr && profile_zoomed(*profile);
  items[165].checked = profile != nullptr && profile->log_scale != 0;
  // Clears a whole range of ids, among them the log scale, freeze and show-mode items. Marks for
  // ids 167 to 175 must therefore be set after this loop, or they are lost.
  for (int id = 167; id <= 175; ++id) items[id].checked = false;
  // The component item of the scan menu depends on the second working spectrum having a peak. The
  // mark set for 169 further down changes only `checked`, so this enabled state stays.
  items[169].enabled = has_peak(master.working_spectra[1]);
  items[175].enabled = scan_pane_zoomed(master);
  items[176].enabled = library_pane_zoomed(master);
  items[174].checked = scan != nullptr && scan->log_scale != 0;
  items[177].checked = library != nullptr && library->log_scale != 0;
  const bool lines = d != nullptr && d->component_lines != 0;
  // "Show Only Current Component" can be chosen only while component lines are drawn, but its mark
  // follows all_components even when it is greyed.
  items[1216] = {lines, d != nullptr && d->all_components == 0};
  for (int id : {159, 267}) items[id].checked = lines;
  items[187].checked = d != nullptr && d->show_component != 0;
  for (int id : {186, 188}) items[id].checked = d != nullptr && d->automatic_rescale != 0;
  // The normal and the manual chromatogram menu describe the same pane, so both sets of ids are
  // filled from the master.
  set_mouse_position_items(items, &master, {210, 217, 226});
  set_mouse_position_items(items, &master, {214, 219, 229});
  set_mouse_position_items(items, profile, {211, 220, 227});
  set_mouse_position_items(items, library, {212, 221, 228});
  set_mouse_position_items(items, scan, {213, 218, 232});
  for (int id : {263, 264}) items[id].checked = d != nullptr && d->single_spectrum == 0;
  for (int id : {166, 179}) items[id].checked = d != nullptr && d->mz_interval != 0;
  items[167].checked = library != nullptr && library->freeze_abundance != 0;
  items[172].checked = scan != nullptr && scan->freeze_abundance != 0;
  // -1 matches none of the three modes, so a missing pane leaves all its show items unmarked. Mode
  // 1 is the pane's own spectrum, 2 the component and 0 both.
  const int library_mode = library != nullptr ? library->spectrum_show_mode : -1;
  items[168].checked = library_mode == 1;
  items[173].checked = library_mode == 2;
  items[170].checked = library_mode == 0;
  const int scan_mode = scan != nullptr ? scan->spectrum_show_mode : -1;
  items[171].checked = scan_mode == 1;
  items[169].checked = scan_mode == 2;
  items[178].checked = scan_mode == 0;
  states.search_list_text = search_list_item_text(facts.search_list_count);
  return states;
}

std::string search_list_item_text(int listed) {
  // The number shown is one higher than the count passed in: an empty list reads (1), three listed
  // spectra read (4).
  return platform::format_c("%s (%d)", kSearchListItemText, listed + 1);
}

int pane_menu_at(const PlotView& master, ViewPoint point) {
  auto inside = [&](const PlotView* pane) {
    if (pane == nullptr) return false;
    const ViewRect& r = pane->pane_rect;
    // Right and bottom edges are exclusive. Where one pane ends and the next begins at row 200,
    // that row belongs to the lower pane, and a hidden pane with an empty band cannot be hit.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  };
  if (inside(master.upper_view)) return kPaneMenuScan;
  if (inside(master.lower_view)) return kPaneMenuLibrary;
  if (inside(master.profile_view)) return kPaneMenuProfile;
  // -1 tells pane_context_menu that the point lies on no pane, for instance on the toolbar, and
  // that no menu should open.
  if (!inside(&master)) return -1;
  const bool manual = master.display != nullptr && master.display->manual_mode != 0;
  return manual ? kPaneMenuManual : kPaneMenuChromatogram;
}

PaneMenu::PaneMenu(std::function<void(int command)> command) {
  // All sub-menus share one command callback and one actions_ map, so a click reports just its id,
  // and apply can update the items of every sub-menu in one pass.
  for (int n = 0; n < kPaneMenuCount; ++n)
    menus_[n] = build_menu(sub_menu_table(n), command, actions_);
}

PaneMenu::~PaneMenu() = default;

QMenu* PaneMenu::sub_menu(int n) const {
  return n >= 0 && n < kPaneMenuCount ? menus_[n].get() : nullptr;
}

std::vector<QAction*> PaneMenu::actions(int id) const {
  std::vector<QAction*> found;
  // One id can stand in several sub-menus, as 260 does in all five, so the map is searched for a
  // range of equal keys and not for a single action.
  for (auto [at, end] = actions_.equal_range(id); at != end; ++at) found.push_back(at->second);
  return found;
}

void PaneMenu::apply(const PaneMenuStates& states) {
  // As in the program's menus, only a marked item shows a mark.
  for (auto& [id, action] : actions_) {
    const auto state = states.items.find(id);
    const bool checked = state != states.items.end() && state->second.checked;
    // An item without an entry in the states keeps the enabled state it has; only its mark is
    // removed.
    if (state != states.items.end()) action->setEnabled(state->second.enabled);
    // Comes before setChecked because a QAction that is not checkable does not take a check. Qt
    // also toggles a checkable item when it is clicked, so the marks have to be set anew from the
    // state before the menu is shown.
    action->setCheckable(checked);
    action->setChecked(checked);
  }
  // The search-list item counts the spectra where it ends a sub-menu (the spectrum panes).
  for (const auto& menu : menus_) {
    const QList<QAction*> items = menu->actions();
    // Chromatogram menus also end in a popup, "File", so this test alone is not enough; the
    // command id of the first inner item decides below.
    if (items.isEmpty() || items.back()->menu() == nullptr) continue;
    const QList<QAction*> inner = items.back()->menu()->actions();
    if (!inner.isEmpty() && inner.front()->data().toInt() == kCommandAddToSearchList)
      inner.front()->setText(QString::fromLatin1(states.search_list_text.c_str()));
  }
}

// Returns a reference to the one shared function object, so assigning to the result installs the
// dispatcher. It starts empty, and dispatch ignores commands until it is set.
std::function<void(int command, std::intptr_t parameter)>& pane_command_dispatcher() {
  static std::function<void(int, std::intptr_t)> dispatcher;
  return dispatcher;
}

int load_pane_menu(DataWindow* window, int mode, PlotView* view) {
  if (window == nullptr || view == nullptr) return 0;
  const int index = view->data_set_slot;
  if (index < 0 || index >= kDataSetSlots) return 0;
  std::unique_ptr<PaneMenu>& menu = window->data_set(index).menu;
  // The view's pointer refers to a sub-menu owned by the PaneMenu that is about to be destroyed or
  // replaced, so it is cleared first. track_pane_menu sets it again when a menu is opened.
  view->pane_menu = nullptr;
  if (mode == 0) {
    menu.reset();
    return 0;
  }
  menu =
      std::make_unique<PaneMenu>([window](int command) { pane_menu_command(window, command, 0); });
  return 0;
}

int pane_context_menu(DataWindow* window, PlotView* view, ViewPoint client, QPoint screen) {
  if (window == nullptr || view == nullptr) return 0;
  const int sub_menu = pane_menu_at(*view, client);
  if (sub_menu < 0) return 0;
  // Slots without a loaded menu return 0, so that on_key_down goes on and treats Insert as a step
  // key. A result of 1 means that the menu was handed to track_pane_menu.
  const PaneMenu* menu = window->data_set(view->data_set_slot).menu.get();
  if (menu == nullptr) return 0;
  track_pane_menu(window, sub_menu, screen, view);
  return 1;
}

int track_pane_menu(DataWindow* window, int sub_menu, QPoint screen, PlotView* view) {
  const PaneMenu* menu = window->data_set(view->data_set_slot).menu.get();
  if (menu == nullptr || menu->sub_menu(sub_menu) == nullptr) return 0;
  view->pane_menu = menu->sub_menu(sub_menu);
  // The states are brought up to date just before the popup, since they may have changed through
  // keys, the toolbar or the frame menu after the last opening.
  if (view->data_window != nullptr) update_pane_menu_states(view);
  // QMenu::popup returns at once; the choice arrives later through the command callback. The
  // result of this function therefore says nothing about what was picked.
  menu->sub_menu(sub_menu)->popup(screen);
  return 0;
}

int update_pane_menu_states(PlotView* view) {
  if (view == nullptr || view->data_window == nullptr || view->display == nullptr) return 0;
  auto* window = static_cast<DataWindow*>(view->data_window);
  PaneMenu* menu = window->data_set(view->data_set_slot).menu.get();
  if (menu == nullptr) return 0;
  // A read-out on top is a shown read-out.
  for (PlotView* pane : {view, view->profile_view, view->upper_view, view->lower_view})
    if (pane != nullptr && pane->mouse_position_on_top == 1) pane->show_mouse_position = 1;
  PaneMenuFacts facts;
  // These values depend on the whole window and on the search list, so they are gathered here and
  // passed in; pane_menu_states then needs nothing beyond the view.
  facts.free_data_set = free_data_set_slot(window) >= 0;
  facts.data_sets = count_window_data_sets(window, 0);
  facts.search_list_count = search_list_count_or_clear(1, view->context);
  menu->apply(pane_menu_states(*view, facts));
  return 0;
}

int pane_menu_command(DataWindow* window, int command, std::intptr_t parameter) {
  // The view is looked up when the command runs, not when the menu was opened, so the command acts
  // on the window's active data set at that moment.
  PlotView* view = active_window_view(window);
  if (view == nullptr) return 0;
  PlotView* scan = view->upper_view;
  PlotView* library = view->lower_view;
  switch (command) {
    case 155:
    case 195:
      unzoom_all(*view);
      // Follows the zoom change because the scroll bar has to show the new range; the single-step
      // unzoom below keeps the same order.
      update_range_scrollbar(*view);
      break;
    case 193:
    case 194:
      after_unzoom(*view);
      update_range_scrollbar(*view);
      break;
    case 164:
      if (PlotView* profile = view->profile_view) {
        // Puts back the state that profile_zoomed treats as unzoomed. Both y limits have to be
        // reset together with the level, since the menu item looks at the limits.
        profile->zoom_level = 0;
        profile->y_low = 0;
        profile->y_high = profile->full_scale;
        repaint(window);
      }
      break;
    case 168:
    case 173:
    case 170:
      // The number passed as `stored` is the INI numbering: 0 own spectrum, 1 component, 2 both.
      // The last argument is the reload command, which goes straight to the dispatcher and is the
      // same for all three choices; that is why 170 is not in kPassedOn.
      choose_spectrum_show(*view, library, kLibraryShowKey,
                           command == 168   ? 0
                           : command == 173 ? 1
                                            : 2,
                           170);
      break;
    case 171:
    case 169:
    case 178:
      choose_spectrum_show(*view, scan, kScanShowKey,
                           command == 171   ? 0
                           : command == 169 ? 1
                                            : 2,
                           178);
      break;
    case 210:
    case 214:
      set_mouse_position({view}, 1, 0);
      break;
    case 217:
    case 219:
      set_mouse_position({view}, 1, 1);
      break;
    case 226:
    case 229:
      set_mouse_position({view}, 0, 0);
      break;
    case 211:
      set_mouse_position({view->profile_view}, 1, 0);
      break;
    case 220:
      set_mouse_position({view->profile_view}, 1, 1);
      break;
    case 227:
      set_mouse_position({view->profile_view}, 0, 0);
      break;
    case 212:
    case 213:
      // The scan and library panes are always switched together, so either pane's menu changes
      // both read-outs and their settings stay equal.
      set_mouse_position({scan, library}, 1, 0);
      break;
    case 218:
    case 221:
      set_mouse_position({scan, library}, 1, 1);
      break;
    case 228:
    case 232:
      set_mouse_position({scan, library}, 0, 0);
      break;
    case 175:
      unzoom_spectra(window, *view);
      break;
    case 176:
      unzoom_library_pane(window, *view);
      break;
    case 263:
    case 264:
      // The item is marked while single_spectrum is 0, so choosing it flips the flag and with it
      // the mark at the next opening.
      view->display->single_spectrum = view->display->single_spectrum == 0 ? 1 : 0;
      repaint(window);
      break;
    default:
      if (passed_on(command)) dispatch(command, parameter);
      break;
  }
  // Runs after each command, even one that was only passed on, so that the frame's menu follows a
  // change made for a single pane.
  update_mouse_position_menu(frame_menu_bar(window), *view);
  return 0;
}

QMenuBar* frame_menu_bar(DataWindow* window) {
  if (window == nullptr || window->mdiArea() == nullptr) return nullptr;
  // window() gives the top-level widget around the MDI area. The cast yields null when that is not
  // a main window, and the callers accept a null menu bar.
  auto* frame = qobject_cast<QMainWindow*>(window->mdiArea()->window());
  return frame != nullptr ? frame->menuBar() : nullptr;
}

void update_mouse_position_menu(QMenuBar* bar, const PlotView& view) {
  if (bar == nullptr) return;
  const PlotView* panes[] = {&view, view.upper_view, view.lower_view, view.profile_view};
  // The frame menu has one setting for all four panes, so it shows a mark only when they agree.
  // With the chromatogram on the cursor and the profile off, none of the three items is marked; a
  // missing pane has the same effect.
  bool agree = true;
  for (const PlotView* pane : panes)
    agree = agree && pane != nullptr && pane->show_mouse_position == view.show_mouse_position &&
            pane->mouse_position_on_top == view.mouse_position_on_top;
  const bool on_top = agree && view.mouse_position_on_top == 1;
  const bool on_cursor = agree && !on_top && view.show_mouse_position == 1;
  const std::pair<int, bool> marks[] = {{kFrameMouseOnTop, on_top},
                                        {kFrameMouseOnCursor, on_cursor},
                                        {kFrameMouseOff, agree && !on_top && !on_cursor}};
  for (auto [id, checked] : marks)
    if (QAction* item = find_menu_action(bar, id)) {
      // The item is made checkable only while it is marked, in the same order as in
      // PaneMenu::apply.
      item->setCheckable(checked);
      item->setChecked(checked);
    }
}

void enable_open_in_active(QMenuBar* bar, bool enable) {
  if (bar == nullptr) return;
  if (QAction* item = find_menu_action(bar, kCommandOpenInActive)) item->setEnabled(enable);
  // The recent-files entries that add to the active window follow the same switch as opening into
  // it, so the two are kept together here.
  enable_add_recent_files_menu(bar, enable);
}

void enable_open_in_new(QMenuBar* bar, bool enable) {
  if (bar == nullptr) return;
  // Independent of enable_open_in_active: it leaves the recent-files entries alone, and an id that
  // is not in the bar is skipped.
  if (QAction* item = find_menu_action(bar, kCommandOpenInNew)) item->setEnabled(enable);
}
