// The target library indexer and the record reader and writer over a real EI library: the MSP
// text as stored (LF line ends).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/records/library_record.h"
#include "platform/c_locale.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Runs the library indexer, the record reader and the record writer over a large real library and
// compares them with a separate parse of the same text. One test checks the position and name of
// each record and the totals of CAS and RI texts. The other reads each record through its
// position, writes it out, then indexes and reads the new file to see that the spectra survive.
// Both are skipped when the data file is absent.
constexpr int kMassBankRecords = 1722;
constexpr int kCasTexts = 1190;
constexpr int kRiTexts = 1293;

std::string trimmed(std::string text) {
  trim_line(text);
  return text;
}

// Keeps the library three ways: as raw text, as the reference parse and as a file. Positions from
// the index can be used directly in `msp` because the file is written from that same string.
class LibraryMassBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gz = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
    auto text = gz ? library_support::read_gzip_file(*gz) : std::nullopt;
    // The skip leaves SetUp at once and the test body does not run, so the empty members are never
    // used.
    if (!text) GTEST_SKIP() << "no test data";
    msp = std::move(*text);
    records = library_support::parse_msp(msp, kDefaultMassDefectOffset);
    path = dir.write("massbank.MSP", msp);
  }

  testing_support::TempDir dir;
  std::string msp;
  std::vector<library_support::SpectrumRecord> records;
  std::string path;
};

TEST_F(LibraryMassBankTest, IndexFindsEveryRecordAtItsNameLine) {
  LibraryFileIndex index;
  ASSERT_EQ(build_library_index(path, index, ""), kMassBankRecords);
  // The loop below uses one number for the index and the reference, so the counts must agree
  // before it starts.
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kMassBankRecords));
  int cas = 0;
  int ri = 0;
  for (int i = 0; i < kMassBankRecords; ++i) {
    const std::int64_t position = index.positions[i];
    ASSERT_EQ(msp.compare(position, 5, "Name:"), 0) << i;
    std::string text;
    format_library_record(msp.substr(position, msp.find("\n\n", position) - position), text, i);
    // A record without a CAS number gets a text that starts with "Record", so only the others are
    // counted; the RI count below works the same way with "No RI".
    cas += text.rfind("Record", 0) != 0;
    format_record_ri(msp.substr(position, msp.find("\n\n", position) - position), text, i);
    ri += text.rfind("No RI", 0) != 0;
    const std::size_t end = msp.find('\n', position);
    // The name begins behind the 5 characters of "Name:" and ends at the line feed.
    EXPECT_EQ(library_support::trim(msp.substr(position + 5, end - position - 5)), records[i].name);
  }
  EXPECT_EQ(cas, kCasTexts);
  EXPECT_EQ(kMassBankRecords - cas, 532);
  EXPECT_EQ(ri, kRiTexts);
  EXPECT_EQ(kMassBankRecords - ri, 429);
}

// The number of the record's mass lines that make each integer m/z: the reference spectrum rounds
// every line's abundance before summing, so it may differ by half a unit per line.
std::map<int, int> lines_per_mz(std::string_view msp, std::int64_t position) {
  std::map<int, int> lines;
  // Counting starts on the line behind the peak count and stops at the blank line that ends the
  // record, or at the end of the text.
  std::size_t at = msp.find("\nNum Peaks:", position);
  at = msp.find('\n', at + 1);
  while (at != std::string_view::npos && at + 1 < msp.size() && msp[at + 1] != '\n') {
    std::size_t end = msp.find('\n', at + 1);
    std::string line(msp.substr(at + 1, end - at - 1));
    // The offset is added before the fraction is cut off, so several lines with close masses can
    // count for the same integer m/z.
    ++lines[static_cast<int>(platform::strtod_c(line.c_str(), nullptr) + kDefaultMassDefectOffset)];
    at = end;
  }
  return lines;
}

TEST_F(LibraryMassBankTest, RecordsReadByPositionAndWrittenBack) {
  LibraryFileIndex index;
  ASSERT_EQ(build_library_index(path, index, ""), kMassBankRecords);
  std::ifstream file(path, std::ios::binary);
  std::ostringstream written;
  auto spectrum = std::make_unique<MzSpectrum>();
  std::vector<std::vector<float>> scaled;  // each written record's spectrum as written
  LibraryRecordFields fields;
  for (int i = 0; i < kMassBankRecords; ++i) {
    // The spectrum is read with an offset of 0, so a slot number is the m/z itself in the
    // comparison below.
    read_record_at(file, index.positions[i], path, 0, kDefaultMassDefectOffset, fields, *spectrum);
    ASSERT_EQ(trimmed(fields.name), records[i].name) << i;
    const std::map<int, int> lines = lines_per_mz(msp, index.positions[i]);
    for (const auto& peak : records[i].peaks) {
      // Peaks outside the spectrum's slots have no place to be compared with.
      if (peak.mz <= 0 || peak.mz >= kMzSpectrumUsedSlots) continue;
      // Three lines on one m/z allow a difference of 1.5, plus a small share of the abundance for
      // float precision.
      EXPECT_NEAR(spectrum->abundance[peak.mz], peak.abundance,
                  0.5 * lines.at(peak.mz) + peak.abundance * 1e-6)
          << records[i].name << " m/z " << peak.mz;
    }
    // Only records the writer reports as written are kept, so entry j of `scaled` belongs to
    // record j of the new file even when some were left out. The copy is taken after the write, as
    // it is the written state that must come back.
    if (write_library_record(written, *spectrum, 0, fields, "massbank.MSL", "") == 0)
      scaled.emplace_back(spectrum->abundance, spectrum->abundance + kMzSpectrumUsedSlots);
  }
  const std::string msl = dir.write("massbank.MSL", written.str());
  LibraryFileIndex back;
  // Equal counts also show that a record the writer turned down left nothing in the text that the
  // indexer takes for a record.
  ASSERT_EQ(build_library_index(msl, back, ""), static_cast<int>(scaled.size()));
  std::ifstream again(msl, std::ios::binary);
  for (std::size_t j = 0; j < scaled.size(); ++j) {
    read_record_at(again, back.positions[j], msl, 0, kDefaultMassDefectOffset, fields, *spectrum);
    // Each written record comes back with 999 as its largest peak, whatever scale the source used.
    EXPECT_FLOAT_EQ(spectrum->largest, 999) << j;
    // Abundances may move by up to half a unit on the way through the text, and the extra 0.001
    // covers float error. Slots without a peak are compared too, so a peak that turns up in the
    // wrong place fails.
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
      ASSERT_NEAR(spectrum->abundance[slot], scaled[j][slot], 0.5 + 1e-3) << j << " " << slot;
  }
  RecordProperty("records_written", static_cast<int>(scaled.size()));
}

}  // namespace
