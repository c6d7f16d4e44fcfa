// Adding the current component of a data window to a library.
#include "main/libraries/records/record_add.h"

#include <cstring>
#include <memory>
#include <sstream>

#include "main/display/panels/component_tags.h"
#include "main/display/views/view_records.h"
#include "main/libraries/cid/cid_entry.h"
#include "main/libraries/files/result_file_names.h"
#include "main/libraries/records/component_entry.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/libraries/records/spectrum_record_writer.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Turns the component shown in a data window into a library record and appends it to the slot's
// file. add_spectrum_to_library drives the work: it settles the component, asks its questions
// through the dialog callbacks, and fills a ComponentRecordEntry. It then picks the spectrum and
// passes finished bytes to append_record. Both the library record and the CID record are built in
// memory before either file is touched, so a cancelled question leaves the disk alone. An empty
// string carries meaning between the helpers: an empty record is refused as unwritable, and an
// empty CID text skips the CID step.
bool manual_mode(const PlotView& view) {
  return view.display != nullptr && view.display->manual_mode != 0;
}

bool has_peaks(const MzSpectrum* spectrum) {
  if (spectrum == nullptr) return false;
  // Looks at the used slots and stops at the first positive abundance, so a spectrum whose used
  // slots are all zero counts as having no peaks, just like a null one.
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
    if (spectrum->abundance[slot] > 0) return true;
  return false;
}

// The record written for the component: `fields` with `spectrum` (a copy, as the writer scales
// the peaks). Empty when the spectrum has no peak.
std::string record_bytes(const MzSpectrum& spectrum, const LibraryRecordFields& fields,
                         const std::string& path) {
  MzSpectrum copy = spectrum;
  std::ostringstream out;
  // A nonzero result from the writer becomes an empty string, which append_record reports as a
  // failed write without opening the library.
  if (write_library_record(out, copy, spectrum.mz_offset, fields, path, {}) != 0) return {};
  return out.str();
}

// Appends the record and, when `cid` is not empty, the CID record; a failed write is shown and
// leaves both files as they were.
int append_record(platform::WindowRef owner, LibrarySlot& slot, const std::string& record,
                  const std::string& cid) {
  // The length has to be taken before the append, because it is the point the library is cut back
  // to if the CID record cannot be written afterwards.
  const std::uint64_t before =
      platform::regular_file_exists(slot.path) ? platform::file_status(slot.path)->size : 0;
  if (record.empty() || !platform::append_file_contents(slot.path, record)) {
    report_library_not_written(owner, slot.path);
    return -1;
  }
  // The library has changed by now, so the slot's open file and remembered time are dropped before
  // the CID step, which can still return early.
  forget_library_state(slot);
  if (!cid.empty() && !append_to_library_cid(slot.path, cid)) {
    // The library record is already on disk here. Removing it keeps the library from holding a
    // compound that its CID file lacks.
    platform::truncate_file(slot.path, before);
    std::string cid_path;
    cid_path_for_library(slot.path, cid_path);
    report_library_not_written(owner, cid_path);
    return -1;
  }
  return 0;
}

// The comment ends with the mark in place of its final line feed.
void mark_library_spectrum(std::string& comment) {
  // A comment "A\n" becomes "A|Library Spectrum"; without the pop the mark would land on a line of
  // its own.
  if (!comment.empty() && comment.back() == '\n') comment.pop_back();
  comment += kLibrarySpectrumMark;
  if (comment.size() > kRecordNameLimit) comment.resize(kRecordNameLimit);
}

}  // namespace

std::string format_component_label(std::string_view prefix, const PlotView& view) {
  const std::string name = prefix.empty() ? data_file_name(view) : short_data_file_title(view);
  const std::string lead(prefix);
  // Manual mode is settled first, so neither the RI text nor the component time is read for a
  // manual spectrum.
  if (manual_mode(view))
    return view.manual_time > 0 ? platform::format_c("%s [%8.4f min Manual %s]", lead.c_str(),
                                                     view.manual_time, name.c_str())
                                : platform::format_c("%s [Manual %s]", lead.c_str(), name.c_str());
  const char* ri_label = view.label_texts[kLabelTextRi];
  // The label is a fixed-length buffer, so its length is bounded by kLabelTextLength in case the
  // text fills it without a terminator.
  const std::string ri(ri_label, strnlen(ri_label, kLabelTextLength));
  // Text that does not start with a number converts to 0 and falls through to the label without
  // RI. With prefix "X", name "run" and time 5.25, RI text "1203.4" gives "X [RI=1203.4,   5.2500
  // min run]", and empty RI text gives "X [  5.2500 min run]".
  if (platform::strtod_c(ri.c_str(), nullptr) != 0)
    return platform::format_c("%s [RI=%s, %8.4f min %s]", lead.c_str(), ri.c_str(),
                              view.current_component_time, name.c_str());
  return platform::format_c("%s [%8.4f min %s]", lead.c_str(), view.current_component_time,
                            name.c_str());
}

int component_to_add(const PlotView& view) {
  if (manual_mode(view)) return 0;
  const int component = view.selected_component;
  return component >= 0 && component <= kLastComponentNumber ? component : -1;
}

int add_spectrum_to_library(platform::WindowRef owner, LibrarySlot& slot, const PlotView& view,
                            const AddSpectrumDialogs& dialogs) {
  const int component = component_to_add(view);
  const MzSpectrum* extracted = view.working_spectra[kComponentWorkingSlot];
  if (component < 0 || extracted == nullptr) return -1;
  std::string cid_path;
  const bool with_cid = cid_path_for_library(slot.path, cid_path);
  ComponentRecordEntry entry;
  std::unique_ptr<MzSpectrum> hit;
  if (with_cid) {
    // Replicates are offered when the slot has a current record, since the replicate branch copies
    // that record's fields.
    const int choice = dialogs.add_choice(slot.current_record >= 0);
    if (choice == kAddChoiceReplicate) {
      // The entry is built here just for its comment; the remaining fields come from the slot, so
      // the replicate keeps the identity of the existing compound.
      build_component_entry(component, slot, hit, view, entry);
      LibraryRecordFields fields = slot.fields;
      fields.comment = entry.fields.comment;
      return append_record(owner, slot, record_bytes(*extracted, fields, slot.path), {});
    }
    // Cancel and unknown answers end the add before anything is written.
    if (choice != kAddChoiceNewCompound) return -1;
  }
  build_component_entry(component, slot, hit, view, entry);
  if (check_duplicate_id(entry.fields, slot, dialogs.ids) == kDuplicateCancel) return -1;
  int spectrum_choice = kSpectrumExtracted;
  // The question is asked only if the hit has peaks to save. This also guarantees that hit is not
  // null when the library spectrum is chosen below.
  if (entry.hit_name_marked && has_peaks(hit.get())) spectrum_choice = dialogs.spectrum_choice();
  if (spectrum_choice != kSpectrumExtracted && spectrum_choice != kSpectrumFromLibrary) return -1;
  const MzSpectrum* spectrum = extracted;
  if (spectrum_choice == kSpectrumFromLibrary) {
    spectrum = hit.get();
    mark_library_spectrum(entry.fields.comment);
  }
  std::string cid;
  if (with_cid) {
    // An unnamed compound still needs a name in its CID record, so the component label stands in
    // for it; the library record keeps its empty name.
    const std::string name =
        entry.fields.name.empty() ? format_component_label({}, view) : entry.fields.name;
    cid = cid_record_bytes(cid_record_of_fields(entry.fields, name));
  }
  return append_record(owner, slot, record_bytes(*spectrum, entry.fields, slot.path), cid);
}
