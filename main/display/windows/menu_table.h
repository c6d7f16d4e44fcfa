// Context menus built from a table of lines: items carrying their command ids, separators,
// nested popups and the three-item "Show Mouse Position" popup.
#pragma once

#include <QMenu>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QAction;

// One line of a menu table: an item with its id, a separator, the start of a popup or its end,
// or a "Show Mouse Position" popup with the ids of its three items.
struct MenuLine {
  enum Kind { Item, Separator, Popup, End, MousePosition } kind;
  int id;
  const char* text;
  int top_id = 0;
  int off_id = 0;
};

constexpr MenuLine mouse_position_line(int cursor, int top, int off) {
  return {MenuLine::MousePosition, cursor, "Show Mouse &Position", top, off};
}

// The lines of the parts one after another, for tables that share runs of lines.
std::vector<MenuLine> joined_lines(std::initializer_list<std::vector<MenuLine>> parts);

// The menu of a table whose first line opens it (its title and object name). Each item's action
// carries its id, is listed in `actions` and reports its id through `command` once the menu has
// closed, as a posted command would: the command may destroy the menu.
std::unique_ptr<QMenu> build_menu(const std::vector<MenuLine>& table,
                                  const std::function<void(int command)>& command,
                                  std::multimap<int, QAction*>& actions);
