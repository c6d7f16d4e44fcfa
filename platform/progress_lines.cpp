// The progress window of the headless service as lines of text.
#include "progress_lines.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

constexpr std::size_t kStageWidth = 40;  // characters of the stage shown on a terminal line
constexpr int kBarWidth = 30;            // cells of the bar, so that a line fits 80 columns

// The text on one line without the blanks before it and the blanks and colons after it:
// "Simple:  " shows as "Simple", so that a percent can follow its own colon.
std::string cleaned(std::string_view text) {
  std::string line;
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(": ") - first + 1);
}

}  // namespace

std::string ProgressLines::open(std::string_view caption, std::string_view text) {
  std::string shown = cleaned(text);
  stage_ = shown.empty() ? cleaned(caption) : shown;
  percent_ = 0;
  printed_tenth_ = 0;
  std::string out = interrupt();
  return out + (terminal_ ? drawn() : "progress: " + stage_ + "\n");
}

std::string ProgressLines::stage(std::string_view text) {
  std::string shown = cleaned(text);
  if (shown.empty() || shown == stage_) return {};
  stage_ = shown;
  printed_tenth_ = 0;
  return terminal_ ? drawn() : "progress: " + stage_ + "\n";
}

std::string ProgressLines::percent(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (terminal_) {
    if (percent == percent_ && line_open_) return {};
    percent_ = percent;
    return drawn();
  }
  percent_ = percent;
  if (percent / 10 <= printed_tenth_) return {};
  printed_tenth_ = percent / 10;
  return "progress: " + stage_ + ": " + std::to_string(percent) + " %\n";
}

std::string ProgressLines::close() {
  return interrupt();
}

std::string ProgressLines::interrupt() {
  if (!line_open_) return {};
  line_open_ = false;
  return "\n";
}

// "\r<stage> [#########.....................]  30 %" and the rest of the old line erased.
std::string ProgressLines::drawn() {
  line_open_ = true;
  int filled = percent_ * kBarWidth / 100;
  char number[8];
  std::snprintf(number, sizeof number, "%3d %%", percent_);
  return "\r" + stage_.substr(0, kStageWidth) + " [" + std::string(filled, '#') +
         std::string(kBarWidth - filled, '.') + "] " + number + "\x1b[K";
}

}  // namespace platform
