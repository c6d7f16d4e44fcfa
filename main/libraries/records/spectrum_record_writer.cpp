// Writing a spectrum of a data window as one library record.
#include "main/libraries/records/spectrum_record_writer.h"

#include <memory>
#include <sstream>

#include "main/display/views/view_records.h"
#include "main/libraries/records/component_entry.h"
#include "platform/files.h"

// Picks the component of a view, gathers the record fields for it, and stores the spectrum as one
// library record. The component number is settled first, and an invalid one ends the write before
// the file is touched. The fields come from the component's entry or straight from the library
// slot, and the finished text goes to the file in a single call.
int record_component(const PlotView& view) {
  const DisplayState* display = view.display;
  if (display != nullptr && display->manual_mode != 0) return 0;
  // The window's chosen component is its view's: the window's context copy does not follow it.
  const int component = display != nullptr && display->use_second_component == 1
                            ? view.second_component
                            : view.selected_component;
  return component >= 0 && component <= kLastComponentNumber ? component : -1;
}

int write_spectrum_record(MzSpectrum& spectrum, const std::string& path, int source,
                          int slot_number, int append, PlotView& view) {
  const int component = record_component(view);
  if (component < 0) return 0;
  LibrarySlot own_slot;
  LibrarySlot* slot =
      slot_number >= 0 && slot_number < 2 ? view.library_slots[slot_number] : nullptr;
  // A slot number out of range or an empty place in the view falls back to the local slot, so
  // `slot` is never null below.
  if (slot == nullptr) slot = &own_slot;
  ComponentRecordEntry entry;
  std::unique_ptr<MzSpectrum> hit_spectrum;
  if (source == kSourceComponentEntry)
    build_component_entry(component, *slot, hit_spectrum, view, entry);
  else
    entry.fields = slot->fields;
  // The record is composed in memory, so the file is opened only once the whole text exists.
  std::ostringstream record;
  const int written =
      write_library_record(record, spectrum, spectrum.mz_offset, entry.fields, path, {});
  // Only the value 1 appends; any other value replaces the file's content.
  const bool stored = append == 1 ? platform::append_file_contents(path, record.str())
                                  : platform::replace_file_contents(path, record.str());
  return stored ? written : kRecordFileNotOpened;
}
