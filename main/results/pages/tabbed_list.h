// Lists and labels whose texts hold tabs: each tab moves the text on to the next tab stop of the
// control, so the columns of calibration and result lines line up.
#pragma once

#include <QLabel>
#include <QPointer>
#include <span>
#include <vector>

class QAbstractItemView;
class QFontMetrics;

// The dialog base width of a control: the average character width of its font, in pixels.
int dialog_base_width(const QWidget* control);

// Tab stops given in dialog units (a quarter of the base width each) as pixel offsets.
std::vector<int> tab_stop_pixels(int base_width, std::span<const int> dialog_units);

// Where the text after a tab ending at `x` begins: the first stop beyond `x`; past the last stop,
// the next multiple of the last stop (of 8 base widths without stops).
int next_tab_stop(std::span<const int> stops, int x, int base_width);

// How wide the lines of a list with tab stops are.
enum class TabbedLines {
  kTextWidth,  // as wide as their texts: the list scrolls sideways to a long line
  kListWidth,  // as wide as the list, which never scrolls sideways
};

// The list draws its items' texts at the tab stops, given in dialog units. A piece of a line that
// runs past the line's end is shortened in its middle, and the line's tooltip is then the whole
// line.
void set_list_tab_stops(QAbstractItemView* list, std::span<const int> dialog_units,
                        TabbedLines lines = TabbedLines::kTextWidth);

// Where each tab-separated piece of `text` begins, at the stops.
std::vector<int> tabbed_piece_starts(const QFontMetrics& metrics, const QString& text,
                                     std::span<const int> stops, int base_width);

// A label that draws its text at tab stops, given in dialog units. As the header of a list with
// the same stops, each piece of its text begins where that column of the list's first line does.
class TabbedLabel : public QLabel {
 public:
  TabbedLabel(const QString& text, QWidget* parent);
  void set_tab_stops(std::span<const int> dialog_units, QAbstractItemView* list = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QAbstractItemView> list_;
  std::vector<int> dialog_units_;
};
