// The floating menus "FLOATMENU".
#include "main/display/windows/float_menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "main/display/windows/menu_table.h"
#include "main/shell/frame/command_event.h"

namespace {

using K = MenuLine::Kind;

// The end the library lists' menus share: their "Sort By" popup with the list's own ids, the
// "View" popup and "Exit".
std::vector<MenuLine> sort_view_exit_lines(int by_name, int by_id, int by_ri) {
  // These lines continue a menu that is already open: the caller's part must begin with a Popup
  // line, or "Sort By" would become the root. Each End closes its popup, so the separator and
  // "Exit" land in the outer menu.
  return {{K::Popup, 0, "Sort By"},
          {K::Item, by_name, "&Name"},
          {K::Item, by_id, "&ID"},
          {K::Item, by_ri, "&RI"},
          {K::End, 0, nullptr},
          {K::Popup, 0, "View"},
          {K::Item, kFloatHideAll, "&Hide All"},
          {K::Item, kFloatShowSpectrum, "Show &Spectrum"},
          {K::Item, kFloatShowText, "Show &Text"},
          {K::End, 0, nullptr},
          {K::Separator, 0, nullptr},
          {K::Item, kFloatExit, "&Exit"}};
}

// Built on the first call and kept from then on. The key is the sub-menu number, and the first
// line of each table is the root popup, which needs no End because build_menu returns the root
// whatever is still open. Plain numbers among the ids are command ids like the named ones.
const std::map<int, std::vector<MenuLine>>& float_menu_table() {
  static const std::map<int, std::vector<MenuLine>> tables = {
      {kFloatMenuPopup,
       {{K::Popup, 0, "Popup"},
        {K::Item, kPopupUnzoom, "&Unzoom"},
        {K::Separator, 0, nullptr},
        mouse_position_line(kPopupReadoutOnCursor, kPopupReadoutOnTop, kPopupReadoutOff),
        {K::Separator, 0, nullptr},
        {K::Item, kPopupLogScale, "&Log Scale for Spectra"},
        {K::Separator, 0, nullptr},
        {K::Item, kPopupFreezeMz, "Freeze m/z &Interval"},
        {K::Item, kPopupFreezeAbundance, "Freeze &Abundance"}}},
      {kFloatMenuSpectrum,
       {{K::Popup, 0, "Spectrum"},
        {K::Item, 203, "Unzoom"},
        {K::Item, 204, "Log Scale for Spectra"},
        {K::Item, 205, "Freeze m/z Interval"},
        {K::Item, 206, "Freeze Abundance"},
        {K::Item, kPopupShowLibrary, "Show Library Spectrum"},
        {K::Item, kPopupShowComponent, "Show Component"},
        {K::Item, 202, "Show Both Spectra"}}},
      {kFloatMenuTargetList,
       joined_lines({{{K::Popup, 0, "Target"},
                      {K::Item, 1287, "Load Lib&rary..."},
                      {K::Item, 1283, "Create &New Library..."},
                      {K::Item, 1279, "&Save Library As..."},
                      {K::Separator, 0, nullptr},
                      {K::Item, kFloatEditSpectrum, "&Edit Spectrum"},
                      {K::Item, kFloatDeleteSpectra, "&Delete Spectra"},
                      {K::Separator, 0, nullptr}},
                     sort_view_exit_lines(kFloatSortTargetByName, kFloatSortTargetById,
                                          kFloatSortTargetByRi)})},
      {kFloatMenuSourceList,
       joined_lines({{{K::Popup, 0, "Source"},
                      {K::Item, 1304, "Load &Library..."},
                      {K::Separator, 0, nullptr},
                      {K::Item, kFloatTransferSpectra, "&Transfer Spectra"},
                      {K::Separator, 0, nullptr}},
                     sort_view_exit_lines(kFloatSortSourceByName, kFloatSortSourceById,
                                          kFloatSortSourceByRi)})},
      {kFloatMenuLibraryView,
       joined_lines({{{K::Popup, 0, "Library View"}},
                     sort_view_exit_lines(kFloatSortTargetByName, kFloatSortTargetById,
                                          kFloatSortTargetByRi)})},
      {kFloatMenuSearchProgram,
       {{K::Popup, 0, "Search"},
        {K::Popup, 0, "&VORN Library"},
        {K::Item, kFloatAddToSearchList, "Add &Component/Scan to Search List"},
        {K::Item, kFloatGoToSearchProgram, "Go to &VORN MS Program"},
        {K::End, 0, nullptr},
        {K::Item, kFloatUndock, "&Undock "}}},
      {kFloatMenuClassifier,
       {{K::Popup, 0, "Classifiers"}, {K::Item, kCommandSaveSelection, "&Save Selection"}}},
  };
  return tables;
}

}  // namespace

FloatMenu::FloatMenu(std::function<void(int command)> command) {
  // All the sub-menus enter their actions into the one actions_ map. An id may occur in several of
  // them, as kFloatExit does in sub-menus 2, 3 and 4, which is why it is a multimap. The actions
  // belong to the menus, so the pointers in it are good only as long as menus_ holds those.
  for (const auto& [n, table] : float_menu_table())
    menus_[n] = build_menu(table, command, actions_);
}

// Defined here because the header merely declares QMenu, and destroying the unique_ptr needs the
// complete type.
FloatMenu::~FloatMenu() = default;

// The menu stays owned by this object, so the pointer must not outlive it.
QMenu* FloatMenu::sub_menu(int n) const {
  const auto found = menus_.find(n);
  return found != menus_.end() ? found->second.get() : nullptr;
}

std::vector<QAction*> FloatMenu::actions(int id) const {
  std::vector<QAction*> found;
  // An unknown id gives an empty range and so an empty list, which makes set_checked do nothing
  // and checked answer false.
  for (auto [at, end] = actions_.equal_range(id); at != end; ++at) found.push_back(at->second);
  return found;
}

void FloatMenu::set_checked(int id, bool checked) {
  for (QAction* action : actions(id)) {
    // An action can show a mark only while it is checkable, so that is set before the mark.
    // Unmarking takes the checkable state away again, leaving a plain item.
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

bool FloatMenu::checked(int id) const {
  for (QAction* action : actions(id))
    if (action->isChecked()) return true;
  return false;
}

bool show_float_menu(QWidget* owner, QPoint screen_point, int n,
                     const std::function<void(FloatMenu& menu)>& prepare) {
  // The menu lives only while it is shown: the chosen item is posted once it has closed.
  FloatMenu menu([](int) {});
  QMenu* sub = menu.sub_menu(n);
  if (sub == nullptr) return false;
  // The menu is built anew for each call, so marks and greyed items have to be set here each time;
  // nothing carries over from the last showing.
  if (prepare) prepare(menu);
  // exec runs its own event loop, in which the owner may be destroyed. The QPointer then turns
  // null and the command is dropped instead of being posted to a dead widget.
  QPointer<QWidget> target(owner);
  const QAction* chosen = sub->exec(screen_point);
  // The command goes out from here, which is why the menu was given an empty callback. The chosen
  // action belongs to the local menu, so its id is read before the function returns.
  if (chosen != nullptr && target != nullptr) post_command(target, chosen->data().toInt());
  // True means that the menu was shown, also when the user closed it without choosing.
  return true;
}
