// The floating menus "FLOATMENU": the spectrum popup's context menu (sub-menu 0), the library
// dialogs' spectrum menu (1) and the structural classifiers' list menu (6).
#pragma once

#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

constexpr int kFloatMenuPopup = 0;          // the spectrum popup's context menu
constexpr int kFloatMenuSpectrum = 1;       // the library dialogs' spectrum view
constexpr int kFloatMenuTargetList = 2;     // a library dialog's target list
constexpr int kFloatMenuSourceList = 3;     // the Library Transfer dialog's source list
constexpr int kFloatMenuLibraryView = 4;    // the Library View's list
constexpr int kFloatMenuSearchProgram = 5;  // the panels' lists: the search program, Undock
constexpr int kFloatMenuClassifier = 6;     // the structural classifiers' list

// The library dialogs' commands.
constexpr int kFloatExit = 237;
constexpr int kFloatHideAll = 238;
constexpr int kFloatShowSpectrum = 239;
constexpr int kFloatShowText = 240;
constexpr int kFloatEditSpectrum = 241;
constexpr int kFloatDeleteSpectra = 242;
constexpr int kFloatTransferSpectra = 243;
constexpr int kFloatSortTargetByName = 248;
constexpr int kFloatSortTargetById = 236;
constexpr int kFloatSortTargetByRi = 249;
constexpr int kFloatSortSourceByName = 250;
constexpr int kFloatSortSourceById = 244;
constexpr int kFloatSortSourceByRi = 251;
constexpr int kFloatAddToSearchList = 247;
constexpr int kFloatGoToSearchProgram = 156;
constexpr int kFloatUndock = 270;

// The popup's commands.
constexpr int kPopupUnzoom = 196;
constexpr int kPopupLogScale = 197;
constexpr int kPopupFreezeMz = 198;
constexpr int kPopupFreezeAbundance = 199;
constexpr int kPopupShowLibrary = 200;
constexpr int kPopupShowComponent = 201;
constexpr int kPopupReadoutOnCursor = 216;
constexpr int kPopupReadoutOnTop = 222;
constexpr int kPopupReadoutOff = 231;
constexpr int kPopupFitAxes = 9321;  // from the library dialogs: fit without saving
constexpr int kCommandSaveSelection = 268;

// The sub-menus of FLOATMENU built here, each item an action carrying its command id that
// reports it through `command` once the menu has closed.
class FloatMenu {
 public:
  explicit FloatMenu(std::function<void(int command)> command);
  ~FloatMenu();
  FloatMenu(const FloatMenu&) = delete;
  FloatMenu& operator=(const FloatMenu&) = delete;

  // Null for a sub-menu this menu does not hold.
  QMenu* sub_menu(int n) const;
  // Every action with the id.
  std::vector<QAction*> actions(int id) const;
  // Marks or unmarks every item with the id; only a marked item shows a mark.
  void set_checked(int id, bool checked);
  bool checked(int id) const;

 private:
  std::map<int, std::unique_ptr<QMenu>> menus_;
  std::multimap<int, QAction*> actions_;
};

// Shows sub-menu `n` of FLOATMENU at the screen point, its marks and greyed items set by
// `prepare` when given, and posts the chosen command to `owner`. False for a sub-menu not built.
bool show_float_menu(QWidget* owner, QPoint screen_point, int n,
                     const std::function<void(FloatMenu& menu)>& prepare = {});
