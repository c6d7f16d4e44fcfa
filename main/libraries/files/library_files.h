// The library file dialogs' filters and default extensions, and copying or creating the library
// file that a slot then shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PlotView;

// The filters of the library dialogs and of the component file dialog: description|pattern|...
constexpr const char* kLibraryFilterText =
    "Target Library(*.MSL)|*.MSL|Calibr.& Stds Library(*.CSL)|*.CSL|Internal Std. Library( "
    "*.ISL)|*.ISL|Simple MS File(*.MSP )| *.MSP|All Files (*.*)|*.*|";
constexpr const char* kComponentFilterText = "Spectrum File (*.msp)|*.msp|";

struct FilterPair {
  std::string description;
  std::string pattern;
};

// The filters of a dialog and the one preselected: the pair whose pattern is "*" and the path's
// extension (letter case ignored; number from 1), or else a custom pair "Library(*<ext>)" /
// "*<ext>" in front of the others with index 0.
struct LibraryFilterChoice {
  std::vector<FilterPair> pairs;
  int index = 0;
  FilterPair custom;  // used when index is 0
};
LibraryFilterChoice library_filter_choice(std::string_view filter_text, std::string_view path);

// One pair as the dialog shows it: "description (pattern)", or the description alone when it
// ends in "(pattern)".
std::string filter_entry(const FilterPair& pair);

// The dialog's filter list ("description (pattern);;...", the custom pair first when used) and
// the entry shown first.
std::string dialog_filters(const LibraryFilterChoice& choice);
std::string dialog_selected_filter(const LibraryFilterChoice& choice);

// The default extension that follows a file type's description: the text behind its last "."
// without its last character, none when that "." is followed by "*" or ")" or there is none.
std::string default_extension_for_type(std::string_view description);

// The path's extension with its dot (platform::extension_dot); empty without.
std::string path_extension(std::string_view path);

// With `create` the new file is made empty; without, the slot's library is copied to it and, for
// an .MSL path, its CID file copied from the old library's (an .MSL too) or built from the new
// library. A failed copy or build is told to the user. 0, or -1 when the library or its CID file
// could not be made or copied.
int copy_or_create_library(bool create, const std::string& new_path, int slot_number,
                           PlotView& view);

// Tells the user that the CID file of the library could not be built (codes -2, -3 and 2 of
// rebuild_cid_file; -1, nothing to do, is silent). The code.
int report_cid_rebuild(int code, const std::string& library_path);
