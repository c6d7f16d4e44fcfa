// The search parameters of one result: the keys of "VORNMS", the component counts and selections
// over the result's files, and the export that shows them to a person.
#include "jobs/dialogs/search_parameters.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "jobs/services/job_dialogs.h"
#include "jobs/services/job_strings.h"
#include "jobs/services/library_list.h"
#include "jobs/services/result_ms.h"
#include "jobs/services/search_locator.h"
#include "jobs/services/text_utilities.h"
#include "platform/c_locale.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace brenix {
namespace {

// Holds the search choices for one result between the ini file, the dialog and the outside search.
// The constructor reads the stored keys; open_component_files must then run before the counts, the
// summary or the marking, which all work on the opened .ELU. The selection lives inside elu_:
// update_summary sets it by threshold, and mark_chosen_components may replace it by the largest
// components before copying it into the handle. AnalyzeVORNMS runs the whole course: it shows the
// dialog, writes the settings and builds the library list.
constexpr const char* kSection = "VORNMS";
constexpr const char* kParametersSection = "DA-ZIDO PARMS";
constexpr std::size_t kSeparatorRuleLength = 4;  // folder texts this long take or lose a separator

unsigned read_unsigned(const std::string& ini, const char* key, int fallback) {
  return static_cast<unsigned>(platform::profile_read_int(ini, kSection, key, fallback));
}

// The folder as PATHTOMAINLIB keeps it: without its trailing separator, the root kept.
std::string stored_folder(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

std::string with_separator(std::string folder) {
  // An empty folder stays empty; a separator added to it would turn it into the root "/".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void write_key(const std::string& ini, const char* key, const std::string& value) {
  platform::profile_write_string(ini, kSection, key, value);
}

}  // namespace

SearchParameters::SearchParameters(std::string ini_file, const std::string& result_path,
                                   EluHandle* handle)
    : ini_file_(std::move(ini_file)),
      handle_(handle),
      fin_(std::make_unique<CResultMS>()),
      elu_(std::make_unique<CResultMS>()) {
  const std::size_t dot = platform::extension_dot(result_path);
  data_name = dot == std::string::npos ? result_path : result_path.substr(0, dot);
  // The parameter `ini_file` has been moved from by now, so the keys are read through the member.
  const std::string& ini = ini_file_;
  library_folder =
      with_separator(platform::profile_read_string(ini, kSection, "PATHTOMAINLIB", ""));
  hit_mode = platform::profile_read_int(ini, kSection, "REPORTHITS", 0);
  max_hits = read_unsigned(ini, "MAXHITS", 10);
  min_match = read_unsigned(ini, "MINMFACTOR", 10);
  min_probability = read_unsigned(ini, "PROBABILITY", 10);
  const std::string mode = platform::profile_read_string(ini, kSection, "SEARCHMODE", "I");
  // "S" (similarity, which is not offered) is taken as normal identity.
  const char letter = mode.empty() ? 'I' : mode[0] == 'S' ? 'I' : mode[0];
  // Anything but identity falls to 'Q', so the mode is one of two letters: a missing key or "S"
  // gives 'I', "N" gives 'Q'.
  search_mode = letter == 'I' ? 'I' : 'Q';
  component_choice = platform::profile_read_int(ini, kSection, "NCOMPONENT", 0);
  largest_count = read_unsigned(ini, "LARGESTCOMPONENT", 10);
  all_models = platform::profile_read_int(ini, kSection, "ANALALLMODELS", 0);
  component_class = platform::profile_read_int(ini, kSection, "SELECTEDCOMP", 0);
  combine = platform::profile_read_int(ini, kSection, "COMBINERESULT", 1);
  help_path = platform::profile_read_string(ini, kParametersSection, "PATHTOHELP", "");
}

// Defined here, where CResultMS is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
SearchParameters::~SearchParameters() = default;

bool SearchParameters::is_library_folder(const std::string& folder) const {
  if (folder.empty()) return false;
  const std::string base = with_separator(folder);
  std::error_code error;
  // With the error code, a folder that is missing or cannot be opened gives an empty range, and
  // the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_directory(error) && IsChosenLibrary(base, entry.path().filename().string()))
      return true;
  return false;
}

bool SearchParameters::open_library_folder() {
  folder_valid = is_library_folder(library_folder);
  if (!folder_valid) {
    library_folder = FindSearchProgram(ini_file_);
    folder_valid = is_library_folder(library_folder);
  }
  // Written even when the second check has failed, unlike in take_library_folder, which stores
  // only a valid folder.
  write_key(ini_file_, "PATHTOMAINLIB", stored_folder(library_folder));
  return folder_valid;
}

bool SearchParameters::take_library_folder(const std::string& folder) {
  library_folder = folder;
  // "/lib" has 4 characters and becomes "/lib/", while "abc" stays as typed. The check below adds
  // its own separator, so a short folder is still tested properly.
  if (library_folder.size() >= kSeparatorRuleLength && library_folder.back() != '/')
    library_folder += '/';
  folder_valid = is_library_folder(library_folder);
  if (folder_valid) write_key(ini_file_, "PATHTOMAINLIB", stored_folder(library_folder));
  return folder_valid;
}

void SearchParameters::load_library_names() {
  library_count = LoadSelectedUserLibs(libraries, ini_file_);
}

void SearchParameters::open_component_files() {
  const auto existing = [](const std::string& name) {
    // Finds the file whatever the case of its name on disk; without a match the plain name goes on
    // to the open.
    return platform::find_path_nocase(name).value_or(name);
  };
  fin_->OpenFileReadOnly(existing(data_name + ".FIN"));
  elu_->OpenFileReadOnly(existing(data_name + ".ELU"));
  // Kept in a member because the .FIN is closed at the end of this method, while component_counts
  // needs the number later.
  identified_ = fin_->GetRecordCount();
  if (identified_ > 0) {
    std::vector<int> numbers;
    const int count = fin_->GetComponentNumbers(numbers);
    elu_->SelectComponents(count, numbers.data());
  } else {
    // No component is identified, so an empty selection clears the marks.
    elu_->SelectComponents(0, nullptr);
  }
  fin_->CloseFile();
}

ComponentCounts SearchParameters::component_counts() const {
  ComponentCounts counts;
  // The total depends on all_models, so the counts have to be fetched again when that choice
  // changes. With 12 in all and 5 identified, 7 are unidentified.
  counts.all = all_models != 0 ? elu_->GetRecordCount() : elu_->GetBestModelCount();
  counts.identified = identified_;
  counts.unidentified = counts.all - counts.identified;
  return counts;
}

std::string SearchParameters::update_summary() {
  // Returns before any selection is made, so without a handle elu_ keeps the one it had.
  if (handle_ == nullptr) return {};
  const double largest = elu_->GetMaxAmount();
  // The cap changes the member itself: a threshold of 20 with a largest amount of 12.5 becomes
  // 12.5, which threshold_text then shows too.
  if (threshold > largest) threshold = largest;
  // Besides counting, this leaves the selection in elu_ that mark_chosen_components copies when
  // the choice is not the largest components.
  above_count = elu_->SelectByThreshold(threshold, component_class, all_models);
  const bool one = above_count == 1;
  // The arguments must keep the order and types of the text's placeholders: verb, count, noun,
  // threshold, percent sign, largest amount, percent sign being passed as a string.
  return platform::format_c(job_string(kThresholdSummary).data(), one ? "is" : "are", above_count,
                            one ? "component" : "components",
                            FloatToString(static_cast<float>(threshold)).c_str(), "%",
                            FloatToString(static_cast<float>(largest)).c_str());
}

void SearchParameters::mark_chosen_components() {
  // For any other choice the selection of the last update_summary stands, so that call must have
  // come before.
  if (component_choice == 0) elu_->SelectLargest(static_cast<int>(largest_count), component_class);
  if (handle_ == nullptr) return;
  const int count = elu_->GetRecordCount();
  // The models are matched by index alone; with differing counts an index could mean another
  // model, so the handle is left unchanged.
  if (handle_->model_count != count) return;
  for (int i = 0; i < count; ++i) SetEluModelSelected(handle_, count, i, elu_->IsSelected(i));
}

void SearchParameters::write_settings() const {
  const std::string& ini = ini_file_;
  // The separator dropped here is put back by the constructor: "/lib/" is stored as "/lib" and
  // read as "/lib/".
  write_key(ini, "PATHTOMAINLIB", stored_folder(library_folder));
  write_key(ini, "REPORTHITS", platform::format_c("%u", static_cast<unsigned>(hit_mode)));
  write_key(ini, "MAXHITS", platform::format_c("%u", max_hits));
  write_key(ini, "MINMFACTOR", platform::format_c("%u", min_match));
  write_key(ini, "PROBABILITY", platform::format_c("%u", min_probability));
  write_key(ini, "SEARCHMODE", platform::format_c("%c", search_mode));
  write_key(ini, "NCOMPONENT", platform::format_c("%u", static_cast<unsigned>(component_choice)));
  write_key(ini, "LARGESTCOMPONENT", platform::format_c("%u", largest_count));
  write_key(ini, "ANALALLMODELS", platform::format_c("%u", static_cast<unsigned>(all_models)));
  write_key(ini, "SELECTEDCOMP", platform::format_c("%u", static_cast<unsigned>(component_class)));
  write_key(ini, "COMBINERESULT", platform::format_c("%u", static_cast<unsigned>(combine)));
  write_key(ini, "USEMWLIMITS", platform::format_c("%u", static_cast<unsigned>(mz_limits)));
  write_key(ini, "ELUENTFILE", data_name);
}

std::string SearchParameters::threshold_text() const {
  return FloatToString(static_cast<float>(threshold));
}

const LibraryShelf& SearchParameters::shelf() const {
  return library_shelf();
}

}  // namespace brenix

int AnalyzeVORNMS(void* parent, const char* ini_file, const char* result_path, EluHandle* handle,
                  int* library_count, SearchLibraryEntry** libraries) {
  // The outputs are cleared before any check, so every return of 2 leaves a count of 0 and a null
  // list.
  if (library_count != nullptr) *library_count = 0;
  if (libraries != nullptr) *libraries = nullptr;
  if (ini_file == nullptr || result_path == nullptr || library_count == nullptr ||
      libraries == nullptr)
    return 2;
  const brenix::JobDialogs* dialogs = brenix::shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->search_parameters) return 2;
  brenix::SearchParameters parameters(ini_file, result_path, handle);
  // Only 1 counts as consent; any other answer leaves before write_settings. The keys that
  // open_library_folder or take_library_folder wrote meanwhile remain.
  if (dialogs->search_parameters(parameters, parent) != 1) return 2;
  parameters.write_settings();
  const int count = brenix::MakeLibraryList(parameters.libraries.data(), parameters.library_count,
                                            parameters.library_folder, libraries);
  // A negative count reports that the list could not be made. The settings are already stored by
  // then and stay so.
  if (count < 0) {
    platform::user_interface().show_message(parent, brenix::job_string(brenix::kApplicationTitle),
                                            brenix::job_string(brenix::kCannotAllocateLibraryList),
                                            platform::MessageIcon::Error);
    return 2;
  }
  *library_count = count;
  return 1;
}
