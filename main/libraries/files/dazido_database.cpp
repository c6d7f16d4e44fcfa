// The da-zido compound database and the loading of the current da-zido library.
#include "main/libraries/files/dazido_database.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>

#include "jobs/services/library_line_reader.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/files/site_record.h"
#include "main/shell/frame/results_window_title.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Keeps one library loaded in the shared target_library_index() and answers questions about its
// records and compounds. load_dazido_library decides whether the loaded library still serves; if
// not, it empties the index, reads the compounds of the CID file for an MSL library and then
// indexes the library itself. The text functions later read from the streams the index keeps open,
// so they depend on an earlier load, and they clear and reposition a stream before each use. The
// path and file time of the current library are also kept in the settings file.
constexpr const char* kLibraryKey = "CURCOMPOUNDLIB";
constexpr const char* kLibraryTimeKey = "CURCOMPOUNDLIBTIME";
constexpr std::size_t kScheduleLimit = 27;  // longest schedule whose numeral is rewritten
// Counts the CR LF of each line, but not the divider that is put in afterwards.
constexpr std::size_t kShownTextCapacity = 4000;

// The value behind the first `tag` of the line, cut at the next field and trimmed; empty when
// the tag is absent.
std::string field_behind(std::string_view line, std::string_view tag) {
  std::size_t at = line.find(tag);
  if (at == std::string_view::npos) return {};
  return std::string(cut_field_value(line.substr(at + tag.size())));
}

// Gives null for a library other than MSL and for an index outside the list, so callers need no
// check of their own. The pointer leads into the vector and must not be kept across a reload.
const DazidoCompound* loaded_compound(int index) {
  const LibraryFileIndex& library = target_library_index();
  if (library.library_kind != kLibraryMsl || index < 0 ||
      index >= static_cast<int>(library.compounds.size()))
    return nullptr;
  return &library.compounds[index];
}

// The capacity includes room for a terminator, as for a C buffer: 10 gives at most 9 characters. A
// missing field or a capacity of 0 gives an empty string.
std::string copy_field(const std::string* field, std::size_t capacity) {
  if (field == nullptr || capacity == 0) return {};
  return field->substr(0, capacity - 1);
}

// Appends the line with CR LF unless that would pass the capacity; false when it would.
bool append_line(std::string& text, std::string line, std::size_t capacity) {
  trim_line(line);
  // A line is taken whole or not at all; the 2 is for CR LF. With a capacity of 10 and empty text,
  // 8 characters fit and 9 do not.
  if (text.size() + line.size() + 2 > capacity) return false;
  text += line;
  text += "\r\n";
  return true;
}

std::int64_t modification_seconds(const platform::FileStatus& status) {
  // The settings file holds whole seconds, so the fraction is dropped before times are compared;
  // otherwise an unchanged file would look newer than its stored time.
  return status.modified_ns / 1000000000;
}

}  // namespace

// The state is built at the first call and shared by all callers, who may change it through the
// reference.
DazidoLibraryState& dazido_library_state() {
  static DazidoLibraryState state;
  return state;
}

std::string normalise_schedule(std::string_view schedule) {
  if (schedule.size() > kScheduleLimit) return std::string(schedule);
  std::size_t start = schedule.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string(schedule);
  static constexpr std::string_view kNumerals[] = {"I.",  "II.",  "III.",  "IV.", "V.",
                                                   "VI.", "VII.", "VIII.", "IX."};
  std::string_view rest = schedule.substr(start);
  // The period is part of each numeral, so "I." cannot match the start of "II." and the order of
  // the table does not matter.
  for (std::size_t i = 0; i < std::size(kNumerals); ++i)
    if (platform::istarts_with(rest, kNumerals[i]))
      return std::to_string(i + 1) + "." + std::string(rest.substr(kNumerals[i].size()));
  return std::string(schedule);
}

// Works in two passes: the first collects a compound for each line starting with "|C", the second
// moves each compound's next_line_position past the line end. Returns the number of compounds or
// one of the kCid codes. Failures found before the new stream is stored leave the previous
// compounds in place.
int load_dazido_compounds(ProgressUserValue progress, const std::string& cid_path,
                          const char* progress_text) {
  LibraryFileIndex& index = target_library_index();
  std::optional<platform::FileStatus> status = platform::file_status(cid_path);
  if (!status || !status->is_regular) return kCidUnreadable;
  auto file = std::make_unique<std::ifstream>();
  platform::open_regular_file(cid_path, *file);
  if (!file->is_open()) return kCidUnreadable;
  // An empty file must leave here, since the percentage below divides by the size.
  if (status->size == 0) return kCidEmpty;
  index.cid_file = std::move(file);
  index.compounds.clear();
  const std::int64_t size = static_cast<std::int64_t>(status->size);
  LibraryLineReader lines(*index.cid_file);
  std::string_view line;
  std::int64_t start = 0;
  int shown = -1;
  for (;;) {
    const std::int64_t position = index.cid_file->tellg();
    // At the end of the file the position is also -1; only a -1 without the end flag is an error.
    // At the end the progress counts as 100, and the loop still asks for the next line.
    if (position < 0 && !index.cid_file->eof()) return kCidNoPosition;
    const int percent = position < 0 ? 100 : static_cast<int>(position * 100 / size);
    // The display is updated only when the whole percentage grows: in a file of 2,000 bytes,
    // positions 500 and 510 both give 25 and cause one update.
    if (percent > shown && shown < 100) {
      shown = std::min(percent, 100);
      update_progress(progress, shown, progress_text);
    }
    if (!lines.next(line, start)) break;
    if (!platform::istarts_with(line, "|C")) continue;
    try {
      if (index.compounds.size() == index.compounds.capacity())
        index.compounds.reserve(index.compounds.size() + kCompoundGrowth);
      DazidoCompound compound;
      // The fields are taken from this shortened copy, so a tag beyond the limit counts as absent.
      compound.line.assign(line.substr(0, std::min(kCompoundLineLimit, line.size())));
      compound.line_position = start;
      // Uses the length of the full line, not of the shortened copy, and for now points at the
      // line end itself.
      compound.next_line_position = start + static_cast<std::int64_t>(line.size());
      compound.id = std::string(cut_field_value(std::string_view(compound.line).substr(2)));
      compound.schedule = normalise_schedule(field_behind(compound.line, "|S"));
      compound.name = field_behind(compound.line, "|N");
      compound.formula = field_behind(compound.line, "|F");
      compound.retention_index = field_behind(compound.line, "|RI");
      index.compounds.push_back(std::move(compound));
    } catch (const std::bad_alloc&) {
      // The compounds read so far stay in the index.
      return kCidOutOfMemory;
    }
  }
  // Reading to the end has set the stream's flags, and a seek on a failed stream does nothing.
  index.cid_file->clear();
  // The name lines of a record begin at the next line start.
  for (std::size_t i = 0; i < index.compounds.size(); ++i) {
    DazidoCompound& compound = index.compounds[i];
    index.cid_file->seekg(compound.next_line_position);
    char end = 0;
    // Steps over LF or CR LF. For a line of 18 characters at offset 0, CR is at 18 and LF at 19,
    // so the name lines start at 20.
    if (index.cid_file->get(end) && end == '\r') index.cid_file->get(end);
    // A last line without a line end makes the read fail; without this the position would come
    // back as -1.
    index.cid_file->clear();
    compound.next_line_position = index.cid_file->tellg();
  }
  update_progress(progress, kProgressDone, "Data have been read");
  return static_cast<int>(index.compounds.size());
}

// The index counts compounds of the CID file from 0, not library records; compounds_of leads from
// a record to its compound. Without such a compound the result is empty, here and in the three
// functions below.
std::string dazido_record_schedule(int index, std::size_t capacity) {
  const DazidoCompound* compound = loaded_compound(index);
  return copy_field(compound ? &compound->schedule : nullptr, capacity);
}
std::string dazido_record_name(int index, std::size_t capacity) {
  const DazidoCompound* compound = loaded_compound(index);
  return copy_field(compound ? &compound->name : nullptr, capacity);
}
std::string dazido_record_formula(int index, std::size_t capacity) {
  const DazidoCompound* compound = loaded_compound(index);
  return copy_field(compound ? &compound->formula : nullptr, capacity);
}
std::string dazido_record_ri(int index, std::size_t capacity) {
  const DazidoCompound* compound = loaded_compound(index);
  return copy_field(compound ? &compound->retention_index : nullptr, capacity);
}

// Collects the names of a record, one per CR LF line, until the capacity is reached. For an MSL
// library they come from the CID file, for other kinds from the library file. A record out of
// range or a file that is not open gives an empty text.
std::string library_entry_text(int record, std::size_t capacity) {
  LibraryFileIndex& index = target_library_index();
  std::string text;
  if (record < 0 || record >= index.record_count) return text;
  std::string_view line;
  std::int64_t start = 0;
  if (index.library_kind == kLibraryMsl) {
    const int reference = index.compounds_of[record];
    const DazidoCompound* compound = loaded_compound(reference);
    if (compound == nullptr || index.cid_file == nullptr) return text;
    std::istream& file = *index.cid_file;
    // Flags left by an earlier read would make the seek fail.
    file.clear();
    if (!file.seekg(compound->next_line_position)) return text;
    LibraryLineReader lines(file, compound->next_line_position);
    // The names run up to the next compound's "|C" line or the end of the file.
    while (lines.next(line, start) && !platform::istarts_with(line, "|C"))
      if (!append_line(text, std::string(line.substr(0, std::min(kEntryTextLine, line.size()))),
                       capacity))
        break;
    file.clear();
    return text;
  }
  if (index.file == nullptr) return text;
  std::istream& file = *index.file;
  file.clear();
  if (!file.seekg(index.positions[record])) return text;
  LibraryLineReader lines(file, index.positions[record]);
  // Stops at the peak count, so the peak lines are never read.
  while (lines.next(line, start) && !platform::istarts_with(line, "Num")) {
    if (!platform::istarts_with(line, "Name:") && !platform::istarts_with(line, "Synon")) continue;
    std::string_view kept = line.substr(0, std::min(kEntryTextLine, line.size()));
    // Keeps what follows the first colon: "SYNON: PFTBA" gives "PFTBA" once append_line has
    // trimmed it. A line without a colon is kept whole.
    std::size_t colon = kept.find(':');
    if (!append_line(text,
                     std::string(colon == std::string_view::npos ? kept : kept.substr(colon + 1)),
                     capacity))
      break;
  }
  file.clear();
  return text;
}

// Sets a divider after the first line, parting the name from its synonyms: "A", "B" becomes "A",
// divider, "B". Text of an MSP library, or without a complete line, is returned as it is.
std::string show_dazido_record_text(int record) {
  if (record < 0) return {};
  std::string text = library_entry_text(record, kShownTextCapacity);
  if (target_library_index().library_kind == kLibraryMsp) return text;
  std::size_t first_end = text.find("\r\n");
  if (first_end == std::string::npos) return text;
  first_end += 2;
  return text.substr(0, first_end) + std::string(kSynonymDivider) + "\r\n" + text.substr(first_end);
}

// Appends without looking for duplicates, so a record added twice is listed twice. The selection
// is optional; only its first entry is set.
int add_dazido_record_to_list(RecordListModel& list, int record, int* selection) {
  list.items.push_back(record);
  if (selection != nullptr) selection[0] = 0;
  return 1;
}

std::string show_identification_counts(int list_id, int items) {
  const EngineState& state = engine_state();
  if (list_id == kLibraryRecordList)
    return items == 0 ? std::string()
                      : platform::format_c("%4d spectra in %s", items,
                                           dazido_library_state().path.c_str());
  if (list_id != kIdentificationList) return {};
  if (state.identified.count <= 0) return "No identification";
  const int type = state.context.analysis_type;
  // For these two analysis types the list also counts targets that were not found, so they are
  // taken off: 10 items with 3 not found are shown as 7.
  if (type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck)
    return platform::format_c(
        "%d of %d calibration compounds have been found:", items - state.context.targets_not_found,
        target_library_index().record_count);
  return platform::format_c(
      items == 1 ? "%d identification has been made:" : "%d identifications have been made:",
      items);
}

// Returns the record count kept from before or the result of indexing, and -1 for a kind that is
// not indexed here. Reloading replaces the whole index, so compound pointers and positions from
// before no longer hold.
int load_dazido_library(const char* title, const std::string& path) {
  EngineState& state = engine_state();
  const char* ini = state.context.ini_file;
  DazidoLibraryState& current = dazido_library_state();
  char text[kSettingTextCapacity] = {};
  read_string_setting(ini, kMainSection, kLibraryKey, text, "");
  current.path = text;
  read_string_setting(ini, kMainSection, kLibraryTimeKey, text, "0");
  current.time = std::strtoll(text, nullptr, 10);
  LibraryFileIndex& index = target_library_index();
  std::optional<platform::FileStatus> status = platform::file_status(path);
  // All four conditions are needed: path and time can come from an earlier run's settings while
  // the index is still empty. A stored time equal to the file's keeps the library; a file one
  // second newer reloads it.
  if (platform::iequals(path, current.path) && index.record_count != 0 && status &&
      current.time >= modification_seconds(*status)) {
    // The library is kept, but the context follows its kind all the same.
    state.context.library_type = library_type_from_extension(path.c_str());
    return index.record_count;
  }

  current.path = path;
  write_string_setting(ini, kMainSection, kLibraryKey, path.c_str());
  const int kind = library_type_from_extension(path.c_str());
  // The old index is emptied before the new kind and paths are entered.
  free_dazido_database();
  index.library_kind = kind;
  index.library_path = path;
  index.cid_path.clear();
  if (kind == kLibraryMsl) cid_path_for_library(path, index.cid_path);
  if (status) {
    current.time = modification_seconds(*status);
    write_string_setting(ini, kMainSection, kLibraryTimeKey,
                         platform::format_c("%lld", static_cast<long long>(current.time)).c_str());
  } else {
    current.time = 0;
  }
  const ProgressUserValue progress =
      create_progress_dialog(nullptr, title, "Reloading Library ...");
  enable_progress_cancel(progress, 0);
  state.context.library_type = kind;
  int result = -1;
  if (kind == kLibraryMsl) {
    // The result of reading the compounds is not used: the library is indexed even when its CID
    // file cannot be read.
    if (!index.cid_path.empty())
      load_dazido_compounds(progress, index.cid_path, "Reloading Library ...");
    result = index_target_library(path);
  } else if (kind == kLibraryCsl || kind == kLibraryMsp) {
    result = index_target_library(path);
  }
  update_progress(progress, kProgressDone, "Data have been read");
  return result;
}

// Accepts a single action; another one is reported to the user and gives -1, as does a site record
// that cannot be read. The window title changes only after the record has been read.
int ReadData(platform::WindowRef dialog, int /*list_id*/, int /*second_list_id*/, int action,
             const std::string& site_record_path) {
  if (action != kReadDataOpenResults) {
    platform::user_interface().show_message(
        dialog, "Error in Project",
        platform::format_c(" Wrong call to ReadData function: fAction = %d", action),
        platform::MessageIcon::Error);
    return -1;
  }
  if (read_site_record(dialog, site_record_path) != 0) return -1;
  set_dialog_title(dialog, set_results_window_title(kResultsTitleMode, engine_context()));
  return 1;
}
