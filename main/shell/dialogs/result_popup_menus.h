// The context menus "POPUPCONTROLS" of the result lists and of the Component and Match boxes: an
// event filter installed on the control shows the menu on a right button press and posts the
// chosen command to the window that hosts the control.
#pragma once

#include <memory>

class QMenu;
class QObject;
class QWidget;

constexpr int kCommandBestHitsOnly = 207;
constexpr int kCommandAllHits = 208;
constexpr int kCommandViewOptions = 209;
constexpr int kCommandPrintOptions = 233;

constexpr int kListsPopupMenu = 0;  // "CASN4": Best Hits Only, All Hits
constexpr int kTextsPopupMenu = 1;  // "OptView": View Options..., Print Options...

// Sub-menu `submenu` of "POPUPCONTROLS" over `owner`; in the lists' menu "Best Hits Only" is
// checked while the settings' SHOWBEST flag is set and "All Hits" otherwise. Its commands are
// posted to `host` with the id of `control` as parameter, so that the host knows which control
// the menu was opened over.
std::unique_ptr<QMenu> make_result_popup_menu(int submenu, QWidget* host, QWidget* control);

// Makes the event filter of a control hosted by `host`; the filter belongs to the control.
using ControlSubclass = QObject* (*)(QWidget* host, QWidget* control);

// The filters of the result lists (menu 0) and of the text boxes (menu 1). The right button press
// goes on to the control after the menu; the control's own context menu is not shown.
QObject* result_list_subclass_proc(QWidget* host, QWidget* control);
QObject* result_text_subclass_proc(QWidget* host, QWidget* control);

// Installs the filter that `subclass` makes on the dialog's control of that id (and on its
// viewport when it scrolls); the control, or null when the dialog has no such control.
QWidget* subclass_control(QWidget* dialog, int control_id, ControlSubclass subclass);
