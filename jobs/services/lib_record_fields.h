// Tagged and keyword fields of library record texts: reading a value by tag, the tag pairs of the
// line and tagged forms, comma lists and tags set inside one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brenix {

constexpr int kMaxListItems = 11;  // a retention list: the plain tag and the tags numbered 0 to 9

// The value of the first occurrence of `tag` (exact case) in `text`: from behind the tag to the
// earlier of the next occurrence of the tag's first character (a bar for tagged fields, a line
// feed for keyword tags, which carry their leading line feed, "\nRT:") and the next line feed,
// trimmed. Empty when the tag is absent or empty.
std::string ExtractTaggedValue(std::string_view text, std::string_view tag);

// The other form of a tag ("\nRT:" and "|RT", "\nCASNO:" and "|C", ...), or the tag itself when it
// has none.
std::string_view TranslateTag(std::string_view tag);

// The items of a comma list, at most kMaxListItems: runs of commas count as one separator and
// leading commas are skipped.
std::vector<std::string> SplitCommaList(std::string_view value);

// Sets `tag` to the trimmed `value` inside `line`, which ends with its line feed: an old value runs
// to the next bar behind the tag or to the line feed; a new tag goes just before the line feed.
// An empty value removes the tag. A line without a line feed at its end is left as it is.
void SetTagInLine(std::string& line, std::string_view tag, std::string_view value);

}  // namespace brenix
