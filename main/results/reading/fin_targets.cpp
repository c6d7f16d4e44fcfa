// The compound count and target list of a .FIN file.
#include "main/results/reading/fin_targets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/result_texts.h"
#include "platform/files.h"

namespace {

// The loop tests this before it reads, so a file without a count line has lost exactly this many
// lines when the search gives up.
constexpr int kHeaderLines = 10;
// The whole line is read and then cut, so the rest of a longer one never turns up as a line of its
// own.
constexpr std::size_t kLineLimit = 1039;  // characters of a line the reader looks at
constexpr std::size_t kValueCapacity = 261;
constexpr std::string_view kSeparator = "************************";

bool next_line(std::istream& file, std::string& line) {
  if (!std::getline(file, line)) return false;
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  return true;
}

// Opens the file and reads the count line: the count, or the error code in `code`.
std::optional<int> read_count(const std::string& path, std::ifstream& file, int& code) {
  code = 0;
  if (!platform::regular_file_exists(path)) {
    code = kResultNotReadable;
    return std::nullopt;
  }
  if (!platform::open_regular_file(path, file)) {
    code = kResultNotOpened;
    return std::nullopt;
  }
  std::string line;
  // Leaves the stream right behind the count line, where list_fin_targets goes on reading. The
  // number has to lead the line: "2 Identified Compounds" gives 2.
  for (int n = 0; n < kHeaderLines && next_line(file, line); ++n)
    if (line.find("Identified Compounds") != std::string::npos) return std::atoi(line.c_str());
  return std::nullopt;
}

}  // namespace

int count_fin_compounds(const std::string& path) {
  std::ifstream file;
  int code = 0;
  const std::optional<int> count = read_count(path, file, code);
  if (code != 0) return code;
  return count && *count > 0 ? *count : 0;
}

int list_fin_targets(const std::string& path, std::vector<TargetPair>& list, int capacity,
                     bool best_only) {
  list.clear();
  std::ifstream file;
  int code = 0;
  const std::optional<int> count = read_count(path, file, code);
  if (code != 0) return code;
  if (!count || *count <= 0) return 0;
  // One place of the capacity stays free. The maximum is taken before the cast because a capacity
  // of 0 would otherwise become a huge unsigned number.
  const auto room = static_cast<std::size_t>(std::max(capacity - 1, 0));
  std::string line;
  std::string hits;
  for (int k = 0; k < *count && list.size() < room; ++k) {
    int hit_count = 1;
    // The hit count is looked up on the line right behind the compound's separator. If the file
    // ends first or the field is missing, the compound still gets its pair (k, 0).
    if (!best_only) {
      bool found = false;
      while (!found && next_line(file, line)) found = line.starts_with(kSeparator);
      if (found && next_line(file, line) && get_tagged_field(line, hits, "|Nh", kValueCapacity))
        hit_count = std::max(std::atoi(hits.c_str()), 1);
    }
    // With capacity 4 and a first compound of 5 hits, (0, 0), (0, 1) and (0, 2) are listed and
    // both loops end.
    for (int h = 0; h < hit_count && list.size() < room; ++h) list.push_back({k, h});
  }
  return static_cast<int>(list.size());
}
