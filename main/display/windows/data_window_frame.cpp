// The data windows' side of the frame.
#include "main/display/windows/data_window_frame.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>

#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/data_window_tiling.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/startup/startup.h"

namespace {

// Joins the frame to the data windows: install_frame_data_windows fills the frame's hook table,
// and the frame opens, tiles, saves and sends keys through it. The to_results flag is shared
// program state: opening a window clears it, and the going_to_results hook sets it. A system key
// goes from the filter on the frame to route_syskey_to_pane, which looks for a window under the
// mouse pointer, not the keyboard focus, and turns its answer 0 into true.
DataWindow* window_of(QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget())
    if (auto* window = dynamic_cast<DataWindow*>(widget)) return window;
  return nullptr;
}

// Alt keys and F10 come to the frame as system keys.
class SystemKeyFilter : public QObject {
 public:
  using QObject::QObject;
  // Returning true stops Qt from delivering the key any further; a key that nobody swallows takes
  // the normal way through the base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->modifiers() & Qt::AltModifier) != 0 || key->key() == Qt::Key_F10)
        if (route_syskey_to_pane(QApplication::widgetAt(QCursor::pos()))) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

DataWindow* open_new_data_window(QMdiArea* area, AnalysisContext* context) {
  display_program().to_results = 0;
  return open_window_in_free_slot(area, context);
}

void save_child_window_state(DataWindow* window) {
  if (window == nullptr || window->mdiArea() == nullptr) return;
  for (int n = 0; n < kDataSetSlots; ++n) {
    PlotView* view = data_set_view(window, n);
    if (view == nullptr || view->context == nullptr || view->display == nullptr) continue;
    // Each data set writes to the INI of its own context. When both contexts name the same file,
    // the second data set's values are the ones that remain.
    const char* ini = view->context->ini_file;
    write_int_setting(ini, kMainSection, "ISMAXIMIZED", window->isMaximized() ? 1 : 0);
    write_int_list_setting(ini, kMainSection, "HIDDEN_WINDOWS", view->display->requested_panes, 4);
    // Without a panel there is nothing to measure, so the ISUNDOCKED and UNDOCKED_SIZE already in
    // the file stay as they are.
    if (view->panel_window == nullptr) continue;
    write_int_setting(ini, kMainSection, "ISUNDOCKED", view->display->undocked);
    const ViewRect r = panel_screen_rect(*view);
    const int size[4] = {r.left, r.top, r.right, r.bottom};
    write_int_list_setting(ini, kMainSection, "UNDOCKED_SIZE", size, 4);
  }
}

void send_key_to_data_window(QKeyEvent* key) {
  DataWindow* window = active_data_window();
  if (window == nullptr || key == nullptr) return;
  // The frame's event is still being delivered, so a new one is sent. It carries type, key,
  // modifiers and text, but not the auto-repeat state.
  QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
  QCoreApplication::sendEvent(window->panes(), &copy);
}

bool route_syskey_to_pane(QWidget* under_cursor) {
  // The popup is no DataWindow, so it is tested first and asked directly. Its child widgets count
  // as the popup.
  if (SpectrumPopup* popup = spectrum_popup();
      popup != nullptr && under_cursor != nullptr &&
      (under_cursor == popup || popup->isAncestorOf(under_cursor)))
    return popup->system_key() == 0;
  DataWindow* window = window_of(under_cursor);
  if (window == nullptr) return false;
  return window->send_message(kMessageSystemKey) == 0;
}

void install_frame_data_windows() {
  FrameDataWindows& hooks = frame_data_windows();
  hooks.open = [](QMdiArea* area, AnalysisContext* context) {
    return open_new_data_window(area, context) != nullptr;
  };
  hooks.tile = tile_data_windows;
  hooks.save_state = [](QMdiSubWindow* window) {
    save_child_window_state(dynamic_cast<DataWindow*>(window));
  };
  hooks.going_to_results = [] { display_program().to_results = 1; };
  hooks.send_key = send_key_to_data_window;
  hooks.watch_system_keys = [](QWidget* frame) {
    // The frame is the filter's parent and deletes it. Each call adds one more filter, so this
    // should run once per frame.
    frame->installEventFilter(new SystemKeyFilter(frame));
  };
}
