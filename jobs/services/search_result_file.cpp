// The search result file: header, one block per component with hits, and the count of those
// blocks patched into the count line at the end.
#include "jobs/services/search_result_file.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "jobs/services/elu_record_reader.h"
#include "jobs/services/fin_entry_writer.h"
#include "jobs/services/query_scaling.h"
#include "jobs/services/search_connection.h"
#include "jobs/services/search_library.h"
#include "jobs/services/search_result_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Runs the outside search over the selected components of a file and gathers the hits in one
// result text. The request is checked first, then its options are copied into the process's
// connection block. Each selected component is read at its offset, scaled into the block's query,
// searched, and written as a block when it has hits. The connection must have been opened before;
// without it the result holds no component blocks. The target is replaced at the very end,
// together with the count of blocks written.
constexpr int kDone = 0;
constexpr int kCancelled = 1;
constexpr int kNoHandle = -1;
constexpr int kNoComponentFile = -2;
constexpr int kNoResultFile = -3;
constexpr int kNoMemory = -4;

// The data file the result names: the request's name, or the component file's path without one.
const char* data_name(const FinalResultRequest& request) {
  return request.data_name != nullptr && request.data_name[0] != '\0' ? request.data_name
                                                                      : request.handle->path;
}

// Searches one parsed component; true when its block was written.
bool search_component(std::ostream& out, const brenix::EluSpectrum& spectrum,
                      VornCommandBlock& block, const FinalResultRequest& request) {
  // Each step needs the one before it, so the first failure drops the component without ending the
  // whole run.
  if (brenix::ScaleEluSpectrumTo999(spectrum, block.query, false) == 0) return false;
  if (brenix::SendSearchCommand(kVornSetQuery, &block) != kVornOk) return false;
  if (brenix::SendSearchCommand(kVornSearch, &block) != kVornOk) return false;
  return brenix::WriteFinEntry(out, spectrum, &block, request.hit_mode, request.hit_limit) == 1;
}

}  // namespace

int write_vornms_final_result(FinalResultRequest* request) {
  if (request == nullptr || request->handle == nullptr) return kNoHandle;
  const EluHandle& handle = *request->handle;
  std::ifstream elu;
  platform::open_regular_file(handle.path, elu);
  if (!elu.is_open()) return kNoComponentFile;
  const std::string target = request->result_path != nullptr ? request->result_path : "";
  // Tested before any command is sent, so an empty path or the name of a folder fails at once.
  if (target.empty() || platform::folder_exists(target)) return kNoResultFile;
  std::unique_ptr<brenix::EluSpectrum> spectrum(new (std::nothrow) brenix::EluSpectrum);
  if (!spectrum) return kNoMemory;

  VornCommandBlock& block = brenix::SearchConnection();
  // Both pointers are null in a zeroed block, that is before opening, after a failed opening and
  // after closing.
  const bool connected = block.query != nullptr && block.options != nullptr;
  if (connected) {
    *block.options = request->options;
    // Only the block gets -1; the result text below still receives the limits of the request.
    if (request->use_mz_limits == 0) block.options->low_mz = block.options->high_mz = -1;
  }
  brenix::SearchResultText out(data_name(*request), request->options.low_mz,
                               request->options.high_mz);

  const int total = static_cast<int>(std::count_if(handle.nodes.begin(), handle.nodes.end(),
                                                   [](const EluNode& n) { return n.selected; }));
  int written = 0;
  int n = 0;
  for (const EluNode& node : handle.nodes) {
    if (!node.selected) continue;
    ++n;
    if (request->callback != nullptr) {
      const std::string text = platform::format_c("Spectrum #%d of %d.", n, total);
      // The total is at least 1 here, as this node is selected. Three components report 0, 33 and
      // 66 percent.
      if (request->callback(request->user_value, (n - 1) * 100 / total, text.c_str()) == 0)
        return kCancelled;
    }
    // A failed read leaves the stream in a state in which seekg does nothing, so without this the
    // later components would be lost too.
    elu.clear();
    elu.seekg(node.offset);
    if (!connected || !brenix::ReadEluSpectrum(elu, spectrum.get())) continue;
    if (search_component(out.blocks(), *spectrum, block, *request)) ++written;
  }
  // The result of this last call is ignored, so the callback can no longer cancel.
  if (request->callback != nullptr) request->callback(request->user_value, 100, "");
  return out.replace_file(target, written) ? kDone : kNoResultFile;
}
