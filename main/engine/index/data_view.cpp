// The engine's side of the display: data-file open with the mass index, traces, spectra, times.
#include "main/engine/index/data_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/index/mass_index.h"
#include "main/engine/index/mass_index_builder.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/library_reader.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/msf_reader.h"
#include "main/engine/input/scan_list.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/support/ini_access.h"
#include "outside/gateway/gcms_gate.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Opens a run's data file for a view, then serves ion traces, spectra and retention times.
// open_data_file comes first: it fills the view from the file header, sizes the context's scan
// tables and settles the index name. That name steers later calls: while it is set, traces come
// from the mass index, otherwise from a pass over the data file; retention times need the index,
// and spectra are read from the data file either way. Calls that read the data file open it anew
// and close it on return, so state lasts only in the view and its context.
constexpr std::int32_t kLargestSpectrumAbundance = 2147483646;  // what larger values become

struct DataCloser {
  void operator()(DataFileContext* data) const {
    close_data_context(data);
    delete data;
  }
};
using OpenData = std::unique_ptr<DataFileContext, DataCloser>;

// Moves the opened context into a pointer whose deleter also closes the file, so the early error
// returns of the callers need no cleanup of their own.
OpenData open_view_data(const ViewDataHeader* view) {
  return OpenData(open_data_context(view).release());
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the header through the file's route into the context and the view's header text.
int read_header(ViewDataHeader& view, DataFileContext& data, AnalysisContext& context) {
  // The readers signal success differently (above 0, exactly 1, not -1, or 0); each case turns its
  // own convention into 0 or an error code.
  switch (data_file_route(data.type)) {
    case DataRoute::OwnMsf:
      view.header_text[0] = '\0';
      return read_msf_header(&data, context.scan_positions) > 0 ? 0 : kErrorMsfHeader;
    case DataRoute::OwnMs:
      return read_ms_header(&data, view.header_text, kViewHeaderTextLength) == 1 ? 0
                                                                                 : kErrorMsHeader;
    case DataRoute::Gateway:
      // The header is read first, and a failure there skips the open. The handle is stored in the
      // view, so it outlives this function's data context.
      if (read_gcmsObjHeader(&data, data.type, view.header_text, kViewHeaderTextLength) == -1 ||
          open_gcmsObj(&view.gateway_handle, data.type, data.path) == -1)
        return kErrorCannotOpenThroughReader;
      return 0;
    case DataRoute::Library: {
      DataLibraryCalls& library = data_library_calls();
      library.read_file_close();
      if (read_library_header(&data, view.header_text, kViewHeaderTextLength) != 0)
        return kErrorCannotOpenThroughReader;
      auto id = static_cast<std::int16_t>(data_type_to_reader_type(data.type));
      return library.read_file_open(data.path, id) == 0 ? 0 : kErrorCannotOpenThroughReader;
    }
  }
  return kErrorCannotOpenThroughReader;
}

void take_header_values(ViewDataHeader& view, const DataFileContext& data) {
  view.data_file_type = data.type;
  view.first_scan_time = static_cast<float>(data.first_time);
  view.last_scan_time = static_cast<float>(data.last_time);
  view.scan_count = data.scan_count;
  view.reader_scan_value = data.index_position;
  view.lowest_mz = data.lowest_mass;
  view.highest_mz = data.highest_mass;
  view.abundance_scale = data.abundance_scale;
}

// Sizes the context's scan tables to the scan count, cleared, and binds the data context to them.
void size_scan_tables(AnalysisContext& context, DataFileContext& data) {
  auto count = static_cast<std::size_t>(std::max(data.scan_count, 0));
  // For an .MSF file read_msf_header was already handed scan_positions, so clearing the table here
  // would lose what it stored.
  if (data_file_route(data.type) != DataRoute::OwnMsf) context.scan_positions.assign(count, 0);
  context.retention_times.assign(count, 0.0f);
  // The pointers are taken after the resizing, which may move the storage; any later resize of
  // either table would leave them dangling.
  data.scan_positions = context.scan_positions.empty() ? nullptr : context.scan_positions.data();
  data.retention_times = context.retention_times.empty() ? nullptr : context.retention_times.data();
  data.table_length = static_cast<std::int32_t>(context.scan_positions.size());
}

void clear_index_name(ViewDataHeader& view) {
  view.index_file_name[0] = '\0';
}

// The data folder's "MS.IDX", built from the whole data path; false when it does not fit.
bool name_index_file(ViewDataHeader& view) {
  std::string name =
      platform::join_path(platform::parent_folder(view.data_path), kMassIndexFileName);
  // The comparison is >= because the terminating zero needs a place too: a field of N characters
  // takes a name of at most N - 1.
  if (name.size() >= sizeof view.index_file_name) return false;
  std::memcpy(view.index_file_name, name.c_str(), name.size() + 1);
  return true;
}

// Builds or reuses the index; a higher m/z found than the one in use becomes MXMASS and the index
// is built again with it.
int build_view_index(ViewDataHeader& view, DataFileContext& data, AnalysisContext& context) {
  int new_high = 0;
  int code = build_mass_index(&data, view.index_file_name, data.scan_count, &context, &new_high);
  // Example: with max_mz 610 and an ion found at 700, new_high is 700, the view, data context and
  // settings all take 700, and the second build covers it. A new_high of 0 means the first index
  // stands.
  if (code == 0 && new_high > 0) {
    view.highest_mz = new_high;
    data.mz_span = new_high;
    context.settings.max_mz = new_high;
    // The index made with the lower limit has to go first, since build_mass_index may reuse a file
    // it finds under this name.
    std::remove(view.index_file_name);
    code = build_mass_index(&data, view.index_file_name, data.scan_count, &context, &new_high);
  }
  if (code != 0) {
    // When the index could not be created, whatever is at that path is left alone. In either case
    // the name is cleared, which sends later trace reads to the data file.
    if (code != kErrorIndexCreate) std::remove(view.index_file_name);
    clear_index_name(view);
    return code;
  }
  view.lowest_mz_found = context.settings.lowest_mz_seen;
  view.highest_mz_found = context.settings.highest_mz_seen;
  return 0;
}

int open_index_for_view(const ViewDataHeader& view, MassIndexTrailer* trailer,
                        std::unique_ptr<std::FILE, FileCloser>& index) {
  if (view.index_file_name[0] == '\0') return kErrorIndexOpen;
  index.reset(platform::open_regular_file(view.index_file_name));
  if (!index) return kErrorIndexOpen;
  return read_index_trailer(index.get(), trailer) == 0 ? 0 : kErrorIndexIo;
}

int served_traces(const TraceSet& traces) {
  // A count of 250 is served as 100, a negative one as 0.
  return traces.traces == nullptr ? 0 : std::clamp(traces.traces_in_use, 0, kMaxServedTraces);
}

int chromatograms_from_index(const ViewDataHeader& view, const TraceSet& traces) {
  std::vector<IndexRowRequest> rows;
  for (int t = 0; t < served_traces(traces); ++t) {
    const IonTrace* trace = traces.traces[t];
    // The request carries the trace's own buffer and point count, so the index read needs no
    // copying back afterwards.
    if (trace != nullptr) rows.push_back({trace->mz, trace->values, trace->point_count});
  }
  return read_index_rows(view.index_file_name, traces.first_point, traces.last_point, rows);
}

int chromatograms_from_file(const ViewDataHeader& view, const TraceSet& traces) {
  OpenData data = open_view_data(&view);
  if (!data) return kErrorNotReadable;
  // Example: first_point 10 and last_point 500 in a run of 200 scans read scans 10 to 199, with
  // scan 10 in values[0]. Slots beyond the last scan keep their old values.
  const int first = std::max(traces.first_point, 0);
  const int last = std::min(traces.last_point, view.scan_count - 1);
  const int count = served_traces(traces);
  for (int s = first; s <= last; ++s) {
    data->scan = s;
    int points = read_scan_to_list(data.get(), s == first);
    if (points < 0) return points;
    bool total_done = false;
    for (int t = 0; t < count; ++t) {
      IonTrace* trace = traces.traces[t];
      if (trace == nullptr || trace->values == nullptr || s - first >= trace->point_count) continue;
      float& slot = trace->values[s - first];
      if (trace->mz == 0) {
        // Within a scan only the first m/z 0 trace that still has room gets the total; further
        // ones keep their values.
        if (total_done) continue;
        total_done = true;
        // Summed in double because a float stops counting single units at 16777216, where adding 1
        // changes nothing.
        double total = 0;
        for (int k = 0; k < points; ++k) total += data->abundance_list[k];
        slot = static_cast<float>(total);
        continue;
      }
      // The loop runs to the end, so if an m/z occurs twice in a scan the later abundance is kept.
      for (int k = 0; k < points; ++k)
        if (data->mz_list[k] == trace->mz) slot = data->abundance_list[k];
    }
  }
  return 0;
}

}  // namespace

int open_data_file(ViewDataHeader* view, int build) {
  if (view == nullptr || view->data_path == nullptr || *view->data_path == '\0')
    return kErrorNoDataPathForIndex;
  OpenData data = open_view_data(view);
  if (!data) return kErrorNotReadable;
  AnalysisContext& context = *view->context;
  if (int code = read_header(*view, *data, context); code != 0) return code;
  // The view's values and the scan tables are set before the index is considered, so they are
  // valid even if the build fails or is switched off.
  take_header_values(*view, *data);
  size_scan_tables(context, *data);

  if (context.settings.build_index == 0) {
    clear_index_name(*view);
    return 0;
  }
  // A name the view already carries is kept. With build 0 the name is set without checking that
  // such a file exists.
  if (view->index_file_name[0] == '\0' && !name_index_file(*view)) return kErrorIndexCreate;
  return build != 0 ? build_view_index(*view, *data, context) : 0;
}

int read_ion_chromatograms(const ViewDataHeader* view, TraceSet* traces) {
  if (view == nullptr || traces == nullptr) return -1;
  if (view->index_file_name[0] != '\0') return chromatograms_from_index(*view, *traces);
  return chromatograms_from_file(*view, *traces);
}

namespace {

// Reads the buffer's scan from the open file into the buffer.
int read_open_scan(const ViewDataHeader& view, DataFileContext& data, ScanBuffer& buffer) {
  if (buffer.scan < 0 || buffer.scan >= view.scan_count) return kErrorCannotGetScan;
  data.scan = buffer.scan;
  int points = read_scan_to_list(&data, 1);
  if (points < 0) return points;
  const int capacity = std::max(buffer.capacity, 0);
  // Example: 60 points into a capacity of 100 fill 60 entries and zero the other 40; 150 points
  // are cut to 100, and 100 is returned.
  const int copied = std::min(points, capacity);
  for (int k = 0; k < capacity; ++k) {
    bool point = k < copied;
    if (buffer.mz_list != nullptr) buffer.mz_list[k] = point ? data.mz_list[k] : 0;
    if (buffer.abundance_list != nullptr) {
      double abundance = point ? data.abundance_list[k] : 0.0;
      // The limit is tested before the cast because converting a double outside the 32-bit range
      // is undefined. 3e9 becomes 2147483646, and 12.9 becomes 12.
      buffer.abundance_list[k] = abundance >= kLargestSpectrumAbundance
                                     ? kLargestSpectrumAbundance
                                     : static_cast<std::int32_t>(abundance);
    }
  }
  buffer.point_count = copied;
  return copied;
}

}  // namespace

int read_scan_spectrum(const ViewDataHeader* view, ScanBuffer* buffer) {
  if (view == nullptr || buffer == nullptr) return -1;
  // Checked here as well as in read_open_scan so that a bad scan number is refused without opening
  // the file.
  if (buffer->scan < 0 || buffer->scan >= view->scan_count) return kErrorCannotGetScan;
  OpenData data = open_view_data(view);
  if (!data) return kErrorNotReadable;
  return read_open_scan(*view, *data, *buffer);
}

int read_scan_spectra(const ViewDataHeader* view, const std::vector<int>& scans, ScanBuffer* buffer,
                      const std::function<bool(int index)>& each) {
  if (view == nullptr || buffer == nullptr) return -1;
  if (scans.empty()) return 0;
  OpenData data = open_view_data(view);
  if (!data) return kErrorNotReadable;
  int read = 0;
  for (int scan : scans) {
    // The one buffer is overwritten by the next scan, so the callback must take what it needs
    // before returning.
    buffer->scan = scan;
    const int result = read_open_scan(*view, *data, *buffer);
    if (result < 0) return result;
    // The scan at which the callback stops is counted: a stop at index 2 returns 3. A failed read
    // returns its code instead, although earlier scans were already delivered.
    if (!each(read++)) break;
  }
  return read;
}

int read_index_times(ViewDataHeader* view, float* times, int capacity) {
  if (view == nullptr) return kErrorIndexOpen;
  std::unique_ptr<std::FILE, FileCloser> index;
  MassIndexTrailer trailer;
  if (int code = open_index_for_view(*view, &trailer, index); code != 0) return code;
  // Set before the destination is tested, so a call with null times returns -1 but still tells the
  // caller how many values to make room for.
  view->scan_count = trailer.scan_count;
  if (times == nullptr) return -1;
  int count = std::min(trailer.scan_count, std::max(capacity, 0));
  return read_index_values(index.get(), index_position(0, trailer.high_mz, trailer.scan_count),
                           count, times);
}

char* register_index_file(const AnalysisContext* context, char* buffer) {
  if (context == nullptr || buffer == nullptr || !display_hooks().active_view) return nullptr;
  ActiveDataView view = display_hooks().active_view(*context);
  if (view.header == nullptr || view.header->index_file_name[0] == '\0' || view.index_key.empty())
    return nullptr;
  // The buffer must hold kViewIndexNameLength characters; a longer name is cut and still
  // terminated.
  std::snprintf(buffer, kViewIndexNameLength, "%s", view.header->index_file_name);
  // The INI file is that of the engine's own context, while the recorded data path is that of the
  // context passed in.
  write_string_setting(engine_context().ini_file, kBuiltIndexSection, view.index_key.c_str(),
                       context->data_path);
  return buffer;
}
