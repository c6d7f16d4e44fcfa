// The components of a view's result (.FIN) file for display.
#include "main/results/reading/component_data.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "main/display/panels/component_lines.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panels/component_tags.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/component_traces.h"
#include "main/results/reading/peak_list_reader.h"
#include "main/results/reading/result_texts.h"
#include "main/results/reading/scan_header.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

constexpr int kScanSpectraRead = 100;  // scan spectra of one component, slots 0 .. 99

// A line shorter than the prefix compares unequal, since substr shortens the length instead of
// throwing.
bool starts_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// Null stands for both a missing context and an empty path. A path that comes back also proves
// that view.context is set, which load_component_spectra relies on when it writes the hit's match
// factor.
const char* result_path(const PlotView& view) {
  if (view.context == nullptr || view.context->results_path[0] == '\0') return nullptr;
  return view.context->results_path;
}

// A missing tag gives 0.0, the same as a field that reads zero. The field is copied to a string
// because a string_view has no terminating null for the number parser to stop at.
double field_number(std::string_view line, std::string_view tag) {
  std::optional<std::string_view> value = tagged_field_view(line, tag);
  return value ? platform::strtod_c(std::string(*value).c_str(), nullptr) : 0.0;
}

int mz_offset_of(const PlotView& view) {
  return view.display != nullptr ? view.display->mz_offset : 0;
}

void repaint(const PlotView& view) {
  if (display_program().repaint != nullptr && view.data_window != nullptr)
    display_program().repaint(view.data_window);
}

// A group "(m/z,abundance flag)" of an extracted spectrum from `pos`; false when no "(" is left.
bool read_group(const std::string& line, std::size_t& pos, int& mz, int& abundance, int& flag) {
  pos = line.find('(', pos);
  if (pos == std::string::npos) return false;
  // For "(57,999 -)" the first strtol stops at the comma, the second reads 999 and stops at the
  // blank, and the "-" makes the flag kPeakFlagUncertain.
  const char* at = line.c_str() + pos + 1;
  char* end = nullptr;
  mz = static_cast<int>(std::strtol(at, &end, 10));
  at = end;
  while (*at == ',' || *at == ' ') ++at;
  abundance = static_cast<int>(std::strtol(at, &end, 10));
  at = end;
  while (*at == ' ' || *at == '\t') ++at;
  // A closing parenthesis, a colon or the end of the line after the abundance means a plain peak;
  // "-" or "U" means uncertain, and any other character means marked.
  if (*at == ')' || *at == ':' || *at == '\0')
    flag = kPeakFlagPlain;
  else if (*at == '-' || *at == 'U')
    flag = kPeakFlagUncertain;
  else
    flag = kPeakFlagMarked;
  // The position is left behind the abundance, not behind the group, which is enough because the
  // next call searches on for the next "(".
  pos = static_cast<std::size_t>(at - line.c_str());
  return true;
}

// The scan spectra of a block behind its "SCAN SPECTRA" line.
void read_scan_spectra(LibraryLineReader& lines, PlotView& view, double offset) {
  ComponentReadState& state = component_read_state();
  std::string_view line;
  std::int64_t start = 0;
  if (!lines.next(line, start)) {
    state.note(kReadEndedEarly);
    return;
  }
  ScanHeader& header = view.result.scan_header;
  header = ScanHeader{};
  state.note(read_scan_header(line, header));
  // This is the last slot, not the number of lists: FIRST 3 and LAST 4 give 7, and slots 0 to 7
  // are eight scans, the centre one included.
  const int count = std::min(header.first + header.last, kScanSpectraRead - 1);
  for (int i = 0; i <= count; ++i) {
    if (!lines.next(line, start)) {
      state.note(kReadEndedEarly);
      return;
    }
    if (view.scan_spectra[i] != nullptr) read_peak_list(lines, 0, *view.scan_spectra[i], offset);
  }
}

}  // namespace

int read_result_retention_times(PlotView& view) {
  // Set before the early returns, so a result that cannot be opened leaves an empty time list.
  view.result.last_time = -1;
  if (view.display != nullptr) view.display->result_low_mz_found = 0;
  const char* path = result_path(view);
  if (path == nullptr) return -1;
  std::ifstream in;
  platform::open_regular_file(path, in);
  if (!in) return -1;
  view.result.times.assign(kResultBlocks, 0.0);
  LibraryLineReader lines(in);
  std::string_view line;
  std::int64_t start = 0;
  if (!lines.next(line, start)) return -1;
  std::string_view first = line.substr(0, kDisplayPathLength - 1);
  // atoi stops at the first character that is no digit, so "|L50|X" gives 50. Without the tag
  // result_low_mz keeps its old value, so result_low_mz_found has to be checked first.
  if (std::size_t at = first.find("|L"); at != std::string_view::npos && view.display != nullptr) {
    view.display->result_low_mz = std::atoi(std::string(first.substr(at + 2)).c_str());
    view.display->result_low_mz_found = 1;
  }
  while (lines.next(line, start)) {
    // A negative scan marks a target not found, which gets no time. The times are numbered over
    // the found components, so when load_qaqc_results keeps such targets, a block index can run
    // ahead of its time index.
    if (!starts_with(line, "|SC") || starts_with(line, "|SC-")) continue;
    if (view.result.last_time + 1 >= kResultBlocks) continue;
    view.result.times[++view.result.last_time] = field_number(line, "|RT");
  }
  return view.result.last_time;
}

int load_qaqc_results(int drop_not_found, PlotView& view) {
  read_result_retention_times(view);
  const char* path = result_path(view);
  if (path == nullptr) return -1;
  std::ifstream in;
  platform::open_regular_file(path, in);
  if (!in) return -1;
  if (view.components.empty() && alloc_component_arrays(kAllocNew, &view) != 0) return -1;
  ResultComponents& result = view.result;
  result.map.assign(kResultBlocks, 0);
  result.positions.assign(kResultBlocks, 0);
  result.scan_windows.assign(kResultBlocks, {0, 0});
  result.last_block = -1;
  LibraryLineReader lines(in);
  std::string_view line;
  std::int64_t start = 0;
  int block = -1;
  int scan = 0;
  int line_count = 0;
  // Blocks past the table are still counted in `block`, so writes to the tables have to pass this
  // test first.
  auto in_table = [&] { return block >= 0 && block < kResultBlocks; };
  while (lines.next(line, start)) {
    ++line_count;
    if (starts_with(line, "CALIB:") || starts_with(line, "INTSTD:") || starts_with(line, "QA/QC:"))
      break;
    if (starts_with(line, "*")) {
      ++block;
      if (in_table()) {
        // The position is that of the "*" line itself; load_component_spectra seeks to it and
        // reads that line off first.
        result.positions[block] = start;
        result.map[block] = block;
      }
    } else if (starts_with(line, "|SC")) {
      scan = std::atoi(std::string(line.substr(3, 12)).c_str());
      // A negative scan stays in force until the next "|SC" line, so the CE, NA and RE lines of a
      // target not found are passed over by the test on `scan` below.
      if (scan < 0) {
        if (drop_not_found) {
          // Stepping back lets the next "*" line take the same slot. With blocks 0 and 1 found and
          // the third not, `block` goes to 2, back to 1, then to 2 again for the fourth, which
          // overwrites the position stored for the third.
          --block;
          result.last_block = block;
        } else {
          result.last_block = block;
          if (in_table()) {
            result.scan_windows[block] = {0, 0};
            result.map[block] = -1;
          }
        }
      }
    } else if (scan >= 0 && in_table()) {
      if (starts_with(line, "CE")) {
        result.last_block = block;
      } else if (starts_with(line, "NA")) {
        // The line is parsed before the scan window is taken, because the first and last scan come
        // from the component's entry.
        parse_component_line(view, line, block);
        if (const ComponentEntry* entry = view.components[block].get())
          result.scan_windows[block] = {entry->first_scan, entry->last_scan};
      } else if (starts_with(line, "RE")) {
        const ComponentEntry* entry = view.components[block].get();
        if (entry != nullptr)
          line_count = read_elution_profile(view, lines, block, entry->first_scan, entry->last_scan,
                                            line_count);
      }
    }
  }
  // The index of the last block counted, past the table too, whereas last_block is set only at a
  // CE line or at a target not found.
  return block;
}

int read_extracted_spectrum(LibraryLineReader& lines, int first_mz, MzSpectrum& spectrum, int index,
                            PlotView& view) {
  ComponentReadState& state = component_read_state();
  clear_spectrum(spectrum, first_mz);
  // A slot that no group names counts as plain, and no flag of the spectrum read before remains.
  state.peak_flags.fill(kPeakFlagPlain);
  std::string_view line;
  std::int64_t start = 0;
  if (!lines.next(line, start)) {
    state.note(kReadEndedEarly);
    return 1;
  }
  if (starts_with(line, "RE")) {
    const ComponentEntry* entry = index >= 0 && index < static_cast<int>(view.components.size())
                                      ? view.components[index].get()
                                      : nullptr;
    if (entry != nullptr)
      read_elution_profile(view, lines, index, entry->first_scan, entry->last_scan, 0);
    if (!lines.next(line, start)) {
      state.note(kReadEndedEarly);
      return 1;
    }
  }
  int count = peak_list_count(line);
  // Five groups stand on a line, rounded up: a count of 12 gives (12 + 4) / 5 = 3 lines, the last
  // with 12 % 5 = 2 groups, while a count of 10 gives two full lines.
  const int line_total = (count + 4) / 5;
  for (int k = 0; k < line_total; ++k) {
    if (!lines.next(line, start)) {
      state.note(kReadEndedEarly);
      break;
    }
    const int groups = k + 1 < line_total || count % 5 == 0 ? 5 : count % 5;
    std::string text(line);
    std::size_t pos = 0;
    for (int g = 0; g < groups; ++g) {
      int mz = 0, abundance = 0, flag = 0;
      if (!read_group(text, pos, mz, abundance, flag)) break;
      const int slot = mz - first_mz;
      // Peaks outside the slots are dropped before they can count in the total or the largest
      // abundance.
      if (slot < 0 || slot >= kMzSpectrumUsedSlots) continue;
      spectrum.abundance[slot] = static_cast<float>(abundance);
      state.peak_flags[slot] = static_cast<std::int8_t>(flag);
      spectrum.total += static_cast<float>(abundance);
      spectrum.largest = std::max(spectrum.largest, static_cast<float>(abundance));
      spectrum.highest_slot = std::max(spectrum.highest_slot, slot);
    }
  }
  // An empty spectrum is left unscaled, which avoids a division by zero. Otherwise a total of 2500
  // with a largest of 500 becomes 2500 * 1000 / 500 = 5000.
  if (spectrum.largest != 0) {
    spectrum.total = spectrum.total * kMzSpectrumScale / spectrum.largest;
    scale_spectrum(spectrum.largest, spectrum, kMzSpectrumScale);
  }
  spectrum.first_mz = first_mz;
  spectrum.highest_mz = first_mz + spectrum.highest_slot;
  spectrum.mz_offset = first_mz;
  // The empty line behind the list is taken off here, so the caller goes on with the line after
  // it. Text or the end of the file in its place is noted as a bad count.
  if (lines.next(line, start) && line.empty()) return 2;
  state.note(kReadBadCount);
  return 1;
}

int load_component_spectra(PlotView& view, int index, int hit, ComponentLoad load) {
  ResultComponents& result = view.result;
  const bool in_table = index >= 0 && index < kResultBlocks;
  if (load == ComponentLoad::kShow && in_table && index < static_cast<int>(result.map.size()) &&
      result.map[index] == -1) {
    repaint(view);
    return 1;
  }
  ComponentReadState& state = component_read_state();
  // The status stays kReadNothing when the file or the block cannot be reached and becomes kReadOk
  // once the block's first line is in.
  state.status = kReadNothing;
  const int shown_offset = mz_offset_of(view);
  const char* path = result_path(view);
  if (path == nullptr) return -1;
  std::ifstream in;
  platform::open_regular_file(path, in);
  if (!in) return -1;
  if (!in_table || index >= static_cast<int>(result.positions.size())) return 0;
  in.seekg(result.positions[index]);
  LibraryLineReader lines(in, result.positions[index]);
  std::string_view line;
  std::int64_t start = 0;
  // This takes off the block's own "*" line. Left for the loop below, it would look like the start
  // of the next block and end the read at once.
  if (!in || !lines.next(line, start)) return 0;
  view.current_component = index;
  state.status = kReadOk;
  // The spectra are read from m/z 0; a read that never starts leaves the shown offset alone.
  if (view.display != nullptr) view.display->mz_offset = 0;
  const double defect = engine_mass_defect_offset();
  int k = -1;
  // A component without hits shows none, never the hit of the component read before it.
  result.hit_count = 0;
  result.hit_name.clear();
  if (view.context != nullptr) view.context->hit_match_factor.clear();
  if (MzSpectrum* hit = view.fixed_spectra[kLibraryHitSlot]) clear_spectrum(*hit, 0);
  while (lines.next(line, start)) {
    if (starts_with(line, "*")) break;  // the next block: this one has no extracted spectrum
    if (starts_with(line, "|CA")) {
      ++k;
      // Hit 0 is read in any case and then replaced by the wanted one, so a block with 3 hits that
      // is asked for hit 5 still shows its best hit.
      if (k != 0 && k != hit) continue;
      std::size_t name = line.find("|NA");
      result.hit_name = name != std::string_view::npos ? std::string(line.substr(name + 3)) : "";
      // The hit's field line: its net match factor, or its reverse one when it has no net one.
      if (!lines.next(line, start)) {
        state.note(kReadEndedEarly);
        break;
      }
      std::string& factor = view.context->hit_match_factor;
      if (!get_tagged_field(line, factor, "|FN", kSingleValueCapacity))
        get_tagged_field(line, factor, "|FR", kSingleValueCapacity);
      // Three lines between the hit's field line and its peak list are passed over, so that
      // read_peak_list starts right behind them.
      int skipped = 0;
      while (skipped < 3 && lines.next(line, start)) ++skipped;
      if (skipped < 3) {
        state.note(kReadEndedEarly);
        break;
      }
      if (view.fixed_spectra[kLibraryHitSlot] != nullptr)
        read_peak_list(lines, 0, *view.fixed_spectra[kLibraryHitSlot], defect);
    } else if (line.size() >= 2 && line[0] == 'E' && line[1] == 'X') {
      result.hit = hit;
      // `k` is the index of the last "|CA" line, so hits 0 to 2 give 3 and a block without hits
      // gives 0.
      result.hit_count = k + 1;
      if (!lines.next(line, start)) {
        state.note(kReadEndedEarly);
        break;
      }
      parse_component_labels(line.substr(0, kNameLineLength), kNameLineLength + 1, index, view);
      if (view.fixed_spectra[1] != nullptr)
        read_extracted_spectrum(lines, 0, *view.fixed_spectra[1], index, view);
      if (!lines.next(line, start)) break;  // the block ends with the file
      if (starts_with(line, "SCAN SPECTRA"))
        read_scan_spectra(lines, view, defect);
      else
        load_component_scan_spectra(index, view);  // from the window's data file
      break;
    }
  }
  // The spectra were read from m/z 0, so the panes show them from m/z 0; the traced m/z, still
  // relative to the offset shown before, are moved to it.
  if (view.display != nullptr) view.display->mz_offset = shown_offset;
  show_component_spectra(view, 0, 0);
  show_library_spectrum(view);
  if (index <= result.last_block && index < static_cast<int>(result.scan_windows.size())) {
    view.range_first_scan = result.scan_windows[index][0];
    view.range_last_scan = result.scan_windows[index][1];
  }
  // 1 means that the block was reached; whether its lists were complete shows in the status of the
  // read state.
  return 1;
}
