// Owner-drawn lists of library records.
#include "main/results/pages/record_list_painter.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <new>

#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/files/library_operation.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace {

// The flag of `key`: `set` when the value behind the key's first occurrence begins with "1".
char flag(std::string_view text, std::string_view key, char set) {
  const std::size_t at = text.find(key);
  // A missing key, an empty value and a value not starting with "1" all give "#". With "CALIB: 1"
  // the blank is skipped and the result is "c"; "CALIB:0" gives "#".
  if (at == std::string_view::npos) return '#';
  std::string_view value = text.substr(at + key.size());
  while (!value.empty() && platform::is_blank(value.front())) value.remove_prefix(1);
  return !value.empty() && value.front() == '1' ? set : '#';
}

// The name behind the first line that begins with "NAME:"; nothing without such a line.
std::optional<std::string> record_name(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The line is taken off before it is tested, so each pass shortens the text and the loop ends
    // even when the last line has no line end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!platform::istarts_with(line, "NAME:")) continue;
    line.remove_prefix(5);
    // Without a semicolon or carriage return the search gives npos, and the minimum falls back to
    // the name limit. "NAME: Decane; C10" leaves " Decane", which is then trimmed.
    line = line.substr(0, std::min(line.find_first_of(";\r"), kRecordNameLimit));
    std::string name(line);
    trim_line(name);
    return name;
  }
  return std::nullopt;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::string> read_listed_record_text(std::istream* file, std::int64_t position,
                                                   int item) {
  if (item < 0 || file == nullptr) return std::nullopt;
  // An earlier read may have left the shared stream in a failed state, in which seekg would not
  // move it.
  file->clear();
  if (!file->seekg(position)) {
    file->clear();
    return std::nullopt;
  }
  std::string text;
  std::string line;
  bool first = true;
  try {
    text.reserve(kRecordTextStart);
    while (std::getline(*file, line)) {
      // The first line is exempt because it may itself begin with "Name"; testing it would end the
      // record before it started.
      if (!first && platform::istarts_with(line, "Name")) break;
      text += line;
      // End of file after a successful getline means the last line had no line end, so none is
      // added.
      if (!file->eof()) text += '\n';
      first = false;
    }
  } catch (const std::bad_alloc&) {
    // The text read so far is what the list can show.
  }
  const bool read = !first;
  // Reading the last record runs into the end of the file; the state is reset for the stream's
  // next user.
  file->clear();
  if (!read) return std::nullopt;  // nothing at that position
  return text;
}

std::string format_record_name_line(std::string_view text, int flag_mode) {
  std::string flags;
  if (flag_mode == kFlagModeEditor) {
    flags += flag(text, "CALIB:", 'c');
    flags += flag(text, "LOG:", 'p');
  }
  const std::optional<std::string> name = record_name(text);
  // The blank is added even when there are no flags, so a name comes out as "c# Decane" in the
  // editor mode and as " Decane" in the others.
  return name ? flags + " " + *name : flags;
}

std::array<std::string, 2> record_item_texts(const std::string* text, int record, int mode,
                                             int flag_mode) {
  std::array<std::string, 2> shown;
  // Tested before the null text, so an unknown mode shows the error even for a record that could
  // not be read.
  if (mode < kDrawRecordText || mode > kDrawRiAndName) {
    shown[0] = "Error in ownerdraw listbox";
    return shown;
  }
  if (text == nullptr) return shown;
  switch (mode) {
    case kDrawRecordText:
      format_library_record(*text, shown[0], record);
      break;
    case kDrawNameLine:
      shown[0] = format_record_name_line(*text, flag_mode);
      break;
    case kDrawTextAndName:
      format_library_record(*text, shown[0], record);
      shown[1] = format_record_name_line(*text, flag_mode);
      break;
    default:
      format_record_ri(*text, shown[0], record);
      shown[1] = format_record_name_line(*text, flag_mode);
      break;
  }
  return shown;
}

// The returned pointer leads into a slot and holds only until that slot is read anew or the cache
// is cleared, so callers should use it at once.
const std::string* RecordTextCache::text(const RecordLocation& location, int record) {
  if (location.file == nullptr || record < 0) return nullptr;
  // Each position has exactly one possible slot: 1000 and 1256 both fall into slot 232 and
  // displace each other. The comparison of file and position below keeps one from being taken for
  // the other.
  Slot& slot = slots_[static_cast<std::uint64_t>(location.position) % kSlots];
  const std::uint64_t generation = library_generation();
  if (slot.file != location.file || slot.position != location.position ||
      slot.generation != generation) {
    slot.file = location.file;
    slot.position = location.position;
    slot.generation = generation;
    // A failed read is stored too, as no text. Repainting an unreadable record thus does not go
    // back to the file until its slot is reused, the generation changes or the cache is cleared.
    slot.text = read_listed_record_text(location.file, location.position, record);
    ++reads_;
  }
  return slot.text ? &*slot.text : nullptr;
}

void RecordTextCache::clear() {
  slots_ = {};
  reads_ = 0;
}

void draw_result_list_item(QPainter& painter, const QStyleOptionViewItem& option,
                           const std::string* text, int record, int mode, int flag_mode) {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;
  const QRect& rect = option.rect;
  // The painter belongs to the view and goes on to other items, so the pen and clip set here must
  // be undone at the end.
  painter.save();
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  painter.setClipRect(rect);
  const std::array<std::string, 2> shown = record_item_texts(text, record, mode, flag_mode);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.drawText(rect, flags, latin1(shown[0]));
  if (!shown[1].empty())
    painter.drawText(rect.adjusted(kRecordNameIndent, 0, 0, 0), flags, latin1(shown[1]));
  painter.restore();
}

int RecordListItems::rowCount(const QModelIndex& parent) const {
  // A list has no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(records_.items.size());
}

QVariant RecordListItems::data(const QModelIndex& index, int role) const {
  // Only the record index is offered; the display role stays empty because the delegate gets its
  // text through that index.
  if (role != Qt::UserRole || !index.isValid()) return {};
  return record(index.row());
}

void RecordListItems::set_records(RecordListModel records) {
  // The swap has to lie between the begin and end calls, so that attached views drop their old
  // indexes and read the row count again.
  beginResetModel();
  records_ = std::move(records);
  endResetModel();
}

int RecordListItems::record(int row) const {
  if (row < 0 || row >= rowCount()) return -1;
  return records_.items[static_cast<std::size_t>(row)];
}

// Searches from the top, so a record listed twice gives its first row; the cost grows with the
// length of the list.
int RecordListItems::row_of(int record) const {
  for (std::size_t row = 0; row < records_.items.size(); ++row)
    if (records_.items[row] == record) return static_cast<int>(row);
  return -1;
}

RecordListDelegate::RecordListDelegate(Locate locate, int mode, int flag_mode, QObject* parent)
    : QStyledItemDelegate(parent), locate_(std::move(locate)), mode_(mode), flag_mode_(flag_mode) {}

const std::string* RecordListDelegate::record_text(int record) const {
  // Stops a negative record before the locator is called, and an empty locator from being called
  // at all, which would throw.
  if (record < 0 || !locate_) return nullptr;
  return cache_.text(locate_(record), record);
}

void RecordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const int record = index.data(Qt::UserRole).toInt();
  draw_result_list_item(*painter, option, record_text(record), record, mode_, flag_mode_);
}

QSize RecordListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& /*index*/) const {
  // The list makes each item as wide as its viewport; an item needs no width of its own.
  return {1, item_height_ > 0 ? item_height_ : option.fontMetrics.height()};
}

void measure_result_list_item(QWidget* page, QAbstractItemView* list) {
  if (page == nullptr || list == nullptr) return;
  // Works only once the delegate is installed on the list; with another delegate the height is
  // left alone.
  if (auto* delegate = dynamic_cast<RecordListDelegate*>(list->itemDelegate()))
    delegate->set_item_height(page->fontMetrics().height());
  // Lets the view measure one item and use that size for the rest, which suits rows of equal
  // height and spares long lists a measurement per row.
  if (auto* view = qobject_cast<QListView*>(list)) view->setUniformItemSizes(true);
}
