// Descriptions of chemical classes from the schedule file.
#include "main/shell/class_description.h"

#include <fstream>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kHeader = "#SCHEDULE=";  // begins a class's block
constexpr std::size_t kPieceLength = 259;           // characters of one read
constexpr std::size_t kDescriptionBound = 296;      // the description stays below this
constexpr std::size_t kDescriptionCapacity = 303;   // characters of the caller's buffer
constexpr const char* kPieceSeparators = " =\r\n";  // the pieces of a header line

// The file read the way its writer expects: pieces of at most 259 characters, each ending at a
// line end, which is taken off (CR LF as one unit); a last line without one stays whole.
class ScheduleReader {
 public:
  explicit ScheduleReader(const std::string& path) : file_(path, std::ios::binary) {}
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
