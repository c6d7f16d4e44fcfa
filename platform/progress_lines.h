// The text the headless service writes to stderr for its progress window: on a terminal one line
// redrawn in place, elsewhere a line for each stage and for each whole ten percent of it.
#pragma once

#include <string>
#include <string_view>

#include "platform_export.h"

namespace platform {

class KELVO_PLATFORM_API ProgressLines {
 public:
  explicit ProgressLines(bool terminal) : terminal_(terminal) {}

  // Each returns the text to write now, which may be empty.
  std::string open(std::string_view caption, std::string_view text);
  std::string stage(std::string_view text);
  std::string percent(int percent);
  std::string close();
  // Ends a line drawn in place, so that a message that follows starts a line of its own.
  std::string interrupt();

 private:
  std::string drawn();

  bool terminal_;
  std::string stage_;
  int percent_ = 0;
  int printed_tenth_ = 0;   // elsewhere: the highest whole tenth written for this stage
  bool line_open_ = false;  // on a terminal: a line is shown without its line end
};

}  // namespace platform
