// The search of one analysed data file without a dialog, on a connection block of its own.
#include "jobs/dialogs/unattended_search.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "jobs/dialogs/selected_user_libs.h"
#include "jobs/services/fin_entry_writer.h"
#include "jobs/services/lib_record_text.h"
#include "jobs/services/library_list.h"
#include "jobs/services/query_scaling.h"
#include "jobs/services/result_ms.h"
#include "jobs/services/search_connection.h"
#include "jobs/services/search_keys.h"
#include "jobs/services/search_library.h"
#include "jobs/services/search_result_text.h"
#include "jobs/services/text_utilities.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// Reads the component choice and the library folder from the settings INI, opens the .FIN result
// and its .ELU component file, marks the components to search, then queries the search library for
// each marked one and gathers the blocks with hits into a .FII result. Unusable input returns 0
// before a connection is opened, and the .FII path is handed to replace_file only after the last
// search. Destructors release the library list and the connection on early returns too. A
// component that cannot be searched is skipped without ending the run.
constexpr char kSearchSection[] = "VORNMS";
constexpr int kMinResultPathLength = 5;  // at least one character before ".FIN"

// The section's choice of components and peaks.
struct ComponentChoice {
  int component_class;
  int use_threshold;
  int largest_count;
  double threshold;
  bool keep_uncertain;
};

ComponentChoice read_choice(const std::string& ini, const std::string& section) {
  ComponentChoice choice{};
  choice.component_class = platform::profile_read_int(ini, section, "USE_COMP_FOR_SEARCH", 1);
  // 0 takes the largest_count largest components, any other value those that reach the threshold.
  choice.use_threshold = platform::profile_read_int(ini, section, "USE_LARGEST_COMP", 1);
  choice.largest_count = platform::profile_read_int(ini, section, "USE_N_LARGEST_COMP", 5);
  const std::string threshold =
      platform::profile_read_string(ini, section, "USE_THRESHOLD_VALUE", "1.0");
  // Parsed with a decimal point whatever the locale: under de_DE "2.5" stays 2.5, where a
  // locale-bound read would stop at 2.
  choice.threshold = platform::atof_c(threshold.c_str());
  choice.keep_uncertain = platform::profile_read_int(ini, section, "USE_UNCERTAIN_PEAK", 0) != 0;
  return choice;
}

// The result path with another upper-case extension in place of its ".FIN".
std::string companion(const std::string& result_path, const char* extension) {
  // Needs a path that ends in a four-character extension, which BuildAndSearchVORN checks first:
  // "run.fin" gives "run.FII".
  return result_path.substr(0, result_path.size() - 4) + extension;
}

// The list of library entries made from the chosen names, freed with FreeNMLibs.
class LibraryList {
 public:
  LibraryList() = default;
  // The entries are freed in the destructor, so a copy would free them twice.
  LibraryList(const LibraryList&) = delete;
  LibraryList& operator=(const LibraryList&) = delete;
  ~LibraryList() { FreeNMLibs(count_, entries_); }

  // Resolves each chosen name below `main_folder`; false when memory runs out.
  bool build(const brenix::SelectedUserLibs& names, int name_count,
             const std::string& main_folder) {
    count_ = brenix::MakeLibraryList(names.data(), name_count, main_folder, &entries_);
    if (count_ >= 0) return true;
    // A negative count reports the failure; it is reset so that the destructor and count() see an
    // empty list.
    count_ = 0;
    return false;
  }

  int count() const { return count_; }
  const SearchLibraryEntry* entries() const { return entries_; }

 private:
  SearchLibraryEntry* entries_ = nullptr;
  int count_ = 0;
};

// A connection block of this search, closed when it ends.
struct OwnSearchBlock {
  VornCommandBlock block{};
  OwnSearchBlock() = default;
  OwnSearchBlock(const OwnSearchBlock&) = delete;
  OwnSearchBlock& operator=(const OwnSearchBlock&) = delete;
  // Runs as well when OpenSearchBlock failed or was not reached, on a block that began zeroed.
  ~OwnSearchBlock() { brenix::CloseSearchBlock(&block); }
};

// Searches record `index` of the component file; true when its block was written.
bool search_record(std::ostream& out, brenix::CResultMS& elu, int index, VornCommandBlock& block,
                   bool keep_uncertain, int hit_mode, int hit_limit, brenix::PeakList& peaks,
                   brenix::EluSpectrum& spectrum) {
  const std::string text = elu.GetRecordText(index);
  brenix::CLibRecordText record;
  // The same flag governs reading, scaling and the written spectrum. For "(51,999 ) (60,500 N1.0)"
  // the query holds 51 and 60 with it, 51 alone without it.
  record.SetOption(keep_uncertain);
  record.SetText(brenix::kComponentRecordKind, text);
  // The caller lends one peak list to all records, so the peaks of the previous one are cleared
  // here.
  peaks = brenix::PeakList{};
  record.ReadPeaks(&peaks);
  // Scaling fills block.query, which the set-query command then sends; the search works on that
  // query, so the three steps keep this order.
  if (brenix::ScaleSpectrumTo999(peaks, block.query, keep_uncertain) == 0) return false;
  if (brenix::SendSearchCommand(kVornSetQuery, &block) != kVornOk) return false;
  if (brenix::SendSearchCommand(kVornSearch, &block) != kVornOk) return false;
  if (block.hit_list == nullptr || block.hit_list->hit_count < 1) return false;
  // Built only once there are hits, from the record text already fetched above.
  elu.GetEluSpectrum(index, keep_uncertain, &spectrum, text);
  return brenix::WriteFinEntry(out, spectrum, &block, hit_mode, hit_limit) == 1;
}

}  // namespace

int BuildAndSearchVORN(const char* result_path, const char* ini_file, const char* section) {
  if (result_path == nullptr || ini_file == nullptr || section == nullptr) return 0;
  const std::string ini = ini_file;
  const ComponentChoice choice = read_choice(ini, section);
  std::string main_folder = platform::profile_read_string(ini, kSearchSection, "PATHTOMAINLIB", "");
  if (main_folder.empty()) return 0;
  // The names are resolved below this folder, so it must end in a separator: "libs" becomes
  // "libs/".
  if (main_folder.back() != '/' && main_folder.back() != '\\') main_folder += '/';
  const int use_mz_limits = platform::profile_read_int(ini, kSearchSection, "USEMWLIMITS", 1);
  // -1 stands for no limit and stays when USEMWLIMITS is 0; otherwise a result with LoHi=35:400
  // gives 35 and 400.
  int low_mz = -1;
  int high_mz = -1;

  const std::string fin_path = result_path;
  if (fin_path.size() < kMinResultPathLength || !platform::iends_with(fin_path, ".FIN")) return 0;
  brenix::CResultMS fin;
  if (!fin.OpenFileReadOnly(fin_path)) return 0;
  if (use_mz_limits > 0) fin.GetMzLimits(&low_mz, &high_mz);

  // An existing component file is found without regard to the case of its name.
  const std::string elu_name = companion(fin_path, ".ELU");
  // A component file that does not open is no failure: the run goes on and writes a .FII with 0
  // compounds.
  brenix::CResultMS elu;
  const bool elu_open =
      elu.OpenFileReadOnly(platform::find_path_nocase(elu_name).value_or(elu_name));
  if (elu_open && fin.GetRecordCount() > 0) {
    std::vector<int> numbers;
    const int count = fin.GetComponentNumbers(numbers);
    // Tells elu which components the result identified, before the selection below filters by
    // component class.
    elu.SelectComponents(count, numbers.data());
  }
  // The m/z limits and component numbers have been taken by now, so the result is no longer
  // needed.
  fin.CloseFile();
  // With amounts 10, 80, 70, 20, 60, 50, 40, 90 for components 1 to 8, of which 3 and 8 are
  // identified, class 1 and the 5 largest select 2, 5, 6, 7 and 4; class 0 and a threshold of 65.5
  // select 2, 3 and 8.
  if (elu_open) {
    if (choice.use_threshold != 0)
      elu.SelectByThreshold(choice.threshold, choice.component_class, 0);
    else
      elu.SelectLargest(choice.largest_count, choice.component_class);
  }

  brenix::SelectedUserLibs names;
  const int name_count = brenix::LoadSelectedUserLibs(names, ini);
  LibraryList libraries;
  if (name_count > 0 && !libraries.build(names, name_count, main_folder)) return 0;
  // Also ends the run when no name was chosen, as build() was then not called.
  if (libraries.count() == 0) return 0;

  const brenix::HitChoice hits = brenix::ReadHitChoice(ini);
  // Kept aside until the block is open: block.options is a null pointer before that.
  const VornSearchOptions options = brenix::ReadSearchOptions(ini, low_mz, high_mz);
  // Declared after the library list, so it is destroyed first and the connection closes before the
  // entries are freed.
  OwnSearchBlock connection;
  const std::string work_folder = brenix::GetModuleDir();
  if (brenix::OpenSearchBlock(&connection.block, libraries.count(), libraries.entries(),
                              work_folder.c_str()) != 0)
    return 0;

  const std::string fii_path = companion(fin_path, ".FII");
  brenix::SearchResultText out(fii_path, low_mz, high_mz);
  *connection.block.options = options;
  // Known only after the last search, so the count is passed to replace_file at the end.
  int written = 0;
  if (elu_open) {
    auto peaks = std::unique_ptr<brenix::PeakList>(new (std::nothrow) brenix::PeakList);
    auto spectrum = std::unique_ptr<brenix::EluSpectrum>(new (std::nothrow) brenix::EluSpectrum);
    if (!peaks || !spectrum) return 0;
    for (int i = 0; i < elu.GetRecordCount(); ++i) {
      if (elu.IsSelected(i) == 0) continue;
      if (search_record(out.blocks(), elu, i, connection.block, choice.keep_uncertain, hits.mode,
                        hits.limit, *peaks, *spectrum))
        ++written;
    }
  }
  return out.replace_file(fii_path, written) ? 1 : 0;
}
