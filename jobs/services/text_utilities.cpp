// Path, tag and number texts of the job library.
#include "jobs/services/text_utilities.h"

#include <cmath>
#include <optional>

#include "platform/c_locale.h"
#include "platform/modules.h"
#include "platform/paths.h"

namespace brenix {

// Independent text helpers without shared state; a part that is not found comes back as an empty
// string.
std::string GetModuleDir() {
  std::optional<std::string> folder =
      platform::module_folder(reinterpret_cast<const void*>(&GetModuleDir));
  std::string dir = folder ? *folder : platform::program_folder();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string GetDirOfPath(std::string_view path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos || last == 0) return {};
  return std::string(path.substr(0, last + 1));
}

std::string GetTextAfterTag(std::string_view text, std::string_view tag) {
  if (text.empty() || tag.empty()) return {};
  const std::size_t found = text.find(tag);
  if (found == std::string_view::npos) return {};
  const std::string_view rest = text.substr(found + tag.size());
  // The search starts behind the tag, so the tag's own first character cannot end the text.
  // Without a further one, find gives npos and substr keeps the rest.
  return std::string(rest.substr(0, rest.find(tag.front())));
}

std::string FloatToString(float value) {
  std::string text = platform::format_c("%f", static_cast<double>(value));
  // Must precede the trimming, which would turn "inf" into "in".
  if (!std::isfinite(value)) return text;
  // 12.345 runs "12.345000", "12.34500", then "12.3450": zeros go only while two stand at the end.
  text.pop_back();
  while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] == '0') text.pop_back();
  return text;
}

}  // namespace brenix
