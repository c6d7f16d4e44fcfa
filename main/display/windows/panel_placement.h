// Where the component panels stand: docked beside the profile pane with the toolbar above the
// panes, or undocked at a remembered screen position kept on a monitor, the placement modes that
// dock, undock, move, remember and hide them, and the results panel's own layout.
#pragma once

#include <QSize>

#include "main/display/panes/pane_layout.h"
#include "main/display/views/view_records.h"

class QWidget;

struct PanelPosition {
  int left = 0, top = 0, width = 0, height = 0;
};

// The placement modes of place_panel_window.
constexpr int kPlacementFlip = 0;      // no view: dock or undock all; a view: it takes the setting
constexpr int kPlacementMove = 1;      // the view's panel to the position, the others hidden
constexpr int kPlacementTake = 2;      // the view takes its panel's position (first use: the INI)
constexpr int kPlacementRemember = 3;  // the position becomes the view's panel's
constexpr int kPlacementHideAll = 4;   // every undocked panel hidden
constexpr int kPlacementDestroyAll = 5;  // every data window destroyed
constexpr int kOffMonitorWidth = 300;    // an off-monitor panel's new size
constexpr int kOffMonitorHeight = 150;

// The program-wide placement: one undocked setting for every data set, the undocked position,
// the mark that makes the first undocking read UNDOCKED_SIZE, and the results panel's lower
// boxes' height.
struct PanelPlacementState {
  int undocked = 0;
  PanelPosition position;
  int first_use = 1;
  int lower_box_height = 0;
};
PanelPlacementState& panel_placement_state();

// When neither the top-left nor the bottom-right corner lies on a monitor, the rectangle moves
// to a visible place and becomes 300 x 150.
PanelPosition fit_rect_to_monitor(PanelPosition rect);

// Moves an undocked panel's frame to the screen position.
void move_panel(QWidget* panel, const PanelPosition& position);

// The placement modes above; a view is needed by modes 1-3 and ignored by 4 and 5.
void place_panel_window(PlotView* view, int mode);

// The undocked-layout flag of the view and its three sub-views: 1 lets the plots use the full
// width.
void set_panel_undocked(int flag, PlotView& view);

// The screen rectangle of the view's panel (left, top, right, bottom); the kept one without a
// panel.
ViewRect panel_screen_rect(const PlotView& view);

// What the data window's client, toolbar and docked panel give the pane layout.
PaneLayoutInput panel_layout_input(const PlotView& master, QSize client);
// Puts the toolbar across the top and a docked panel beside the profile pane, at the heights
// the pane layout gives them.
void place_docked_panels(PlotView& master, QSize client);

// The results panel's lists, labels and lower boxes after a size change; nothing when `skip`.
// With `anchor` -1 the component box keeps its top and the boxes reach the bottom.
void layout_component_panel(QWidget* panel, int skip, int anchor, PlotView& view);
