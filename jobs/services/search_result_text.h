// The text of a search result file as the search writes it: its head naming the data file and
// the m/z limits, the blocks of the components with hits, and their count put into the count line
// at the end.
#pragma once

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace brenix {

class SearchResultText {
 public:
  // The head: STATE, the data file behind |FI, NOISE with "LoHi=low:high" unless either limit is
  // negative, LAST, and the count line with its empty follower.
  SearchResultText(std::string_view data_name, int low_mz, int high_mz);
  // Where the component blocks go.
  std::ostream& blocks() { return text_; }
  // Ends the text with a line end, puts `count` over the count line's blanks and replaces the
  // file's contents with it; false when the file could not be replaced.
  bool replace_file(const std::string& path, int count);

 private:
  std::ostringstream text_;
  std::size_t count_at_ = 0;  // where the count line begins
};

}  // namespace brenix
