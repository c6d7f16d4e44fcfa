// The engine's side of the display: opening a view's data file (with its mass index), ion
// chromatograms, single spectra and retention times for the display, and the index registration
// the run uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/index/view_traces.h"
#include "main/engine/input/view_data_header.h"

constexpr int kMaxServedTraces = 100;  // traces read_ion_chromatograms fills at most
constexpr int kErrorNotReadable = -4;  // the data file cannot be opened for reading
constexpr const char* kBuiltIndexSection = "BUILTINDEXFOR";

// What the display tells the engine of the data window of a context: the active view's data header
// and the key under which its mass index is recorded.
struct ActiveDataView {
  const ViewDataHeader* header = nullptr;
  std::string index_key;
};

// Hooks the display fills; without them no data window exists.
struct DisplayHooks {
  std::function<ActiveDataView(const AnalysisContext&)> active_view;
};

DisplayHooks& display_hooks();

// Opens the view's data file and fills the view: type, times, scan count, the reader's scan
// value, the .MSF m/z values and the header text; sizes the context's scan tables to the scan
// count. With BUILDINDEX set, an empty index name becomes the data folder's "MS.IDX" (-1407 when
// that path does not fit the view's field), and with `build` the index is built or reused; a build
// that finds a higher m/z than MXMASS makes it the new MXMASS and builds again. A failed build
// removes the index file and clears the name. With BUILDINDEX 0 the name is cleared. The file is
// closed again. 0, or -1402 (no data path), -4 (the file does not open), -1405, -1406, -3 (the
// header cannot be read), or the build's code.
int open_data_file(ViewDataHeader* view, int build);

// Fills the traces in use (at most 100) over scans first .. last inclusive, from the view's mass
// index when it names one, else scan by scan from the data file (m/z 0: the sum of the scan; an
// ion: its abundance, the value left as it was when the scan has none). Each trace takes at most
// its point count. 0, -1 without arguments, -4 when the data file does not open, or the code of
// the index or scan read.
int read_ion_chromatograms(const ViewDataHeader* view, TraceSet* traces);

// Reads the buffer's scan and copies its m/z and abundances (whole numbers, at most 2147483646)
// as far as the capacity goes; the rest of both lists is cleared and the point count set. The
// number of points copied, -4 when the file does not open, or the scan read's code (-16 also for
// a scan the file does not have).
int read_scan_spectrum(const ViewDataHeader* view, ScanBuffer* buffer);
// Reads the scans one after another through one open of the data file, each into the buffer as
// read_scan_spectrum does, and after each calls `each` with its index in `scans`; `each` answers
// false to stop. The number of scans read, -4 when the file does not open, or the first failed
// read's code.
int read_scan_spectra(const ViewDataHeader* view, const std::vector<int>& scans,
                      ScanBuffer* buffer, const std::function<bool(int index)>& each);

// The retention-time row of the view's mass index into `times` (at most `capacity` values); the
// view's scan count becomes the index's. 0, -1412 (no index), -1410 (not a complete index), -1
// without a destination, or the read's code.
int read_index_times(ViewDataHeader* view, float* times, int capacity);

// Copies the mass-index name of the context's active view into `buffer` (kViewIndexNameLength
// characters) and records the context's data path under the view's key in "BUILTINDEXFOR" of the
// program's INI file. The buffer, or null (nothing recorded) without a window, view or index.
char* register_index_file(const AnalysisContext* context, char* buffer);
