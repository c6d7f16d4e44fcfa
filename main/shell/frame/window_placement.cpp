// Window placement in the INI file.
#include "main/shell/frame/window_placement.h"

#include <QWidget>
#include <cstdio>

#include "main/engine/support/ini_access.h"

namespace {

constexpr const char* kSection = "WindowSetting";

}  // namespace

void save_window_placement(QWidget* window, const char* ini_file, const char* name) {
  if (window->isMinimized()) return;
  const QRect frame = window->frameGeometry();
  char text[kSettingTextCapacity];
  std::snprintf(text, sizeof text, "%d %d %d %d %d", window->isMaximized() ? 1 : 0, frame.left(),
                frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
  write_string_setting(ini_file, kSection, name, text);
}

void restore_window_placement(QWidget* window, const char* ini_file, const char* name) {
  char text[kSettingTextCapacity];
  read_string_setting(ini_file, kSection, name, text, "");
  // Without a placement of its own the window keeps the size it was made with: the default
  // rectangle is too small for a data window.
  if (text[0] == '\0') {
    window->showNormal();
    return;
  }
  int maximized = 0, left = 30, top = 30, right = 531, bottom = 231;
  std::sscanf(text, "%d %d %d %d %d", &maximized, &left, &top, &right, &bottom);
  if (maximized != 0) {
    if (!window->isMaximized()) window->showMaximized();
    return;
  }
  // The rectangle is the frame's; the size Qt sets is the client's, and the frame around it is
  // known once the window is shown.
  window->showNormal();
  const QSize decoration = window->frameGeometry().size() - window->size();
  window->move(left, top);
  window->resize(right - left - decoration.width(), bottom - top - decoration.height());
}
