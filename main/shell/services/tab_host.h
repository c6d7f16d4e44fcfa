// Tabbed dialogs: a QTabWidget of a dialog, found by its control id, becomes the host of pages
// made from the forms registered by template name.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QTabWidget;
class QWidget;

// Makes a page of the template for the dialog that hosts it.
using FormFactory = std::function<QWidget*(QWidget* dialog)>;

// Registers the form of a template name; a later registration of the name replaces it.
void register_form(const std::string& template_name, FormFactory factory);

// The answers of add_tab_page besides a page index.
constexpr int kTabHostFull = -1;     // the host is full, or the index passes its capacity
constexpr int kNoTabHost = -3;       // the tab control hosts no pages
constexpr int kNoSuchTemplate = -4;  // no form is registered under the name

// The dialog's tab control of that id, made a host for `capacity` pages; null when the dialog has
// no QTabWidget of that id.
QTabWidget* create_tab_host(QWidget* dialog, int tab_control_id, int capacity);

// Inserts a page of the template at `index` (negative, or at or past the page count: at the end;
// the pages from the index on move one up) with the label; answers its index or an answer above.
int add_tab_page(QWidget* dialog, QTabWidget* tabs, const std::string& template_name, int index,
                 const QString& label);

// Shows the page of the current tab, held within the pages.
void show_selected_tab_page(QTabWidget* tabs);
// Selects the tab of `index`, held within the pages, and shows its page.
void select_tab_page(QTabWidget* tabs, int index);
// The page shown; 0 without a tab control, -1 with no page shown.
int get_current_tab_page_index(QTabWidget* tabs);
// The page of an index within the pages, else null.
QWidget* get_tab_page(QTabWidget* tabs, int index);
// Destroys the pages and ends the hosting: 1, or -2 without a host.
int destroy_tab_host(QTabWidget* tabs);
