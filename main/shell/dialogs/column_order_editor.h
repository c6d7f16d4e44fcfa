// The column choice of the two result lists: their column catalogues with the description
// strings, the orders kept in the INI, and the editor of an order that the screen and the report
// option dialogs share.
#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QListWidget>
#include <QWidget>
#include <array>
#include <vector>

class QRadioButton;

constexpr int kShowComponentColumns = 1323;  // radio button "Component"
constexpr int kShowMatchColumns = 1324;      // radio button "Match"
constexpr int kAddColumn = 1325;             // "=>"
constexpr int kRemoveColumn = 1326;          // "<="
constexpr int kMoveColumnUp = 1327;
constexpr int kMoveColumnDown = 1223;
constexpr int kColumnCatalogue = 1328;  // every column of the shown list
constexpr int kColumnOrder = 1250;      // the columns shown, in their order
constexpr int kColumnDescription = 1329;

// The lists whose columns are chosen.
enum ColumnList : int { kComponentColumns = 0, kMatchColumns = 1 };

// The number of columns of a list's catalogue (17 or 12).
int column_count(int list);
// The name a column is listed with.
const char* column_name(int list, int column);
// The string-table id of a column's description.
int column_description_id(int list, int column);
// The full catalogue in its order.
std::vector<int> default_column_order(int list);

// The INI keys of "DA-ZIDO PARMS" that hold the orders of the component and the match list.
struct ColumnOrderKeys {
  const char* component;
  const char* match;
};
constexpr ColumnOrderKeys kScreenColumnKeys{"ELUENTORDER", "MATCHORDER"};
constexpr ColumnOrderKeys kPrintColumnKeys{"ELUENTPRINT", "MATCHPRINT"};

// The order stored under `key`, or the full catalogue when an entry is out of its range.
std::vector<int> read_column_order(const char* ini_file, const char* key, int list);

// The message the results dialog sends to its option pages: save them, or show the default order.
constexpr auto kEventColumnOptions = static_cast<QEvent::Type>(3017);
constexpr int kSaveColumnOptions = 1;
constexpr int kShowDefaultColumns = 2;

class ColumnOptionsEvent : public QEvent {
 public:
  explicit ColumnOptionsEvent(int request) : QEvent(kEventColumnOptions), request_(request) {}
  int request() const { return request_; }

 private:
  int request_;
};

// Enables the control `first` when value < limit and `second` when value > 0.
void enable_list_buttons(QWidget* dialog, int value, int limit, int first, int second);

// The control shows the string of the id, or an empty text when the table has none.
void show_string_resource(QWidget* dialog, int control, int string_id);

// A 22 x 22 button drawn with an arrow up or down: plain, pressed or disabled.
class OrderArrowButton : public QAbstractButton {
 public:
  OrderArrowButton(QWidget* parent, bool up);
  QSize sizeHint() const override;

  // 0 plain, 1 pressed, 2 disabled.
  int variant() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool up_;
};

// The radio buttons, the catalogue, the order and its buttons, and the description of a column.
class ColumnOrderEditor : public QWidget {
 public:
  ColumnOrderEditor(QWidget* parent, ColumnOrderKeys keys);

  // Reads both orders from the INI and shows the catalogue of `list`.
  void load(const char* ini_file, int list);
  // Writes both orders to the INI.
  void save(const char* ini_file) const;
  // The shown list's order becomes the full catalogue; nothing is written.
  void show_default_order();
  // Acts on the catalogue's selection as when the user made it: its description, its entry in
  // the order and the buttons.
  void follow_catalogue() { catalogue_selected(catalogue_->currentRow()); }
  // Enables or disables every control of the editor; the description is shown again when enabled.
  void set_columns_enabled(bool enabled);
  // Fits the editor into a tab page: a description of two lines and tight rows, so that the
  // lists keep room for several entries.
  void fit_into_page();

  int shown_list() const { return shown_; }
  const std::vector<int>& order(int list) const { return orders_[list]; }

 private:
  void show_catalogue(int list);
  void add_column();
  void remove_column();
  void move_column(int step);
  void catalogue_selected(int column);
  void order_selected(int position);
  void select_catalogue(int column);
  void select_order(int position);
  void follow_buttons(int position);

  ColumnOrderKeys keys_;
  std::array<std::vector<int>, 2> orders_;
  int shown_ = kComponentColumns;
  QRadioButton* component_button_ = nullptr;
  QRadioButton* match_button_ = nullptr;
  QListWidget* catalogue_ = nullptr;
  QListWidget* order_list_ = nullptr;
};
