// Adding the current component of a data window to a library: as a replicate spectrum of the
// highlighted compound or as a new compound with its CID record, after the duplicate-ID check.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "main/display/views/view_records.h"
#include "main/libraries/files/library_slot.h"
#include "main/libraries/records/duplicate_id.h"

// The add modes: where the new record's fields come from.
constexpr int kAddReplicateCurrent = 2;  // the slot's current record, the component's label
constexpr int kAddReplicateChosen = -1;  // the component entry, a replicate chosen in CHANGE_ID
constexpr int kAddNewCompound = -2;      // the component entry

constexpr int kAddChoiceReplicate = 1;  // ADDINGCHOICE1 answers
constexpr int kAddChoiceNewCompound = 2;
constexpr int kSpectrumExtracted = 1;  // WHATSPSAVE answers
constexpr int kSpectrumFromLibrary = 2;

constexpr std::string_view kLibrarySpectrumMark = "|Library Spectrum";

// The questions an add may ask. ADDINGCHOICE1 gets whether a replicate can be made (the slot
// has a current record); each answers 0 for Cancel.
struct AddSpectrumDialogs {
  std::function<int(bool replicate_enabled)> add_choice;
  std::function<int()> spectrum_choice;
  DuplicateIdDialogs ids;
};

// The label of the view's current component behind `prefix`: "%s [RI=%s, %8.4f min %s]" when its
// RI text reads as a number other than 0, else "%s [%8.4f min %s]"; in manual mode
// "%s [%8.4f min Manual %s]" with a manual time above 0, else "%s [Manual %s]". The result name is
// the results file's name without folder and extension, or with an empty prefix its name with
// extension.
std::string format_component_label(std::string_view prefix, const PlotView& view);

// The component the library dialogs add: 0 in manual mode, else the one the data window has
// selected; -1 when that lies outside 0 .. 7,999.
int component_to_add(const PlotView& view);

// Adds the view's current component to the slot's library (Add-> of the library dialogs). An .MSL
// library asks ADDINGCHOICE1 first: a replicate appends the component's spectrum with the slot's
// current fields and the label as comment, the CID untouched; a new compound (also the only way
// for the other kinds) runs check_duplicate_id, lets WHATSPSAVE choose between the extracted and
// the hit's spectrum when the hit came from the search program, appends the record and, for an
// .MSL library, the compound's CID record. Each write is checked: a failure is shown and cuts the
// library (and CID file) back to their length before the add. 0 when a record was appended, -1
// when cancelled, refused or not written.
int add_spectrum_to_library(platform::WindowRef owner, LibrarySlot& slot, const PlotView& view,
                            const AddSpectrumDialogs& dialogs);
