// Owner-drawn lists of library records: a record's text read at its file position, its name line
// with the editor's flags, and the painting of one item in the modes the record lists use.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "main/libraries/files/dazido_database.h"
#include "main/libraries/records/library_record.h"  // kRecordNameLimit: the characters of a name shown

class QAbstractItemView;
class QPainter;

constexpr std::size_t kRecordTextStart = 2001;  // bytes first set aside for a record text
constexpr int kRecordNameIndent = 100;          // pixels from the item text to the name line

// What one item of a record list shows.
enum RecordDrawMode : int {
  kDrawRecordText = 0,   // the record's one-line text (its chemical ID)
  kDrawNameLine = 1,     // the name line
  kDrawTextAndName = 2,  // the one-line text, the name line further right
  kDrawRiAndName = 3,    // the RI text, the name line further right
};
constexpr int kFlagModeEditor = 1;  // name lines lead with the calibration and logging flags

// The text of the record that begins at `position` of `file`: its first line, then every line up
// to the next line that begins, in any letter case, with "Name"; the text grows as long as the
// record is. Lines are kept whole, with their line ends.
// Nothing for an item below 0, without a file or with nothing to read at the position; when memory
// runs out, the text read so far.
std::optional<std::string> read_listed_record_text(std::istream* file, std::int64_t position,
                                                   int item);

// The record's name behind its first "NAME:" line (any case), up to a semicolon or the line's end,
// trimmed, after its flags: with kFlagModeEditor "c" or "#" (calibration), then "p" or "#"
// (logging); with any other mode no flags. "<flags> <name>", or the flags alone without a name.
std::string format_record_name_line(std::string_view text, int flag_mode);

// The one or two texts of an item in `mode`; the second is drawn kRecordNameIndent further right.
// "Error in ownerdraw listbox" for an unknown mode; empty texts for an unreadable record.
std::array<std::string, 2> record_item_texts(const std::string* text, int record, int mode,
                                             int flag_mode);

// Where a record of a list lies.
struct RecordLocation {
  std::istream* file = nullptr;
  std::int64_t position = -1;
};

// The record texts last read, a fixed number of slots looked up by position, so that repainting a
// list does not read the file again for every item. A text holds only while the libraries are in
// the generation it was read in (library_generation): a rewrite elsewhere makes it be read again.
class RecordTextCache {
 public:
  static constexpr std::size_t kSlots = 256;
  // The text of the record at the location, read on a miss; null when it cannot be read.
  const std::string* text(const RecordLocation& location, int record);
  void clear();
  int reads() const { return reads_; }  // records read from their files since the last clear

 private:
  struct Slot {
    std::istream* file = nullptr;
    std::int64_t position = -1;
    std::uint64_t generation = 0;
    std::optional<std::string> text;
  };
  std::array<Slot, kSlots> slots_;
  int reads_ = 0;
};

// Paints one item: its texts clipped and opaque in the item's rectangle, a selected item in the
// highlight colours.
void draw_result_list_item(QPainter& painter, const QStyleOptionViewItem& option,
                           const std::string* text, int record, int mode, int flag_mode);

// The items of a record list: each row holds a record index (Qt::UserRole).
class RecordListItems : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Replaces the rows by the list's records, in one reset.
  void set_records(RecordListModel records);
  int record(int row) const;     // -1 outside the rows
  int row_of(int record) const;  // -1 when no row holds it

 private:
  RecordListModel records_;
};

// The painter of a record list's items, reading each record where `locate` says it lies.
class RecordListDelegate : public QStyledItemDelegate {
 public:
  using Locate = std::function<RecordLocation(int record)>;
  RecordListDelegate(Locate locate, int mode, int flag_mode, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void set_item_height(int height) { item_height_ = height; }
  void set_mode(int mode) { mode_ = mode; }
  // The record's text through the cache.
  const std::string* record_text(int record) const;
  RecordTextCache& cache() const { return cache_; }

 private:
  Locate locate_;
  int mode_;
  int flag_mode_;
  int item_height_ = 0;
  mutable RecordTextCache cache_;
};

// The list's items are as high as a character of the page's font.
void measure_result_list_item(QWidget* page, QAbstractItemView* list);
