// Building the mass index.
#include "main/engine/index/mass_index_builder.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/index/mass_index.h"
#include "main/engine/input/scan_list.h"
#include "platform/files.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The file is closed again on return, before build_mass_index truncates the same path. A true
// result also means that index_matches has restored the seen values into the settings.
bool reusable(const char* index_path, AnalysisContext* context, int high_mz, int scan_count) {
  FilePtr existing(platform::open_regular_file(index_path));
  if (!existing) return false;
  const AnalysisSettings& settings = context->settings;
  return index_matches(existing.get(), context, settings.scan_direction, high_mz, settings.low_mz,
                       scan_count) == 0;
}

// Lowest and highest m/z and smallest abundance of every point read.
struct SeenValues {
  // Marks whether a first point has been taken; without it the initial 0 would remain the lowest
  // m/z and the smallest abundance.
  bool any = false;
  int lowest_mz = 0;
  int highest_mz = 0;
  double smallest_abundance = 0;

  void add(int mz, double abundance) {
    if (!any) {
      any = true;
      lowest_mz = highest_mz = mz;
      smallest_abundance = abundance;
      return;
    }
    lowest_mz = std::min(lowest_mz, mz);
    highest_mz = std::max(highest_mz, mz);
    smallest_abundance = std::min(smallest_abundance, abundance);
  }
};

class IndexBuild {
 public:
  IndexBuild(DataFileContext& data, std::FILE* index, AnalysisContext& context, int scan_count,
             int high_mz)
      : data_(data),
        index_(index),
        context_(context),
        scans_(scan_count),
        high_mz_(high_mz),
        block_(std::min(scan_count, kMassIndexBlockScans)) {}

  // Kept apart from the constructor so that lack of memory becomes a return code. The largest
  // block, 2000 rows of 3000 floats, takes 24 million bytes.
  int allocate() {
    try {
      rows_.assign(static_cast<std::size_t>(high_mz_) * block_, 0.0f);
      times_.assign(block_, 0.0f);
    } catch (const std::bad_alloc&) {
      return kErrorIndexNoMemory;
    }
    return 0;
  }

  int run() {
    int block_first = 0;
    for (int s = 0; s < scans_; ++s) {
      // Asked before the scan is read; a cancel drops the block collected so far.
      if (!report(s * 100 / scans_)) return kErrorIndexCancelled;
      // A full block is written before the next scan is stored. With 7000 scans this happens at s
      // = 3000 and s = 6000, and the last 1000 scans are written after the loop.
      if (s > 0 && s % block_ == 0) {
        if (int code = write_block(block_first, s - block_first); code != 0) return code;
        block_first = s;
      }
      data_.scan = s;
      if (read_scan_to_list(&data_, s == 0) < 0) {
        // Keeps the scans read before the failure. The count is 0 when the failing scan starts a
        // block, which write_index_block accepts; a write error takes precedence over the read
        // error.
        int code = write_block(block_first, s - block_first);
        return code != 0 ? code : kErrorIndexScanRead;
      }
      store_scan(s - block_first);
    }
    return write_block(block_first, scans_ - block_first);
  }

  const SeenValues& seen() const { return seen_; }

  // A callback that returns 0 asks to cancel; without a callback the build goes on.
  bool report(int percent) {
    if (context_.progress_callback == nullptr) return true;
    return context_.progress_callback(context_.progress_user_value, percent, kBuildingIndexText) !=
           0;
  }

 private:
  void store_scan(int column) {
    const int low = std::max(data_.low_mz, 1);  // row 0 is the total
    double total = 0;
    for (int k = 0; k < data_.point_count; ++k) {
      int mz = data_.mz_list[k];
      float abundance = data_.abundance_list[k];
      // Recorded before the range check, so that points at or above H still raise the highest m/z,
      // from which build_mass_index learns that H was too low.
      seen_.add(mz, abundance);
      if (mz < low || mz >= high_mz_) continue;
      // Rows are block_ wide: m/z 73 in column 2 of a 3000-scan block is element 73 x 3000 + 2 =
      // 219002.
      rows_[static_cast<std::size_t>(mz) * block_ + column] = abundance;
      total += abundance;
    }
    // The total covers the points that passed the range check, summed in double and rounded to
    // float once.
    rows_[column] = static_cast<float>(total);
    times_[column] = static_cast<float>(data_.scan_time);
  }

  int write_block(int first, int count) {
    return write_index_block(index_, rows_.data(), times_.data(), first, count, scans_, high_mz_,
                             block_);
  }

  DataFileContext& data_;
  // Not owned; build_mass_index closes it after the trailer is written.
  std::FILE* index_;
  AnalysisContext& context_;
  const int scans_;
  const int high_mz_;
  const int block_;
  std::vector<float> rows_;  // H rows of one block
  std::vector<float> times_;
  SeenValues seen_;
};

int append_trailer(std::FILE* index, const char* index_path, AnalysisContext& context, int high_mz,
                   int scan_count) {
  // Pushes the buffered matrix out first, so that the modification time read next reflects it.
  if (std::fflush(index) != 0) return kErrorIndexIo;
  // Asking the file system and not a clock makes the stored time comparable with the data file's.
  // Writing the trailer may move the real time on a little, which only makes the later age check
  // stricter.
  std::optional<std::int64_t> written = modified_seconds(index_path);
  if (!written) return kErrorIndexIo;
  const AnalysisSettings& settings = context.settings;
  MassIndexTrailer trailer =
      make_index_trailer(context, settings.scan_direction, high_mz, settings.low_mz, scan_count,
                         static_cast<std::int32_t>(*written));
  return write_index_trailer(index, trailer) == 0 ? 0 : kErrorIndexIo;
}

}  // namespace

int build_mass_index(DataFileContext* data, const char* index_path, int scan_count,
                     AnalysisContext* context, int* new_high) {
  // Set first, so that the error returns and the reuse return leave it at 0 too.
  if (new_high != nullptr) *new_high = 0;
  if (data == nullptr || context == nullptr || index_path == nullptr || *index_path == '\0')
    return kErrorIndexCreate;
  if (scan_count <= 0) return kErrorIndexScanRead;
  // A high m/z of 0 becomes 1 and one of 5000 becomes 2000.
  const int high_mz = std::clamp(data->high_mz, 1, kMassIndexMaxMz);
  // Has to come before the open below, whose mode empties the file.
  if (reusable(index_path, context, high_mz, scan_count)) return 0;

  FilePtr index(std::fopen(index_path, "w+b"));
  if (!index) return kErrorIndexCreate;
  IndexBuild build(*data, index.get(), *context, scan_count, high_mz);
  if (int code = build.allocate(); code != 0) return code;

  // Read above H too, so that the highest m/z of the data is seen.
  const int caller_high = data->high_mz;
  data->high_mz = kMaxRunMz;
  int code = build.run();
  // Restored whatever run returned, since the raised bound serves only this pass.
  data->high_mz = caller_high;

  const SeenValues& seen = build.seen();
  // Must precede append_trailer, which copies these settings into the trailer. They are also set
  // when the build failed.
  AnalysisSettings& settings = context->settings;
  settings.lowest_mz_seen = seen.lowest_mz;
  settings.highest_mz_seen = seen.highest_mz;
  settings.smallest_abundance_seen = seen.smallest_abundance;
  if (code != 0) return code;

  code = append_trailer(index.get(), index_path, *context, high_mz, scan_count);
  // Closed by hand because buffered writes can still fail here, and the unique_ptr would discard
  // that result.
  if (std::fclose(index.release()) != 0 && code == 0) code = kErrorIndexIo;
  if (code != 0) return code;
  build.report(100);
  // With H = 400 and a highest m/z of 650, the index just written has no rows from 400 up; the
  // raised bound lets the caller build again.
  if (seen.highest_mz > high_mz) {
    data->high_mz = seen.highest_mz;
    if (new_high != nullptr) *new_high = seen.highest_mz;
  }
  return 0;
}
