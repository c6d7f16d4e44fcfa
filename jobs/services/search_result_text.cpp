// The head and the count line of a search result file.
#include "jobs/services/search_result_text.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "platform/files.h"

namespace brenix {

namespace {

// Composes the whole result text in memory: the constructor writes the head and notes where the
// count line starts, callers stream blocks behind it, and the last call patches the count in and
// replaces the file.
constexpr char kLineEnd[] = "\r\n";
constexpr char kCountLine[] = "            Identified Compounds";  // the count goes over the blanks

}  // namespace

SearchResultText::SearchResultText(std::string_view data_name, int low_mz, int high_mz) {
  text_ << "STATE: |FLVORNMS32.DLL" << kLineEnd << "|FI" << data_name << kLineEnd;
  text_ << (low_mz >= 0 && high_mz >= 0 ? platform::format_c("NOISE: LoHi=%d:%d ", low_mz, high_mz)
                                        : std::string("NOISE: "));
  text_ << kLineEnd << "LAST: " << kLineEnd;
  count_at_ = text_.str().size();
  text_ << kCountLine << kLineEnd << kLineEnd;
}

bool SearchResultText::replace_file(const std::string& path, int count) {
  text_ << kLineEnd;
  std::string text = text_.str();
  const std::string digits = std::to_string(count);
  // As many characters go as come in, so 37 takes the first two blanks and nothing behind it
  // shifts.
  text.replace(count_at_, std::min(digits.size(), sizeof kCountLine - 1), digits);
  return platform::replace_file_contents(path, text);
}

}  // namespace brenix
