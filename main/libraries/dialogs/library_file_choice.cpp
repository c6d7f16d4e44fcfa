// Choosing the library file of a slot.
#include "main/libraries/dialogs/library_file_choice.h"

#include <QWidget>
#include <string>

#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/files/library_files.h"
#include "main/libraries/files/library_operation.h"
#include "main/libraries/files/library_slot.h"
#include "main/libraries/records/spectrum_record_writer.h"
#include "platform/ascii_text.h"
#include "platform/common_dialogs.h"
#include "platform/paths.h"

namespace {

// Asks for a file name on behalf of one library slot and applies the answer. choose_library_file
// turns the mode into a request, keeps the view's popup disabled while the dialog runs, and then
// branches: opening points the slot at the file, the two library save modes go through
// take_new_library, and the component mode writes a record without changing the slot here.
// Wherever the slot takes a new path, its open file is dropped, its time zeroed and the library
// generation raised; a cancelled dialog or a failed copy leaves it as it was.
void enable_popup(PlotView& view, bool enable) {
  if (auto* popup = static_cast<QWidget*>(view.library_popup)) popup->setEnabled(enable);
}

// Null for a number outside 0 and 1 as well as for a slot not allocated, so callers test the
// result before using it.
LibrarySlot* slot_of(PlotView& view, int slot_number) {
  return slot_number >= 0 && slot_number < 2 ? view.library_slots[slot_number] : nullptr;
}

const AnalysisContext& context_of(const PlotView& view) {
  return view.context != nullptr ? *view.context : engine_context();
}

// The file box's start: the slot's folder (the program folder without a slot path) and a name.
std::string start_of(const LibrarySlot* slot, const PlotView& view, const std::string& name) {
  std::string folder = slot != nullptr && !slot->path.empty()
                           ? platform::parent_folder(slot->path)
                           : std::string(context_of(view).program_folder);
  // With no folder to be had, the bare name is the start.
  return folder.empty() ? name : platform::join_path(folder, name);
}

// The save modes' answer once a name was chosen.
int take_new_library(bool create, const std::string& chosen, int slot_number, PlotView& view) {
  LibrarySlot* slot = slot_of(view, slot_number);
  if (slot == nullptr || chosen == slot->path) return 0;
  // Runs while the slot still holds its old path and open file; they are given up only after a 0
  // here, so a failure leaves the old library in place.
  if (copy_or_create_library(create, chosen, slot_number, view) != 0) return 0;
  slot->open_file.reset();
  slot->path = chosen;
  slot->modification_time = 0;
  raise_library_generation();
  return 1;
}

}  // namespace

int choose_library_file(QWidget* dialog, const char* title, int mode, int slot_number,
                        PlotView& view) {
  if (mode < kOpenLibrary || mode > kCreateLibrary) return 0;
  LibrarySlot* slot = slot_of(view, slot_number);
  const std::string slot_path = slot != nullptr ? slot->path : std::string();
  const std::string extension = path_extension(slot_path);
  // The component's file is a spectrum file whatever library the slot shows: its one filter.
  const LibraryFilterChoice filters = mode == kSaveComponent
                                          ? library_filter_choice(kComponentFilterText, "*.msp")
                                          : library_filter_choice(kLibraryFilterText, slot_path);

  platform::FileRequest request;
  request.title = title != nullptr ? title : "";
  request.filters = dialog_filters(filters);
  request.selected_filter = dialog_selected_filter(filters);
  switch (mode) {
    case kOpenLibrary:
      request.start = slot_path.empty() ? start_of(slot, view, "") : slot_path;
      request.default_suffix = "LIB";
      break;
    case kSaveComponent:
      request.start = start_of(slot, view, "*.msp");
      request.default_suffix = "msp";
      request.help_context = kLibrarySaveHelp;
      break;
    default:
      // The extension carries its dot: ".lib" gives the pattern "*.lib" and the suffix "lib".
      // Without a slot path the pattern is "*" and the suffix stays empty.
      request.start = start_of(slot, view, "*" + extension);
      request.default_suffix = extension.empty() ? std::string() : extension.substr(1);
      request.help_context = kLibraryOpenHelp;
      // The extension follows the file type the user picks.
      request.suffix_for_filter = [filters](std::string_view shown) {
        // The dialog reports only the text of the filter shown, so it is matched against each
        // pair's entry to find the description that decides the extension; a text matching none
        // counts as the custom filter.
        for (const FilterPair& pair : filters.pairs)
          if (filter_entry(pair) == shown) return default_extension_for_type(pair.description);
        return default_extension_for_type(filters.custom.description);
      };
      break;
  }

  enable_popup(view, false);
  platform::CommonDialogs& dialogs = platform::common_dialogs();
  const std::optional<std::string> chosen = mode == kOpenLibrary
                                                ? dialogs.open_file(dialog, request)
                                                : dialogs.save_file(dialog, request);
  // Enabled again before the answer is looked at, so that cancelling gives the popup back too.
  enable_popup(view, true);
  if (!chosen) return 0;

  switch (mode) {
    case kOpenLibrary:
      if (slot == nullptr) return 0;
      // Compared without regard to case: the same library keeps its open file and its time, and
      // the caller can tell -1 from a change.
      if (platform::iequals(*chosen, slot->path)) return -1;
      slot->open_file.reset();
      slot->path = *chosen;
      slot->modification_time = 0;
      raise_library_generation();
      return 1;
    case kSaveLibraryAs:
      return take_new_library(false, *chosen, slot_number, view);
    case kCreateLibrary:
      return take_new_library(true, *chosen, slot_number, view);
    // Only kSaveComponent gets here, since the range test at the top let no other mode through.
    default: {
      MzSpectrum* component = view.working_spectra[kComponentWorkingSlot];
      if (component == nullptr) return 0;
      return write_spectrum_record(*component, *chosen, kSourceComponentEntry, slot_number, 0,
                                   view) == 0
                 ? 1
                 : 0;
    }
  }
}
