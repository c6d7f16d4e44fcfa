// The component panels beside a data set's panes and the toolbar above them: the forms
// TEXTMODELA3/A4 (component information), TEXTMODELB1/B2 (components and compounds) and
// TOOLBAR1 with their control ids, what their controls do, and their creation for a view.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "main/display/views/view_records.h"

class DataWindow;
class RtListModel;

constexpr const char* kComponentPanelCaption = "Component Information";
constexpr const char* kResultsPanelCaption = "Component and Compound Information";
constexpr int kCommandCopyPanelText = 40008;  // "Co&py"
constexpr int kCommandReturn = 1129;
constexpr int kCommandTarget = 1132;
constexpr int kCommandPanelView = 1130;  // "View ..."
constexpr int kToolbarClassFilter = 1439;
constexpr int kToolbarManualButton = 1443;
constexpr int kToolbarDeconvButton = 1441;
constexpr int kToolbarRangeBar = 1244;
constexpr int kToolbarClassItems = 1094;  // "class!!RT" entries with their components
constexpr int kToolbarClassNames = 1096;  // class names with their counted components

// Where the panels send the commands the analysis window's dispatcher carries out.
using PanelCommandHook = std::function<void(PlotView* view, int command)>;
PanelCommandHook& panel_command_hook();
// Subclasses the component panel's lists 1089, 1097 and 1101 as it is made, so that a right click
// on them sends the panel kListRightClick; empty: the lists stay as they are.
using PanelListSubclass = std::function<void(QWidget* panel)>;
PanelListSubclass& panel_list_subclass();

constexpr int kPanelHitList = 1104;  // the results panel's compounds with their hits

// What the results library does for the results panel: its compound list (1089), hit list
// (1104), hidden match list (1098) and Component and Match boxes show the view's result.
// Empty: the panel lists nothing.
struct ResultsPanelHooks {
  // Fills the lists from the view's result; nothing is selected yet.
  std::function<void(QWidget* panel, PlotView& view)> load;
  // The selection of list `list` (1089 or 1104) becomes the view's compound and hit: the other
  // lists follow and the boxes show their texts; with `spectra` the compound's spectra are read.
  std::function<void(QWidget* panel, PlotView& view, int list, bool spectra)> follow;
  // The hit lines under the selected compound open or close.
  std::function<void(QWidget* panel, PlotView& view)> toggle_hits;
  // SHOWBEST becomes 1 or 0 and the hit list shows the compounds only or with every hit.
  std::function<void(QWidget* panel, PlotView& view, bool best_only)> show_best;
};
ResultsPanelHooks& results_panel_hooks();

// A component panel: the component-information form in component mode, else the results form;
// docked, or undocked as a tool window with a caption and a sizing frame.
class ComponentPanel : public QWidget {
 public:
  ComponentPanel(PlotView* view, bool results, bool undocked, QWidget* parent);

  bool undocked() const { return undocked_; }
  RtListModel* rt_model() const { return rt_model_; }

  // From now on its size changes are told to the placement.
  void set_placed() { placed_ = true; }

  // What a command of the panel's own controls does; the rest goes to the dispatcher. The
  // results panel's menus give the id of the control they were opened over as `parameter`.
  void command(int id, std::intptr_t parameter = 0);
  // The results panel's lists loaded afresh from the view's result, on the view's compound.
  void reload_results();

 protected:
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Return: unless the user stays, the view forgets the panel and the frame closes the data
  // window for the results dialog.
  void return_to_results();
  // Target: component mode and the results swap places, the first component selected, the view
  // set refreshed and the panel made anew; from the results the chromatogram shows too.
  void toggle_target();
  void rt_selection_changed(int row);
  void model_selection_changed(int row);
  // A line of the results panel's list 1089 or 1104 chosen by the user.
  void result_line_chosen(int list);
  // The results panel's own commands: the hit list's best-hits choice, the option dialogs of its
  // menus and the rebuild of its lists; false for a command of the dispatcher.
  bool results_command(int id, std::intptr_t parameter);

  PlotView* view_;
  bool results_;
  bool undocked_;
  bool in_command_ = false;
  bool placed_ = false;
  RtListModel* rt_model_ = nullptr;
  QWidget* grip_ = nullptr;  // the left edge of a docked panel
};

// The toolbar of a data set: Run, Rescale, Info, Manual, Deconv, the class filter and the range
// scroll bar, with the hidden controls the keys and menus share.
class ToolbarPanel : public QWidget {
 public:
  ToolbarPanel(PlotView* view, QWidget* parent);
  // Sum (1142) builds the manual component as the Return key does; the rest goes to the
  // dispatcher.
  void command(int id);
  // The class filter's entry b of n chosen.
  void class_filter_chosen(int entry);

 protected:
  // The keys R, S and I on a shown button act as Run, Rescale and Info.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A posted command runs as a click of its button.
  void customEvent(QEvent* event) override;

 private:
  PlotView* view_;
};

// Destroys the view's panel and, with a data window, makes the panel of the view's mode; then
// makes or removes the toolbar by whether the analysis is shown. The new panel, or null.
ComponentPanel* create_info_panel(DataWindow* window, PlotView* view);
// Makes the toolbar when wanted, the chromatogram is shown and none exists; removes it when not
// wanted.
void create_toolbar_panel(DataWindow* window, bool wanted, PlotView* view);

// Selects the view's component number in the panel's lists and fills the model and information
// lists for it.
void select_current_component(ComponentPanel* panel, PlotView& view);
// Refills the RT list from the view's components; unless `only_fill`, reselects the component.
void reload_rt_list(PlotView& view, bool only_fill);
// The first named component that is shown; 0 when none is.
int first_shown_component(const PlotView& view);
// Button 1443 reads "Manual-Off" while "Manual-On" is pressed, else "Manual-On".
void update_manual_button(PlotView& view);
// Fits lists 1089 and 1101 to the panel after a plain resize (size type 0); true when list
// 1101's width changed.
bool layout_component_lists(ComponentPanel* panel, int size_type, PlotView& view);
