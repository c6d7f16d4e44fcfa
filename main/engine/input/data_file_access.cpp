// Data-file open and close by route.
#include "main/engine/input/data_file_access.h"

#include <algorithm>
#include <optional>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "jobs/services/format_from_type.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/library_reader.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/msf_reader.h"
#include "outside/gateway/gcms_gate.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Opens and closes data files by a route chosen from their type: a gateway object, the data
// library, or the engine's own streams for MS and MSF files. open_data_context builds a new
// context from a view and opens its source; close_data_context picks the route from the type
// again, so the type must not change in between. open_data_for_analysis instead works on a context
// the caller supplies and also reads the header.
constexpr std::size_t kOwnFileBuffer = 1 << 16;  // bytes of the stdio buffer of an own data file

DataRoute route_of(const DataFileContext& data) {
  return data_file_route(data.type);
}

}  // namespace

std::FILE* open_own_data_file(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  // The name is looked up without regard to case; when nothing is found, the path is tried as
  // given.
  std::optional<std::string> existing = platform::find_path_nocase(path);
  const std::string name = existing ? *existing : path;
  // A data-set folder stands for its run: opened as a folder, which gives a stream whose reads
  // fail.
  std::FILE* file = platform::folder_exists(name) ? std::fopen(name.c_str(), "rb")
                                                  : platform::open_regular_file(name);
  // Runs are read from start to end, scan after scan: a larger buffer saves most of the reads.
  if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, kOwnFileBuffer);
  return file;
}

int detect_file_format(const char* path) {
  if (path == nullptr) return -1;
  // The library is asked first, and its answer stands unless it is one of the two below that an
  // MSF file can produce.
  const int found = data_library_calls().find_file_type(path, 0);
  // The library knows no .MSF file: one it takes for no data file, or for netCDF, may be one.
  if ((found == kNotADataFile || found == data_type_to_reader_type(kTypeNetCdf)) &&
      is_msf_file(path) == 1)
    return kTypeBruker;
  return reader_type_to_data_type(found);
}

std::unique_ptr<DataFileContext> open_data_context(const ViewDataHeader* view) {
  if (view == nullptr || view->context == nullptr) return nullptr;
  AnalysisContext& context = *view->context;
  auto data = std::make_unique<DataFileContext>();
  data->type = view->data_file_type;
  // The path and the scan table below point into the analysis context, which must outlive the
  // result; resizing the table meanwhile would leave the pointer dangling.
  data->path = context.data_path;
  data->capacity = kMaxScanPoints;
  data->scan_positions = context.scan_positions.empty() ? nullptr : context.scan_positions.data();
  data->table_length = static_cast<std::int32_t>(context.scan_positions.size());
  data->scan_count = view->scan_count;
  data->index_position = view->reader_scan_value;
  data->first_time = view->first_scan_time;
  data->last_time = view->last_scan_time;
  data->lowest_mass = view->lowest_mz;
  data->highest_mass = view->highest_mz;
  data->abundance_scale = view->abundance_scale;

  int previous_max = read_result_max_mz(&context);
  // A maximum found in the earlier result goes before the setting, and a negative answer means
  // there is none. With 600 there and 400 in the settings, 600 is used, unless kMaxRunMz is lower.
  int high_mz = std::min(previous_max >= 0 ? previous_max : context.settings.max_mz, kMaxRunMz);
  // Opening writes the chosen bound back, so later steps that read the settings work with the same
  // value as this data context.
  context.settings.max_mz = high_mz;
  data->high_mz = high_mz;
  data->low_mz = 2;
  data->mz_span = high_mz;
  data->scan_direction = context.settings.scan_direction;

  switch (route_of(*data)) {
    case DataRoute::Gateway:
      // On a failed open the unique_ptr frees the half-filled context, so the caller has nothing
      // to close.
      if (open_gcmsObj(&data->gateway_handle, data->type, data->path) == -1) return nullptr;
      break;
    case DataRoute::Library:
      if (data_library_calls().read_file_open(
              data->path, static_cast<std::int16_t>(data_type_to_reader_type(data->type))) != 0)
        return nullptr;
      break;
    case DataRoute::OwnMs:
    case DataRoute::OwnMsf:
      data->file = open_own_data_file(data->path);
      if (data->file == nullptr) return nullptr;
      break;
  }
  return data;
}

// Releases the source but not the object, which stays with its owner.
void close_data_context(DataFileContext* data) {
  if (data == nullptr) return;
  switch (route_of(*data)) {
    case DataRoute::Gateway:
      close_gcmsObj(data->gateway_handle);
      break;
    case DataRoute::Library:
      data_library_calls().read_file_close();
      break;
    case DataRoute::OwnMs:
    case DataRoute::OwnMsf:
      if (data->file != nullptr) std::fclose(data->file);
      // Cleared so that a second close of an own file does nothing.
      data->file = nullptr;
      break;
  }
}

int open_data_for_analysis(AnalysisContext* context, char* description, int capacity,
                           int* opened_by_library, int* reader_code, DataFileContext* data) {
  if (data == nullptr || context == nullptr) return kErrorCannotOpenThroughReader;
  // Set before the first step that can fail, so the caller can rely on it after an error too.
  if (opened_by_library != nullptr) *opened_by_library = 0;
  int code = FormatFromType(data->type);
  if (reader_code != nullptr) *reader_code = code;
  data->path = context->data_path;
  switch (route_of_reader_code(code)) {
    case DataRoute::OwnMs:
      return read_ms_header(data, description, capacity) == 1 ? 0 : kErrorCannotOpenThroughReader;
    case DataRoute::OwnMsf:
      // The success codes differ: the MSF header read fails with 0, while the MS one must answer
      // exactly 1.
      if (read_msf_header(data, context->scan_positions) == 0) return kErrorCannotOpenThroughReader;
      if (description != nullptr && capacity > 0)
        std::snprintf(description, capacity, "%s", "Bruker Data Acquisition");
      return 0;
    case DataRoute::Gateway:
      // This text is put in first as a default, because the header read gets the same buffer and
      // may replace it.
      if (description != nullptr && capacity > 0)
        std::snprintf(description, capacity, "%s", "P-E File");
      if (read_gcmsObjHeader(data, data->type, description, capacity) == -1)
        return kErrorCannotOpenThroughReader;
      if (open_gcmsObj(&data->gateway_handle, data->type, data->path) == -1)
        return kErrorCannotOpenThroughReader;
      return 0;
    case DataRoute::Library: {
      if (read_library_header(data, description, capacity) != 0)
        return kErrorCannotOpenThroughReader;
      auto id = static_cast<std::int16_t>(data_type_to_reader_type(data->type));
      if (data_library_calls().read_file_open(data->path, id) != 0)
        return kErrorCannotOpenThroughReader;
      // Set only once the library has the file open, so it tells the caller that the library holds
      // it.
      if (opened_by_library != nullptr) *opened_by_library = 1;
      return 0;
    }
  }
  return kErrorCannotOpenThroughReader;
}

// Closes the handle kept in the view itself, separate from the one in a DataFileContext. Views of
// other routes are left alone.
void close_gcms_object(const ViewDataHeader* view) {
  if (view != nullptr && data_file_route(view->data_file_type) == DataRoute::Gateway)
    close_gcmsObj(view->gateway_handle);
}
