// The spectrum of a record text's peak list: header fields, slot placement, the 2000-slot limit,
// repeated m/z, annotated peaks and texts without peaks.
#include "jobs/services/spectrum_from_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks GetSpecFromString by handing it a record in which each field already holds a marker
// value, then comparing header and slots with a table of peak lists. A peak's slot is its m/z
// minus the smallest m/z in the list, and slots that no peak reaches must keep the marker. That
// shows the parser leaves clearing to its caller.
constexpr float kUntouched = 7.0f;  // what the caller's slots hold before the call

// A caller's record with every field set, so the test sees which ones the parser writes.
std::unique_ptr<MzSpectrum> filled_spectrum() {
  auto spectrum = std::make_unique<MzSpectrum>();
  spectrum->highest_slot = -1;
  spectrum->first_mz = -1;
  spectrum->highest_mz = -1;
  spectrum->mz_offset = -1;
  spectrum->reserved = -1;
  spectrum->largest = -1;
  spectrum->peak_largest = -1;
  spectrum->total = -1;
  for (float& slot : spectrum->abundance) slot = kUntouched;
  return spectrum;
}

std::string record(const std::string& peaks) {
  return "NAME: |SC81|CN1|RT1.6683\r\n" + peaks + "\r\n";
}

TEST(GetSpecFromStringTest, FillsHeaderAndSlotsFromThePeakList) {
  struct Case {
    const char* name;
    std::string text;
    // Nonzero keeps peaks with text after the abundance, such as "(43,379 N0.0)". Leaving that
    // peak out also moves the smallest m/z from 43 to 57, so the other peaks land in different
    // slots.
    int keep_annotated;
    int placed;
    int first_mz, highest_mz;
    // Both cover peaks that get no slot: in the first case 100 + 200 + 300 gives 600 although the
    // peak of 300 is not placed.
    float peak_largest, total;
    std::vector<std::pair<int, float>> slots;  // slot, abundance; every other slot is untouched
  } cases[] = {
      {"m/z 2045 lies 2005 above the smallest and is not placed",
       record("NUM PEAKS: 3\r\n(40,100 )(41,200 )(2045,300 )"),
       0,
       2,
       40,
       2045,
       300,
       600,
       {{0, 100}, {1, 200}}},
      {"a repeated m/z overwrites its slot and counts twice",
       record("NUM PEAKS: 3\r\n(50,10 )(51,20 )(50,30 )"),
       0,
       3,
       50,
       51,
       30,
       60,
       {{0, 30}, {1, 20}}},
      {"the smallest m/z need not come first",
       record("NUM PEAKS: 2\r\n(60,5 )(45,7 )"),
       0,
       2,
       45,
       60,
       7,
       12,
       {{0, 7}, {15, 5}}},
      {"slot 2000 is not placed",
       record("NUM PEAKS: 2\r\n(1,4 )(2001,9 )"),
       0,
       1,
       1,
       2001,
       9,
       13,
       {{0, 4}}},
      {"the last slot below 2000 is placed",
       record("NUM PEAKS: 2\r\n(1,4 )(2000,9 )"),
       0,
       2,
       1,
       2000,
       9,
       13,
       {{0, 4}, {1999, 9}}},
      {"annotated peaks kept",
       record("NUM PEAKS: 3\r\n(57,999 )(71,644 )(43,379 N0.0)"),
       1,
       3,
       43,
       71,
       999,
       2022,
       {{0, 379}, {14, 999}, {28, 644}}},
      {"annotated peaks left out",
       record("NUM PEAKS: 3\r\n(57,999 )(71,644 )(43,379 N0.0)"),
       0,
       2,
       57,
       71,
       999,
       1643,
       {{0, 999}, {14, 644}}},
      {"no peak block", "NAME: |SC81|CN1\r\n\r\n", 1, 0, 0, 0, 0, 0, {}},
      {"empty text", "", 1, 0, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MzSpectrum> spectrum = filled_spectrum();
    EXPECT_EQ(GetSpecFromString(c.text.c_str(), spectrum.get(), c.keep_annotated), c.placed);
    // Despite its name the field holds the number of placed peaks, not a slot index: the peaks at
    // 1 and 2000 fill slots 0 and 1999, yet the value is 2.
    EXPECT_EQ(spectrum->highest_slot, c.placed);
    EXPECT_EQ(spectrum->first_mz, c.first_mz);
    EXPECT_EQ(spectrum->highest_mz, c.highest_mz);
    EXPECT_EQ(double{spectrum->mz_offset}, c.first_mz);  // a copy: the packed double is unaligned
    EXPECT_EQ(spectrum->reserved, 0.0f);
    EXPECT_EQ(spectrum->largest, 1000.0f);  // a fixed scale, not the list's largest
    EXPECT_EQ(spectrum->peak_largest, c.peak_largest);
    EXPECT_FLOAT_EQ(spectrum->total, c.total);
    // Starts from the marker in every slot, so a stray write anywhere in the array fails, not just
    // a wrong value in a listed slot.
    std::vector<float> expected(kMzSpectrumSlots, kUntouched);
    for (const auto& [slot, abundance] : c.slots) expected[slot] = abundance;
    // ASSERT stops the test at the first wrong slot instead of reporting up to a whole array of
    // them; the cases after it do not run then.
    for (int slot = 0; slot < kMzSpectrumSlots; ++slot)
      ASSERT_EQ(spectrum->abundance[slot], expected[slot]) << "slot " << slot;
  }
}

TEST(GetSpecFromStringTest, NullTextOrSpectrumPlacesNothing) {
  std::unique_ptr<MzSpectrum> spectrum = filled_spectrum();
  EXPECT_EQ(GetSpecFromString(nullptr, spectrum.get(), 1), 0);
  EXPECT_EQ(spectrum->largest, -1.0f);  // the record is not touched
  EXPECT_EQ(spectrum->abundance[0], kUntouched);
  EXPECT_EQ(GetSpecFromString(record("NUM PEAKS: 1\r\n(40,100 )").c_str(), nullptr, 1), 0);
}

}  // namespace
