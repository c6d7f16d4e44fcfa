// The mass index: trailer layout, matrix layout across blocks, reuse and rebuild, cancel.
#include "main/engine/index/mass_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "main/engine/context/shell_services.h"
#include "main/engine/index/mass_index_builder.h"
#include "main/engine/index/tests/data_view_fixture.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/le32_at.h"

namespace {

using testing_support::le32_at;

// Checks the index file from both ends: the trailer tests encode, decode and read the tail from
// bytes made in memory, while the build tests run the builder over small generated runs and look
// up single cells of the file it wrote. Cells are found through index_position and read with
// float_at, so the checks depend on the file layout and not on the builder's buffers. The
// fixture's build() opens the data file, builds and closes again, taking its settings from the
// context as the test left them.
float float_at(const std::string& bytes, std::int64_t offset) {
  std::uint32_t bits = le32_at(bytes, static_cast<std::size_t>(offset));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

TEST(MassIndexTrailerTest, RoundTripsFieldByFieldAtItsOffsets) {
  AnalysisContext context;
  set_context_path(context.data_path, "/data/Run1.D/DATA.MS");
  context.settings.lowest_mz_seen = 35;
  context.settings.highest_mz_seen = 612;
  context.settings.smallest_abundance_seen = 12.5;
  MassIndexTrailer trailer = make_index_trailer(context, -1, 650, 40, 9865, 1234567890);
  std::uint8_t bytes[kMassIndexTrailerSize];
  encode_index_trailer(trailer, bytes);
  std::string raw(reinterpret_cast<const char*>(bytes), sizeof bytes);

  // The fields are packed without padding: size at 0, magic at 4, path from 36 up to 297, seven
  // 4-byte integers from 297 up to 325 and an 8-byte double, which ends at 333, the value of the
  // size field itself.
  EXPECT_EQ(le32_at(raw, 0), 333u);
  EXPECT_EQ(raw.substr(4, 32), std::string("MSINDEX FILE FOR KELVO, VER 2.6") + '\0');
  // The path has 20 characters, so 21 bytes take in its NUL. The NUL is added as a counted string
  // because a "\0" literal would append nothing.
  EXPECT_EQ(raw.substr(36, 21), "/data/Run1.D/DATA.MS" + std::string(1, '\0'));
  EXPECT_EQ(le32_at(raw, 297), 1234567890u);
  // le32_at answers unsigned, so -1 has to be cast back before the comparison.
  EXPECT_EQ(static_cast<std::int32_t>(le32_at(raw, 301)), -1);
  EXPECT_EQ(le32_at(raw, 305), 650u);
  EXPECT_EQ(le32_at(raw, 309), 40u);
  EXPECT_EQ(le32_at(raw, 313), 9865u);
  EXPECT_EQ(le32_at(raw, 317), 35u);
  EXPECT_EQ(le32_at(raw, 321), 612u);
  double smallest;
  std::memcpy(&smallest, bytes + 325, 8);
  EXPECT_EQ(smallest, 12.5);

  MassIndexTrailer back = decode_index_trailer(bytes);
  EXPECT_STREQ(back.data_path, "/data/Run1.D/DATA.MS");
  EXPECT_STREQ(back.magic, kMassIndexMagic);
  EXPECT_EQ(back.written_time, 1234567890);
  EXPECT_EQ(back.scan_direction, -1);
  EXPECT_EQ(back.high_mz, 650);
  EXPECT_EQ(back.low_mz, 40);
  EXPECT_EQ(back.scan_count, 9865);
  EXPECT_EQ(back.lowest_mz_seen, 35);
  EXPECT_EQ(back.highest_mz_seen, 612);
  EXPECT_EQ(back.smallest_abundance_seen, 12.5);
}

TEST(MassIndexTrailerTest, ReadsOnlyCompleteIndexFiles) {
  testing_support::TempDir dir;
  AnalysisContext context;
  set_context_path(context.data_path, "/data/DATA.MS");
  std::uint8_t bytes[kMassIndexTrailerSize];
  encode_index_trailer(make_index_trailer(context, 0, 10, 40, 3, 1), bytes);
  // With a high m/z of 10 the matrix has 11 rows, 0 to 10, of 3 floats: 132 bytes, and 465 with
  // the trailer.
  const std::string matrix(4 * 3 * 11, '\0');
  const std::string trailer(reinterpret_cast<const char*>(bytes), sizeof bytes);
  std::string bad_size = trailer;
  // 333 is 0x014D, stored low byte first, so changing 77 to 76 lowers the size by one.
  bad_size[0] = 76;  // 332
  std::string bad_magic = trailer;
  // Byte 10 is the seventh character of the magic, its X, so a difference in case alone must be
  // refused.
  bad_magic[10] = 'x';
  struct Case {
    const char* name;
    std::string file;
    int expected;
  } cases[] = {
      {"complete", matrix + trailer, 0},
      {"matrix short by a float", matrix.substr(4) + trailer, -1},
      {"a byte appended", matrix + trailer + "x", -1},
      {"size field", matrix + bad_size, -1},
      {"magic", matrix + bad_magic, -1},
      {"matrix without trailer", matrix, -1},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("MS.IDX", c.file);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    MassIndexTrailer read;
    EXPECT_EQ(read_index_trailer(file, &read), c.expected) << c.name;
    if (c.expected == 0) {
      EXPECT_EQ(read.high_mz, 10);
      EXPECT_EQ(read.scan_count, 3);
    }
    std::fclose(file);
  }
}

class MassIndexBuildTest : public DataViewFixture {
 protected:
  // When the header read in open() fails, build() returns with the data file still open, and it is
  // closed here. The base class is torn down last.
  void TearDown() override {
    close();
    platform::install_user_interface(nullptr);
    DataViewFixture::TearDown();
  }

  // Opens the context's data file as the display does before a build.
  DataFileContext* open() {
    close();
    data = open_data_context(&view);
    if (data == nullptr || read_ms_header(data.get(), nullptr, 0) != 1) return nullptr;
    return data.get();
  }
  // close_data_context releases the source but not the object, which reset() deletes. A second
  // call finds data null and does nothing.
  void close() {
    if (data) close_data_context(data.get());
    data.reset();
  }

  int build(int* new_high = nullptr) {
    int high = 0;
    DataFileContext* opened = open();
    if (opened == nullptr) return -999;
    int code = build_mass_index(opened, index_path().c_str(), opened->scan_count, &context(),
                                new_high != nullptr ? new_high : &high);
    close();
    return code;
  }

  std::string index_bytes() const { return dir.read("RUN.D/MS.IDX"); }

  std::unique_ptr<DataFileContext> data;
};

TEST_F(MassIndexBuildTest, WritesTotalsRowsTimesAndTheTrailer) {
  write_run(run_file(5));
  int new_high = -1;
  ASSERT_EQ(build(&new_high), 0);
  EXPECT_EQ(new_high, 0);
  const int n = 5, h = 400;
  std::string bytes = index_bytes();
  ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), index_file_size(n, h));
  for (int s = 0; s < n; ++s) {
    // Scan 2 alone has a peak at m/z 300. Its total in row 0 is therefore 102 + 21 + 7 = 130,
    // while scan 1 gives 101 + 11 = 112.
    float extra = s == 2 ? 7.0f : 0.0f;
    EXPECT_EQ(float_at(bytes, index_position(s, 50, n)), 100.0f + s) << s;
    EXPECT_EQ(float_at(bytes, index_position(s, 73, n)), 10.0f * s + 1) << s;
    EXPECT_EQ(float_at(bytes, index_position(s, 300, n)), extra) << s;
    EXPECT_EQ(float_at(bytes, index_position(s, 0, n)), 100.0f + s + 10.0f * s + 1 + extra) << s;
    EXPECT_FLOAT_EQ(float_at(bytes, index_position(s, h, n)), 1.0f + s / 60.0f) << s;
  }
  MassIndexTrailer t =
      decode_index_trailer(*reinterpret_cast<const std::uint8_t(*)[kMassIndexTrailerSize]>(
          bytes.data() + bytes.size() - 333));
  EXPECT_EQ(t.high_mz, h);
  EXPECT_EQ(t.scan_count, n);
  EXPECT_EQ(t.low_mz, 40);
  EXPECT_STREQ(t.data_path, context().data_path);
  EXPECT_EQ(t.lowest_mz_seen, 50);
  EXPECT_EQ(t.highest_mz_seen, 300);
  // The smallest abundance is m/z 73 of scan 0, 10 * 0 + 1. The zeros in row 300, where a scan has
  // no peak, do not count as abundances.
  EXPECT_EQ(t.smallest_abundance_seen, 1.0);
}

TEST_F(MassIndexBuildTest, BlocksOfThreeThousandScansLandInTheirColumns) {
  const int n = 3003;
  write_run(run_file(n));
  // A low bound keeps the matrix small: 3003 scans by 81 rows take 972972 bytes instead of 4816812
  // at 400.
  settings().max_mz = 80;
  ASSERT_EQ(build(), 0);
  std::string bytes = index_bytes();
  ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), index_file_size(n, 80));
  // Scans 0 and 2999 are the ends of the first block, 3000 to 3002 the whole second one. Rows are
  // as wide as the run, so scan 3000 of m/z 50 is float 50 * 3003 + 3000 = 153150, whatever the
  // size of its block.
  for (int s : {0, 2999, 3000, 3001, 3002}) {
    EXPECT_EQ(float_at(bytes, index_position(s, 50, n)), 100.0f + s) << s;
    EXPECT_FLOAT_EQ(float_at(bytes, index_position(s, 80, n)), 1.0f + s / 60.0f) << s;
  }
}

TEST_F(MassIndexBuildTest, ReusesOnlyAnIndexOfTheSameFileAndSettings) {
  // A marker written into the index survives a reuse and is gone after a rebuild.
  const float marker = -12345.0f;
  auto mark = [&] {
    // Opening with both in and out keeps the existing bytes, so just the cell of scan 0 at m/z 50
    // changes, from 100 to the marker.
    std::fstream file(index_path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(index_position(0, 50, 5));
    file.write(reinterpret_cast<const char*>(&marker), 4);
  };
  enum Change {
    kNothing,
    kLowMz,
    kScanDirection,
    kMaxMz,
    kReplaced,
    kSameSecond,
    kScanCount,
    kOtherPath
  };
  struct Case {
    const char* name;
    Change change;
    bool reused;
  } cases[] = {
      {"unchanged", kNothing, true},
      {"LOMASS", kLowMz, false},
      {"SCANDIR", kScanDirection, false},
      {"MXMASS", kMaxMz, false},
      {"replaced data file", kReplaced, false},
      {"data file dated in the index's second", kSameSecond, false},
      {"scan count", kScanCount, false},
      {"other data path", kOtherPath, false},
  };
  auto apply = [&](Change change) {
    switch (change) {
      case kNothing:
        break;
      case kLowMz:
        settings().low_mz = 41;
        break;
      case kScanDirection:
        settings().scan_direction = 1;
        break;
      case kMaxMz:
        settings().max_mz = 450;
        break;
      case kReplaced:  // dated now, as a file copied in after the index was built
        dir.write("RUN.D/DATA.MS", run_file(5, 200).bytes());
        break;
      case kSameSecond: {  // the stored time of the index, half a second in
        std::string bytes = index_bytes();
        auto stored = static_cast<std::int32_t>(
            le32_at(bytes, bytes.size() - kMassIndexTrailerSize + kTrailerTimeOffset));
        // The trailer stores whole seconds, so a data file dated half a second later falls in the
        // same second although it is newer. Equal seconds must therefore lead to a rebuild.
        std::chrono::sys_time<std::chrono::milliseconds> dated{std::chrono::seconds(stored) +
                                                               std::chrono::milliseconds(500)};
        std::filesystem::last_write_time(context().data_path,
                                         std::chrono::file_clock::from_sys(dated));
        break;
      }
      case kScanCount:
        age(dir.write("RUN.D/DATA.MS", run_file(6).bytes()));
        break;
      case kOtherPath: {
        std::string other = dir.write("RUN.D/data2.ms", run_file(5).bytes());
        age(other);
        set_context_path(context().data_path, other.c_str());
        break;
      }
    }
  };
  for (const Case& c : cases) {
    write_run(run_file(5));
    // The cases change these settings, so they are put back before the next first build.
    settings().low_mz = 40;
    settings().scan_direction = 0;
    settings().max_mz = 400;
    ASSERT_EQ(build(), 0) << c.name;
    mark();
    // Cleared so that the 50 checked below has to come from the second build.
    settings().lowest_mz_seen = settings().highest_mz_seen = 0;
    apply(c.change);
    ASSERT_EQ(build(), 0) << c.name;
    int row_bound = settings().max_mz;
    // The scan count is worked out from the file, as the second build may have changed it: (8353 -
    // 333) / 4 / 401 = 5. With six scans the cell of m/z 50 moves from byte 1000 to 1200, and
    // looking at the old place would read another cell.
    int scans = static_cast<int>((index_bytes().size() - 333) / 4) / (row_bound + 1);
    EXPECT_EQ(float_at(index_bytes(), index_position(0, 50, scans)) == marker, c.reused) << c.name;
    EXPECT_EQ(settings().lowest_mz_seen, 50) << c.name;  // restored or measured again
  }
}

TEST_F(MassIndexBuildTest, CancelLeavesAPartialIndexThatIsNotReused) {
  auto owned = std::make_unique<platform::RecordingUserInterface>();
  platform::RecordingUserInterface* ui = owned.get();
  platform::install_user_interface(std::move(owned));
  ui->cancel_at_percent = 40;
  // The builder is given no dialog of its own; it gets the callback and its user value through the
  // context.
  context().progress_callback = update_progress;
  context().progress_user_value = create_progress_dialog(nullptr, "Load", "Preparing");

  write_run(run_file(10));
  ASSERT_EQ(build(), kErrorIndexCancelled);
  std::string partial = index_bytes();
  EXPECT_LT(static_cast<std::int64_t>(partial.size()), index_file_size(10, 400));
  std::FILE* file = std::fopen(index_path().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The answer 1 means the file does not fit, although the settings passed are those it was built
  // with: the cancelled build left it shorter than a complete index.
  EXPECT_EQ(index_matches(file, &context(), 0, 400, 40, 10), 1);
  std::fclose(file);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressText), 1);  // "Building Index ..."

  ui->cancel_at_percent = -1;
  update_progress(context().progress_user_value, 101, "Done");
  context().progress_user_value = create_progress_dialog(nullptr, "Load", "Preparing");
  // The rebuild must replace the partial file with a complete one: 10 scans by 401 rows of 4 bytes
  // and the trailer, 16373 bytes.
  ASSERT_EQ(build(), 0);
  EXPECT_EQ(static_cast<std::int64_t>(index_bytes().size()), index_file_size(10, 400));
}

}  // namespace
