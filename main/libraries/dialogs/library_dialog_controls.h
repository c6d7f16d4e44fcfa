// Control set-up the library dialogs share: the list subclass with its right click and scroll
// selection, the view and sort combos, the text-view font, the Library View's list caption and
// the states of the floating menus.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>

class FloatMenu;
class QWidget;
struct LibraryDialogWidgets;
struct PlotView;

constexpr int kListRightClick = 9876;  // the command a right click on a subclassed list sends
constexpr int kScrollSelectedList = 1097;
constexpr int kCompoundsCaption = 1379;

// Where a subclassed list was right-clicked; the command kListRightClick carries its address.
struct ListClick {
  QWidget* control = nullptr;
  QPoint screen;
};
ListClick& last_list_click();

// The list subclass: a right click sends the control's parent kListRightClick with the click, and
// list 1097 selects its top item whenever it scrolls, as if the user had chosen it.
class LibraryListFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
LibraryListFilter& library_list_filter();

// Puts the filter on the dialog's control of the id (and on its viewport): the control, or null
// when the dialog has none.
QWidget* subclass_dialog_control(QWidget* dialog, int id, QObject* filter);

// Caption 1379 of the Library View: "Chemical ID:           Names:" for a list of chemical IDs,
// else "Compounds".
void set_compounds_caption(QWidget* dialog, bool with_ids);

// The record text 1297 in the dialog's font with the face "Courier"; the font.
QFont set_text_view_font(QWidget* dialog);

// The common opening of the library dialogs: subclassed lists, the view combo "Spectrum",
// "Text", "Hide" and the sort combos "Sort by Name", "Sort by ID", "Sort by RI", centred over
// the owner and cut above list 1489.
void init_library_list_controls(LibraryDialogWidgets& widgets);

// The target list's sort order a floating-menu command asks for, or -1 for another command.
int float_menu_sort_order(int id);
// The same for the source list's Sort By items.
int float_menu_source_sort_order(int id);
// The view mode (spectrum, text, hidden) a floating-menu command asks for, or -1 for another one.
int float_menu_view_mode(int id);

// The marks and greyed items of FLOATMENU's library sub-menus (2 to 5) for the view.
void prepare_library_float_menu(FloatMenu& menu, int n, PlotView& view,
                                LibraryDialogWidgets* widgets);
