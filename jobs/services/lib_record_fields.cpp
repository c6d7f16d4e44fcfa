// Tagged and keyword fields of library record texts.
#include "jobs/services/lib_record_fields.h"

#include <algorithm>
#include <utility>

#include "platform/ascii_text.h"

namespace brenix {

namespace {

// The keyword and tagged forms of the same field.
constexpr std::pair<std::string_view, std::string_view> kTagPairs[] = {
    {"\nCASNO:", "|C"}, {"\nRI:", "|RI"},   {"\nRW:", "|RW"}, {"\nRT:", "|RT"}, {"\nFORM:", "|F"},
    {"\nRSN:", "|RSN"}, {"\nSCHED:", "|S"}, {"\nRC:", "|RC"}, {"\nRF:", "|RF"}, {"\nMM:", "|MM"},
};

}  // namespace

std::string ExtractTaggedValue(std::string_view text, std::string_view tag) {
  if (tag.empty()) return {};
  std::size_t at = text.find(tag);
  if (at == std::string_view::npos) return {};
  std::size_t begin = at + tag.size();
  // When a stop is missing, find gives npos, the largest size_t, so min picks the one that exists.
  // With "|RT" in "|RT5.2|RI900\n" the next bar ends the value at "5.2".
  std::size_t end = std::min(text.find(tag.front(), begin), text.find('\n', begin));
  if (end == std::string_view::npos) end = text.size();
  return std::string(platform::trim_blanks_and_line_ends(text.substr(begin, end - begin)));
}

// The result views the static table, or the caller's own characters when no pair matches, and then
// lives only as long as they do.
std::string_view TranslateTag(std::string_view tag) {
  for (const auto& [keyword, bar_tag] : kTagPairs) {
    if (tag == keyword) return bar_tag;
    if (tag == bar_tag) return keyword;
  }
  return tag;
}

std::vector<std::string> SplitCommaList(std::string_view value) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  while (pos < value.size() && static_cast<int>(items.size()) < kMaxListItems) {
    pos = value.find_first_not_of(',', pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = std::min(value.find(',', pos), value.size());
    items.emplace_back(value.substr(pos, end - pos));
    // `pos` stays on the comma, which the next round skips with its neighbours: ",a,,b" gives "a"
    // and "b", so an empty item cannot hold a place.
    pos = end;
  }
  return items;
}

void SetTagInLine(std::string& line, std::string_view tag, std::string_view value) {
  if (tag.empty() || line.empty() || line.back() != '\n') return;
  const std::size_t last = line.size() - 1;  // the line feed
  std::size_t at = line.find(tag);
  // A match that takes in the closing line feed counts as absent, which keeps that line feed in
  // the line.
  if (at != std::string::npos && at + tag.size() > last) at = std::string::npos;
  std::size_t place = last;
  if (at != std::string::npos) {
    std::size_t end = std::min(line.find('|', at + tag.size()), last);
    line.erase(at, end - at);
    place = at;
  }
  // The old value is already erased here, so `value` must not view into `line`.
  std::string_view trimmed = platform::trim_blanks_and_line_ends(value);
  if (trimmed.empty()) return;
  line.insert(place, std::string(tag).append(trimmed));
}

}  // namespace brenix
