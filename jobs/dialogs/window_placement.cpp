// Centring windows over their owner or their screen.
#include "jobs/dialogs/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Computes a window's top-left corner from frame sizes and moves it there. A dialog is centred
// over its parent's top-level window, or over the screen without a parent, and then clamped to the
// screen; other windows are centred on the screen directly. With no screen at all the rectangle is
// empty and the corner becomes (0, 0).
QRect screen_of(const QWidget* window) {
  const QScreen* screen =
      window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}

// The top-left corner that keeps a window of `size` inside the screen, as far as it can.
QPoint kept_on_screen(QPoint corner, QSize size, const QRect& screen) {
  // The outer max wins for a window wider than the screen. On a width of 1920, a 300 wide window
  // at 1800 moves to 1620, and a 2000 wide one goes to 0 rather than -80.
  const int x = std::max(0, std::min(corner.x(), screen.width() - size.width()));
  const int y = std::max(0, std::min(corner.y(), screen.height() - size.height()));
  return {x, y};
}

}  // namespace

void center_dialog(QWidget* window) {
  const QWidget* owner =
      window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  const QRect over = owner != nullptr ? owner->frameGeometry() : screen_of(window);
  const QSize size = window->frameGeometry().size();
  const QPoint corner(over.left() + (over.width() - size.width()) / 2,
                      over.top() + (over.height() - size.height()) / 2);
  window->move(kept_on_screen(corner, size, screen_of(window)));
}

void center_window_on_screen(QWidget* window) {
  const QRect screen = screen_of(window);
  const QSize size = window->frameGeometry().size();
  window->move(std::max(0, (screen.width() - size.width()) / 2),
               std::max(0, (screen.height() - size.height()) / 2));
}
