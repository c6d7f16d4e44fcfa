// The ".TIC" export: its columns and lines, and nothing left behind when it fails.
#include "main/engine/index/tic_export.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/index/data_view.h"
#include "main/engine/index/mass_index.h"
#include "platform/files.h"

namespace {

// Lays down a small index with the engine's own block and trailer writers, offers it as the active
// view through a display hook and compares the exported text byte for byte. The cell values tell
// their row and scan, so a mixed-up row or column shows in the text. The failure test checks the
// code answered and that no RUN.TIC exists afterwards.
constexpr int kScans = 3;
constexpr int kHighMz = 40;

class TicExportTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    set_context_path(context().results_path, dir.file("RUN.FIN").c_str());
    set_context_path(context().data_path, dir.file("RUN.D/DATA.MS").c_str());
    std::snprintf(header.index_file_name, sizeof header.index_file_name, "%s",
                  dir.file("MS1_0.IDX").c_str());
    display_hooks().active_view = [this](const AnalysisContext&) {
      return ActiveDataView{&header, "MS1_0"};
    };
  }

  // An index of 3 scans, H = 40, seen m/z 35 to 37: row m holds m + scan / 10, row 0 the totals
  // 1000 + scan, the time row 5.5 + scan.
  void write_index() {
    // The buffer has rows 0 to 39. Row 40 of the file is the time row, so m/z 40 itself has no
    // values.
    std::vector<float> rows(static_cast<std::size_t>(kHighMz) * kScans), times(kScans);
    for (int s = 0; s < kScans; ++s) {
      rows[s] = 1000.0f + s;
      for (int m = 1; m < kHighMz; ++m)
        rows[static_cast<std::size_t>(m) * kScans + s] = m + s / 10.0f;
      times[s] = 5.5f + s;
    }
    std::FILE* file = std::fopen(header.index_file_name, "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(
        write_index_block(file, rows.data(), times.data(), 0, kScans, kScans, kHighMz, kScans), 0);
    // The seen range must be set before make_index_trailer, which copies it from the context into
    // the trailer.
    settings().lowest_mz_seen = 35;
    settings().highest_mz_seen = 37;
    ASSERT_EQ(write_index_trailer(file, make_index_trailer(context(), 0, kHighMz, 40, kScans, 1)),
              0);
    std::fclose(file);
  }

  ViewDataHeader header;
  char tic_path[kTicPathCapacity] = {};
};

TEST_F(TicExportTest, WritesTheColumnsOfTheLowestUpToTheHighestSeenMz) {
  write_index();
  ASSERT_EQ(export_tic(tic_path, &context()), 1);
  EXPECT_EQ(tic_path, dir.file("RUN.TIC"));
  // The highest seen m/z, 37, is the exclusive bound and gets no column. The heading ends with a
  // tab but the scan lines do not.
  EXPECT_EQ(dir.read("RUN.TIC"),
            "Scan\tTime\tTIC\t35\t36\t\r\n"
            "1   \t5.5\t1000\t35\t36\r\n"
            "2   \t6.5\t1001\t35.1\t36.1\r\n"
            "3   \t7.5\t1002\t35.2\t36.2\r\n");
}

TEST_F(TicExportTest, FailuresLeaveNoTicFile) {
  struct Case {
    const char* name;
    const char* results;
    bool index;
    bool truncate;
    int expected;
  } cases[] = {
      {"no index", "RUN.FIN", false, false, kErrorIndexOpen},
      {"incomplete index", "RUN.FIN", true, true, -3},
      {"results path without extension", "RUN", true, false, kErrorTicNotWritten},
  };
  for (const Case& c : cases) {
    std::remove(header.index_file_name);
    if (c.index) write_index();
    // Dropping the first four bytes leaves the trailer whole but the file at 821 instead of 825
    // bytes, so the size gives it away.
    if (c.truncate) dir.write("MS1_0.IDX", dir.read("MS1_0.IDX").substr(4));
    set_context_path(context().results_path, dir.file(c.results).c_str());
    EXPECT_EQ(export_tic(tic_path, &context()), c.expected) << c.name;
    EXPECT_FALSE(platform::file_exists(dir.file("RUN.TIC"))) << c.name;
  }
}

}  // namespace
