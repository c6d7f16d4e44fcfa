// Finding the "/O" option in command lines and applying its options file to the settings.
#include "jobs/services/option_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/command_words.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr const char* kSection = "DA-ZIDO PARMS";
constexpr const char* kFlagKey = "OPTIONSUPDATEPARAMETER";  // tells the run an options file applied
constexpr const char* kCopiedKeys[] = {"LIB",        "CALIBLIB", "MINMF",     "PEAKWIDTH",
                                       "RESOLUTION", "SENSIT",   "PEAKSHAPE", "DECLEVEL"};

bool exists_on_disk(std::string_view path) {
  return platform::file_exists(path) || platform::folder_exists(path);
}

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

}  // namespace

namespace brenix {

int ExtractOptionFile(std::string& command_line, std::string& file, PathProbe names_existing_path) {
  file.clear();
  std::vector<platform::CommandWord> words = platform::split_command_words(command_line);
  std::size_t found = 0;
  while (found < words.size() &&
         (!words[found].text.starts_with("/O") || names_existing_path(words[found].text)))
    ++found;
  if (found == words.size()) return kNoOptionFile;

  // The word goes with the blanks up to the next word; the last word with the blanks before it.
  std::string option = std::move(words[found].text);
  if (found + 1 < words.size()) {
    command_line.erase(words[found].begin, words[found + 1].begin - words[found].begin);
  } else {
    command_line.erase(found > 0 ? words[found - 1].end : 0);
  }

  if (option.size() < 3 || option[2] != ':') {
    file = "/O";
    return kOptionWithoutFile;
  }
  std::string_view value = std::string_view(option).substr(3);
  if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  file = value;
  return kOptionFileFound;
}

int ExtractOptionFile(std::string& command_line, std::string& file) {
  return ExtractOptionFile(command_line, file, exists_on_disk);
}

}  // namespace brenix

int ExtractOptionsCommandEx(char* command_line, char* file, int capacity) {
  if (file != nullptr && capacity > 0) file[0] = '\0';
  if (command_line == nullptr) return brenix::kNoOptionFile;
  std::string line = command_line;
  std::string name;
  int result = brenix::ExtractOptionFile(line, name);
  std::memcpy(command_line, line.c_str(), line.size() + 1);  // never longer than it was
  if (result == brenix::kOptionFileFound && file != nullptr && capacity > 0) {
    std::size_t copied = std::min(name.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(file, name.data(), copied);
    file[copied] = '\0';
  }
  return result;
}

int OptionsUpdateParameter(char* command_line, const char* settings_ini) {
  if (command_line == nullptr || settings_ini == nullptr) return 0;
  std::string line = command_line;
  std::string name;
  int result = brenix::ExtractOptionFile(line, name);
  if (result == brenix::kNoOptionFile) return 0;
  platform::profile_write_string(settings_ini, kSection, kFlagKey, "1");
  std::memcpy(command_line, line.c_str(), line.size() + 1);  // never longer than it was
  if (result == brenix::kOptionWithoutFile) return 2;

  // Values are copied whole: a folder path here may be longer than a Windows path buffer. Every
  // value is one line in the settings file, so an options file cannot add keys or sections.
  if (!name.empty()) {
    for (const char* key : kCopiedKeys) {
      std::string value = platform::profile_read_string(name, kSection, key, "");
      if (!value.empty()) platform::profile_write_string(settings_ini, kSection, key, value);
    }
  }
  return static_cast<int>(name.size());
}
