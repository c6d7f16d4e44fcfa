// The program's command line: its switches, the data path and the sample fields behind it.
#include "main/shell/startup/command_line.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "main/engine/context/analysis_settings.h"
#include "platform/ascii_text.h"
#include "platform/command_words.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kOtherValueLimit = 259;  // characters kept of any other value

std::string trimmed(std::string_view text) {
  return std::string(platform::trim_blanks_and_line_ends(text));
}

std::string limited(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A folder value: trimmed, one trailing separator dropped.
std::string folder_value(std::string_view value) {
  std::string folder = trimmed(value);
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;  // whole: start-up refuses one too long for the files placed in it
}

// "/R=first:last" (or "/Range=first=last"): the range is on only when both scans were read, the
// first is 0 or more, the last above 0 and the first below the last, and neither lies beyond the
// largest scan a range may name (the settings' RANGE_HI rule).
void read_scan_range(std::string_view value, CommandLine& line) {
  std::size_t equals = value.find('=');
  if (equals == std::string_view::npos) return;
  std::string rest(value.substr(equals + 1));
  char* end = nullptr;
  double first = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) return;
  const char* next = end;
  while (*next == '=' || *next == ':') ++next;
  double last = std::strtod(next, &end);
  if (end == next) return;
  // Only numbers inside that span become scans (this also turns NaN and infinities away).
  auto in_span = [](double scan) { return scan > -1.0 && scan < kMaxScanNumber + 1.0; };
  if (!in_span(first) || !in_span(last)) return;
  int first_scan = static_cast<int>(first);
  int last_scan = static_cast<int>(last);
  if (first_scan >= 0 && last_scan > 0 && first_scan < last_scan) {
    line.scan_range_on = true;
    line.first_scan = first_scan;
    line.last_scan = last_scan;
  }
}

// Analysis-type letters in the order in which they are applied: a later one wins.
constexpr std::string_view kTypeLetters = "CKSTXIN";
constexpr int kTypeOfLetter[] = {4, 5, 0, 6, 1, 2, 3};

bool is_type_letter(char letter) {
  return kTypeLetters.find(letter) != std::string_view::npos;
}

// The single letters each reader takes; "/V", "/G", "/R" and the words with a colon are below.
bool reader_takes_letter(SwitchReader reader, char letter) {
  switch (reader) {
    case SwitchReader::start_up:
      return std::string_view("DBPAEZM").find(letter) != std::string_view::npos ||
             is_type_letter(letter);
    case SwitchReader::command:
      return std::string_view("DBAEZM").find(letter) != std::string_view::npos ||
             is_type_letter(letter);
    case SwitchReader::job_line:
      return is_type_letter(letter);
  }
  return false;
}

// Handles `word` when it is a switch of the reader; false when it is not one.
bool take_switch(const std::string& word, SwitchReader reader, CommandLine& line, int& type_rank) {
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
  if (platform::file_exists(word) || platform::folder_exists(word)) return false;
  std::string_view body = std::string_view(word).substr(1);
  // Values of "/R" and "/V" ended at the next "/": a word with one is a path, not a switch.
  bool single_value_word = body.find('/') == std::string_view::npos;
  const bool start_up = reader == SwitchReader::start_up;
  const bool job_line = reader == SwitchReader::job_line;

  if (platform::istarts_with(body, "O")) {
    line.options_words.push_back(word);
    return true;
  }
  if (start_up && platform::istarts_with(body, "F:")) {
    line.ini_file = trimmed(body.substr(2));  // whole: start-up refuses one too long to keep
    return true;
  }
  if (start_up && platform::istarts_with(body, "PATH:")) {
    line.path_folder = folder_value(body.substr(5));
    return true;
  }
  if (start_up && platform::istarts_with(body, "DEST:")) {
    line.dest_folder = folder_value(body.substr(5));
    return true;
  }
  if (!job_line && single_value_word && platform::istarts_with(body, "R")) {
    read_scan_range(body.substr(1), line);
    return true;
  }
  if (!job_line && single_value_word && body[0] == 'V') {
    line.has_override_text = true;
    line.override_text = limited(trimmed(body.substr(1)), kOtherValueLimit);
    return true;
  }
  // A report file of "/G" may be an absolute path: its value runs to the end of the word.
  if (!job_line && platform::istarts_with(body, "G")) {
    line.view_values.push_back(limited(trimmed(body.substr(1)), kOtherValueLimit));
    return true;
  }
  if (body.size() != 1) return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
  if (!reader_takes_letter(reader, letter)) return false;
  switch (letter) {
    case 'D':
      line.direct_data_window = true;
      return true;
    case 'B':
      line.automatic_on = true;
      return true;
    case 'P':
      line.automatic_off = true;
      return true;
    case 'A':
      line.analyse = true;
      return true;
    case 'E':
      // A command only removes "/E": the program leaves by itself only for "/Z" there.
      if (start_up) line.auto_exit = true;
      return true;
    case 'Z':
      line.auto_exit = true;
      return true;
    case 'M':
      line.manual = true;  // start-up keeps its automatic flag whatever this says
      return true;
    default:
      break;
  }
  std::size_t rank = kTypeLetters.find(letter);
  if (static_cast<int>(rank) >= type_rank) {
    type_rank = static_cast<int>(rank);
    line.analysis_type = kTypeOfLetter[rank];
  }
  return true;
}

// The data path (the first of the words that are no switch) and the sample fields behind it: the
// name, then the type after the first "~".
void read_data_words(const std::vector<std::string>& words, CommandLine& line) {
  std::string sample_text;
  bool have_path = false;
  for (const std::string& word : words) {
    if (!have_path) {
      line.data_path = trimmed(word);
      have_path = !line.data_path.empty();
      continue;
    }
    if (!sample_text.empty()) sample_text += ' ';
    sample_text += word;
  }
  std::size_t first_tilde = sample_text.find('~');
  line.sample_name = trimmed(std::string_view(sample_text).substr(0, first_tilde));
  if (first_tilde != std::string::npos) {
    std::string_view rest = std::string_view(sample_text).substr(first_tilde + 1);
    line.sample_type = trimmed(rest.substr(0, rest.find('~')));
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& words, SwitchReader reader) {
  CommandLine line;
  int type_rank = -1;
  std::vector<std::string> others;
  for (const std::string& word : words)
    if (!take_switch(word, reader, line, type_rank)) others.push_back(word);
  read_data_words(others, line);
  return line;
}

CommandLine parse_command_text(std::string_view text, SwitchReader reader,
                               std::vector<SwitchSpan>* spans) {
  CommandLine line;
  int type_rank = -1;
  std::vector<std::string> others;
  for (const platform::CommandWord& word : platform::split_command_words(text)) {
    if (!take_switch(word.text, reader, line, type_rank)) {
      others.push_back(word.text);
    } else if (spans != nullptr) {
      spans->push_back({word.begin, word.end});
    }
  }
  read_data_words(others, line);
  return line;
}

bool is_options_switch(std::string_view word) {
  return word.size() >= 2 && (word[0] == '/' || word[0] == '-') &&
         (word[1] == 'O' || word[1] == 'o');
}
