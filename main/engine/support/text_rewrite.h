// Rewriting a result text line by line through a temporary copy that replaces it only when whole.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class RewriteResult {
  kReplaced,   // every line went through and the file was replaced
  kStopped,    // the edit stopped before the end: the file is unchanged
  kNotRead,    // the file could not be read
  kNotWritten  // the copy could not be written or put in place: the file is unchanged
};

// An edit that gives this text drops the line with its line end.
inline constexpr std::string_view kDropLine{"\0", 1};

// Hands each line of the text at `path`, without its line end, to `edit`, which gives the line to
// write, kDropLine, or nothing to stop. The lines are written with CR LF.
RewriteResult rewrite_text_lines(
    const std::string& path,
    const std::function<std::optional<std::string>(std::string_view line)>& edit);
