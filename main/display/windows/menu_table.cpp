// Context menus built from a table of lines.
#include "main/display/windows/menu_table.h"

#include <QAction>

// Turns flat tables of lines into nested menus: joined_lines strings shared runs together, and
// build_menu walks the result with a stack of open menus whose top receives the next line. A table
// must therefore start with a Popup line and must not close its root before the last item. The
// returned root owns the nested menus and actions, so the pointers in the id map die with it.
std::vector<MenuLine> joined_lines(std::initializer_list<std::vector<MenuLine>> parts) {
  std::vector<MenuLine> lines;
  for (const std::vector<MenuLine>& part : parts)
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

std::unique_ptr<QMenu> build_menu(const std::vector<MenuLine>& table,
                                  const std::function<void(int command)>& command,
                                  std::multimap<int, QAction*>& actions) {
  std::unique_ptr<QMenu> root;
  std::vector<QMenu*> open;
  auto add_item = [&](QMenu* menu, int id, const char* text) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    // The command and the id are captured by value because the call comes long after build_menu
    // has returned. The action is the receiver, so a queued call is dropped if the menu is
    // destroyed first.
    QObject::connect(
        action, &QAction::triggered, action, [command, id] { command(id); }, Qt::QueuedConnection);
    actions.emplace(id, action);
  };
  for (const MenuLine& line : table) {
    const QString text = QString::fromLatin1(line.text == nullptr ? "" : line.text);
    switch (line.kind) {
      case MenuLine::Popup:
        // The first Popup becomes the root; later ones are nested in the menu on top of the stack.
        if (open.empty()) {
          root = std::make_unique<QMenu>(text);
          root->setObjectName(text);
          open.push_back(root.get());
        } else {
          open.push_back(open.back()->addMenu(text));
        }
        break;
      case MenuLine::End:
        open.pop_back();
        break;
      case MenuLine::Separator:
        open.back()->addSeparator();
        break;
      case MenuLine::Item:
        add_item(open.back(), line.id, line.text);
        break;
      // This popup is filled at once and not pushed, so it needs no End and the next line
      // continues in the surrounding menu.
      case MenuLine::MousePosition: {
        QMenu* popup = open.back()->addMenu(text);
        add_item(popup, line.id, "On &Cursor");
        add_item(popup, line.top_id, "On &Top");
        add_item(popup, line.off_id, "&Off ");
        break;
      }
    }
  }
  return root;
}
