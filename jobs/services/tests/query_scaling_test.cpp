// Query spectra scaled to a largest abundance of 999, with and without the flagged peaks.
#include "jobs/services/query_scaling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fills spectra with known peaks, scales them with ScaleEluSpectrumTo999 and ScaleSpectrumTo999
// and checks the peaks placed in the query. Flagged peaks are dropped before the largest is
// sought, so they do not affect the scale when left out. The text form "(mz,abundance)" shows
// count, order and values in one comparison.
std::string peaks_of(const VornSpectrum& query) {
  std::string text;
  for (int i = 0; i < query.peak_count; ++i)
    text += "(" + std::to_string(query.mz[i]) + "," + std::to_string(query.abundance[i]) + ")";
  return text;
}

// Values are cut, not rounded, after 0.1 is added. Without 71 the top is 200, and 57 becomes
// int(999 x 100 / 200 + 0.1) = 499. With 71 the top is 400, and it becomes int(249.85) = 249. The
// peak of abundance 0 is kept.
TEST(QueryScalingTest, ScalesAComponentsPeaks) {
  struct Case {
    const char* name;
    bool include_flagged;
    const char* expected;
  } cases[] = {
      // The flagged 71 is the largest peak: without it, 85 becomes the top.
      {"unflagged peaks only", false, "(57,499)(85,999)(99,0)"},
      {"all peaks", true, "(57,249)(71,999)(85,499)(99,0)"},
  };
  auto spectrum = std::make_unique<brenix::EluSpectrum>();
  const int mz[] = {57, 71, 85, 99};
  const int abundance[] = {100, 400, 200, 0};
  for (int i = 0; i < 4; ++i) {
    spectrum->mz[i] = mz[i];
    spectrum->abundance[i] = abundance[i];
  }
  // Flags the peak at index 1, m/z 71.
  spectrum->peak_flags[1] = 'N';
  spectrum->peak_count = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VornSpectrum query{};
    const int placed = brenix::ScaleEluSpectrumTo999(*spectrum, &query, c.include_flagged);
    EXPECT_EQ(placed, query.peak_count);
    EXPECT_EQ(peaks_of(query), c.expected);
  }
}

TEST(QueryScalingTest, ScalesTheFirst800PeaksOfAPeakList) {
  auto peaks = std::make_unique<brenix::PeakList>();
  peaks->count = 900;
  for (int i = 0; i < 900; ++i) {
    peaks->mz[i] = static_cast<std::uint16_t>(i + 1);
    peaks->abundance[i] = i == 850 ? 5000.0 : 10.0;  // a larger peak past the 800th is not seen
  }
  // The largest of the first 800, so it becomes 999.
  peaks->abundance[0] = 20.0;
  peaks->note[1] = 'N';
  VornSpectrum query{};
  // 800 peaks are looked at and the noted one is left out.
  EXPECT_EQ(brenix::ScaleSpectrumTo999(*peaks, &query, false), 799);
  EXPECT_EQ(query.mz[0], 1);
  EXPECT_EQ(query.abundance[0], 999);
  // The dropped m/z 2 leaves no gap: the next peak moves up.
  EXPECT_EQ(query.mz[1], 3);
  EXPECT_EQ(query.abundance[1], 499);  // int(999 x 10 / 20 + 0.1)
  EXPECT_EQ(brenix::ScaleSpectrumTo999(*peaks, &query, true), 800);

  peaks->count = 2;
  // A largest abundance of 0 gives no scale, so no peaks are placed and the count left by the call
  // before is reset.
  peaks->abundance[0] = peaks->abundance[1] = 0;
  EXPECT_EQ(brenix::ScaleSpectrumTo999(*peaks, &query, true), 0);
  EXPECT_EQ(query.peak_count, 0);
}

}  // namespace
