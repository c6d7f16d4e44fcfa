// The .MSF reader: recognition, the index of the records at open, the run's header values, and the
// scan read with its rounding, scale, threshold and damaged records.
#include "main/engine/input/msf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/core/testing/synthetic_scans.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/scan_reader.h"
#include "platform/testing/le32_at.h"

namespace {

constexpr int kBrukerType = 1;
constexpr double kTickMinutes = 64e-6 / 60;  // the writer rounds a time to whole ticks

// Scan s at 60 s + 0.5 s x s: m/z 71 with 30, 57 with 100 + s and 43 with 20.
std::vector<SyntheticScan> small_run(int scans) {
  std::vector<SyntheticScan> run;
  for (int s = 0; s < scans; ++s)
    run.push_back({60000u + 500u * static_cast<std::uint32_t>(s),
                   {{71, 30.0}, {57, 100.0 + s}, {43, 20.0}},
                   150.0 + s});
  return run;
}

using testing_support::le32_at;

// The bytes of the header record that opens a written file.
std::size_t header_length(const std::string& file) {
  return le32_at(file, 0);
}

// Where scan record `scan` of a written file begins.
std::size_t scan_record_at(const std::string& file, int scan) {
  std::size_t at = header_length(file);
  for (int s = 0; s < scan; ++s) at += le32_at(file, at);
  return at;
}

// The file with the four bytes at `at` of scan record `scan` replaced by `value`.
std::string with_field(std::string file, int scan, std::size_t at, std::uint32_t value) {
  const std::size_t field = scan_record_at(file, scan) + at;
  for (int k = 0; k < 4; ++k) file[field + k] = static_cast<char>(value >> (8 * k));
  return file;
}

class MsfReaderTest : public EngineFixture {
 protected:
  void TearDown() override {
    close_data_context(&data);
    EngineFixture::TearDown();
  }

  // Writes `bytes` as the context's data file and opens it as a run does.
  int open_run(const std::string& bytes, const std::string& name = "run.msf") {
    path = dir.write(name, bytes);
    set_context_path(context().data_path, path.c_str());
    close_data_context(&data);
    data = DataFileContext{};
    data.type = kBrukerType;
    data.file = open_own_data_file(path.c_str());
    data.low_mz = 2;
    data.high_mz = static_cast<int>(row.size());
    data.mz_row = row.data();
    return open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                  &data);
  }

  // Stores `value` over the four bytes at `at` of the open file.
  void overwrite(std::int64_t at, std::int32_t value) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    unsigned char bytes[4];
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(value >> (8 * k));
    ASSERT_EQ(std::fseek(file, static_cast<long>(at), SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(bytes, 1, 4, file), 4u);
    std::fclose(file);
  }

  int points_of(int mz) const {
    int found = 0;
    for (int k = 0; k < data.point_count; ++k) found += data.mz_list[k] == mz;
    return found;
  }

  float abundance_of(int mz) const {
    for (int k = 0; k < data.point_count; ++k)
      if (data.mz_list[k] == mz) return data.abundance_list[k];
    return -1;
  }

  DataFileContext data;
  std::string path;
  char description[100] = {};
  std::vector<float> row = std::vector<float>(400, -1.0f);
};

TEST_F(MsfReaderTest, RecognitionNeedsTheExtensionAndAHeaderRecordFirst) {
  const std::string sound = msf_data_file(small_run(2));
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"run.msf", sound, 1},
      {"RUN2.MSF", sound, 1},
      {"run3.Msf", sound, 1},
      {"run.dat", sound, 0},
      {"run.msf.dat", sound, 0},
      {"scans.msf", sound.substr(header_length(sound)), 0},  // a scan record comes first
      {"text.msf", "not a data file", 0},
      {"short.msf", sound.substr(0, 4), 0},
      {"empty.msf", "", 0},
  };
  for (const Case& c : cases) {
    const std::string file = dir.write(c.name, c.bytes);
    EXPECT_EQ(is_msf_file(file.c_str()), c.expected) << c.name;
  }
  EXPECT_EQ(is_msf_file(dir.file("absent.msf").c_str()), 0);
  EXPECT_EQ(is_msf_file(dir.path().c_str()), 0);
}

TEST_F(MsfReaderTest, OpenCountsEveryWholeScanRecordAndRefusesMalformedOnes) {
  const std::vector<SyntheticScan> scans = small_run(3);
  const std::string unended = msf_data_file(scans, {.end_record = false});
  auto damaged = [&](MsfField field, std::int32_t value) {
    return msf_data_file(scans,
                         {.damaged_scan = 1, .damaged_field = field, .damaged_value = value});
  };
  struct Case {
    const char* what;
    std::string bytes;
    int code;
    int scans;
  } cases[] = {
      {"sound", msf_data_file(scans), 0, 3},
      {"no end record", unended, 0, 3},
      {"cut inside the last record", unended.substr(0, unended.size() - 4), 0, 2},
      {"cut inside the last record's head", unended.substr(0, unended.size() - 3 * 8 - 20), 0, 2},
      {"last record longer than the file",
       msf_data_file(scans, {.end_record = false,
                             .damaged_scan = 2,
                             .damaged_field = MsfField::length,
                             .damaged_value = INT32_MAX}),
       0, 2},
      {"one scan", msf_data_file(small_run(1)), 0, 1},
      {"kind 7 between scans", msf_data_file(scans, {.foreign_before_scan = 1}), -3, 0},
      {"kind 7 first", msf_data_file(scans, {.foreign_before_scan = 0}), -3, 0},
      {"second header", msf_data_file(scans, {.foreign_before_scan = 2, .foreign_kind = 8}), -3, 0},
      {"L = 3", damaged(MsfField::length, 3), -3, 0},
      {"L = -1", damaged(MsfField::length, -1), -3, 0},
      {"L below the scan fields", damaged(MsfField::length, 47), -3, 0},
      {"L below the scan fields, areas within it",
       with_field(with_field(damaged(MsfField::length, 40), 1, 8, 0), 1, 28, 0), -3, 0},
      {"A = -1", damaged(MsfField::area_a, -1), -3, 0},
      {"B = -1", damaged(MsfField::area_b, -1), -3, 0},
      {"A + B beyond L", damaged(MsfField::area_b, 1000), -3, 0},
      {"no scan", msf_data_file({}), -3, 0},
      {"not an .MSF file", "not a data file at all", -3, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(open_run(c.bytes), c.code) << c.what;
    if (c.code != 0) continue;
    EXPECT_EQ(data.scan_count, c.scans) << c.what;
    EXPECT_EQ(context().scan_positions.size(), static_cast<std::size_t>(c.scans)) << c.what;
    EXPECT_EQ(data.scan_positions, context().scan_positions.data()) << c.what;
    EXPECT_STREQ(description, "Bruker Data Acquisition") << c.what;
    for (int s = 0; s < c.scans; ++s) {
      EXPECT_EQ(read_msf_scan(&data, s), 3) << c.what << " scan " << s;
      EXPECT_FLOAT_EQ(abundance_of(57), 100.01f + s) << c.what << " scan " << s;
    }
    EXPECT_EQ(read_msf_scan(&data, c.scans), -1) << c.what;
  }
}

TEST_F(MsfReaderTest, HeaderGivesTheRunsTimesMassRangeAndScale) {
  struct Case {
    float scale;
    double expected_scale;
  } cases[] = {{4.0f, 4.0}, {1.0f, 1.0}, {0.0f, 1.0}, {-2.0f, 1.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(
        open_run(msf_data_file(small_run(3), {.abundance_scale = c.scale, .mz_offset = 0.7f})), 0);
    EXPECT_NEAR(data.first_time, 1.0, 1e-9) << c.scale;
    EXPECT_NEAR(data.last_time, 61.0 / 60.0, 1e-9) << c.scale;
    EXPECT_EQ(data.lowest_mass, 44) << c.scale;  // 43.7 + 0.4
    EXPECT_EQ(data.highest_mass, 72) << c.scale;
    EXPECT_DOUBLE_EQ(data.abundance_scale, c.expected_scale) << c.scale;
    EXPECT_DOUBLE_EQ(data.smallest_abundance, 100000000.0);
  }
  // The run's scale is the smallest scale of a scan.
  const std::string run = msf_data_file(small_run(3), {.abundance_scale = 4.0f});
  ASSERT_EQ(open_run(with_field(run, 1, 44, std::bit_cast<std::uint32_t>(2.0f))), 0);
  EXPECT_DOUBLE_EQ(data.abundance_scale, 2.0);
  ASSERT_EQ(read_msf_scan(&data, 0), 3);
  EXPECT_NEAR(abundance_of(57), 200.01, 1e-4);
}

TEST_F(MsfReaderTest, ScanReadRoundsMassesFromSixTenthsAndDividesByTheRunScale) {
  struct Case {
    float offset;
    float scale;
    int mz;  // where the 57 of the scan list lands
  } cases[] = {{0.55f, 1.0f, 57},
               {0.65f, 1.0f, 58},
               {0.0f, 4.0f, 57},
               {-0.35f, 2.5f, 57},
               {-0.45f, 1.0f, 56}};
  for (const Case& c : cases) {
    ASSERT_EQ(
        open_run(msf_data_file(small_run(2), {.abundance_scale = c.scale, .mz_offset = c.offset})),
        0);
    ASSERT_EQ(read_msf_scan(&data, 1), 3) << c.offset;
    ASSERT_EQ(points_of(c.mz), 1) << c.offset;
    EXPECT_NEAR(abundance_of(c.mz), 101.01, 1e-4) << c.offset;
    EXPECT_NEAR(data.scan_time, 60.5 / 60.0, kTickMinutes) << c.offset;
    EXPECT_NEAR(row[c.mz], 101.01, 1e-4) << c.offset;
    EXPECT_NEAR(row[1], 20.01 + 101.01 + 30.01, 1e-3) << c.offset;  // the scan's total
  }
}

TEST_F(MsfReaderTest, PointsBelowTheThresholdAreSkipped) {
  ASSERT_EQ(open_run(msf_data_file(small_run(1))), 0);
  struct Case {
    double threshold;
    int counted;
    std::vector<int> kept;
  } cases[] = {{0, 3, {71, 57, 43}},
               {20.005, 3, {71, 57, 43}},
               {20.0 + 0.01, 3, {71, 57, 43}},  // the 43 reads exactly as the threshold
               {20.015, 2, {71, 57}},
               {50, 1, {57}},
               {100.02, 0, {}}};
  for (const Case& c : cases) {
    data.threshold = c.threshold;
    EXPECT_EQ(read_msf_scan(&data, 0), c.counted) << c.threshold;
    ASSERT_EQ(data.point_count, static_cast<int>(c.kept.size())) << c.threshold;
    double total = 0;
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      EXPECT_EQ(data.mz_list[k], c.kept[k]) << c.threshold;
      total += data.abundance_list[k];
    }
    for (int mz : {43, 57, 71}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), mz) != c.kept.end();
      EXPECT_EQ(row[mz] != 0, kept) << c.threshold << " m/z " << mz;
    }
    EXPECT_NEAR(row[1], total, 1e-3) << c.threshold;
  }
}

// The run's scale is the smallest scan scale, starting from 9,999,999: a scan scale above that
// start leaves it, and every abundance is the stored one divided by the run's scale, plus 0.01.
TEST_F(MsfReaderTest, RunScaleIsTheSmallestScanScaleBelowItsStart) {
  struct Case {
    float scan_scale;
    double run_scale;
    double abundance_57;  // 100 counts stored as 100 x the scan scale
  } cases[] = {
      {5000.0f, 5000.0, 100.01},           {9999998.0f, 9999998.0, 100.01},
      {9999999.0f, 9999999.0, 100.01},     {10000000.0f, 9999999.0, 100.01001},
      {20000000.0f, 9999999.0, 200.01002},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(open_run(msf_data_file(small_run(1), {.abundance_scale = c.scan_scale})), 0);
    EXPECT_DOUBLE_EQ(data.abundance_scale, c.run_scale) << c.scan_scale;
    ASSERT_EQ(read_msf_scan(&data, 0), 3) << c.scan_scale;
    EXPECT_NEAR(abundance_of(57), c.abundance_57, 1e-4) << c.scan_scale;
  }
}

// Every point at or above the threshold counts and is listed; only those at or above the low m/z
// add to the scan's total, and only those below the high m/z take their slot of the m/z row.
TEST_F(MsfReaderTest, LowAndHighMzBoundTheTotalAndTheRow) {
  ASSERT_EQ(open_run(msf_data_file(small_run(1))), 0);  // 71: 30.01, 57: 100.01, 43: 20.01
  struct Case {
    int low_mz, high_mz;
    double total;
    std::vector<int> in_row;  // of 43, 57, 71: the m/z whose row slots are written
  } cases[] = {
      {43, 72, 150.03, {43, 57, 71}}, {44, 72, 130.02, {43, 57, 71}},
      {57, 72, 130.02, {43, 57, 71}}, {58, 72, 30.01, {43, 57, 71}},
      {72, 72, 0, {43, 57, 71}},      {2, 71, 150.03, {43, 57}},
      {2, 57, 150.03, {43}},
  };
  for (const Case& c : cases) {
    std::fill(row.begin(), row.end(), -1.0f);
    data.low_mz = c.low_mz;
    data.high_mz = c.high_mz;
    EXPECT_EQ(read_msf_scan(&data, 0), 3) << c.low_mz << "-" << c.high_mz;
    EXPECT_EQ(data.point_count, 3) << c.low_mz << "-" << c.high_mz;
    EXPECT_NEAR(row[1], c.total, 1e-3) << c.low_mz << "-" << c.high_mz;
    for (int mz : {43, 57, 71}) {
      const bool written = std::find(c.in_row.begin(), c.in_row.end(), mz) != c.in_row.end();
      EXPECT_EQ(row[mz] != -1.0f, written) << c.low_mz << "-" << c.high_mz << " m/z " << mz;
    }
    EXPECT_EQ(row[c.high_mz], -1.0f) << c.low_mz << "-" << c.high_mz;
  }
}

// A point that reads as exactly 0 (-1 stored at scale 100: -0.01 + 0.01) passes a threshold of 0
// and counts, but is not listed.
TEST_F(MsfReaderTest, PointReadingZeroCountsButIsNotListed) {
  SyntheticScan scan{60000, {{71, 30.0}, {50, -0.01}, {43, 20.0}}, 0};
  ASSERT_EQ(open_run(msf_data_file({scan}, {.abundance_scale = 100.0f})), 0);
  data.threshold = 0;
  EXPECT_EQ(read_msf_scan(&data, 0), 3);
  ASSERT_EQ(data.point_count, 2);
  EXPECT_EQ(data.mz_list[0], 71);
  EXPECT_EQ(data.mz_list[1], 43);
  EXPECT_EQ(row[50], 0.0f);
}

TEST_F(MsfReaderTest, PointsBeyondTheCapacityAreCountedButNotStored) {
  SyntheticScan wide{60000, {}, 0};
  for (int mz = 300; mz >= 41; --mz) wide.points.push_back({mz, 10.0});
  ASSERT_EQ(open_run(msf_data_file({wide})), 0);
  data.capacity = 100;
  EXPECT_EQ(read_msf_scan(&data, 0), 260);
  EXPECT_EQ(data.point_count, 100);
  EXPECT_EQ(data.mz_list[99], 201);
  EXPECT_NEAR(row[41], 10.01, 1e-4);  // the row takes every point below the high m/z
}

TEST_F(MsfReaderTest, DamagedRecordMetByTheScanReadFailsWithMinusSeventeen) {
  struct Case {
    const char* what;
    int offset;  // within the scan record
    std::int32_t value;
  } cases[] = {
      {"L = 3", 0, 3},
      {"L below the scan fields", 0, 40},
      {"L beyond the file", 0, 100000},
      {"A = -1", 8, -1},
      {"B = -1", 28, -1},
      {"A + B beyond L", 28, 5000},
      {"kind 7", 4, 0x0707},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(open_run(msf_data_file(small_run(3))), 0);
    overwrite(context().scan_positions[1] + c.offset, c.value);
    std::fclose(data.file);  // read the file as it now is, past what the index read kept
    data.file = open_own_data_file(path.c_str());
    data.scan = 0;
    EXPECT_GE(read_scan(&data, 1), 0) << c.what;
    data.scan = 1;
    EXPECT_EQ(read_scan(&data, 1), kErrorCannotGetLibraryScan) << c.what;
    data.scan = 2;
    EXPECT_GE(read_scan(&data, 1), 0) << c.what;
  }
  data.scan = 3;
  EXPECT_EQ(read_scan(&data, 1), kErrorCannotGetLibraryScan) << "beyond the last scan";
  data.scan = -1;
  EXPECT_EQ(read_scan(&data, 1), kErrorCannotGetLibraryScan) << "before the first scan";
}

TEST_F(MsfReaderTest, RecordsBeyondThirtyTwoBitPositionsFailTheOpen) {
  // A header record that fills the file up to the largest 32-bit position, left sparse, and the
  // scan records after it: the first lies at INT32_MAX, a second beyond it.
  const std::string sound = msf_data_file(small_run(2));
  const std::size_t first_scan = header_length(sound);
  const std::size_t scan_length = le32_at(sound, first_scan);
  struct Case {
    int scans;
    int code;
  } cases[] = {{1, 0}, {2, -3}};
  for (const Case& c : cases) {
    const std::string big = dir.file("big.msf");
    std::FILE* file = std::fopen(big.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string head = sound.substr(0, 5);
    head[0] = head[1] = head[2] = '\xFF';
    head[3] = '\x7F';
    ASSERT_EQ(std::fwrite(head.data(), 1, head.size(), file), head.size());
    ASSERT_EQ(std::fseek(file, INT32_MAX, SEEK_SET), 0);
    const std::string tail = sound.substr(first_scan, scan_length * c.scans);
    ASSERT_EQ(std::fwrite(tail.data(), 1, tail.size(), file), tail.size());
    std::fclose(file);

    set_context_path(context().data_path, big.c_str());
    close_data_context(&data);
    data = DataFileContext{};
    data.type = kBrukerType;
    data.file = open_own_data_file(big.c_str());
    EXPECT_EQ(open_data_for_analysis(&context(), description, sizeof description, nullptr, nullptr,
                                     &data),
              c.code)
        << c.scans;
    if (c.code == 0) {
      EXPECT_EQ(data.scan_count, 1);
      EXPECT_EQ(context().scan_positions[0], INT32_MAX);
      EXPECT_EQ(read_msf_scan(&data, 0), 3);
    }
    close_data_context(&data);
    std::remove(big.c_str());
  }
}

}  // namespace
