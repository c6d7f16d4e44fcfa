// Merging the component blocks of a final result and of the outside search's result.
#include "jobs/services/fin_merge.h"

#include <optional>
#include <sstream>
#include <string>

#include "jobs/services/fin_file.h"
#include "jobs/services/result_names.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The result file of `fin_path` with `extension` as it exists, whatever its case, else the name
// with the upper-case extension.
std::string result_file(const std::string& fin_path, const char* extension) {
  std::optional<std::string> found = brenix::find_result_file(fin_path, extension);
  return found ? *found : std::string(platform::strip_extension(fin_path)) + extension;
}

bool exists(const FinComponentEntry& entry) {
  return entry.block_position >= 1;
}

}  // namespace

int MergeFINs(const char* fin_path) {
  if (fin_path == nullptr) return -1;
  const std::string native = platform::to_native_separators(fin_path);
  if (!platform::iequals(platform::path_extension(native), "FIN")) return -1;
  CFinFile a(result_file(native, ".FIN"));
  CFinFile b(result_file(native, ".FNN"));
  const int na = a.GetCount();
  const int nb = b.GetCount();

  // The merge is made in memory and written in one piece, so an old X.FMN stays until the new
  // one is complete.
  std::ostringstream merged;
  CFinFile& first = na < 1 ? b : a;
  CFinFile& second = na < 1 ? a : b;
  std::int64_t header = first.WriteHeader(merged, na + nb);
  if (header == 0) header = second.WriteHeader(merged, na + nb);
  if (header <= 0) return -1;

  int i = 1, j = 1;
  while (i <= na || j <= nb) {
    FinComponentEntry from_a, from_b;
    a.GetRecord(i, &from_a);
    b.GetRecord(j, &from_b);
    int written = 0;
    if (!exists(from_a)) {
      if (exists(from_b)) {
        written = b.WriteRecord(merged, j++, false);
      } else {
        ++i;
        ++j;
      }
    } else if (exists(from_b) && from_a.retention_time > from_b.retention_time) {
      written = b.WriteRecord(merged, j++, false);
    } else {
      written = a.WriteRecord(merged, i++, false);
    }
    if (written != 0) return -1;
  }
  return platform::replace_file_contents(result_file(native, ".FMN"), merged.str()) ? 0 : -1;
}
