// The library file dialogs' filters, and copying or creating a slot's library file.
#include "main/libraries/files/library_files.h"

#include "main/display/views/view_records.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/files/library_slot.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// The extension is put in with its dot: ".lib" gives "Library(*.lib)" and the pattern "*.lib".
constexpr const char* kCustomDescription = "Library(*%s)";
constexpr const char* kCustomPattern = "*%s";

// The source is read completely before the target is written, so a source that cannot be read
// leaves the target untouched.
bool copy_whole_file(const std::string& from, const std::string& to) {
  std::string bytes;
  return platform::read_whole_file(from, bytes) && platform::replace_file_contents(to, bytes);
}

void tell(const std::string& text) {
  platform::user_interface().show_message(nullptr, "Error", text, platform::MessageIcon::Error);
}

}  // namespace

std::string filter_entry(const FilterPair& pair) {
  const std::string pattern(platform::trim_blanks(pair.pattern));
  const std::string shown = "(" + pattern + ")";
  // The comparison is exact, letter case included. "All Files (*.*)" with "*.*" stays as it is,
  // while "Spectra" with "*.msp" becomes "Spectra (*.msp)".
  if (pair.description.ends_with(shown)) return pair.description;
  return pair.description + " " + shown;
}

LibraryFilterChoice library_filter_choice(std::string_view filter_text, std::string_view path) {
  LibraryFilterChoice choice;
  std::vector<std::string> parts;
  // The text is cut at each bar. A bar at the very end leaves nothing behind it, so it adds no
  // empty part.
  for (std::string_view rest = filter_text; !rest.empty();) {
    const std::size_t bar = rest.find('|');
    parts.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  // Parts are taken two at a time; a last description without a pattern is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    choice.pairs.push_back({parts[i], parts[i + 1]});
  const std::string extension = path_extension(path);
  const std::string wanted = "*" + extension;
  for (std::size_t i = 0; i < choice.pairs.size() && !extension.empty(); ++i)
    if (platform::iequals(choice.pairs[i].pattern, wanted)) {
      // Numbers start at 1 so that 0 can stand for the custom pair.
      choice.index = static_cast<int>(i) + 1;
      return choice;
    }
  // No pair matched, or the path has no extension; in that case a lone dot is used, giving
  // "Library(*.)" and "*.".
  choice.custom = {
      platform::format_c(kCustomDescription, extension.empty() ? "." : extension.c_str()),
      platform::format_c(kCustomPattern, extension.empty() ? "." : extension.c_str())};
  return choice;
}

std::string dialog_filters(const LibraryFilterChoice& choice) {
  std::string filters = choice.index == 0 ? filter_entry(choice.custom) : std::string();
  for (const FilterPair& pair : choice.pairs) {
    if (!filters.empty()) filters += ";;";
    filters += filter_entry(pair);
  }
  return filters;
}

// The text comes from filter_entry, as in dialog_filters, so it equals one of the entries of that
// list.
std::string dialog_selected_filter(const LibraryFilterChoice& choice) {
  if (choice.index == 0) return filter_entry(choice.custom);
  return filter_entry(choice.pairs[static_cast<std::size_t>(choice.index) - 1]);
}

std::string default_extension_for_type(std::string_view description) {
  const std::size_t dot = description.rfind('.');
  // A dot that is the last character has nothing behind it to read, so it is ruled out before the
  // next character is looked at.
  if (dot == std::string_view::npos || dot + 1 >= description.size()) return {};
  const char next = description[dot + 1];
  if (next == '*' || next == ')') return {};
  const std::string_view behind = description.substr(dot + 1);
  // The last character is taken to be the closing bracket: "Target Library(*.MSL)" gives "MSL".
  return std::string(behind.substr(0, behind.size() - 1));
}

std::string path_extension(std::string_view path) {
  const std::size_t dot = platform::extension_dot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

int report_cid_rebuild(int code, const std::string& library_path) {
  // These two codes pass without a message. Any other code is shown and still returned, so the
  // caller decides what it means.
  if (code == kRebuildDone || code == kRebuildNotNeeded) return code;
  tell(platform::format_c("The compound information file of\n%s\ncould not be built (error %d).",
                          library_path.c_str(), code));
  return code;
}

int copy_or_create_library(bool create, const std::string& new_path, int slot_number,
                           PlotView& view) {
  // A slot number other than 0 or 1 gives no slot. That matters only when copying, since creating
  // does not use the slot.
  LibrarySlot* slot =
      slot_number >= 0 && slot_number < 2 ? view.library_slots[slot_number] : nullptr;
  if (create) {
    if (platform::replace_file_contents(new_path, {})) return 0;
    tell(platform::format_c("The library\n%s\ncannot be created.", new_path.c_str()));
    return -1;
  }
  if (slot == nullptr || !copy_whole_file(slot->path, new_path)) {
    tell(platform::format_c("The library cannot be copied to\n%s", new_path.c_str()));
    return -1;
  }
  std::string new_cid;
  // A new path that has no CID file needs nothing more, so the copied library alone counts as
  // success.
  if (!cid_path_for_library(new_path, new_cid)) return 0;
  std::string old_cid;
  // An existing CID file of the old library is copied rather than rebuilt. If that copy fails the
  // answer is -1, although the library itself has already been copied.
  if (cid_path_for_library(slot->path, old_cid) && platform::regular_file_exists(old_cid)) {
    if (copy_whole_file(old_cid, new_cid)) return 0;
    tell(platform::format_c("The compound information file cannot be copied to\n%s",
                            new_cid.c_str()));
    return -1;
  }
  // Without an old CID file the new one is built from the copied library, so the copy has to come
  // first. A rebuild that was not needed also counts as success.
  const int rebuilt = report_cid_rebuild(rebuild_cid_file(new_path, {}), new_path);
  return rebuilt == kRebuildDone || rebuilt == kRebuildNotNeeded ? 0 : -1;
}
