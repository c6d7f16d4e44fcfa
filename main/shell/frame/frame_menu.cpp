// The frame's menu "CONFIRMMENU1".
#include "main/shell/frame/frame_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <vector>

#include "main/engine/support/ini_access.h"

namespace {

// Turns a flat table of lines into the nested menu bar and later finds and greys its items by
// command id. build_frame_menu has to run first: it puts on each item the id that find_menu_action
// looks for, and on the two recent-file popups the object names by which they are found again. The
// greying works from lists of ids and only disables; of the functions here, just the one for the
// "Add Recent Files" popup can also enable.
constexpr const char* kOpenRecentFiles = "Open Recent Files";
constexpr const char* kAddRecentFiles = "Add Recent Files";

// One line of the menu table: an item with its id, the start of a popup (id 0) or its end.
struct MenuLine {
  enum Kind { Item, Popup, End } kind;
  int id;
  const char* text;
};

// The menu as the program has always shown it; the blanks inside some texts are part of them.
const std::vector<MenuLine>& menu_table() {
  using K = MenuLine::Kind;
  // Each Popup line needs its End line, and each Item must stand between such a pair, because
  // build_frame_menu adds an item to the last popup still open. The table is built at the first
  // call and then kept.
  static const std::vector<MenuLine> table = {
      {K::Popup, 0, "&File"},
      {K::Item, 1218, "&Open..."},
      {K::Popup, 0, "Open In"},
      {K::Item, 274, "Active Window..."},
      {K::Item, 278, "New Window..."},
      {K::End, 0, nullptr},
      {K::Item, 191, "&Save Component MS..."},
      {K::Item, 246, "Optio&ns..."},
      {K::Popup, 0, "Batch Job"},
      {K::Item, 262, "Create and Run &Job..."},
      {K::Item, 269, "Show Results of &Last Job"},
      {K::End, 0, nullptr},
      {K::Item, 272, "&Generate Report..."},
      {K::Item, 161, "&Print Spectra..."},
      {K::Item, 235, "Print &Text Report..."},
      {K::Item, 40007, "Export TI&C (text)"},
      {K::Popup, 0, kOpenRecentFiles},
      {K::End, 0, nullptr},
      {K::Popup, 0, kAddRecentFiles},
      {K::End, 0, nullptr},
      {K::Item, 234, "Go to &Results         "},
      {K::Item, 157, "E&xit            "},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Analyze"},
      {K::Item, 1220, "&Analyze GC/MS Data..."},
      {K::Item, 1219, "&Settings..."},
      {K::Item, 261, "&Postprocess..."},
      {K::Item, 1445, "Structural Class&ifiers..."},
      {K::Item, 247, "Add &Component to Search List"},
      {K::Item, 156, "Go to &VORN MS Program"},
      {K::Item, 273, "&Use Uncertain Peaks"},
      {K::Item, 265, "Search VORN &Library..."},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Mode"},
      {K::Item, 1132, "&Target Only"},
      {K::Item, 158, "Compon&ent "},
      {K::Item, 1128, "No Chromatogra&m"},
      {K::Item, 160, "Ma&nual"},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&View"},
      {K::Item, 260, "Show &Window..."},
      {K::Item, 270, "&Undock"},
      {K::Popup, 0, "Show Mouse &Position"},
      {K::Item, 189, "On &Cursor"},
      {K::Item, 224, "On &Top"},
      {K::Item, 225, "&Off "},
      {K::End, 0, nullptr},
      {K::Item, 245, "&Thick Lines"},
      {K::Item, 1247, "&Color Selected Peaks"},
      {K::Item, 190, "Au&xiliary Information"},
      {K::Item, 271, "&Same Time Scale"},
      {K::Item, 1493, "Show &KELVO Search"},
      {K::Item, 1491, "Show &VORN Search"},
      {K::Item, 1492, "Show &Merged Result"},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Library"},
      {K::Item, 192, "&Build One Library..."},
      {K::Item, 162, "&Library Transfer..."},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Options"},
      {K::Item, 1136, "&Select M/z..."},
      {K::Item, 26, "&Font..."},
      {K::Item, 31, "Co&lor..."},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Window"},
      {K::Item, 256, "&Cascade"},
      {K::Item, 257, "&Tile"},
      {K::Item, 258, "Arrange &Icons"},
      {K::Item, 259, "Close &All"},
      {K::End, 0, nullptr},
      {K::Popup, 0, "&Help        "},
      {K::Item, 153, "&Contents"},
      {K::Item, 154, "&Help on Current"},
      {K::Item, 151, "&About KELVO"},
      {K::Item, 1494, "&Go to KELVO website"},
      {K::End, 0, nullptr},
  };
  return table;
}

// Greyed without a data set, in the order the menu state is set.
constexpr int kGreyedWithoutView[] = {270,  191, 271, 1445, 246,  272,  161,  235,  40007, 234,
                                      1220, 261, 247, 273,  156,  1132, 158,  1128, 160,   260,
                                      189,  224, 225, 245,  1247, 190,  192,  162,  1136,  1138,
                                      26,   31,  274, 278,  1493, 1491, 1492, 265};
// Greyed when the program keeps no GC/MS display modes.
constexpr int kDisplayModes[] = {1132, 158, 1128, 160};

template <std::size_t N>
void grey(QMenuBar* bar, const int (&ids)[N]) {
  for (int id : ids)
    if (QAction* action = find_menu_action(bar, id)) action->setEnabled(false);
}

}  // namespace

QMenu* build_frame_menu(QMenuBar* bar, const std::function<void(int)>& dispatch) {
  std::vector<QMenu*> open;
  QMenu* window_menu = nullptr;
  for (const MenuLine& line : menu_table()) {
    const QString text = QString::fromLatin1(line.text == nullptr ? "" : line.text);
    switch (line.kind) {
      case MenuLine::Popup:
        // The innermost open popup is the parent: "Open In" comes while "&File" is open and
        // becomes its submenu, and after its End line item 191 goes into "&File" again.
        open.push_back(open.empty() ? bar->addMenu(text) : open.back()->addMenu(text));
        // The comparison includes the ampersand, so a changed mnemonic in the table must be
        // changed here too, or the function returns null.
        if (text == QStringLiteral("&Window")) window_menu = open.back();
        // This compares addresses, not characters. It holds because the table uses the same
        // constant; the same words typed into the table as a new literal need not match.
        if (line.text == kOpenRecentFiles) open.back()->setObjectName(kOpenRecentMenuName);
        if (line.text == kAddRecentFiles) open.back()->setObjectName(kAddRecentMenuName);
        break;
      case MenuLine::End:
        open.pop_back();
        break;
      case MenuLine::Item: {
        QAction* action = open.back()->addAction(text);
        action->setData(line.id);
        // The lambda holds its own copies of the function and the id, since the parameter may be
        // gone when an item is clicked. With the bar as context the connection ends when the bar
        // is destroyed.
        QObject::connect(action, &QAction::triggered, bar,
                         [dispatch, id = line.id] { dispatch(id); });
        break;
      }
    }
  }
  return window_menu;
}

QAction* find_menu_action(QMenuBar* bar, int id) {
  // The search also reaches nested menus, so an item such as 274 in "Open In" is found. Entries
  // that open a submenu are skipped: they carry no id, and their empty data would read as 0.
  for (QMenu* menu : bar->findChildren<QMenu*>())
    for (QAction* action : menu->actions())
      if (action->menu() == nullptr && action->data().toInt() == id) return action;
  return nullptr;
}

void update_menu_without_view(QMenuBar* bar) {
  // Open (1218), Settings (1219), the job items (262, 269) and Exit (157) are not in the list, so
  // they keep their state without a data set.
  grey(bar, kGreyedWithoutView);
  // The popup has no command id, so the list cannot name it and it is greyed through its object
  // name.
  enable_add_recent_files_menu(bar, false);
}

// Works on the popup's entry in the File menu; the items inside keep their own states.
void enable_add_recent_files_menu(QMenuBar* bar, bool enable) {
  if (bar == nullptr) return;
  if (auto* popup = bar->findChild<QMenu*>(kAddRecentMenuName))
    popup->menuAction()->setEnabled(enable);
}

void apply_keep_no_gcms_menu(QMenuBar* bar, const char* ini_file) {
  int keep_no_gcms = 0;
  read_int_setting(ini_file, kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
  // Writing the value back puts the key into the INI even when the read fell back on the default.
  write_int_setting(ini_file, kMainSection, "KEEPNOGCMS", keep_no_gcms);
  // Zero and negative values change nothing, so a later call with 0 does not enable modes that
  // were greyed before.
  if (keep_no_gcms > 0) grey(bar, kDisplayModes);
}
