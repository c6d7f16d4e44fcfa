// The data file of a context, its runs, the progress callback and the result names.
#include <cstring>
#include <string>

#include "api/engine_runs.h"
#include "api/export_guard.h"
#include "api/kelvo2.h"
#include "platform/paths.h"

namespace {

using kelvo2::InterfaceContext;

// Sets the data file of a context, runs the engine on it and gives back the names of the results.
// set_data_file comes first: set_files, KELVO_GCMSFileGet and KELVO_GetComponentName then copy the
// results_path held in the context. The two exports that take scan numbers share run_range, which
// limits the range to a single run, whereas KELVO_SetScanRegion leaves its range in the context.
constexpr int kNoContext = -5;  // the run code of a missing context (out of memory)
constexpr int kResultBuffer = 261;

// Clears the scan range when a run ends, however it ends.
class RangeClearing {
 public:
  // Keeps only a reference, so the context must outlive this object.
  explicit RangeClearing(InterfaceContext& context) : context_(context) {}
  ~RangeClearing() { kelvo2::set_scan_range(context_, false, 0, 0); }
  RangeClearing(const RangeClearing&) = delete;
  RangeClearing& operator=(const RangeClearing&) = delete;

 private:
  InterfaceContext& context_;
};

// KELVOAnalyze and KELVODeconvolute: the range first..last when 0 <= first <= last and last >= 1,
// else the whole file; the range is cleared afterwards.
int run_range(AnalysisContext* context, int first, int last, int run_flags) {
  return kelvo2::guarded(kNoContext, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr) return kNoContext;
    // Declared before the range is set, so its destructor clears the range on a normal return and
    // on an exception alike.
    RangeClearing clearing(*c);
    // 0 and 0 fail the last test and 5 and 3 the middle one, so both mean the whole file; 0 and 1
    // is a range.
    kelvo2::set_scan_range(*c, 0 <= first && first <= last && last >= 1, first, last);
    return kelvo2::run_engine(*c, run_flags);
  });
}

std::string data_path_of(const FilesParams& files) {
  // Bounded by the array, as a path that fills it has no terminator.
  return std::string(files.data_path, strnlen(files.data_path, sizeof files.data_path));
}

int set_files(InterfaceContext& c, FilesParams& files) {
  // On failure the caller's file_type and results_path stay as they were.
  if (kelvo2::set_data_file(c, data_path_of(files).c_str()) == 0) return 0;
  files.file_type = c.data_file_type;
  const std::size_t length = strnlen(c.results_path, sizeof files.results_path - 1);
  std::memcpy(files.results_path, c.results_path, length);
  files.results_path[length] = '\0';
  return 1;
}

}  // namespace

KELVO2_API int KELVO_GCMSFileSet(AnalysisContext* context, const char* data_path) {
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr || data_path == nullptr) return 0;
    return kelvo2::set_data_file(*c, data_path);
  });
}

KELVO2_API int KELVO_FilesSet(AnalysisContext* context, FilesParams* files) {
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr || files == nullptr) return 0;
    return set_files(*c, *files);
  });
}

KELVO2_API int KELVO_GCMSFileGet(AnalysisContext* context, char* buffer) {
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr || buffer == nullptr) return 0;
    kelvo2::copy_path(buffer, c->results_path);
    return 1;
  });
}

KELVO2_API int KELVO_GetComponentName(AnalysisContext* context, char* buffer) {
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr || buffer == nullptr) return 0;
    // The buffer gets the result path before the extension is changed, so it still holds that path
    // when a later step returns 0.
    kelvo2::copy_path(buffer, c->results_path);
    std::string path = buffer;
    const std::size_t dot = platform::extension_dot(path);
    if (dot == std::string::npos) return 0;
    // Everything from the dot on is replaced: run.abc becomes run.ELU.
    path.replace(dot, std::string::npos, ".ELU");
    // The terminator counts too, so 260 characters are the longest name that fits.
    if (path.size() >= kResultBuffer) return 0;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 1;
  });
}

KELVO2_API int KELVOAnalyze(AnalysisContext* context, int first_scan, int last_scan) {
  return run_range(context, first_scan, last_scan, kelvo2::kRunFlagAnalyze);
}

KELVO2_API int KELVODeconvolute(AnalysisContext* context, int first_scan, int last_scan) {
  return run_range(context, first_scan, last_scan,
                   kelvo2::kRunFlagAnalyze | kRunFlagDeconvolutionOnly);
}

KELVO2_API int KELVOAnalyzeGCMS(AnalysisContext* context, FilesParams* files) {
  return kelvo2::guarded(kNoContext, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    // Missing arguments and a data file that cannot be set both give 0 here, not kNoContext. No
    // scan range is set or cleared in this function.
    if (c == nullptr || files == nullptr || set_files(*c, *files) == 0) return 0;
    return kelvo2::run_engine(*c, kelvo2::kRunFlagAnalyze);
  });
}

KELVO2_API int KELVO_SetCallback(AnalysisContext* context, intptr_t user_value,
                                 ProgressCallback callback) {
  InterfaceContext* c = kelvo2::interface_context(context);
  if (c == nullptr) return 0;
  c->progress_user_value = user_value;
  c->progress_callback = callback;
  return 1;
}

KELVO2_API int KELVO_SetScanRegion(AnalysisContext* context, int first_scan, int last_scan) {
  InterfaceContext* c = kelvo2::interface_context(context);
  if (c == nullptr) return 0;
  // Unlike run_range this accepts 0 to 0 as a range. A later KELVOAnalyze or KELVODeconvolute
  // replaces the range and clears it at the end.
  kelvo2::set_scan_range(*c, 0 <= first_scan && first_scan <= last_scan, first_scan, last_scan);
  return 1;
}
