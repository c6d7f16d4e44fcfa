// The ".TIC" text export of the mass index.
#include "main/engine/index/tic_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/engine/index/data_view.h"
#include "main/engine/index/mass_index.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/preprocessing/preprocessing.h"
#include "main/engine/support/message_sinks.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Turns the stored matrix into text: export_tic derives the target path and opens the index,
// read_rows loads the needed rows into one buffer, and write_text turns them round, since the
// index keeps a row per m/z and the text a line per scan. The rows are read before the output is
// created, so an unreadable index leaves an earlier .TIC file as it was.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The rows of the export: the totals, the m/z columns and the times, N values each.
struct TicRows {
  int scans = 0;
  int low = 0;   // first m/z column
  int high = 0;  // m/z bound of the columns
  // For low 35 and high 37 there are four rows: totals, 35, 36 and times. column() holds for low
  // up to high - 1; column(high) would be the time row.
  std::vector<float> values;

  const float* row(int k) const { return values.data() + static_cast<std::size_t>(k) * scans; }
  const float* totals() const { return row(0); }
  const float* column(int mz) const { return row(1 + mz - low); }
  const float* times() const { return row(1 + high - low); }
};

int read_rows(std::FILE* index, const MassIndexTrailer& t, TicRows& rows) {
  rows.scans = t.scan_count;
  // Row 0 holds the totals, so the m/z columns start at 1 at the earliest.
  rows.low = std::max(t.lowest_mz_seen, 1);
  // Row high_mz holds the times, so the columns stop before it. The bound never falls below low: a
  // seen range of 0 to 0 gives 1 and 1, hence no columns, just totals and times.
  rows.high = std::max(std::min(t.highest_mz_seen, t.high_mz), rows.low);
  const int row_count = rows.high - rows.low + 2;
  try {
    rows.values.resize(static_cast<std::size_t>(row_count) * rows.scans);
  } catch (const std::bad_alloc&) {
    return kErrorOutOfMemory;
  }
  auto read_row = [&](int index_row, int k) {
    return read_index_values(index, index_position(0, index_row, t.scan_count), t.scan_count,
                             rows.values.data() + static_cast<std::size_t>(k) * rows.scans);
  };
  if (read_row(0, 0) != 0) return kErrorCannotOpenThroughReader;
  for (int mz = rows.low; mz < rows.high; ++mz)
    if (read_row(mz, 1 + mz - rows.low) != 0) return kErrorCannotOpenThroughReader;
  // The times are in the index row of the trailer's high_mz, not of rows.high, which may be
  // smaller.
  if (read_row(t.high_mz, row_count - 1) != 0) return kErrorCannotOpenThroughReader;
  return 0;
}

bool write_text(std::FILE* out, const TicRows& rows) {
  char number[64];
  auto put = [&](const char* format, auto value) {
    // %g keeps six significant digits, so 64 bytes are ample, but 1234567 comes out as
    // 1.23457e+06.
    int length = platform::snprintf_c(number, sizeof number, format, value);
    return length > 0 && std::fwrite(number, 1, static_cast<std::size_t>(length), out) ==
                             static_cast<std::size_t>(length);
  };
  bool ok = std::fputs("Scan\tTime\tTIC\t", out) >= 0;
  for (int mz = rows.low; mz < rows.high && ok; ++mz) ok = put("%d\t", mz);
  ok = ok && std::fputs("\r\n", out) >= 0;
  for (int s = 0; s < rows.scans && ok; ++s) {
    ok = put("%-4i\t", s + 1) && put("%g\t", static_cast<double>(rows.times()[s])) &&
         put("%g", static_cast<double>(rows.totals()[s]));
    for (int mz = rows.low; mz < rows.high && ok; ++mz)
      ok = put("\t%g", static_cast<double>(rows.column(mz)[s]));
    ok = ok && std::fputs("\r\n", out) >= 0;
  }
  return ok;
}

}  // namespace

int export_tic(char* tic_path, AnalysisContext* context) {
  if (tic_path == nullptr || context == nullptr) return kErrorTicNotWritten;
  std::string results = context->results_path;
  if (platform::extension_dot(results) == std::string::npos) return kErrorTicNotWritten;
  std::string path = std::string(platform::strip_extension(results)) + ".TIC";
  // An equal length is refused too, because the NUL needs a byte.
  if (path.size() >= static_cast<std::size_t>(kTicPathCapacity)) return kErrorTicNotWritten;
  // The path is handed over before the index is opened, so the caller finds it there even when a
  // later step fails.
  std::memcpy(tic_path, path.c_str(), path.size() + 1);

  char index_name[kViewIndexNameLength];
  if (register_index_file(context, index_name) == nullptr) return kErrorIndexOpen;
  FilePtr index(platform::open_regular_file(index_name));
  if (!index) return kErrorIndexOpen;
  MassIndexTrailer trailer;
  if (read_index_trailer(index.get(), &trailer) != 0) return kErrorCannotOpenThroughReader;
  TicRows rows;
  if (int code = read_rows(index.get(), trailer, rows); code != 0) return code;

  // Binary mode keeps the "\r\n" of the lines as written on Windows too.
  FilePtr out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    report_error_message("Cannot open final results file");
    return kErrorTicNotWritten;
  }
  bool written = write_text(out.get(), rows);
  // The close stands first so that it also runs after a failed write, and before the removal.
  // Buffered data may fail to reach the disk only here, so its result counts. release() keeps the
  // deleter from closing the file twice.
  if (std::fclose(out.release()) != 0 || !written) {
    std::remove(path.c_str());
    report_error_message("Cannot write the TIC file");
    return kErrorTicNotWritten;
  }
  return 1;
}
