// The switches of mailslot commands and batch job lines.
#include "main/shell/automation/command_options.h"

#include <cctype>
#include <cstring>

#include "jobs/services/data_file_probes.h"
#include "jobs/services/option_file.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/command_line.h"
#include "main/shell/startup/startup.h"
#include "platform/ascii_text.h"
#include "platform/command_words.h"
#include "platform/files.h"

namespace {

// Turns the switches of a command into settings and leaves the data path behind. The text is
// edited in place: the options file first, then the "/G" switches one by one, then the spans of
// all other switches. The options file has to come first because it reloads the settings, which
// the command's own type and scan range then override. "/G" actions are only noted in the INI as
// one-shot keys. Job lines take a shorter way, with options file and analysis type alone.
constexpr const char* kViewSection = "VIEW_DA-ZIDO PARMS";
constexpr int kOptionsFileCapacity = 260;  // the options file's path buffer, with its NUL
// The probes a commanded data path must pass, first to last: the PerkinElmer folder, the Agilent
// folder, then every format.
constexpr int kProbeOrder[] = {8, 0, 99};

std::string trimmed(std::string_view text) {
  return std::string(platform::trim_blanks_and_line_ends(text));
}

// Spans must be in ascending order. They are erased from last to first so that earlier positions
// stay right: with spans 0 to 3 and 10 to 13, cutting the first one first would move the second to
// 7.
void cut_spans(std::string& text, const std::vector<SwitchSpan>& spans) {
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    text.erase(span->begin, span->end - span->begin);
}

// The options switch's two letters become "/O", the only form the job library takes.
void normalise_options_switch(std::string& text) {
  for (const platform::CommandWord& word : platform::split_command_words(text)) {
    // A path that starts with "/" can look like this switch, so a word that names an existing file
    // or folder is left alone.
    if (!is_options_switch(word.text) || platform::file_exists(word.text) ||
        platform::folder_exists(word.text))
      continue;
    // A quoted word starts with its quote: its letters follow it.
    std::size_t at = text.find_first_of("/-", word.begin);
    // Two characters replace two, as when "-O:my.ini" becomes "/O:my.ini", so the text keeps its
    // length. Only the first such switch is changed.
    if (at + 1 < word.end) text.replace(at, 2, "/O");
    return;
  }
}

// The job library edits the characters through data(), which std::string does not notice. The size
// is cut back to the first NUL, or old characters would remain behind a shortened text.
void fit_to_terminator(std::string& text) {
  text.resize(std::strlen(text.c_str()));
}

// The report file of "/GA": the value behind the letter without the blanks and punctuation that
// follow it ("A:report.txt"); a path's own first character ("/", "\", ".", "~") stays.
std::string report_file_of(std::string_view value) {
  // The value must not be empty, which arm_view_action ensures. For "A:report.txt" the colon at 1
  // is skipped and the "r" at 2 ends the loop. "A" alone gives an empty name, and
  // auto_generate_report then turns to ReportFile.
  std::size_t at = 1;
  while (at < value.size()) {
    const auto c = static_cast<unsigned char>(value[at]);
    if (c == '/' || c == '\\' || c == '.' || c == '~') break;
    if (!std::isspace(c) && !std::ispunct(c)) break;
    ++at;
  }
  return std::string(value.substr(at));
}

void arm_view_action(std::string_view value, const char* ini) {
  if (value.empty()) return;
  // "A" and "D" share one key, so the later of the two wins, while "P" and "S" have their own and
  // can be combined with either.
  switch (std::toupper(static_cast<unsigned char>(value[0]))) {
    case 'A':
      write_string_setting(ini, kMainSection, kAutoReportKey, "A");
      write_string_setting(ini, kMainSection, kAutoReportFileKey, report_file_of(value).c_str());
      break;
    case 'D':
      write_string_setting(ini, kMainSection, kAutoReportKey, "D");
      // Emptied so that no file name from an earlier "A" stays beside the "D".
      write_string_setting(ini, kMainSection, kAutoReportFileKey, "");
      break;
    case 'P':
      write_string_setting(ini, kMainSection, kAutoPrintReportKey, "P");
      break;
    case 'S':
      write_string_setting(ini, kMainSection, kAutoPrintSpectraKey, "S");
      write_int_setting(ini, kViewSection, "TARGET", 0);
      break;
    default:
      break;
  }
}

}  // namespace

std::string apply_command_options(std::string& text, AnalysisContext& context) {
  context.automatic_analysis = 1;
  if (parse_command_text(text, SwitchReader::command).auto_exit) {
    write_int_setting(context.ini_file, kMainSection, "AUTOEXIT", 1);
    set_auto_exit(true);
    apply_safe_analysis_type();
  }
  if (!parse_command_text(text, SwitchReader::command).options_words.empty()) {
    normalise_options_switch(text);
    OptionsUpdateParameter(text.data(), context.ini_file);
    fit_to_terminator(text);
    load_program_settings();
  }
  // Each successful call cuts one "/G" word, even one with an unknown letter, so the loop ends
  // when none is left.
  while (apply_view_options(text, context)) {
  }
  std::vector<SwitchSpan> spans;
  // The text is parsed afresh because the cuts above moved its words; older spans would erase the
  // wrong characters.
  const CommandLine line = parse_command_text(text, SwitchReader::command, &spans);
  cut_spans(text, spans);
  if (line.manual) context.automatic_analysis = 0;
  // Without a type switch the context keeps its type, which may come from the settings just
  // loaded.
  if (line.analysis_type != kNoAnalysisTypeSwitch) context.analysis_type = line.analysis_type;
  AnalysisSettings& settings = context.settings;
  if (line.has_override_text) set_context_path(settings.scan_set_text, line.override_text.c_str());
  // Unlike the type, the range is set in every case: a command without one switches off a range
  // left from before.
  settings.scan_range_on = line.scan_range_on ? 1 : 0;
  settings.range_start = line.first_scan;
  settings.range_end = line.last_scan;
  text = trimmed(text);
  return text;
}

bool apply_view_options(std::string& text, AnalysisContext& context) {
  for (const platform::CommandWord& word : platform::split_command_words(text)) {
    // Each word is parsed alone, so a value found belongs to the word whose position is known. The
    // erase makes the remaining positions wrong, hence the return after one.
    const CommandLine line = parse_command_line({word.text}, SwitchReader::command);
    if (line.view_values.empty()) continue;
    text.erase(word.begin, word.end - word.begin);
    arm_view_action(line.view_values.front(), context.ini_file);
    return true;
  }
  return false;
}

std::string apply_options_file(std::string& line, AnalysisContext& context) {
  if (!parse_command_text(line, SwitchReader::job_line).options_words.empty()) {
    normalise_options_switch(line);
    char options_file[kOptionsFileCapacity] = {};
    const int found = ExtractOptionsCommandEx(line.data(), options_file, kOptionsFileCapacity);
    fit_to_terminator(line);
    // A "/O" without ":" and a file keeps the settings file in force.
    if (found == brenix::kOptionFileFound && options_file[0] != '\0') {
      // The named file itself becomes the context's INI and stays so for later lines, until
      // run_batch_job_file puts the first one back.
      set_context_path(context.ini_file, options_file);
      load_program_settings();
    }
  }
  // With 0 here, open_commanded_data would make the data file current but not analyse it.
  context.automatic_analysis = 1;
  std::vector<SwitchSpan> spans;
  const CommandLine switches = parse_command_text(line, SwitchReader::job_line, &spans);
  cut_spans(line, spans);
  if (switches.analysis_type != kNoAnalysisTypeSwitch)
    context.analysis_type = switches.analysis_type;
  line = trimmed(line);
  return line;
}

bool resolve_data_path(std::string& path) {
  // Without any of these characters find_first_of gives npos and the whole text is kept.
  // "/d/run1.D/ |x" is cut and trimmed to "/d/run1.D/" and then loses its slash; a lone "/" keeps
  // it.
  path = std::string(platform::trim_blanks(path.substr(0, path.find_first_of("|\r\n"))));
  if (!path.empty() && (path.back() == '\\' || path.back() == '/') && path.size() > 1)
    path.pop_back();
  path = std::string(platform::trim_blanks(path));
  // A path written in quotes (it holds blanks) is the quoted word.
  if (!path.empty() && (path.front() == '"' || path.front() == '\'')) {
    const std::vector<platform::CommandWord> words = platform::split_command_words(path);
    // With more than one word the quotes do not enclose the whole path, so it stays as written and
    // the existence test below decides.
    if (words.size() == 1) path = words.front().text;
  }
  if (path.empty() || data_path_refusal(path)) return false;
  if (!platform::file_exists(path) && !platform::folder_exists(path)) return false;
  path = data_file_of(path);
  // One probe that answers 0 or more is enough. After a refusal the path stays changed, so callers
  // that need the original keep a copy.
  for (int type : kProbeOrder)
    if (IsFileGood(path.c_str(), type, 0) >= 0) return true;
  return false;
}

void clear_one_shot_keys(const char* ini_file) {
  for (const char* key :
       {kAutoReportKey, kAutoReportFileKey, kAutoPrintReportKey, kAutoPrintSpectraKey})
    write_string_setting(ini_file, kMainSection, key, "");
}

// Only looks and does not clear. The capital letter suffices because arm_view_action writes it
// that way.
bool automatic_spectra_print_asked(const char* ini_file) {
  char value[kSettingTextCapacity] = {};
  read_string_setting(ini_file, kMainSection, kAutoPrintSpectraKey, value, "");
  return value[0] == 'S';
}
