// The outside library search of a result and its two readers of the settings and the result.
#include "main/engine/search/search_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "jobs/dialogs/search_parameters.h"
#include "jobs/services/elu_handle.h"
#include "jobs/services/fin_merge.h"
#include "jobs/services/library_list.h"
#include "jobs/services/result_names.h"
#include "jobs/services/result_variants.h"
#include "jobs/services/search_connection.h"
#include "jobs/services/search_keys.h"
#include "jobs/services/search_result_file.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Runs a library search over the components of a result and turns the outcome into a final result
// that the shell reopens. analyze_with_vorn_ms opens the component handle and obtains the library
// list, then search_and_merge fills one request from the ini file and the result, runs the search
// and merges its output if asked. The library connection must be open before search_and_merge,
// which closes it itself, while the handle and the library list stay with analyze_with_vorn_ms,
// which frees them afterwards. Failures reach the user as messages, not as return codes.
constexpr const char* kRecentSection = "LIST_FILE_NAMES";
constexpr std::size_t kPathLength = 260;  // characters of a path
constexpr int kNoiseLinesSearched = 10;
constexpr const char* kSearchFailed = "Error when analyze against VORN MS Library";
constexpr const char* kErrorCaption = "KELVO - Error";
constexpr int kMergedVariant = 2;  // RenameResult: the merged result becomes the .FIN
constexpr int kCancelled = 1;      // write_vornms_final_result: the callback cancelled

int read_key(const char* ini, const char* key, int fallback) {
  return platform::profile_read_int(ini, brenix::kSearchKeysSection, key, fallback);
}

// The result name of a data path as the job library names it; empty when it has none.
std::string result_name_of(const std::string& data_path) {
  // A path of 260 characters or more gives an empty name. At most 259 are copied, so the zeroed
  // buffer still ends the string that BuildOutputFileName rewrites in place.
  if (data_path.empty() || data_path.size() >= kPathLength) return {};
  char buffer[kPathLength + 1] = {};
  std::memcpy(buffer, data_path.data(), data_path.size());
  BuildOutputFileName(buffer);
  return buffer;
}

void show(void* parent, const char* caption, const char* text, platform::MessageIcon icon) {
  platform::user_interface().show_message(parent, caption, text, icon);
}

// The result path with its ".FIN" (any case) in place of an ".ELU" of the same name.
std::string fin_of(const std::string& result_path) {
  if (platform::iends_with(result_path, ".ELU"))
    return result_path.substr(0, result_path.size() - 4) + ".FIN";
  return result_path;
}

// Searches the chosen components through the open connection, merges and reopens. The message of
// a failure is shown here.
void search_and_merge(void* parent, const char* ini, const std::string& result_path,
                      EluHandle* handle, int reopen_entry) {
  // A missing NCOMPONENT reads as 1 and leaves the handle's components as they are; only 0 applies
  // the limits. The two counts handed back are not used.
  if (read_key(ini, "NCOMPONENT", 1) == 0) {
    int models = 0;
    int components = 0;
    set_max_ncomp(handle, read_key(ini, "LARGESTCOMPONENT", 10), read_key(ini, "SELECTEDCOMP", 0),
                  read_key(ini, "ANALALLMODELS", 0), &models, &components);
  }
  // The names come from the result searched; LASTDATA names it only when its result is this one.
  const std::string fin_path = fin_of(result_path);
  const std::string last_data = platform::profile_read_string(ini, kMainSection, "LASTDATA", "");
  const std::string data_name =
      platform::iequals(result_name_of(last_data), fin_path) ? last_data : std::string();
  const bool combine = read_key(ini, "COMBINERESULT", 1) != 0;
  std::string output_path = fin_path;
  // When combining, the search writes beside the final result, run.FIN becoming run.FNN, and the
  // merge below is given the .FIN path. Otherwise the search writes the .FIN directly. The length
  // test keeps size() - 4 from wrapping round on a short path.
  if (combine && output_path.size() > 4) output_path.replace(output_path.size() - 4, 4, ".FNN");

  int low_mz = -1;
  int high_mz = -1;
  read_noise_range(result_path.c_str(), &low_mz, &high_mz);
  const brenix::HitChoice hits = brenix::ReadHitChoice(ini);
  // The request borrows the text of output_path and data_name, so both strings must stay alive and
  // unchanged until write_vornms_final_result returns.
  FinalResultRequest request{};
  request.handle = handle;
  request.result_path = output_path.c_str();
  request.data_name = data_name.c_str();
  request.callback = update_progress;
  request.use_mz_limits = read_key(ini, "USEMWLIMITS", 1);
  request.hit_mode = hits.mode;
  request.hit_limit = hits.limit;
  request.options = brenix::ReadSearchOptions(ini, low_mz, high_mz);

  const ProgressUserValue progress =
      create_progress_dialog(parent, "Analyze with VORN MS", "Please wait...");
  enable_progress_cancel(progress, 1);
  request.user_value = progress;
  const int result = write_vornms_final_result(&request);
  update_progress(progress, kProgressDone, "Finish");
  // Released before the result is looked at, so that the returns for a cancelled or failed search
  // need no cleanup of their own.
  free_vornms_io();
  if (result == kCancelled) {
    show(parent, "KELVO - VORN MS Search", "Abort of Analysis by User.",
         platform::MessageIcon::Warning);
    return;
  }
  if (result != 0) {
    show(parent, kErrorCaption, kSearchFailed, platform::MessageIcon::Error);
    return;
  }
  // An older merged variant must not become the result when this merge failed.
  if (combine) {
    if (MergeFINs(fin_path.c_str()) == 0)
      RenameResult(fin_path.c_str(), kMergedVariant);
    else
      show(parent, kErrorCaption, kSearchFailed, platform::MessageIcon::Error);
  }
  // Reached after a failed merge too, but not after a cancelled or failed search. The entry index
  // counts from 0: a result found under 03_FILE has index 2 and posts kRecentFileCommandBase + 3.
  if (shell_hooks().post_command)
    shell_hooks().post_command(parent, kRecentFileCommandBase + 1 + reopen_entry);
}

}  // namespace

// Tries 01_FILE, 02_FILE and so on, comparing the result name derived from each data path without
// regard to case; the first match wins and empty entries are skipped. 0 means either the first
// entry or no match, so a caller cannot tell them apart.
int recent_file_index(const char* result_path, const char* ini_file) {
  if (result_path == nullptr || ini_file == nullptr) return 0;
  for (int n = 1; n <= kRecentFileEntries; ++n) {
    const std::string path = platform::profile_read_string(ini_file, kRecentSection,
                                                           platform::format_c("%02d_FILE", n), "");
    if (path.empty()) continue;
    if (platform::iequals(result_name_of(path.substr(0, kPathLength)), result_path)) return n - 1;
  }
  return 0;
}

// Both outputs must be valid pointers. They are set to -1 first, so a missing file, line or field
// leaves them so.
void read_noise_range(const char* result_path, int* low, int* high) {
  *low = -1;
  *high = -1;
  if (result_path == nullptr) return;
  std::FILE* file = platform::open_regular_file(result_path);
  if (file == nullptr) return;
  char line[kPathLength + 1];
  // The limit counts reads, not lines: a line longer than 260 characters uses up more than one of
  // the ten.
  for (int n = 0; n < kNoiseLinesSearched && std::fgets(line, sizeof line, file) != nullptr; ++n) {
    if (std::strncmp(line, "NOISE:", 6) != 0) continue;
    std::string range;
    // A field of 50:550 sets 50 and 550; one that breaks off after the first number leaves high at
    // -1. The first NOISE: line ends the search even without the field.
    if (get_tagged_field(line, range, " LoHi=", kPathLength + 1))
      std::sscanf(range.c_str(), "%d:%d", low, high);
    break;
  }
  std::fclose(file);
}

int analyze_with_vorn_ms(void* parent, const char* ini_file, const char* result_path,
                         const char* work_folder) {
  if (ini_file == nullptr || result_path == nullptr) return 0;
  const std::string result = result_path;
  const int reopen_entry = recent_file_index(result_path, ini_file);
  std::string elu_path = result;
  // The components are read from the .ELU of the same name, so run.fin becomes run.ELU. The lookup
  // then finds the spelling on disk, and without a match the built path is kept for get_elu_handle
  // to try.
  if (platform::iends_with(elu_path, ".fin")) elu_path.replace(elu_path.size() - 4, 4, ".ELU");
  elu_path = platform::find_path_nocase(elu_path).value_or(elu_path);
  EluHandle* handle = get_elu_handle(elu_path.c_str(), read_key(ini_file, "ANALALLMODELS", 0));
  if (handle == nullptr) {
    show(parent, "Error", "Cannot access to eluent file", platform::MessageIcon::None);
    return 0;
  }
  int library_count = 0;
  SearchLibraryEntry* libraries = nullptr;
  const int answer =
      AnalyzeVORNMS(parent, ini_file, result_path, handle, &library_count, &libraries);
  // Any other answer skips the search without a message and goes straight to releasing the handle.
  // The tests run in order, so the connection is opened only for a list that holds at least one
  // library.
  if (answer == 1) {
    if (libraries != nullptr && library_count > 0 &&
        init_vornms_io(library_count, libraries, work_folder != nullptr ? work_folder : "") == 0)
      search_and_merge(parent, ini_file, result, handle, reopen_entry);
    else
      show(parent, kErrorCaption, kSearchFailed, platform::MessageIcon::Error);
    FreeNMLibs(library_count, libraries);
  }
  release_elu_handle(handle);
  return 0;
}
