// The results file's name in the forms that record labels use.
#include "main/libraries/files/result_file_names.h"

#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/files/library_file_index.h"
#include "platform/paths.h"

namespace {

// Cuts file names and titles out of the results path, taking it from the view's own context or,
// when the view has none, from the engine's.
const char* results_path_of(const PlotView& view) {
  return view.context != nullptr ? view.context->results_path : engine_context().results_path;
}

}  // namespace

std::string data_file_name(const PlotView& view) {
  // Only refers to the characters in the context's buffer; the returned string is a copy that
  // outlives later changes of the path.
  const std::string_view path = results_path_of(view);
  return std::string(path.substr(platform::file_name_start(path)));
}

std::string file_title_of(std::string_view path) {
  return result_serial_prefix(path);
}

std::string short_data_file_title(const PlotView& view) {
  return result_serial_prefix(results_path_of(view));
}
