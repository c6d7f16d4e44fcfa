// The hand-off of a spectrum to the outside search program.
#include "main/libraries/files/search_handoff.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "jobs/services/inst_method_ri.h"
#include "jobs/services/search_program_command.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/panels/component_label.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/library_list.h"
#include "main/libraries/records/library_record.h"
#include "main/libraries/records/spectrum_record_writer.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Hands spectra to an outside search program through files. write_search_spectrum gets the
// program's paths from the INI settings, settles which auto-import file to use, writes the
// spectrum file and last the auto-import file that names it. The spectrum is either one record
// built by search_record_text or the whole search list collected by earlier calls with `append` 1.
// Such calls end once the list is extended, without writing the import content.
constexpr const char* kSection = "VORNMS";
constexpr std::size_t kTextCapacity = 261;     // the keys are read with at most 260 characters
constexpr std::size_t kCommandLimit = 280;     // AUTOIMP and VORNMSPATH together stay below it
constexpr std::size_t kImportNameLimit = 260;  // bytes of the auto-import file taken as a name
constexpr int kRiContextCapacity = 4000;
constexpr float kScaledLargest = 999.0f;

std::string read_key(const char* ini, const char* key, const char* fallback) {
  char text[kTextCapacity] = {};
  read_string_setting(ini, kSection, key, text, fallback);
  return text;
}

const AnalysisContext& context_of(const PlotView& view) {
  return view.context != nullptr ? *view.context : engine_context();
}

// A file written whole through a private file and a rename; a link at the name is replaced.
bool write_hand_off_file(const std::string& path, const std::string& bytes) {
  return platform::write_private_file(path, bytes);
}

// The auto-import file's name when it may be used: a full path that is no link, in the
// auto-import file's folder or the work folder, which can be made empty.
std::optional<std::string> usable_import_name(const std::string& import_file,
                                              const std::string& work_folder) {
  std::string bytes;
  if (!platform::read_whole_file(import_file, bytes)) return std::nullopt;
  // Only the first line within the first 260 bytes counts as the name.
  std::string name = bytes.substr(0, std::min(bytes.size(), kImportNameLimit));
  name = name.substr(0, name.find_first_of("\r\n"));
  trim_line(name);
  name = platform::to_native_separators(name);
  // Rejects an empty name, a bare "/" and relative paths.
  if (name.size() <= 1 || name.front() != '/') return std::nullopt;
  const std::optional<std::string> folder =
      platform::canonical_folder_path(platform::parent_folder(name));
  if (!folder) return std::nullopt;
  // Rebuilt from the resolved folder and compared with the name: "/work/../tmp/a.msd" resolves to
  // "/tmp/a.msd", differs and is refused.
  const std::string file =
      platform::join_path(*folder, name.substr(platform::file_name_start(name)));
  if (file != name) return std::nullopt;  // a relative piece or a linked folder on its way
  const auto same_folder = [&](const std::string& other) {
    const std::optional<std::string> canonical = platform::canonical_folder_path(other);
    return canonical && *canonical == *folder;
  };
  // A folder that cannot be resolved matches nothing, so the name is refused unless the other
  // folder matches.
  if (!same_folder(platform::parent_folder(import_file)) && !same_folder(work_folder))
    return std::nullopt;
  // The link test must come first, because writing would replace the link. The empty write both
  // proves that the file can be written and clears its old content.
  if (platform::is_symbolic_link(name) || !write_hand_off_file(name, {})) return std::nullopt;
  return name;
}

// Appends the record to the search list, which is read and written whole, never through a link.
bool append_to_search_list(const std::string& path, const std::string& record) {
  std::string bytes;
  if (platform::is_symbolic_link(path)) return false;
  // A missing list starts empty, but one that exists and cannot be read stops the append; going on
  // would replace the earlier records with the new one alone.
  if (platform::file_exists(path) && !platform::read_whole_file(path, bytes)) return false;
  return write_hand_off_file(path, bytes + record);
}

}  // namespace

int search_program_files(const char* ini, SearchProgramFiles& files) {
  const std::string import_name = read_key(ini, "AUTOIMP", "AUTOIMP.MSD");
  files.command = read_key(ini, "VORNMSPATH", kDefaultSearchCommand);
  // Puts the command in use into the INI file, the default included, even when AUTOIMPPATH decides
  // the folder below.
  write_string_setting(ini, kSection, "VORNMSPATH", files.command.c_str());
  const std::string folder_key = read_key(ini, "AUTOIMPPATH", "");
  // A set AUTOIMPPATH gives the folder of both files, and the command is then neither split nor
  // measured.
  if (!folder_key.empty()) {
    const std::string folder = platform::to_native_separators(folder_key);
    files.import_file = platform::join_path(folder, import_name);
    files.executable = platform::join_path(folder, kSearchExecutable);
    return kHandOffDone;
  }
  const std::string executable = brenix::SplitSearchProgramCommand(files.command).executable;
  const std::size_t cut = executable.find_last_of("\\/");
  // Without a separator the command names no folder to put the files in. The lengths must add up
  // to less than 280: 20 + 259 passes, 20 + 260 is refused.
  if (cut == std::string::npos || import_name.size() + files.command.size() >= kCommandLimit)
    return kHandOffBadCommand;
  // The cut keeps the separator, so the file names can be appended directly: "/opt/ms/search.exe"
  // gives "/opt/ms/".
  const std::string folder = platform::to_native_separators(executable.substr(0, cut + 1));
  files.import_file = folder + import_name;
  files.executable = folder + kSearchExecutable;
  return kHandOffDone;
}

std::string search_record_text(PlotView& view, int component, const std::string& ri_text) {
  const AnalysisContext& context = context_of(view);
  const bool manual = view.display != nullptr && view.display->manual_mode != 0;
  // The scan the display shows outside manual mode is handed over in place of the component.
  const bool scan = !manual && view.display != nullptr && view.display->scan_mode != 0 &&
                    view.scan_spectra[kPickedScanSlot] != nullptr;
  // Manual mode reads the component slot too; only its time and name line differ.
  const MzSpectrum* source =
      scan ? view.scan_spectra[kPickedScanSlot] : view.working_spectra[kComponentWorkingSlot];
  if (source == nullptr) return {};
  const int peaks = count_nonzero_peaks(*source);
  // An empty text tells the caller that there is nothing to search. It also ensures an abundance
  // above 0, so the scaling below never divides by zero.
  if (peaks == 0) return {};
  double time = manual ? view.manual_time : view.current_component_time;
  std::string out;
  if (scan) {
    // The scan's own time replaces the component's, both in the name line and in the retention
    // index lookup. Scans count from 0 but are shown from 1.
    time = point_time(&view, view.current_scan);
    out = platform::format_c("NAME: Scan %d (%.3f min) in %s \n", view.current_scan + 1, time,
                             context.data_path);
  } else if (manual) {
    // A manual component without a time above 0 gets a name line that leaves the time out.
    out = view.manual_time > 0
              ? platform::format_c("NAME: Manual Component (%.3f min) in %s \n", view.manual_time,
                                   context.data_path)
              : platform::format_c("NAME: Manual Component in %s \n", context.data_path);
  } else if (component >= 0 && component < static_cast<int>(view.components.size()) &&
             view.components[static_cast<std::size_t>(component)] != nullptr) {
    set_model_text(view, component);
    const ComponentEntry& entry = *view.components[static_cast<std::size_t>(component)];
    out = platform::format_c("NAME: Component at scan %d (%.3f min) [%s] in %s \n", entry.scan,
                             view.current_component_time, view.label_texts[0], context.data_path);
    if (!ri_text.empty()) out += platform::format_c("COMMENT: |RI:%s|\n", ri_text.c_str());
  }
  // A scan has no retention index of its own.
  const std::string ri = scan ? std::string() : ri_text;
  // Filled with zeros, so it reads as an empty string if the call writes nothing.
  std::vector<char> ri_context(kRiContextCapacity, '\0');
  GetInstMethodRI(ri_context.data(), kRiContextCapacity, context.data_path, ri.c_str(), time);
  out += ri_context.data();
  out += platform::format_c("Num Peaks:  %d \n", peaks);
  // A copy, so that the view's spectrum keeps its abundances.
  MzSpectrum scaled = *source;
  float largest = 0;
  // The largest peak becomes 999 and the others keep their ratio to it: with a largest of 50, a
  // peak of 25 becomes 25 * 999 / 50 = 499.5.
  for (int i = 0; i < kMzSpectrumUsedSlots; ++i) largest = std::max(largest, scaled.abundance[i]);
  for (int i = 0; i < kMzSpectrumUsedSlots; ++i)
    scaled.abundance[i] = scaled.abundance[i] * kScaledLargest / largest;
  std::string pairs;
  write_peak_pairs(peaks, pairs, scaled.mz_offset, scaled);
  out += pairs;
  return out;
}

int write_search_spectrum(int /*mode*/, int append, PlotView& view, const std::string& ri_text,
                          std::uint64_t window_handle) {
  const AnalysisContext& context = context_of(view);
  SearchProgramFiles files;
  const int named = search_program_files(context.ini_file, files);
  if (named != kHandOffDone) return named;
  // Checked before any hand-off file is written, so a missing program leaves them as they were.
  if (!platform::is_executable_file(files.executable)) return kHandOffProgramMissing;
  const std::string folder = work_folder_for(context);
  const std::string spectrum_file = platform::join_path(folder, kSpectrumFileName);
  std::string import_name;
  if (std::optional<std::string> usable = usable_import_name(files.import_file, folder)) {
    import_name = *usable;
  } else {
    // When the auto-import file gives no usable name, a name in the work folder is used and stored
    // there, so that both sides agree on it.
    import_name = platform::join_path(folder, kTestImportName);
    if (!write_hand_off_file(files.import_file, import_name + "\n")) return kHandOffProgramMissing;
  }

  bool complete = false;
  // With `append` 0 an existing search list goes out whole, in place of the current component or
  // scan.
  if (append == 0 && search_list_count_or_clear(1, &context) >= 0) {
    std::string list;
    if (!platform::read_whole_file(search_list_file_path(&context), list) ||
        !write_hand_off_file(spectrum_file, list))
      return kHandOffNoPeaks;
    // Cleared only after its copy was written, so a failed write keeps the collected records.
    search_list_count_or_clear(0, &context);
    complete = true;
  } else {
    const int component = record_component(view);
    // No component to hand over is no error; the call ends without touching the spectrum file.
    if (component < 0) return kHandOffDone;
    const std::string record = search_record_text(view, component, ri_text);
    if (record.empty()) return kHandOffNoPeaks;
    const bool written = append == 1
                             ? append_to_search_list(search_list_file_path(&context), record)
                             : write_hand_off_file(spectrum_file, record);
    if (!written) return kHandOffNoPeaks;
    // Only `append` 0 goes on to the import file; after an append the list waits for a later call.
    complete = append == 0;
  }
  if (!complete) return kHandOffDone;
  // The low 32 bits of the handle are sent as two decimal 16-bit halves, the high one first:
  // 0x00120034 is written as "18 52".
  const auto handle = static_cast<std::uint32_t>(window_handle);
  const std::string content = spectrum_file + " APPEND \n" +
                              platform::format_c("%u %u \n", static_cast<unsigned>(handle >> 16),
                                                 static_cast<unsigned>(handle & 0xFFFFu));
  // Written last, so that the spectrum file is complete before the import file names it.
  return write_hand_off_file(import_name, content) ? kHandOffDone : kHandOffNameFileFailed;
}
