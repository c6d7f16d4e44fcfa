// Every string id the program's windows show has its text in the string table: the ids passed to
// the central message box anywhere in the program's sources, and the description ids of the
// column catalogues.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/engine/context/error_messages.h"
#include "main/engine/support/string_table.h"
#include "main/shell/dialogs/column_order_editor.h"

namespace {

constexpr const char* kFallbackText = "Unexpected Application Error!\r\nPress OK button";

struct SourceFile {
  std::string path;
  std::string text;  // without line comments
};

std::string without_line_comments(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t comment = line.find("//");
    out += line.substr(0, comment) + "\n";
  }
  return out;
}

// The program's own sources: every .cpp and .h below main/ except tests and benchmarks.
std::vector<SourceFile> program_sources() {
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KELVO_MAIN_SOURCE_DIR)) {
    const std::filesystem::path& path = entry.path();
    const std::string text_path = path.string();
    if (!entry.is_regular_file() || text_path.find("/tests/") != std::string::npos ||
        text_path.find("/bench/") != std::string::npos)
      continue;
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    std::ifstream in(path, std::ios::binary);
    files.push_back({text_path, without_line_comments({std::istreambuf_iterator<char>(in), {}})});
  }
  return files;
}

// The integer constants a file defines ("constexpr int kName = 12;").
std::map<std::string, int> int_constants(const std::string& text) {
  static const std::regex definition(R"(constexpr\s+int\s+(k\w+)\s*=\s*(-?\d+)\s*;)");
  std::map<std::string, int> constants;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), definition);
       m != std::sregex_iterator(); ++m)
    constants[(*m)[1]] = std::stoi((*m)[2]);
  return constants;
}

// The last argument of each call of `function` in the text, trimmed.
std::vector<std::string> last_arguments(const std::string& text, const std::string& function) {
  std::vector<std::string> arguments;
  const std::string opening = function + "(";
  for (std::size_t at = text.find(opening); at != std::string::npos;
       at = text.find(opening, at + 1)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
      continue;
    int depth = 0;
    std::size_t last_start = at + opening.size();
    std::size_t end = last_start;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
      if (c == ',' && depth == 0) last_start = end + 1;
    }
    std::string argument = text.substr(last_start, end - last_start);
    const std::size_t first = argument.find_first_not_of(" \t\r\n");
    const std::size_t last = argument.find_last_not_of(" \t\r\n");
    arguments.push_back(first == std::string::npos ? "" : argument.substr(first, last - first + 1));
  }
  return arguments;
}

// The codes the sources pass to the message box as a number or a named constant (the file's own
// definition first, else one of the program's), with where each was found. Declarations of the
// box itself and calls with a code known only at run time are left out.
std::map<int, std::string> codes_shown_by_the_sources() {
  const std::vector<SourceFile> files = program_sources();
  std::map<std::string, std::set<int>> everywhere;
  for (const SourceFile& file : files)
    for (const auto& [name, value] : int_constants(file.text)) everywhere[name].insert(value);
  static const std::regex number(R"(-?\d+)");
  static const std::regex constant(R"(k\w+)");
  std::map<int, std::string> codes;
  for (const SourceFile& file : files) {
    const std::map<std::string, int> own = int_constants(file.text);
    for (const std::string& argument : last_arguments(file.text, "show_error_message")) {
      if (std::regex_match(argument, number)) {
        codes.emplace(std::stoi(argument), file.path);
      } else if (std::regex_match(argument, constant)) {
        if (own.count(argument) != 0) {
          codes.emplace(own.at(argument), file.path + " " + argument);
          continue;
        }
        const std::set<int>& values = everywhere[argument];
        EXPECT_EQ(values.size(), 1u) << file.path << ": " << argument << " has no single value";
        for (int value : values) codes.emplace(value, file.path + " " + argument);
      }
    }
  }
  return codes;
}

TEST(ShownStrings, EveryCodeTheSourcesShowHasATextOfItsOwn) {
  const std::map<int, std::string> codes = codes_shown_by_the_sources();
  // The walk finds the calls: the INI copy that fails and the exit question are among them.
  EXPECT_EQ(codes.count(144), 1u);
  EXPECT_EQ(codes.count(125), 1u);
  for (const auto& [code, where] : codes)
    EXPECT_NE(error_message_text(code), kFallbackText) << code << " shown in " << where;
}

TEST(ShownStrings, EveryColumnDescriptionIsInTheTable) {
  for (int list : {kComponentColumns, kMatchColumns})
    for (int column = 0; column < column_count(list); ++column) {
      const int id = column_description_id(list, column);
      EXPECT_NE(load_program_string(id), nullptr) << "list " << list << " column " << column;
    }
}

}  // namespace
