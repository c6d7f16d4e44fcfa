// The mzXML and mzData probe.
#include "outside/gateway/mz_probe.h"
#include "platform/files.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Decides whether a path names an mzXML or mzData run. The name ending is compared first, without
// touching the disk. When more than the name is wanted, the opening bytes are read and searched
// for the root element. The search works on plain text without an XML parser, so it steps over the
// prolog itself and gives an empty name when no element begins in those bytes.
constexpr std::size_t kHeadBytes = 4096;  // the part of the file the root element must lie in

bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(ending[i])) return false;
  }
  return true;
}

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

}  // namespace

std::string_view root_element_name(std::string_view head) {
  std::size_t at = 0;
  while ((at = head.find('<', at)) != std::string_view::npos) {
    std::string_view rest = head.substr(at + 1);
    if (rest.starts_with("?")) {  // XML declaration or processing instruction
      at = head.find("?>", at);
    } else if (rest.starts_with("!--")) {
      at = head.find("-->", at);
    } else if (rest.starts_with("!")) {  // DOCTYPE: its internal subset may hold "<"
      const std::size_t subset = head.find('[', at);
      const std::size_t close = head.find('>', at);
      // In `<!DOCTYPE mzData [<!ELEMENT a (b)>]>` the first ">" ends the inner declaration, so the
      // search must first pass the "]" that closes the subset.
      if (subset != std::string_view::npos && subset < close) at = head.find("]", subset);
      at = at == std::string_view::npos ? at : head.find('>', at);
    } else {
      std::size_t length = 0;
      while (length < rest.size() && is_name_character(rest[length])) ++length;
      std::string_view name = rest.substr(0, length);
      const std::size_t colon = name.rfind(':');
      return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }
    if (at == std::string_view::npos) return {};
  }
  return {};
}

bool is_mz_run_file(std::string_view path, bool name_only) {
  if (!ends_with_ignoring_case(path, ".mzXML") && !ends_with_ignoring_case(path, ".mzData") &&
      !ends_with_ignoring_case(path, ".mzData.xml"))
    return false;
  if (name_only) return true;
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(platform::open_regular_file(path),
                                                          &std::fclose);
  if (!file) return false;
  std::string head(kHeadBytes, '\0');
  // Cutting the buffer to the bytes read keeps the zero padding of a short file out of the search.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  const std::string_view root = root_element_name(head);
  return root == "mzXML" || root == "mzData";
}
