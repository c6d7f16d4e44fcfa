// Tests of the spectrum record's totals, copying and a scan turned into a spectrum.
#include "main/display/spectra/spectrum_totals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/display/views/view_alloc.h"

namespace {

// The same call creates and frees: kAllocNew fills the caller's pointer and returns the record,
// kAllocFree empties the pointer and returns null.
TEST(MzSpectrumTest, ANewRecordIsAnEmptySpectrum) {
  std::unique_ptr<MzSpectrum> spectrum;
  ASSERT_NE(alloc_spectrum(spectrum, kAllocNew), nullptr);
  EXPECT_EQ(spectrum->highest_slot, 0);
  EXPECT_EQ(spectrum->largest, 0.0f);
  EXPECT_EQ(spectrum->total, 0.0f);
  EXPECT_EQ(double{spectrum->mz_offset}, 0.0);
  EXPECT_EQ(alloc_spectrum(spectrum, kAllocFree), nullptr);
  EXPECT_EQ(spectrum, nullptr);
}

TEST(MzSpectrumTest, TotalsFollowTheAbundances) {
  struct Case {
    std::vector<std::pair<int, float>> points;
    int highest;
    float largest, total;
  };
  // A spectrum without abundances does not total 0: it gets the full slot range up to 1999 and
  // 1000 for both the largest value and the total. In the last case the 50 in slot 2000 enters
  // neither figure.
  const Case cases[] = {
      {{}, 1999, 1000.0f, 1000.0f},
      {{{5, 10.0f}, {100, 30.0f}}, 100, 30.0f, 40.0f},
      {{{0, 2.5f}}, 0, 2.5f, 2.5f},
      {{{1999, 4.0f}, {2000, 50.0f}}, 1999, 4.0f, 4.0f},  // slot 2000 is not the display's
  };
  for (const Case& c : cases) {
    auto spectrum = std::make_unique<MzSpectrum>(MzSpectrum{});
    for (auto [slot, value] : c.points) spectrum->abundance[slot] = value;
    update_spectrum_totals(spectrum.get());
    EXPECT_EQ(spectrum->highest_slot, c.highest);
    // The m/z offset is 0 here, so the highest m/z equals the highest slot.
    EXPECT_EQ(spectrum->highest_mz, c.highest);
    EXPECT_EQ(spectrum->largest, c.largest);
    EXPECT_EQ(spectrum->total, c.total);
  }
}

// Slot 3 of the destination starts at 5 and must end at 0: the copy replaces the whole record and
// does not merge the two.
TEST(MzSpectrumTest, CopyGoesFromSourceToDestination) {
  auto source = std::make_unique<MzSpectrum>(MzSpectrum{});
  auto destination = std::make_unique<MzSpectrum>(MzSpectrum{});
  source->highest_slot = 7;
  source->mz_offset = 40;
  source->abundance[7] = 99;
  destination->abundance[3] = 5;
  copy_spectrum(source.get(), destination.get());
  EXPECT_EQ(destination->highest_slot, 7);
  EXPECT_EQ(double{destination->mz_offset}, 40);
  EXPECT_EQ(destination->abundance[7], 99);
  EXPECT_EQ(destination->abundance[3], 0);
  EXPECT_EQ(source->abundance[3], 0);  // the source is left as it was
}

// The slot is the m/z less the offset of 40: 40 goes to slot 0 and 73 to slot 33, while 39 lies
// below the offset and is dropped. The 700 at m/z 2100 stays out of the sums, which leaves 10 +
// 300 = 310. The highest slot still follows the limit passed in: 2100 - 40 = 2060.
TEST(MzSpectrumTest, AScanFillsTheSlotsOfItsMzAboveTheOffset) {
  std::vector<std::int32_t> mz = {39, 40, 73, 2100, 120};
  std::vector<std::int32_t> abundance = {500, 10, 300, 700, 20};
  std::vector<char> marks(mz.size());
  ScanBuffer buffer{0, 0, 5, 4, mz.data(), abundance.data(), marks.data()};  // m/z 120 not counted
  auto spectrum = std::make_unique<MzSpectrum>(MzSpectrum{});
  // Leftovers of an earlier use, which the conversion must clear.
  spectrum->abundance[60] = 8;
  spectrum->reserved = 3;
  scan_to_spectrum(&buffer, 40, 2100, spectrum.get());
  EXPECT_EQ(spectrum->abundance[0], 10);
  EXPECT_EQ(spectrum->abundance[33], 300);
  EXPECT_EQ(spectrum->abundance[60], 0);
  EXPECT_EQ(spectrum->abundance[80], 0);
  EXPECT_EQ(spectrum->total, 310);
  EXPECT_EQ(spectrum->largest, 300);
  EXPECT_EQ(spectrum->reserved, 0);
  EXPECT_EQ(spectrum->highest_slot, 2060);
  EXPECT_EQ(spectrum->highest_mz, 2100);
  EXPECT_EQ(double{spectrum->mz_offset}, 40);
}

}  // namespace
