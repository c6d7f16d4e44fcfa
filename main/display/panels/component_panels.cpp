// The component panels and the toolbar.
#include "main/display/panels/component_panels.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/class_filter.h"
#include "main/display/panels/component_classes.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/rt_list_model.h"
#include "main/display/panes/pane_keys.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/show_spectra_dialog.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/dialogs/report_options_dialog.h"
#include "main/shell/dialogs/result_options_dialog.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"

namespace {

// A line chosen in the RT list gives the keyboard back to the main frame, whose keys act on the
// chromatogram.
void focus_main_frame(const PlotView& view) {
  // window() climbs from the data window to the top-level widget around it, so the focus lands on
  // the frame and not on the MDI child.
  if (auto* window = static_cast<DataWindow*>(view.data_window)) window->window()->setFocus();
}

constexpr int kIdentificationList = 1098;
constexpr int kComponentText = 1112;
// Also the value results_command() compares a menu's parameter with, to tell the Match box from
// the other controls.
constexpr int kMatchText = 1115;
constexpr int kComponentTextLabel = 1260;
constexpr int kMatchTextLabel = 1261;

// The lists' and edits' colours: navy text on light grey.
void colour_control(QWidget* control) {
  // A copy of the control's own palette is changed and set back, so every role but Base and Text
  // stays as it was.
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, QColor(192, 192, 192));
  palette.setColor(QPalette::Text, QColor(0, 0, 128));
  control->setPalette(palette);
}

// Builds a T as a child of `form`, which owns and deletes it. The id set here is what
// find_control() later looks the control up by, so it must be unique within the form.
template <typename T>
T* add_control(QWidget* form, int id, int x, int y, int w, int h) {
  auto* control = new T(form);
  set_control_id(control, id);
  control->setGeometry(x, y, w, h);
  return control;
}

QPushButton* add_button(QWidget* form, int id, const char* text, int x, int y, int w) {
  auto* button = add_control<QPushButton>(form, id, x, y, w, 22);
  button->setText(text);
  return button;
}

QListWidget* add_list(QWidget* form, int id, int x, int y, int w, int h) {
  auto* list = add_control<QListWidget>(form, id, x, y, w, h);
  colour_control(list);
  return list;
}

// The buttons both panels carry along their top.
void add_panel_buttons(ComponentPanel* panel) {
  const struct {
    int id;
    const char* text;
    int x, w;
  } buttons[] = {{kCommandReturn, "Return", 4, 56},
                 {kCommandPanelView, "View ...", 62, 56},
                 {1131, "Help", 120, 50},
                 {1132, "Target", 172, 56}};
  for (const auto& b : buttons) {
    QPushButton* button = add_button(panel, b.id, b.text, b.x, 4, b.w);
    // The id is copied into the lambda because `b` ends with the loop. With the panel as context
    // object, the connection ends when the panel is destroyed.
    QObject::connect(button, &QPushButton::clicked, panel,
                     [panel, id = b.id] { panel->command(id); });
  }
}

constexpr int kGripWidth = 4;  // the docked panel's left edge that drags its width

// The left edge of a docked panel: dragging it sideways changes the panel's width, keeping its
// right edge; the pane layout keeps deciding its height.
class PanelEdgeGrip : public QWidget {
 public:
  // Only the height at creation is taken here; ComponentPanel::resizeEvent() keeps the grip as
  // tall as the panel afterwards.
  PanelEdgeGrip(QWidget* panel, PlotView* view) : QWidget(panel), view_(view) {
    setCursor(Qt::SizeHorCursor);
    setGeometry(0, 0, kGripWidth, panel->height());
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The start is kept in screen coordinates: the grip moves with the panel during the drag, so
    // positions relative to the grip would shift under the mouse.
    start_x_ = event->globalPosition().toPoint().x();
    start_width_ = parentWidget()->width();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if ((event->buttons() & Qt::LeftButton) == 0 || view_ == nullptr) return;
    QWidget* panel = parentWidget();
    QWidget* window = panel->parentWidget();
    // The ComponentPanel constructor sets minimum_rect to the form's initial size, so the least
    // width is 250 for the component form and 420 for the results form.
    const int least = view_->minimum_rect.right - view_->minimum_rect.left;
    const int most = window != nullptr ? window->width() - kGripWidth : start_width_;
    // Moving left widens the panel: pressed at x 900 with width 250 and dragged to 860, it becomes
    // 250 + 900 - 860 = 290. The lower bound is cut to the upper one because std::clamp needs them
    // in order; in a window 200 wide both become 196.
    const int width = std::clamp(start_width_ + start_x_ - event->globalPosition().toPoint().x(),
                                 std::min(least, most), most);
    if (width == panel->width()) return;
    // QRect's right() is x + width - 1, hence the + 1. A panel at x 600 with width 250 has right()
    // 849; at width 290 it moves to 850 - 290 = 560, and its right edge stays put.
    panel->setGeometry(panel->geometry().right() + 1 - width, panel->y(), width, panel->height());
    if (window != nullptr) {
      // The panes share the window with the panel, so they are laid out again for each new width,
      // not just when the mouse is released.
      place_docked_panels(*view_, window->size());
      window->update();
    }
  }

 private:
  PlotView* view_;
  int start_x_ = 0;
  int start_width_ = 0;
};

// The cast is unchecked: panel_window must hold a ComponentPanel or null.
ComponentPanel* panel_of(const PlotView& view) {
  return static_cast<ComponentPanel*>(view.panel_window);
}

// Reads the view's selected component from the .ELU file with its labels and spectra, with the
// panel disabled meanwhile, shows its information lines and repaints the window. The read pumps
// events, and a command among them may replace the panel: then the new panel shows the view.
void load_selected_component(ComponentPanel* panel, PlotView& view) {
  const DataSetResultHooks& hooks = data_set_result_hooks();
  if (hooks.read_component) {
    // QPointer turns null when the panel is destroyed, which is how the code after the read learns
    // that `panel` may no longer be touched.
    const QPointer<ComponentPanel> alive(panel);
    panel->setEnabled(false);
    hooks.read_component(view, view.selected_component);
    if (alive.isNull()) return;
    panel->setEnabled(true);
  }
  // Done after the read, since the title lines and models shown come from the component just read.
  // Without a read hook the lists are still filled from what the view holds.
  fill_component_info(panel, kComponentSlots, view.selected_component, view);
  set_model_count_text(panel);
  if (display_program().repaint != nullptr && view.data_window != nullptr)
    display_program().repaint(view.data_window);
}

// Lists the models at component c's retention time without answering the list's own selection
// change; the component of the selected model line, or -1.
int fill_models_quietly(ComponentPanel* panel, int c, const PlotView& view) {
  // Without the blocker, selecting the component's line would run model_selection_changed(), which
  // loads the component, and select_current_component() would then load it a second time. The
  // blocker lasts until the fill's result has been computed.
  QWidget* models = find_control(panel, kPanelModelList);
  const QSignalBlocker quiet(models);
  return fill_model_list(panel, kRtListCapacity, c, view);
}

}  // namespace

// The answer 0 does not tell whether component 0 is shown or no component is; a caller that must
// know has to ask component_shown().
int first_shown_component(const PlotView& view) {
  for (int c = 0; c < view.named_count; ++c)
    if (component_shown(view, c) >= 0) return c;
  return 0;
}

// The static is made on the first call, so the hook can be set from any file without depending on
// the order of static initialisation. It starts empty, and callers test it before calling.
PanelCommandHook& panel_command_hook() {
  static PanelCommandHook hook;
  return hook;
}

PanelListSubclass& panel_list_subclass() {
  static PanelListSubclass subclass;
  return subclass;
}

// Each member may be empty on its own, so each is tested where it is used.
ResultsPanelHooks& results_panel_hooks() {
  static ResultsPanelHooks hooks;
  return hooks;
}

// Builds the controls common to both forms, then those of the component form or the results form.
// A null view is allowed: the steps that store into the view are skipped, and the handlers test
// view_ themselves.
ComponentPanel::ComponentPanel(PlotView* view, bool results, bool undocked, QWidget* parent)
    : QWidget(parent, undocked ? Qt::Tool : Qt::Widget),
      view_(view),
      results_(results),
      undocked_(undocked) {
  setObjectName(results ? (undocked ? "TEXTMODELB2" : "TEXTMODELB1")
                        : (undocked ? "TEXTMODELA4" : "TEXTMODELA3"));
  setWindowTitle(results ? kResultsPanelCaption : kComponentPanelCaption);
  // A child widget does not paint its own background by default; without this the grey set below
  // would not show on a docked panel.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(palette);
  add_panel_buttons(this);
  rt_model_ = new RtListModel(this);
  auto* rt = add_control<QListView>(this, kPanelRtList, 4, 30, results ? 200 : 80, 266);
  rt->setModel(rt_model_);
  // One line height for all: a refill of thousands of lines is then laid out without measuring
  // each.
  rt->setUniformItemSizes(true);
  colour_control(rt);
  // Must follow setModel(), which gives the list a new selection model; a connection made earlier
  // would listen to the old one.
  connect(rt->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { rt_selection_changed(current.row()); });
  if (results) {
    connect(rt, &QListView::doubleClicked, this, [this] {
      if (view_ != nullptr && results_panel_hooks().toggle_hits)
        results_panel_hooks().toggle_hits(this, *view_);
    });
  }
  if (!results) {
    resize(250, 300);
    // The text is only a start value: set_model_count_text() replaces it by "Model" or the model
    // count once a component is loaded.
    add_control<QLabel>(this, kPanelModelCount, 88, 30, 158, 16)->setText("Component:");
    QListWidget* models = add_list(this, kPanelModelList, 88, 48, 158, 72);
    add_list(this, kPanelModelSortList, 0, 0, 10, 10)->hide();
    add_list(this, kPanelInfoList, 88, 124, 158, 172);
    connect(models, &QListWidget::currentRowChanged, this,
            [this](int row) { model_selection_changed(row); });
    // Called once the three lists exist, because the hook looks them up on the panel to subclass
    // them.
    if (panel_list_subclass()) panel_list_subclass()(this);
  } else {
    resize(420, 300);
    QListWidget* hits = add_list(this, kPanelHitList, 208, 30, 208, 150);
    hits->setUniformItemSizes(true);  // a result's thousands of hit lines are laid out at once
    // Row -1 reports that no line is current, as when the list is emptied for a refill, and must
    // not count as a choice of the user.
    connect(hits, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0) result_line_chosen(kPanelHitList);
    });
    connect(hits, &QListWidget::itemDoubleClicked, this, [this] {
      if (view_ != nullptr && results_panel_hooks().toggle_hits)
        results_panel_hooks().toggle_hits(this, *view_);
    });
    QListWidget* match = add_list(this, kIdentificationList, 0, 0, 10, 10);
    match->setUniformItemSizes(true);
    match->hide();
    add_control<QLabel>(this, kComponentTextLabel, 4, 186, 200, 14)->setText("Component:");
    add_control<QLabel>(this, kMatchTextLabel, 210, 186, 200, 14)->setText("Match:");
    // Both boxes are read-only and differ only in id and left edge: the Component box starts at 4,
    // the Match box at 210, under their labels.
    for (int id : {kComponentText, kMatchText}) {
      auto* edit =
          add_control<QPlainTextEdit>(this, id, id == kComponentText ? 4 : 210, 202, 200, 94);
      edit->setReadOnly(true);
      colour_control(edit);
    }
    // The hit list's menu chooses best hits or all hits, the boxes' the option dialogs.
    subclass_control(this, kPanelHitList, result_list_subclass_proc);
    subclass_control(this, kComponentText, result_text_subclass_proc);
    subclass_control(this, kMatchText, result_text_subclass_proc);
  }
  // An undocked panel is sized by its window frame and needs no grip. The visible controls start
  // at x 4, so the 4 pixel wide grip covers none of them.
  if (!undocked) grip_ = new PanelEdgeGrip(this, view_);
  if (view_ != nullptr) {
    // Taken after resize(), so this is the size of the chosen form. The grip uses it as its least
    // width, and layout_component_lists() uses the info list's width, 158, as the least width in a
    // docked panel.
    view_->minimum_rect = {0, 0, width(), height()};
    if (auto* info = find_control(this, kPanelInfoList)) view_->info_list_width = info->width();
  }
}

void ComponentPanel::command(int id, std::intptr_t parameter) {
  // The results panel takes one command at a time: one that arrives while one runs is dropped.
  if (results_ && in_command_) return;
  // Set by both forms but tested only for the results panel, so commands of the component form may
  // nest. The reset at the end writes to this object, so the panel must outlive its own command;
  // that is why create_info_panel() deletes the old panel with deleteLater().
  in_command_ = true;
  if (id == kCommandCopyPanelText) {
    copy_panel_text(this);
  } else if (id == kCommandReturn) {
    return_to_results();
  } else if (id == kCommandTarget) {
    toggle_target();
  } else if (id == kCommandPanelView) {
    run_show_spectra_dialog(this, view_);
  } else if (!(results_ && results_command(id, parameter)) && panel_command_hook()) {
    // Reached by ids not handled above, such as Help (1131). A results panel offers the id to
    // results_command() first and passes it on only when that answers false.
    panel_command_hook()(view_, id);
  }
  in_command_ = false;
}

void ComponentPanel::return_to_results() {
  auto* window = view_ != nullptr ? static_cast<DataWindow*>(view_->data_window) : nullptr;
  QWidget* frame =
      window != nullptr && window->mdiArea() != nullptr ? window->mdiArea()->window() : nullptr;
  // The answer 1 means the user stays. Without a frame nothing is asked, as nobody could take the
  // event posted below.
  if (frame == nullptr || confirm_exit(this, 1) == 1) return;
  view_->panel_window = nullptr;
  if (view_->display != nullptr) view_->display->panel_window = nullptr;
  // Posted and not sent, so the frame acts on it after this click's handler has returned.
  // postEvent() takes ownership, which is why the event is made with new.
  QCoreApplication::postEvent(frame, new QEvent(kEventBackToResults));
}

void ComponentPanel::toggle_target() {
  if (view_ == nullptr || view_->display == nullptr) return;
  DisplayState& d = *view_->display;
  auto* window = static_cast<DataWindow*>(view_->data_window);
  d.target = d.target == 0 ? 1 : 0;
  // Set before create_info_panel(), which makes the toolbar only when tic_chart is not 0.
  if (results_) d.tic_chart = 1;
  view_->selected_component = 0;
  refresh_view_data(view_);
  // create_info_panel() raises this to 2 for component mode or 1 for results; it stays 0 when
  // there is no data window to build a panel in.
  d.results_state = 0;
  // The new panel replaces this one, which goes once this click is over.
  create_info_panel(window, view_);
  // This panel is already hidden and waiting for deletion here, but its members stay valid because
  // deleteLater() acts only after control is back in the event loop.
  if (data_set_menu_refresh()) data_set_menu_refresh()(*view_);
  if (window != nullptr) {
    window->panes()->update();
    if (window->mdiArea() != nullptr) window->mdiArea()->setFocus();
  }
}

void ComponentPanel::customEvent(QEvent* event) {
  if (event->type() == CommandEvent::type()) {
    const auto* posted = static_cast<CommandEvent*>(event);
    // The parameter goes along because the option dialogs need to know which control the menu was
    // opened over.
    command(posted->id(), posted->parameter());
    return;
  }
  QWidget::customEvent(event);
}

// A recognised id answers true even when its hook is empty, so it never falls through to the
// dispatcher.
bool ComponentPanel::results_command(int id, std::intptr_t parameter) {
  if (view_ == nullptr) return false;
  const ResultsPanelHooks& hooks = results_panel_hooks();
  // Any parameter other than the Match box's id, including the default 0, counts as the Component
  // side.
  const int over_match = parameter == kMatchText ? 1 : 0;
  switch (id) {
    case kCommandBestHitsOnly:
    case kCommandAllHits:
      if (hooks.show_best) hooks.show_best(this, *view_, id == kCommandBestHitsOnly);
      return true;
    case kCommandViewOptions:
      select_result_list_entry(this, *view_);
      run_view_options_dialog(this, over_match, [this] {
        // The setting is read when the dialog calls back, not when the lambda is made, so the hit
        // list follows the value in force at that moment.
        if (results_panel_hooks().show_best)
          results_panel_hooks().show_best(this, *view_,
                                          engine_context().settings.show_best != 0);
      });
      // The boxes show their fields in the order the dialog may have changed.
      reload_results();
      return true;
    case kCommandPrintOptions:
      run_report_options_dialog(this, over_match);
      return true;
    case kCommandRebuildResultLists:
      reload_results();
      return true;
    default:
      return false;
  }
}

void ComponentPanel::reload_results() {
  if (view_ == nullptr) return;
  // The load hook leaves nothing selected, so the selection has to follow it; the other way round
  // it would be lost.
  if (results_panel_hooks().load) results_panel_hooks().load(this, *view_);
  select_result_list_entry(this, *view_);
}

void ComponentPanel::rt_selection_changed(int row) {
  if (view_ == nullptr || row < 0) return;
  PlotView& v = *view_;
  if (results_) {
    // The results panel lists one compound a line.
    v.selected_component = row;
    v.hit_choice = 0;
    // The selected component and hit are stored first, because the follow hook and the zoom scroll
    // work from the view.
    result_line_chosen(kPanelRtList);
    focus_main_frame(v);
    return;
  }
  // list_order maps a component to its line, so the line is searched for backwards, and of several
  // components at one retention time the first shown one wins. With list_order {0, 0, 1, -1, 2},
  // row 0 gives component 0 and row 1 gives component 2. Without a match it is component 0.
  int chosen = 0;
  for (int c = 0; c < v.named_count && c < static_cast<int>(v.list_order.size()); ++c)
    if (v.list_order[c] == row && component_shown(v, c) >= 0) {
      chosen = c;
      break;
    }
  v.component_number = chosen;
  if (v.display != nullptr) v.display->scan_mode = 0;
  select_current_component(this, v);
  // Uses the view's component and not `chosen`: select_current_component() may have moved on to
  // the component of the selected model line.
  scroll_zoom_window(0, v.selected_component, v);
  focus_main_frame(v);
}

void ComponentPanel::result_line_chosen(int list) {
  if (view_ == nullptr) return;
  PlotView& v = *view_;
  // Comes before the scroll, because it makes the chosen line the view's selected component, which
  // the scroll then uses. The last argument asks for the compound's spectra as well.
  if (results_panel_hooks().follow) results_panel_hooks().follow(this, v, list, true);
  if (v.display != nullptr) v.display->scan_mode = 0;
  scroll_zoom_window(0, v.selected_component, v);
}

void ComponentPanel::model_selection_changed(int row) {
  auto* models = find_control_as<QListWidget>(this, kPanelModelList);
  if (view_ == nullptr || models == nullptr || row < 0 || row >= models->count()) return;
  // The list is sorted by model text, so a row says nothing about the component; its index is
  // stored with the item.
  const int c = models->item(row)->data(Qt::UserRole).toInt();
  // An entry of `components` can be empty, so a valid index alone is not enough.
  if (c < 0 || c >= static_cast<int>(view_->components.size()) || !view_->components[c]) return;
  view_->selected_component = view_->component_number = c;
  if (view_->display != nullptr) view_->display->scan_mode = 0;
  load_selected_component(this, *view_);
  scroll_zoom_window(0, c, *view_);
}

void ComponentPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (grip_ != nullptr) grip_->resize(kGripWidth, height());
  if (view_ == nullptr) return;
  // The results form is laid out as a whole. In the component form only two lists grow, and the
  // information lines are filled again only when their list's width changed, because they are
  // broken to that width.
  if (results_) {
    layout_component_panel(this, 0, 0, *view_);
  } else if (layout_component_lists(this, 0, *view_) && view_->selected_component >= 0) {
    fill_component_info(this, kComponentSlots, view_->selected_component, *view_);
  }
  // placed_ stays false until create_info_panel() is done, so the sizes a panel passes through
  // while being built are not taken as the user's placement.
  if (placed_) place_panel_window(view_, kPlacementTake);
}

void ComponentPanel::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction("Co&py");
  copy->setStatusTip("Copy text to clipboard");
  // exec() waits for the choice and gives null when the menu is dismissed, so nothing is copied
  // then.
  if (menu.exec(event->globalPos()) == copy) command(kCommandCopyPanelText);
}

bool layout_component_lists(ComponentPanel* panel, int size_type, PlotView& view) {
  if (panel == nullptr || size_type != 0) return false;
  QWidget* rt = find_control(panel, kPanelRtList);
  QWidget* info = find_control(panel, kPanelInfoList);
  if (rt == nullptr) return false;
  // Leaves 3 pixels below both lists. At panel height 300 the bottom is 297, so the RT list at y
  // 30 becomes 267 high and the info list at y 124 becomes 173 high.
  const int bottom = panel->height() - 3;
  rt->setGeometry(rt->x(), rt->y(), rt->width(), std::max(0, bottom - rt->y()));
  if (info == nullptr) return false;
  // The right margin equals the RT list's left margin: 250 - 4 - 88 = 158. Undocked at width 300
  // the list becomes 208 wide; docked at width 200 the result 108 is raised to the stored 158 and
  // the panel's edge cuts the list off.
  int width = panel->width() - rt->x() - info->x();
  if (!panel->undocked()) width = std::max(width, view.info_list_width);
  // Compared before setGeometry() overwrites the old width.
  const bool changed = width != info->width();
  info->setGeometry(info->x(), info->y(), std::max(0, width), std::max(0, bottom - info->y()));
  return changed;
}

void select_current_component(ComponentPanel* panel, PlotView& view) {
  if (panel == nullptr) return;
  view.component_number = std::max(0, std::min(view.component_number, view.named_count));
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  const int c = view.component_number;
  if (rt != nullptr && c < static_cast<int>(view.list_order.size()) && view.list_order[c] >= 0) {
    // Keeps this selection from running rt_selection_changed(), which would call back into this
    // function.
    const QSignalBlocker quiet(rt->selectionModel());
    rt->setCurrentIndex(panel->rt_model()->index(view.list_order[c], 0));
  }
  view.selected_component = c;
  const int model = fill_models_quietly(panel, c, view);
  // The selected model line has the last word on the component; -1 means no line is selected, and
  // the component number stays as it was.
  if (model >= 0) view.selected_component = view.component_number = model;
  // Must stay the last step: the read inside may replace the panel, after which `panel` may not be
  // used.
  load_selected_component(panel, view);
}

void reload_rt_list(PlotView& view, bool only_fill) {
  ComponentPanel* panel = panel_of(view);
  // The view's state is set even when there is no panel, so a panel made later starts from the
  // same component.
  view.selected_component = view.component_number;
  if (view.display != nullptr) view.display->scan_mode = 0;
  if (panel == nullptr) return;
  // Rewrites list_order, which select_current_component() reads to find the component's line, so
  // it has to come first.
  fill_rt_list(*panel->rt_model(), kRtListCapacity, view.list_order, view);
  if (!only_fill) select_current_component(panel, view);
}

ToolbarPanel::ToolbarPanel(PlotView* view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName("TOOLBAR1");
  setAutoFillBackground(true);
  resize(640, 30);
  const struct {
    int id;
    const char* text;
    int x, w;
    bool shown;
  } buttons[] = {{1220, "&Run", 4, 50, true},
                 {1217, "Re&scale", 58, 60, true},
                 {190, "&Info...", 122, 56, true},
                 {kToolbarManualButton, "Manual-On", 182, 76, true},
                 {kToolbarDeconvButton, "Deconv...", 262, 66, true},
                 {1142, "Sum", 0, 40, false},
                 {1132, "Target", 0, 40, false},
                 {1138, "Threshold", 0, 40, false}};
  for (const auto& b : buttons) {
    QPushButton* button = add_button(this, b.id, b.text, b.x, 4, b.w);
    button->setVisible(b.shown);
    // Only the visible buttons get the key filter; the hidden ones cannot take the focus.
    if (b.shown) button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { command(id); });
  }
  auto* classes = add_control<QComboBox>(this, kToolbarClassFilter, 332, 4, 180, 22);
  // activated() is sent only for a choice by the user, so filling the box or setting its entry in
  // code does not apply the filter.
  connect(classes, &QComboBox::activated, this, [this](int entry) { class_filter_chosen(entry); });
  auto* range = add_control<QScrollBar>(this, kToolbarRangeBar, 516, 6, 120, 18);
  range->setOrientation(Qt::Horizontal);
  // Only the arrow steps scroll, and their sign is turned round: the left arrow passes 1 and the
  // right arrow -1. Page steps and dragging the slider do nothing here.
  connect(range, &QScrollBar::actionTriggered, this, [this](int action) {
    if (view_ == nullptr) return;
    if (action == QAbstractSlider::SliderSingleStepSub) scroll_zoom_window(1, 0, *view_);
    if (action == QAbstractSlider::SliderSingleStepAdd) scroll_zoom_window(-1, 0, *view_);
  });
  auto* items = add_control<QListView>(this, kToolbarClassItems, 0, 0, 10, 10);
  items->setModel(new ComponentClassList(items));
  items->hide();
  add_list(this, kToolbarClassNames, 0, 0, 10, 10)->hide();
  // The toolbar registers itself here; create_toolbar_panel() relies on this and does not store
  // the pointer again.
  if (view_ != nullptr && view_->display != nullptr) view_->display->toolbar_window = this;
  // The hook is shared by all views and set again by each toolbar. The lambda captures nothing and
  // gets its view as an argument, so it stays valid after this toolbar is gone.
  component_panel_hooks().class_list = [](const PlotView& view) {
    return toolbar_class_list(view);
  };
}

void ToolbarPanel::customEvent(QEvent* event) {
  if (event->type() != CommandEvent::type()) return QWidget::customEvent(event);
  command(static_cast<CommandEvent*>(event)->id());
}

void ToolbarPanel::command(int id) {
  if (view_ == nullptr) return;
  if (id == kCommandSum) {
    sum_manual_selection(*view_);
    // The click left the focus on the button; the MDI area gets it back so that keys reach the
    // chromatogram again.
    if (auto* window = static_cast<DataWindow*>(view_->data_window);
        window != nullptr && window->mdiArea() != nullptr)
      window->mdiArea()->setFocus();
    return;
  }
  if (id == kToolbarDeconvButton) {
    open_manual_dialog(*view_);
    return;
  }
  if (!panel_command_hook()) return;
  DisplayState* d = view_->display;
  // Outside component mode Target is sent on as command 158, so the dispatcher gets 1132 from the
  // toolbar only while `target` is not 0.
  if (id == 1132 && (d == nullptr || d->target == 0)) id = 158;
  // The flag is up only while the hook runs, so the dispatcher can tell a toolbar run from others
  // only if it reads the flag during the call.
  if (id == 1220 && d != nullptr) d->run_from_toolbar = 1;
  panel_command_hook()(view_, id);
  if (id == 1220 && d != nullptr) d->run_from_toolbar = 0;
}

bool ToolbarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only the key itself is looked at, so modifiers make no difference. Answering true keeps the
    // key from the button, while other keys, such as Space, still reach it.
    const int id = key == Qt::Key_R ? 1220 : key == Qt::Key_S ? 1217 : key == Qt::Key_I ? 190 : 0;
    if (id != 0) {
      command(id);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ToolbarPanel::class_filter_chosen(int entry) {
  auto* classes = find_control_as<QComboBox>(this, kToolbarClassFilter);
  if (view_ == nullptr || view_->display == nullptr || classes == nullptr) return;
  apply_class_filter(*view_, entry, classes->count());
  // Has to follow the filter, which decides which components are shown. reload_rt_list() then
  // takes this number as the selected component and fills the lists for it.
  view_->component_number = first_shown_component(*view_);
  reload_rt_list(*view_, false);
}

void update_manual_button(PlotView& view) {
  if (view.display == nullptr || view.display->toolbar_window == nullptr) return;
  auto* toolbar = static_cast<QWidget*>(view.display->toolbar_window);
  if (auto* button = find_control_as<QPushButton>(toolbar, kToolbarManualButton))
    button->setText(view.display->manual_button != 0 ? "Manual-Off" : "Manual-On");
}

void create_toolbar_panel(DataWindow* window, bool wanted, PlotView* view) {
  if (view == nullptr || view->display == nullptr) return;
  DisplayState& d = *view->display;
  if (!wanted) {
    // A button of the toolbar may be what asked: it goes once its click is over.
    if (auto* toolbar = static_cast<ToolbarPanel*>(d.toolbar_window)) {
      toolbar->hide();
      toolbar->deleteLater();
    }
    // Cleared at once, although the old toolbar is deleted later, so that a new one can be made in
    // the meantime.
    d.toolbar_window = nullptr;
    return;
  }
  // A toolbar already registered on the display is kept, so repeated calls never make a second
  // one.
  if (window == nullptr || d.tic_chart == 0 || d.toolbar_window != nullptr) return;
  auto* toolbar = new ToolbarPanel(view, window->panes());
  // A child added to a parent that is already visible stays hidden until it is shown.
  toolbar->show();
  // The button is always made with "Manual-On", so its text must be matched to the display's
  // state, which outlives the toolbar.
  update_manual_button(*view);
  update_range_scrollbar(*view);
}

ComponentPanel* create_info_panel(DataWindow* window, PlotView* view) {
  if (view == nullptr || view->display == nullptr) return nullptr;
  DisplayState& d = *view->display;
  if (ComponentPanel* old = panel_of(*view)) {
    // The placement is taken while the old panel is still the view's panel, before the pointers
    // are cleared; panel_rect is read further down.
    place_panel_window(view, kPlacementTake);
    view->panel_drag_edge = 0;
    view->panel_window = d.panel_window = nullptr;
    // A button of the old panel may be what asked for the new one: the old panel goes once its
    // click is over.
    old->hide();
    old->deleteLater();
  }
  if (window == nullptr) return nullptr;
  const bool component_mode = d.target != 0;
  const bool undocked = d.undocked != 0;
  const ViewRect& r = view->panel_rect;
  // Turns edges into position and size: left 100, top 50, right 350, bottom 350 gives 250 by 300
  // at (100, 50).
  const PanelPosition place =
      fit_rect_to_monitor({r.left, r.top, r.right - r.left, r.bottom - r.top});
  auto* panel = new ComponentPanel(view, !component_mode, undocked,
                                   undocked ? static_cast<QWidget*>(window) : window->panes());
  // Stored before the lists are filled, because a command running during the fill must find this
  // panel in order to replace it.
  view->panel_window = d.panel_window = panel;
  const QPointer<ComponentPanel> alive(panel);
  if (component_mode) {
    d.results_state = 2;
    // Fills list_order first, which the selection on the next line needs.
    fill_rt_list(*panel->rt_model(), kRtListCapacity, view->list_order, *view);
    select_current_component(panel, *view);
  } else {
    d.results_state = 1;
    panel->reload_results();
  }
  // Loading the component pumps events; a command among them may have built the view's panel anew.
  if (alive.isNull()) return panel_of(*view);
  create_toolbar_panel(window, d.tic_chart != 0, view);
  place_docked_panels(*view, window->panes()->size());
  // The panel of a data set that is not the window's active one is made but stays hidden.
  if (window->active_index() == view->data_set_slot) panel->show();
  // Shown first, an undocked panel knows its frame, which its position describes.
  if (undocked) move_panel(panel, place);
  // Comes last, so that showing and moving the panel above is not reported back as a change of its
  // placement.
  panel->set_placed();
  return panel;
}
