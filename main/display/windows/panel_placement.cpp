// Placing the component panels.
#include "main/display/windows/panel_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"

namespace {

// Places the component panels, docked in their data window or undocked as windows of their own.
// Undocked panels share one frame position in panel_placement_state: place_panel_window takes it
// from a panel or from the INI, applies it to the panels and switches between the two states.
// Docked panels get their rectangle from the pane layout, for which panel_layout_input collects
// the measures. layout_component_panel then arranges the controls inside a panel.
constexpr int kNearEdge = 20;  // a corner this close to the virtual screen's end moves to its half
constexpr int kPanelGap = 3;
constexpr int kComponentTextBox = 1112;
constexpr int kMatchTextBox = 1115;
constexpr int kComponentTextLabel = 1260;
constexpr int kMatchTextLabel = 1261;
constexpr int kResultsRtList = 1089;
constexpr int kHitList = 1104;

bool on_a_monitor(int x, int y) {
  return QGuiApplication::screenAt(QPoint(x, y)) != nullptr;
}

QWidget* panel_widget(const PlotView& view) {
  return static_cast<QWidget*>(view.panel_window);
}

// A hidden panel's frame is not known; its position then stays as it was.
PanelPosition screen_position(const QWidget* panel, const PanelPosition& kept) {
  if (!panel->isVisible()) return kept;
  const QRect r = panel->frameGeometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

// Right and bottom lie one past the last pixel: left 10 with width 150 gives right 160.
// stored_position converts back in the same way.
ViewRect as_rect(const PanelPosition& p) {
  return {p.left, p.top, p.left + p.width, p.top + p.height};
}

// Every view of the data windows, both data sets.
template <typename F>
void for_each_view(F f) {
  // Free slots and unused data-set entries are passed over, so `f` gets neither a null window nor
  // a null view.
  for (int slot = 0; slot < kWindowSlots; ++slot) {
    DataWindow* window = data_window_in_slot(slot);
    if (window == nullptr) continue;
    for (int n = 0; n < kDataSetSlots; ++n)
      if (PlotView* v = data_set_view(window, n)) f(window, v);
  }
}

// UNDOCKED_SIZE as a position, when it lies on the screen and is not inverted.
bool stored_position(const PlotView& view, PanelPosition& out) {
  if (view.context == nullptr) return false;
  int v[4] = {0, 0, 150, 150};
  read_int_list_setting(view.context->ini_file, kMainSection, "UNDOCKED_SIZE", v, 4, "0 0 150 150");
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QSize size = screen->geometry().size();
  // Zero counts as not stored. The default 0 0 150 150 fails here because of its first two
  // numbers, so a missing setting leaves `out` unchanged.
  const bool positive = v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0;
  // Measured against the primary screen alone: with a width of 1920, a stored left of 2000 on a
  // second monitor is refused.
  const bool inside =
      v[0] < size.width() && v[2] < size.width() && v[1] < size.height() && v[3] < size.height();
  if (!positive || !inside || v[0] >= v[2] || v[1] >= v[3]) return false;
  // The setting holds edges, the position holds sizes: 100 80 400 600 becomes left 100, top 80,
  // width 300, height 520.
  out = {v[0], v[1], v[2] - v[0], v[3] - v[1]};
  return true;
}

}  // namespace

PanelPlacementState& panel_placement_state() {
  static PanelPlacementState state;
  return state;
}

void move_panel(QWidget* panel, const PanelPosition& p) {
  // The position is the frame's; the size Qt sets is the client's.
  const QSize decoration = panel->frameGeometry().size() - panel->size();
  panel->move(p.left, p.top);
  // With a frame 16 pixels wider than its client, a position width of 300 gives a client width of
  // 284. The lower limit of 1 covers positions smaller than the decoration itself.
  panel->resize(std::max(1, p.width - decoration.width()),
                std::max(1, p.height - decoration.height()));
}

PanelPosition fit_rect_to_monitor(PanelPosition r) {
  // One corner on a monitor is enough to leave the position alone, so a panel hanging partly off
  // the screen keeps its place and size.
  if (on_a_monitor(r.left, r.top) || on_a_monitor(r.left + r.width, r.top + r.height)) return r;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect virt = screen != nullptr ? screen->virtualGeometry() : QRect(0, 0, 640, 480);
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  // For a virtual screen from 0 to 1919, a left of 3000 lies beyond 1899 and becomes 960. Negative
  // values were raised to 0 just before.
  if (r.left > virt.right() - kNearEdge) r.left = virt.width() / 2;
  if (r.top > virt.bottom() - kNearEdge) r.top = virt.height() / 2;
  r.width = kOffMonitorWidth;
  r.height = kOffMonitorHeight;
  return r;
}

void set_panel_undocked(int flag, PlotView& view) {
  view.panel_undocked = flag;
  // The sub-views carry their own copy of the flag, so changing the master's alone would leave
  // them disagreeing with it.
  for (PlotView* sub : {view.profile_view, view.upper_view, view.lower_view})
    if (sub != nullptr) sub->panel_undocked = flag;
}

void place_panel_window(PlotView* view, int mode) {
  PanelPlacementState& s = panel_placement_state();
  switch (mode) {
    case kPlacementFlip:
      // With a view, nothing is flipped: that one view takes over the current shared state and
      // position. Without one, the shared state flips for all views.
      if (view != nullptr) {
        set_panel_undocked(s.undocked, *view);
        if (view->display != nullptr) view->display->undocked = s.undocked;
        view->panel_rect = as_rect(s.position);
        return;
      }
      // The shared flag is flipped once, before the loop, so all views end up equal even if some
      // differed before.
      s.undocked = s.undocked != 0 ? 0 : 1;
      for_each_view([&](DataWindow*, PlotView* v) {
        if (s.undocked != 0) v->panel_rect = as_rect(s.position);
        set_panel_undocked(s.undocked, *v);
        // A pending position tells kPlacementTake not to read the panel's place back, so the
        // shared position is not replaced by that of a panel not yet moved there.
        v->panel_position_pending = s.undocked;
        if (v->display != nullptr) v->display->undocked = s.undocked;
      });
      // The panels are made in a second pass, when the flags and rectangles of all views are
      // already up to date.
      for_each_view([](DataWindow* window, PlotView* v) { create_info_panel(window, v); });
      // Both data sets of a window may have a panel; after docking, the active one's is shown.
      if (s.undocked == 0)
        for_each_view([](DataWindow* window, PlotView* v) {
          if (v == active_window_view(window) && panel_widget(*v) != nullptr)
            panel_widget(*v)->show();
        });
      return;
    case kPlacementMove:
      if (view == nullptr) return;
      if (view->panel_undocked != 0 && panel_widget(*view) != nullptr) {
        view->panel_rect = as_rect(s.position);
        move_panel(panel_widget(*view), s.position);
        // In manual mode the panel is still moved but not shown, so its place is right when it
        // appears later.
        if (view->display == nullptr || view->display->manual_mode == 0)
          panel_widget(*view)->show();
      }
      // The other undocked panels would lie at the very same position, so they are moved along but
      // hidden. Docked ones are shown again if their display state says so.
      for_each_view([&](DataWindow*, PlotView* v) {
        QWidget* panel = panel_widget(*v);
        if (v == view || panel == nullptr) return;
        if (v->panel_undocked != 0) {
          v->panel_rect = as_rect(s.position);
          move_panel(panel, s.position);
          panel->hide();
        } else if (v->display != nullptr && v->display->panel_shown != 0) {
          panel->show();
        }
      });
      return;
    case kPlacementTake:
      if (view == nullptr || view->panel_undocked == 0) return;
      // The first use reads the panel's place even while a position is pending, as a fallback for
      // the stored setting tried next.
      if ((view->panel_position_pending == 0 || s.first_use != 0) && panel_widget(*view) != nullptr)
        s.position = screen_position(panel_widget(*view), s.position);
      if (s.first_use != 0) {
        // Runs after the panel was read, so a valid UNDOCKED_SIZE wins and an invalid one leaves
        // the panel's own place. Clearing first_use keeps later calls from going back to the INI
        // and losing what the user has moved since.
        stored_position(*view, s.position);
        s.first_use = 0;
      }
      view->panel_position_pending = 0;
      view->panel_rect = as_rect(s.position);
      return;
    case kPlacementRemember:
      // Updates the shared position alone; the view's panel_rect stays as it is until a later move
      // or take.
      if (view != nullptr && view->panel_undocked != 0 && panel_widget(*view) != nullptr)
        s.position = screen_position(panel_widget(*view), s.position);
      return;
    case kPlacementHideAll:
      for_each_view([](DataWindow*, PlotView* v) {
        if (v->panel_undocked != 0 && panel_widget(*v) != nullptr) panel_widget(*v)->hide();
      });
      return;
    case kPlacementDestroyAll:
      // Goes by slot and not by view, because a window with two data sets would otherwise be
      // deleted twice. Deleting the null of an empty slot does nothing.
      for (int slot = 0; slot < kWindowSlots; ++slot) delete data_window_in_slot(slot);
      return;
    default:
      return;
  }
}

ViewRect panel_screen_rect(const PlotView& view) {
  const QWidget* panel = panel_widget(view);
  if (panel == nullptr) return view.panel_rect;
  // An undocked panel is measured with its frame. A docked one is a child whose own coordinates
  // are relative to its parent, so its corner is mapped to the screen.
  const QRect frame = panel->isWindow() ? panel->frameGeometry()
                                        : QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

PaneLayoutInput panel_layout_input(const PlotView& master, QSize client) {
  PaneLayoutInput input;
  // This rectangle, unlike the panel rectangles, ends on the last pixel: a client 500 wide gives
  // right 499.
  input.client = {0, 0, client.width() - 1, client.height() - 1};
  const DisplayState* d = master.display;
  // A view without a display state counts as docked.
  input.panel_docked = d == nullptr || d->undocked == 0;
  if (d != nullptr && d->toolbar_window != nullptr)
    input.toolbar_height = static_cast<QWidget*>(d->toolbar_window)->height();
  if (master.data_window != nullptr)
    input.other_data_set = data_set_view(static_cast<DataWindow*>(master.data_window),
                                         master.data_set_slot == 0 ? 1 : 0);
  const QWidget* panel = panel_widget(master);
  if (panel != nullptr && input.panel_docked) {
    input.panel_width = panel->width();
    input.panel_min_width = master.minimum_rect.right - master.minimum_rect.left;
    input.panel_min_height = master.minimum_rect.bottom - master.minimum_rect.top;
  } else if (master.profile_view != nullptr) {
    // Without a docked panel to measure, the width comes from the profile pane's present
    // rectangle.
    const ViewRect& w = master.profile_view->window_rect;
    input.panel_width = w.right - w.left;
  }
  return input;
}

void place_docked_panels(PlotView& master, QSize client) {
  if (master.display == nullptr) return;
  const PaneLayout layout = layout_panes(master, panel_layout_input(master, client));
  if (auto* toolbar = static_cast<QWidget*>(master.display->toolbar_window))
    toolbar->setGeometry(0, 0, client.width(), toolbar->height());
  QWidget* panel = panel_widget(master);
  // The toolbar has been stretched by now, so it follows the window's width also when the panel is
  // undocked.
  if (panel == nullptr || master.display->undocked != 0) return;
  const ViewRect& r = layout.panel;
  // The layout decides the docked panel's height: it follows the profile pane.
  panel->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Sets the two text boxes side by side at the bottom, their labels above them, and gives the lists
// the height that remains. If a box or a label is missing, nothing is moved.
void layout_component_panel(QWidget* panel, int skip, int anchor, PlotView& view) {
  if (skip != 0 || panel == nullptr) return;
  QWidget* left = find_control(panel, kComponentTextBox);
  QWidget* right = find_control(panel, kMatchTextBox);
  QWidget* left_label = find_control(panel, kComponentTextLabel);
  QWidget* right_label = find_control(panel, kMatchTextLabel);
  if (left == nullptr || right == nullptr || left_label == nullptr || right_label == nullptr)
    return;
  PanelPlacementState& s = panel_placement_state();
  // Half of what the frame is wider than the client; a docked panel has no frame, so 0. A frame of
  // 316 around a client of 300 gives border 8 and half 150.
  const int border = std::max(0, (panel->frameGeometry().width() - panel->width()) / 2);
  const int half = panel->frameGeometry().width() / 2 - border;
  const bool own = view.panel_undocked != 0;
  // An undocked panel keeps its box height in its view, docked ones share a height. Zero means
  // none kept yet, and the box's present height serves. The height used is stored at the end for
  // the next call.
  const int kept = own ? view.lower_box_height : s.lower_box_height;
  int height = kept > 0 ? kept : left->height();
  const int bottom = panel->height();
  int top = bottom - height - kPanelGap;
  // Normally the height is kept and the top moves: panel height 400 and box height 80 give top
  // 317. With anchor -1 the top stays and the height follows: top 300 and no border give 100.
  if (anchor == -1) {
    top = left->y();
    height = std::max(0, bottom - border - top);
  }
  left->setGeometry(left->x(), top, std::max(0, half - left->x()), height);
  right->setGeometry(half, top, std::max(0, half - border - kPanelGap), height);
  const int label_top = top - 2 - left_label->height();
  left_label->move(left->x(), label_top);
  right_label->move(half, label_top);
  // With top 317, labels 15 high and no border, the labels start at 300 and the lists end at 297.
  // The lists are optional, and their heights stop at 0 when the boxes reach up too far.
  const int list_bottom = label_top - kPanelGap - border;
  if (QWidget* rt = find_control(panel, kResultsRtList))
    rt->setGeometry(rt->x(), rt->y(), rt->width(), std::max(0, list_bottom - rt->y()));
  if (QWidget* hits = find_control(panel, kHitList))
    hits->setGeometry(hits->x(), hits->y(), std::max(0, panel->width() - border - hits->x()),
                      std::max(0, list_bottom - hits->y()));
  (own ? view.lower_box_height : s.lower_box_height) = height;
  // This redraws the labels at their new place and also leaves them shown if they were hidden
  // before.
  for (QWidget* label : {left_label, right_label}) {
    label->hide();
    label->show();
  }
}
