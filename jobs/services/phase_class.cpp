// Looking up the retention-index class of a column phase in the phase table.
#include "jobs/services/phase_class.h"

#include <algorithm>
#include <array>

#include "jobs/services/method_text.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace brenix {
namespace {

constexpr std::size_t kTableLineBytes = 255;  // bytes of a table line taken by one read
constexpr std::string_view kSeparators = "|\r\n";
constexpr std::string_view kUnknownClass = "UNKN";
// The class tokens in the order they are tested; a token is matched by its beginning.
constexpr std::array<std::string_view, 3> kClassNames = {"SP", "SSNP", "SNP"};

int class_of_token(std::string_view token) {
  for (std::size_t i = 0; i < kClassNames.size(); ++i)
    if (platform::istarts_with(token, kClassNames[i])) return static_cast<int>(i);
  return kNoPhaseClass;
}

// The next piece of `text` between separators, skipping separators before it.
std::string_view next_token(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(kSeparators);
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const std::size_t end = std::min(text.find_first_of(kSeparators), text.size());
  const std::string_view token = text.substr(0, end);
  text.remove_prefix(end);
  return token;
}

}  // namespace

std::string_view phase_class_name(int phase_class) {
  if (phase_class < 0 || phase_class >= static_cast<int>(kClassNames.size())) return kUnknownClass;
  return kClassNames[static_cast<std::size_t>(phase_class)];
}

int Phase2Class::Open(std::string_view path) {
  table_.close();
  platform::open_regular_file(path, table_);
  return table_.is_open() ? 1 : 0;
}

int Phase2Class::Lookup(std::string_view phase) {
  if (!table_.is_open()) return kNoPhaseClass;
  table_.clear();
  table_.seekg(0);
  const std::string_view query = phase.substr(0, kPhaseQuerySize);
  int found = kNoPhaseClass;
  std::size_t longest = 0;
  std::string line;
  while (read_line_bytes(table_, kTableLineBytes, line)) {
    if (line.front() == '#') continue;
    std::string_view rest = line;
    const int entry_class = class_of_token(next_token(rest));
    const std::string_view name = next_token(rest).substr(0, kPhaseNameSize);
    if (entry_class == kNoPhaseClass || name.empty()) continue;
    const std::size_t n = std::min(name.size(), query.size());
    if (n > longest && platform::iequals(name.substr(0, n), query.substr(0, n))) {
      longest = n;
      found = entry_class;
    }
  }
  return found;
}

}  // namespace brenix
