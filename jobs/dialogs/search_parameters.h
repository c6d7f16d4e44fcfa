// The choices of the outside search of one result: how many hits, which library folder and
// libraries, which components and the search mode, read from and stored in the section "VORNMS";
// the component counts and the threshold summary from the result's component and final files; and
// AnalyzeVORNMS, which lets a person make the choices.
#pragma once

#include <memory>
#include <string>

#include "jobs/dialogs/selected_user_libs.h"
#include "jobs/services/brenix_export.h"
#include "jobs/services/elu_handle.h"
#include "jobs/services/search_connection.h"

namespace brenix {

class CResultMS;

// Component classes of the radios 1082-1084.
constexpr int kAllComponents = 0;
constexpr int kUnidentifiedComponents = 1;
constexpr int kIdentifiedComponents = 2;

struct ComponentCounts {
  int all = 0;
  int unidentified = 0;
  int identified = 0;
};

// The state behind the dialog. The dialogs' module reaches the job services only through the
// virtual operations, which the job library builds.
class SearchParameters {
 public:
  // Loads the keys of "VORNMS" and the help path of `ini_file`; the data name is `result_path`
  // without its extension. `handle` may be null (no summary then).
  SearchParameters(std::string ini_file, const std::string& result_path, EluHandle* handle);
  virtual ~SearchParameters();
  SearchParameters(const SearchParameters&) = delete;
  SearchParameters& operator=(const SearchParameters&) = delete;

  // Whether `folder` holds a subfolder that is a library of the kind its name gives
  // (IsChosenLibrary).
  virtual bool is_library_folder(const std::string& folder) const;
  // Checks the library folder; when it is none, takes FindSearchProgram's folder and checks that.
  // Writes the folder to PATHTOMAINLIB at once; whether it is valid.
  virtual bool open_library_folder();
  // Takes `folder` (a separator added when it has 4 or more characters and none at its end) as the
  // library folder; when it is valid it is written to PATHTOMAINLIB. Whether it is valid.
  virtual bool take_library_folder(const std::string& folder);
  // The chosen names stored for the library folder (LoadSelectedUserLibs).
  virtual void load_library_names();
  // Opens the result's .FIN and .ELU (read-only: a missing file has no records and nothing is
  // made), keeps the identification marks only on components the .FIN names, closes the .FIN.
  virtual void open_component_files();
  // The counts the class radios show, for "Consider all models" as it is now.
  virtual ComponentCounts component_counts() const;
  // Caps the threshold at the largest amount, selects the models at or above it and returns the
  // summary text; empty without a handle.
  virtual std::string update_summary();
  // The choice of "&Analyze": the largest components or the threshold selection, copied into the
  // handle by index.
  virtual void mark_chosen_components();
  // Writes the keys of "VORNMS" as "&Analyze" leaves them.
  virtual void write_settings() const;
  // The threshold as the dialog shows it (FloatToString).
  virtual std::string threshold_text() const;
  // The stored library list and the libraries' validity and information, for the chooser.
  virtual const LibraryShelf& shelf() const;

  const std::string& ini_file() const { return ini_file_; }

  std::string data_name;
  std::string library_folder;  // with its trailing separator when not empty
  std::string help_path;
  char search_mode = 'I';
  int hit_mode = 0;  // 0 max hits, 1 min match factor, 2 min probability
  unsigned max_hits = 10;
  unsigned min_match = 10;
  unsigned min_probability = 10;
  unsigned largest_count = 10;
  int component_choice = 0;  // 0 largest components, 1 all above threshold
  int component_class = kAllComponents;
  int all_models = 0;
  int mz_limits = 1;
  int combine = 1;
  double threshold = 0;
  int above_count = 0;
  bool folder_valid = false;
  int library_count = 0;
  SelectedUserLibs libraries;

 private:
  std::string ini_file_;
  EluHandle* handle_;
  int identified_ = 0;  // records of the .FIN
  std::unique_ptr<CResultMS> fin_;
  std::unique_ptr<CResultMS> elu_;
};

}  // namespace brenix

// Shows the search parameters of the result over `parent` and, after "&Analyze", stores them in
// `ini_file` and makes the list of the chosen libraries that GetPathVORNMSLib accepts (freed with
// FreeNMLibs). 1 after "&Analyze" (the count may be 0); 2 after Cancel, without a person to answer,
// or when the list cannot be allocated (count 0, list null).
BRENIX_API int AnalyzeVORNMS(void* parent, const char* ini_file, const char* result_path,
                             EluHandle* handle, int* library_count, SearchLibraryEntry** libraries);
