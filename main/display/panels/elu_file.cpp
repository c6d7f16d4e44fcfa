// The view's .ELU file: its path, the watch on its modification time and its name list.
#include "main/display/panels/elu_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "main/display/panels/component_tags.h"
#include "main/engine/context/analysis_context.h"
#include "platform/files.h"

namespace {

// Derives the path of the .ELU file from the view's result path, watches that file for changes and
// counts the components named in it. read_component_names runs the other two in order: the path
// must stand in the display state first, because the time check examines the path stored there,
// and the time it then remembers is the base for later compares. A later check with 1 reports a
// newer file through the command hook, which may be unset.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

ResultDisplayHooks& result_display_hooks() {
  static ResultDisplayHooks hooks;
  return hooks;
}

int make_elu_path(PlotView& view) {
  if (view.context == nullptr || view.display == nullptr) return -1;
  std::string path = view.context->results_path;
  if (path.size() <= 3) return -1;
  // At least four characters are left here, so the position cannot fall below zero. The last four
  // go whatever they are: "run.FIN" becomes "run.ELU".
  path.replace(path.size() - 4, 4, ".ELU");
  // An equal size is refused too, since the copy below takes one more byte for the closing zero.
  if (path.size() >= sizeof view.display->elu_path) return -1;
  std::memcpy(view.display->elu_path, path.c_str(), path.size() + 1);
  return 1;
}

int check_elu_file_changed(int compare, PlotView* view) {
  if (view == nullptr) return -1;
  if (view->display == nullptr) return -2;
  DisplayState& display = *view->display;
  std::optional<platform::FileStatus> status = platform::file_status(display.elu_path);
  if (!status) return kEluStatusFailed;
  // Cut to whole seconds: 1,000,000,000 ns and 1,999,999,999 ns both give 1 and compare as equal.
  const std::int64_t time = status->modified_ns / kNanosecondsPerSecond;
  if (compare == 0) {
    display.elu_time = time;
    return 0;
  }
  if (compare != 1 || time == display.elu_time) return 0;
  display.elu_time = time;  // told once: the reload reads the new file
  view->components_loaded = 0;
  if (result_display_hooks().window_command != nullptr)
    result_display_hooks().window_command(view->data_window, kCommandReloadComponents);
  return -1;
}

int read_component_names(PlotView& view) {
  view.named_count = 0;
  if (make_elu_path(view) != 1) return -1;
  check_elu_file_changed(0, &view);
  std::ifstream file;
  platform::open_regular_file(view.display->elu_path, file);
  if (!file) return -1;
  LibraryLineReader lines(file);
  std::string_view line;
  std::int64_t start = 0;
  while (lines.next(line, start)) {
    if (!line.starts_with("NAME: |SC")) continue;
    // Counted before the bounds are checked, so named_count takes in name lines whose time finds
    // no slot.
    const int n = view.named_count++;
    if (n >= kStoredComponents || n >= static_cast<int>(view.named_times.size())) continue;
    view.named_times[n] = parse_rt_tag(line);
  }
  return view.named_count > 0 ? 1 : -1;
}
