// Line-by-line rewriting of result texts through a temporary copy.
#include "main/engine/support/text_rewrite.h"

#include "platform/files.h"

// Reads the whole file into memory, passes it line by line through the edit into a second string,
// and replaces the file only after the last line, so that an edit that stops early changes
// nothing.
RewriteResult rewrite_text_lines(
    const std::string& path,
    const std::function<std::optional<std::string>(std::string_view line)>& edit) {
  std::string bytes;
  if (!platform::read_whole_file(path, bytes)) return RewriteResult::kNotRead;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    bool has_end = end != std::string::npos;
    std::string_view line(bytes.data() + start, (has_end ? end : bytes.size()) - start);
    // A CR counts as line end only in front of an LF; on an unfinished last line it stays in the
    // text.
    if (has_end && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<std::string> edited = edit(line);
    if (!edited) return RewriteResult::kStopped;
    if (*edited != kDropLine) {
      out += *edited;
      // An unfinished last line stays without a line end.
      if (has_end) out += "\r\n";
    }
    start = has_end ? end + 1 : bytes.size();
  }
  return platform::replace_file_contents(path, out) ? RewriteResult::kReplaced
                                                    : RewriteResult::kNotWritten;
}
