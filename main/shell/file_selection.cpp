// Filter lists and folder cutting for the file-selection dialogs.
#include "main/shell/file_selection.h"

#include <vector>

#include "platform/ascii_text.h"

namespace {

// The "name (pattern)" texts of the list, in order.
std::vector<std::string> filter_entries(std::string_view list) {
  std::vector<std::string_view> parts;
  while (!list.empty()) {
    const std::size_t bar = list.find('|');
    // The parts are views into the caller's text. A closing bar leaves the list empty, so "A|*.a|"
    // gives two parts and no empty third one.
    parts.push_back(list.substr(0, bar));
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  std::vector<std::string> entries;
  // Steps by pairs; a last name without a pattern is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string name(platform::trim_blanks(parts[i]));
    const std::string pattern(platform::trim_blanks(parts[i + 1]));
    const std::string shown = "(" + pattern + ")";
    // The size test has to come first, as the subtraction after it would wrap for a name shorter
    // than the shown pattern.
    if (name.size() >= shown.size() &&
        name.compare(name.size() - shown.size(), shown.size(), shown) == 0)
      entries.push_back(name);
    else
      entries.push_back(name + " " + shown);
  }
  return entries;
}

}  // namespace

int split_at_char(char* text, char separator) {
  if (text == nullptr) return -1;
  int replaced = 0;
  // The NUL written at a separator does not end the loop, since the test reads the character after
  // it.
  for (char* c = text; *c != '\0'; ++c)
    if (*c == separator) {
      *c = '\0';
      ++replaced;
    }
  return replaced - 1;
}

void cut_to_folder(std::string& path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) {
    path.clear();
    return;
  }
  // With the separator at index 2, "C:\x.cal" is cut to "C:\", while "/a/x.cal" has no colon at
  // index 1 and becomes "/a".
  const bool root = last == 0 || (last == 2 && path[1] == ':');
  path.resize(root ? last + 1 : last);
}

std::string name_filters(std::string_view list) {
  std::string filters;
  for (const std::string& entry : filter_entries(list)) {
    if (!filters.empty()) filters += ";;";
    filters += entry;
  }
  return filters;
}

std::string name_filter_entry(std::string_view list, int entry) {
  const std::vector<std::string> entries = filter_entries(list);
  if (entries.empty()) return {};
  if (entry < 1 || entry > static_cast<int>(entries.size())) entry = 1;
  return entries[entry - 1];
}
