// The modeless "Structural Classifiers" dialog (CLASSVARM) of a data set: the substructure classes
// of the spectrum shown, sorted four ways, with a saved selection of up to 20 classes.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
struct ClassifierTable;
struct PlotView;

constexpr int kClassifierSortCombo = 1345;
constexpr int kClassifierList = 1451;
constexpr int kClassifierHelpButton = 38;
constexpr int kClassifierCloseButton = 2;
constexpr int kClassifierHelpContext = 1059;
constexpr int kClassifierSelectionCapacity = 20;

// Sort orders of the list.
constexpr int kClassifierNoSort = 0;
constexpr int kClassifierSortByName = 1;
constexpr int kClassifierSortByValue = 2;
constexpr int kClassifierSortBySelection = 3;

// One row of the list: its class and its text.
struct ClassifierRow {
  int class_number;
  std::string text;
};

// The rows of classes 1 to classes in use - 1 in the sort order: each class's key (its number;
// name, answer, 100 - value; answer, 100 - value, name; saved first, then as by value) sorted
// stably without regard to case, yes before uncertain before no. A row reads name, "Y", "?" or
// "N", the value and "Selected" for a class of the saved selection.
std::vector<ClassifierRow> classifier_rows(const ClassifierTable& table, int sort_order);

// 1 when the class is among the saved selection of the view's table; 0 without a saved count of
// 1 to 20.
int is_class_selected(const PlotView* view, int class_number);

// Refills the dialog's list from the view's table: the saved selection read again, with
// `reclassify` 1 first the view's shown component spectrum classified (wait cursor), then the rows
// in the view's sort order and the highlighted classes of the view selected again.
void fill_classifier_list(QWidget* dialog, PlotView* view, int reclassify);

// Highlights the rows whose class is in the view's classifier selection.
void select_saved_classes(QWidget* dialog, PlotView* view);

class ClassifierDialog : public QDialog {
 public:
  ClassifierDialog(PlotView* view, QWidget* owner);

  PlotView* view() const { return view_; }
  // Runs a command of the dialog: 268, 38 or 2.
  void command(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void store_highlighted_classes();
  void toggle_saved_class(int class_number);
  void save_highlighted_classes();
  void show_float_menu(const QPoint& where);
  void close_dialog();

  PlotView* view_;
  QComboBox* sort_ = nullptr;
  QListWidget* list_ = nullptr;
};

// Command 1445: opens the view's dialog unless it has one, which the view keeps while it is open.
// Answers the dialog.
ClassifierDialog* open_classifier_dialog(QWidget* owner, PlotView* view);
// Closes the view's dialog when it has one (its data set goes).
void close_classifier_dialog(PlotView* view);
