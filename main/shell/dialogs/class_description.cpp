// Descriptions of chemical classes from the schedule file.
#include "main/shell/dialogs/class_description.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <fstream>
#include <optional>
#include <string_view>

#include "jobs/dialogs/control_ids.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kHeader = "#SCHEDULE=";  // begins a class's block
constexpr std::size_t kPieceLength = 259;           // characters of one read
constexpr std::size_t kDescriptionBound = 296;      // the description stays below this
constexpr std::size_t kDescriptionCapacity = 303;   // characters of the caller's buffer
constexpr const char* kPieceSeparators = " =\r\n";
// The record fields the description stands in place of: formula, CWTV, class and their labels.
constexpr int kRecordFields[] = {1144, 1143, 1148, 1149,
                                 1145, 1016, 1009, 1032};  // the pieces of a header line

// The file read the way its writer expects: pieces of at most 259 characters, each ending at a
// line end, which is taken off (CR LF as one unit); a last line without one stays whole.
class ScheduleReader {
 public:
  explicit ScheduleReader(const std::string& path) { platform::open_regular_file(path, file_); }
  bool is_open() const { return static_cast<bool>(file_); }

  std::optional<std::string> next() {
    std::string piece;
    char c = 0;
    while (piece.size() < kPieceLength && file_.get(c)) {
      piece.push_back(c);
      if (c == '\n') break;
    }
    if (piece.empty()) return std::nullopt;
    if (piece.back() == '\n') piece.pop_back();
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    return piece;
  }

 private:
  std::ifstream file_;
};

bool is_header(const std::string& line) {
  return line.compare(0, kHeader.size(), kHeader) == 0;
}

// The second piece of a header split at blanks and "=": the class it names; empty when none.
std::string header_class(const std::string& line) {
  std::size_t start = line.find_first_not_of(kPieceSeparators);
  start = line.find_first_of(kPieceSeparators, start);
  start = line.find_first_not_of(kPieceSeparators, start);
  if (start == std::string::npos) return std::string();
  return line.substr(start, line.find_first_of(kPieceSeparators, start) - start);
}

}  // namespace

std::string find_class_description(const std::string& schedule_file,
                                   const std::string& class_name) {
  std::string result = "No description was found for this class: " + class_name;
  ScheduleReader reader(schedule_file);
  if (!reader.is_open()) return result.substr(0, kDescriptionCapacity);
  std::optional<std::string> line;
  while ((line = reader.next()) && !(is_header(*line) && header_class(*line) == class_name)) {
  }
  if (line && (line = reader.next())) {
    result = "Class " + class_name + ":\r\n" + *line;
    // A header taken as the first line still ends the block.
    while (!is_header(*line) && (line = reader.next()) && !is_header(*line)) {
      if (result.size() + line->size() < kDescriptionBound) result += "\r\n" + *line;
    }
  }
  return result.substr(0, kDescriptionCapacity);
}

void show_class_description(QWidget* dialog, int list_id) {
  auto* list = find_control_as<QListWidget>(dialog, list_id);
  QWidget* target = find_control(dialog, kClassDescriptionText);
  if (list == nullptr || target == nullptr) return;
  for (int id : kRecordFields)
    if (QWidget* field = find_control(dialog, id)) field->hide();
  const QListWidgetItem* item = list->currentItem();
  const std::string name = item != nullptr ? item->text().toLatin1().toStdString() : std::string();
  const QString text =
      QString::fromLatin1(find_class_description(shell_state().paths.schedule_file, name).c_str());
  if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) edit->setPlainText(text);
  target->show();
}
