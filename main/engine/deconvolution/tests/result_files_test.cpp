// The .RES and .ELU writers: exact lines, numbering, significant texts, CR LF line ends.
#include "main/engine/deconvolution/result_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// A view of the filled part of the list, not a copy: the list must outlive it. The cast is needed
// because braces do not allow an int to narrow to a size.
std::span<const SearchHit> hits_of(const SearchHitList& list) {
  return {list.hits, static_cast<std::size_t>(list.hit_count)};
}

// Digits are cut, not rounded: 5.999999 gives 5.9 and 99.95 gives 99. Digits before the point are
// kept even beyond the limit, so 1234.5 with two digits stays 1234, and zeros in front do not
// count, so 0.012345 gives 0.012.
TEST(FormatSignificantTest, CutsAfterTheDigitsAndThePoint) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {12.3456, 2, "12"},   {0.012345, 2, "0.012"}, {5.999999, 2, "5.9"}, {100.0, 2, "100"},
      {12.3456, 3, "12.3"}, {0.5, 3, "0.500"},      {1234.5, 2, "1234"},  {99.95, 2, "99"},
  };
  for (const Case& c : cases) {
    // Starting from a tag shows that the function appends and leaves the text already there alone.
    std::string text = "|PC";
    append_significant(text, c.value, c.digits, 31);
    EXPECT_EQ(text, std::string("|PC") + c.text) << c.value;
  }
  std::string small;
  // The last argument limits the number of characters: 0.012 is cut to its first three, 0.0.
  append_significant(small, 0.012345, 2, 3);
  EXPECT_EQ(small, "0.0");
}

// The value's "%.6f" text cut after `digits` significant digits once past the point, at most
// `most` characters: the component file's significant texts.
std::string printf_significant(double value, int digits, std::size_t most) {
  // The longest finite double has 309 digits before the point; with sign, point, six decimals and
  // the closing null that is 318 characters, so nothing is cut here.
  char fixed[400];
  std::snprintf(fixed, sizeof fixed, "%.6f", value);
  std::string out;
  int counted = 0;
  bool counting = false, passed_point = false;
  // Both conditions must hold to stop, so the integer part is complete. 12.3456 with two digits
  // has enough after the 2 but goes on to the point; with three digits it also takes the 3. Texts
  // such as inf have no point and are copied whole.
  for (const char* ch = fixed; *ch != '\0' && !(counted >= digits && passed_point); ++ch) {
    if (*ch == '.') {
      passed_point = true;
    } else if (*ch != '-') {
      // Counting begins at the first digit that is not 0; from there zeros count as well, so 0.5
      // with three digits gives 0.500.
      counting = counting || *ch != '0';
      if (counting) ++counted;
    }
    out += *ch;
  }
  // When the digits were already complete at the point, the point is the last character copied:
  // "12." becomes "12".
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out.substr(0, most);
}

template <typename... Values>
std::string printf_text(const char* format, Values... values) {
  // snprintf cuts at the buffer's size, so long records are built from several calls. Strings have
  // to be passed as c_str(), since the values go through to a variadic function.
  char text[2048];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The component record as its printf formats write it, lines ended CR LF.
std::string printf_record(const ResolvedComponent& c, int hit_count, const ModelPeak& key,
                          int number, const NoiseStatistics& noise) {
  const char letter = hit_count > 0 ? 'Y' : 'N';
  // Divisor for the noise, the TN value and the peak scale. Zero, negative zero included, is
  // replaced by 1 to avoid dividing by it, while the AM tag still prints the stored value.
  const double largest = c.largest_abundance != 0 ? c.largest_abundance : 1.0;
  const bool tic = key.kind == kModelTic;
  // A TIC record names the base m/z and its share; others give the model count, the key's m/z and
  // the key's share. The doubled percent sign prints one in front of the number, as in
  // 2-MODN:91(%80.0).
  std::string model =
      tic ? printf_text("TIC-MOD%c:%d(%%%.1f)", letter, c.base_mz, 100 * c.largest_fraction)
          : printf_text("%d-MOD%c:%d(%%%.1f)", c.model_count, letter, c.model_mz[0],
                        100 * c.key_share);
  // Further models follow with a dash each, -105 for the fixture. The second bound keeps the index
  // inside the array, and a TIC record lists none.
  for (int k = 1; !tic && k < c.model_count && k < kMaxComponentModels; ++k)
    model += printf_text("-%d", c.model_mz[k]);
  // Up to 0.01 the width counts as unknown, whatever the flag says. With the flag it has one
  // decimal; without it the value is a lower bound in whole scans, so 7.6 is written as >8.
  const std::string width = c.width <= 0.01 ? "???"
                            : c.width_flag  ? printf_text("%.1f", c.width)
                                            : printf_text(">%.0f", c.width);
  // The scan number is the apex index plus 1, so index 41 becomes SC42.
  std::string t = printf_text("NAME: |SC%d|CN%d|MP%s|AM%.0f|PC%s|SN%.0f|WD%s|TA%.1f",
                              c.apex_scan + 1, number, model.c_str(), c.largest_abundance,
                              printf_significant(c.signal_fraction * 100, 2, 19).c_str(),
                              c.signal_to_noise, width.c_str(), c.tailing);
  // The FR range uses the indices without adding 1: apex 41 with extents 2 and 3 gives 39-44,
  // although the same record says SC42. XN is the area as a percentage of the total: 0.25 of 4000
  // gives 10.
  t += printf_text("|TR%.1f|FR%d-%d|RT%.4f|MN%s|RA%s|IS%.0f|XN%.0f", c.sharpness,
                   c.apex_scan - c.left_extent, c.apex_scan + c.right_extent, c.retention_time,
                   printf_significant(100 * c.noise_level / largest, 2, 19).c_str(),
                   printf_significant(c.area, 3, 19).c_str(), profile_area(c),
                   c.area * noise.total_abundance / 100);
  // Optional tags: RB appears only when the settle area exceeds the area, RI only above 0. A NaN
  // makes either comparison false, so its tag is left out.
  if (c.settle_area > c.area) t += "|RB" + printf_significant(c.settle_area, 3, 19);
  if (c.retention_index > 0) t += printf_text("|RI%.1f", c.retention_index);
  if (!tic) {
    t += printf_text("|MO%d:", key.ion_count);
    for (int i = 0; i < key.ion_count; ++i) t += printf_text(" %d", key.ions[i]);
  }
  t += printf_text("|EW%d-%d", c.extension[0], c.extension[1]);
  // FG is the unflagged share of the counted abundance, TN the unflagged sum over the largest
  // abundance. In the fixture 1000 + 120 = 1120 is clean and 1200 is counted, which gives 0.933
  // and 1.120; the entry marked as not in the component enters neither sum.
  double clean = 0, counted = 0;
  for (int i = 0; i < c.entry_count; ++i) {
    if (c.flag[i] == kFlagNotInComponent) continue;
    counted += c.abundance[i];
    if (c.flag[i] == 0) clean += c.abundance[i];
  }
  t += printf_text("|FG%.3f|TN%.3f\r\nRE\r\n", counted != 0 ? clean / counted : 0, clean / largest);
  // Apex and both extents: 2 + 3 + 1 = 6 points, limited to the length of the profile array.
  const int points = std::min(c.left_extent + c.right_extent + 1, kComponentProfileLength);
  for (int i = 0; i < points; ++i)
    t += printf_text(i > 0 && i % 5 == 0 ? "\r\n%.0f " : "%.0f ", c.profile[i]);
  int listed = 0;
  for (int i = 0; i < c.entry_count; ++i) listed += c.flag[i] != kFlagNotInComponent;
  t += printf_text("\r\nNUM PEAKS: %d", listed);
  // The counter runs on through both passes, so lines hold five peaks even where the clean ones
  // end and the flagged ones begin.
  int written = 0;
  // Unflagged peaks come first, flagged ones after, each group in entry order. The fixture's 91,
  // 92, 65 are therefore written as 91, 65, 92.
  for (bool clean_pass : {true, false}) {
    for (int i = 0; i < c.entry_count; ++i) {
      const char flag = c.flag[i];
      if (flag == kFlagNotInComponent || (flag == 0) != clean_pass) continue;
      if (written++ % 5 == 0) t += "\r\n";
      // The product is taken in float first and in double only if it overflows, as 3.4e38 times
      // 999 does. The order matters because the two precisions can round differently.
      const float product = c.abundance[i] * 999;
      const double scaled = (std::isfinite(product) ? product : c.abundance[i] * 999.0) / largest;
      // Adding 0.5 before the cut rounds to the nearest whole number: 80 * 999 / 1000 + 0.5 =
      // 80.42 gives 80. The limit is applied before the cast, since converting a double outside
      // the int range is undefined.
      const int peak = static_cast<int>(std::min(scaled + 0.5, 2147483647.0));
      const std::string note = flag == 0 ? "" : printf_text("%c%.1f", flag, c.flag_value[i]);
      t += printf_text("(%d,%d %s)", c.mz[i], peak, note.c_str());
    }
  }
  return t + "\r\n\r\n";
}

// A component with four entries that differ in their flags: two clean, one near the noise, one
// outside the component. Tests change single fields and compare the text written, so the expected
// numbers in this class go back to these values.
class ResultFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    component.apex_scan = 41;
    component.retention_time = 7.5;
    component.largest_abundance = 1000;
    component.signal_fraction = 0.5;
    component.signal_to_noise = 250;
    component.width = 4.25;
    component.width_flag = 1;
    component.tailing = 1.2;
    component.sharpness = 33.3;
    component.left_extent = 2;
    component.right_extent = 3;
    component.noise_level = 10;
    component.model_count = 2;
    component.model_mz[0] = 91;
    component.model_mz[1] = 105;
    component.key_share = 0.8;
    component.base_mz = 91;
    component.area = 0.25;
    component.entry_count = 4;
    const int mz[4] = {91, 92, 65, 39};
    const float abundance[4] = {1000, 80, 120, 5};
    const char flag[4] = {0, kFlagNearNoise, 0, kFlagNotInComponent};
    for (int i = 0; i < 4; ++i) {
      component.mz[i] = mz[i];
      component.abundance[i] = abundance[i];
      component.flag[i] = flag[i];
    }
    component.flag_value[1] = 0.25f;
    // Six points, matching extents 2 and 3, with the values 0 to 50 and the sum 150 that the IS
    // tag shows.
    for (int i = 0; i < 6; ++i) component.profile[i] = 10.0 * i;
    key.kind = kModelIons;
    key.ion_count = 2;
    key.ions[0] = 91;
    key.ions[1] = 65;
  }

  std::string write_record(int number, int hits) {
    // Append mode keeps earlier records, so the text returned is the whole file. Tests that want a
    // single record remove the file first.
    std::FILE* file = std::fopen(dir.file("run.ELU").c_str(), "ab");
    int used = write_elu_component(file, component, hits, key, number, noise);
    // Closing flushes the buffered text; reading before that could miss part of the record.
    std::fclose(file);
    last_number = used;
    return dir.read("run.ELU");
  }

  TempDir dir;
  ResolvedComponent component;
  ModelPeak key;
  NoiseStatistics noise;
  int last_number = 0;
};

// Number 0 asks the writer to number the record itself, which gives 1 and then 2. MN is 100 * 10 /
// 1000 = 1.0, and a hit count of 0 gives the letter N.
TEST_F(ResultFilesTest, WritesTheComponentRecordLineByLine) {
  noise.total_abundance = 4000;
  std::string text = write_record(0, 0);
  EXPECT_EQ(last_number, 1);
  EXPECT_EQ(text,
            "NAME: |SC42|CN1|MP2-MODN:91(%80.0)-105|AM1000|PC50|SN250|WD4.2|TA1.2"
            "|TR33.3|FR39-44|RT7.5000|MN1.0|RA0.250|IS150|XN10|MO2: 91 65|EW0-0|FG0.933|TN1.120\r\n"
            "RE\r\n0 10 20 30 40 \r\n50 \r\n"
            "NUM PEAKS: 3\r\n(91,999 )(65,120 )(92,80 N0.2)\r\n\r\n");
  // Writing also stores the clean fraction in the component, so the call changes its argument.
  EXPECT_NEAR(component.clean_fraction, 1120.0 / 1200.0, 1e-12);
  write_record(0, 0);
  EXPECT_EQ(last_number, 2);
}

// Records of components whose values meet every corner of their formats: ties at each precision,
// negative zero, huge and tiny values, infinities and NaN, long significant texts, all optional
// tags, the TIC model.
TEST_F(ResultFilesTest, RecordsAreThoseTheirPrintfFormatsWrite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, which is why infinity and
    // NaN are passed in as arguments.
    void (*change)(ResolvedComponent&, ModelPeak&, NoiseStatistics&, double inf, double nan);
  } cases[] = {
      {"the fixture", [](ResolvedComponent&, ModelPeak&, NoiseStatistics&, double, double) {}},
      {"ties",
       [](ResolvedComponent& c, ModelPeak&, NoiseStatistics& n, double, double) {
         // Values such as 2.5, 0.5 and 0.25 are exact in binary, so they are true ties, and printf
         // normally rounds them to the even digit: 2, 0 and 0.2. The area 0.0625 with a total of
         // 4000 makes XN another tie at 2.5.
         c.largest_abundance = 2.5;
         c.signal_to_noise = 0.5;
         c.tailing = 0.25;
         c.sharpness = 0.35;
         c.retention_time = 1.00005;
         c.key_share = 0.00125;
         c.width = 2.5;
         c.width_flag = 0;
         c.profile[0] = 1.5;
         c.profile[1] = -0.5;
         c.flag_value[1] = 0.05f;
         c.area = 0.0625;
         n.total_abundance = 4000;
       }},
      {"negative zero and tiny values",
       [](ResolvedComponent& c, ModelPeak&, NoiseStatistics& n, double, double) {
         // Negative zero equals 0 in a comparison, so the divisor becomes 1, yet its sign still
         // shows in the printed text.
         c.largest_abundance = -0.0;
         c.signal_to_noise = -0.4;
         c.tailing = -0.04;
         c.sharpness = -1e-300;
         c.retention_time = 4.9e-324;
         c.signal_fraction = -1e-9;
         c.noise_level = -0.0;
         c.area = 1e-7;
         c.profile[2] = -0.0;
         n.total_abundance = -1e-30;
       }},
      {"huge values and long significant texts",
       [](ResolvedComponent& c, ModelPeak&, NoiseStatistics& n, double, double) {
         // Near the top of the float range, so the peak scaling overflows in float and has to go
         // on in double. The settle area 1e30 has 31 digits before the point, more than the 19
         // characters a significant text may have.
         c.largest_abundance = 3.4e38;
         c.signal_to_noise = 1e300;
         c.tailing = 1.7976931348623157e308;
         c.area = 123456789012345678.0;
         c.settle_area = 1e30;
         c.retention_index = 1234.45;
         c.noise_level = 1e35;
         c.profile[3] = 9007199254740993.0;
         c.abundance[0] = 3.4e38f;
         n.total_abundance = 1e20;
       }},
      {"infinities and NaN",
       [](ResolvedComponent& c, ModelPeak&, NoiseStatistics& n, double inf, double nan) {
         // Dividing finite abundances by infinity scales the peaks to 0. The NaN area also keeps
         // the RB tag away, since no value compares greater than it.
         c.largest_abundance = inf;
         c.signal_to_noise = nan;
         c.tailing = -inf;
         c.sharpness = -nan;
         c.signal_fraction = inf;
         c.area = nan;
         c.profile[4] = inf;
         c.flag_value[1] = static_cast<float>(nan);
         n.total_abundance = inf;
       }},
      {"the TIC model with three models",
       [](ResolvedComponent& c, ModelPeak& k, NoiseStatistics&, double, double) {
         // The TIC form drops the list of model m/z values and the MO tag, so the third model must
         // leave no trace in the record.
         k.kind = kModelTic;
         c.model_count = 3;
         c.model_mz[2] = 77;
         c.largest_fraction = 0.12345;
         c.base_mz = 92;
       }},
      {"three models, extensions and every flag",
       [](ResolvedComponent& c, ModelPeak& k, NoiseStatistics&, double, double) {
         c.model_count = 3;
         c.model_mz[2] = 77;
         c.extension[0] = -3;
         c.extension[1] = 12;
         // With these two flags no clean entry is left: FG and TN become 0, and the first pass
         // over the peaks writes nothing. The ion count of 0 still produces an MO tag, with an
         // empty list.
         c.flag[0] = kFlagBadShape;
         c.flag[2] = kFlagOtherModel;
         c.flag_value[0] = -2.25f;
         c.flag_value[2] = 1e10f;
         k.ion_count = 0;
       }},
  };
  // Copies of the untouched fixture, put back before each case so that one case's extreme values
  // do not reach the next.
  const auto fixture = std::make_unique<ResolvedComponent>(component);
  const ModelPeak fixture_key = key;
  const NoiseStatistics fixture_noise = noise;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    component = *fixture;
    key = fixture_key;
    noise = fixture_noise;
    c.change(component, key, noise, inf, nan);
    // No hits and three hits cover both letters, N and Y; the count itself does not appear in this
    // record.
    for (int hits : {0, 3}) {
      const std::string expected = printf_record(component, hits, key, 7, noise);
      std::remove(dir.file("run.ELU").c_str());
      EXPECT_EQ(write_record(7, hits), expected) << hits << " hits";
    }
  }
}

// The first three cases keep the ratios 1, 0.08 and 0.12 at very different sizes, so their peak
// texts must be equal. In the last one a peak far above the stated largest stops at the int limit,
// and a clean peak of abundance 0 is still listed.
TEST_F(ResultFilesTest, PeaksScaleTo999WhateverTheirSize) {
  struct Case {
    double largest;
    float abundance[4];  // m/z 91, 92 (near noise), 65, 39 (not in the component)
    const char* peaks;
  } cases[] = {
      {1e-3, {1e-3f, 8e-5f, 1.2e-4f, 0}, "(91,999 )(65,120 )(92,80 N0.2)"},
      {1e33, {1e33f, 8e31f, 1.2e32f, 0}, "(91,999 )(65,120 )(92,80 N0.2)"},
      {3.4e38, {3.4e38f, 2.72e37f, 4.08e37f, 0}, "(91,999 )(65,120 )(92,80 N0.2)"},
      {1, {1, 3.4e38f, 0, 0}, "(91,999 )(65,0 )(92,2147483647 N0.2)"},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("run.ELU").c_str());
    component.largest_abundance = c.largest;
    std::copy(std::begin(c.abundance), std::end(c.abundance), component.abundance);
    const std::string text = write_record(0, 0);
    EXPECT_NE(text.find(std::string("NUM PEAKS: 3\r\n") + c.peaks + "\r\n"), std::string::npos)
        << c.largest << "\n"
        << text;
  }
}

// Two records are written before the file is removed, so a number carried over would be 3 and not
// 1. Without a file to write to, the writer returns 0.
TEST_F(ResultFilesTest, CountingStartsAgainInAnEmptyFile) {
  write_record(0, 0);
  write_record(0, 0);
  std::remove(dir.file("run.ELU").c_str());
  write_record(0, 0);
  EXPECT_EQ(last_number, 1);
  EXPECT_EQ(write_elu_component(nullptr, component, 0, key, 0, noise), 0);
}

// One case for each form: 0.005 is unknown although its flag is set, 7.6 without the flag becomes
// a bound rounded to 8, and 3.04 with the flag keeps one decimal.
TEST_F(ResultFilesTest, WidthTexts) {
  struct Case {
    double width;
    int flag;
    const char* text;
  } cases[] = {{0.005, 1, "|WD???|"}, {7.6, 0, "|WD>8|"}, {3.04, 1, "|WD3.0|"}};
  for (const Case& c : cases) {
    std::remove(dir.file("run.ELU").c_str());
    component.width = c.width;
    component.width_flag = c.flag;
    EXPECT_NE(write_record(0, 0).find(c.text), std::string::npos) << c.width;
  }
}

TEST_F(ResultFilesTest, RunHeaderAndNoiseLine) {
  // A reference to the engine's own parameters, not a copy; the reset in SetUp keeps earlier
  // values out.
  AnalysisParameters& p = engine_parameters();
  std::snprintf(p.res_path, sizeof p.res_path, "%s", dir.file("RUN1.RES").c_str());
  p.min_match_factor = 80;
  // The tag letters do not follow the field names: the sensitivity 10 is written as W10 and the
  // width 12 as S12.
  p.sensitivity = 10;
  p.width = 12;
  p.low_mz = 40;
  p.max_mz = 400;
  p.scan_direction_code = -1;
  p.analysis_type = 1;
  p.deconvolution_level = 1;
  p.peak_shape = 1;
  p.retention_window = 1;
  p.ri_min_abs = 20;
  p.ri_max = 20;
  p.ri_penalty = 10;
  p.ri_level = 1;
  AnalysisContext& context = engine_context();
  context.settings.resolution = 1;
  // Three different paths, so that a mix-up shows: the library goes to FL, the data file to FI and
  // the calibration library to CA.
  set_context_path(context.lib_path, "/libs/dazido.msl");
  set_context_path(context.data_path, "/data/RUN1.D/DATA.MS");
  set_context_path(context.calib_lib_path, "/libs/dazido.cal");
  ASSERT_EQ(write_run_header(p, "mix ma::info", context), 1);
  NoiseStatistics n;
  n.noise_factor = 3.796;
  n.minimum_abundance = 150;
  n.lowest_mz = 50;
  n.highest_mz = 600;
  // Xnz in the noise line is this factor times the abundance unit: 1.519 * 150 = 227.85, written
  // as 228.
  n.abundance_factor = 1.519;
  n.abundance_unit = 150;
  n.peaks_per_unit = 0.1;
  n.total_abundance = 1.5e9;
  n.spike_percent = 8;
  n.saturated_values = 95;
  ASSERT_EQ(write_noise_line(p.res_path, n, 0), 0);
  // The noise line follows the header in the same file and is itself followed by a line of 83
  // blanks, so both writers are checked by one comparison.
  EXPECT_EQ(dir.read("RUN1.RES"),
            "STATE:|F80|W10|S12|L40|M400|D-1|TY1|RE1|DL1|PS1|RN0|FL/libs/"
            "dazido.msl|mI0|sH0|dL1|sS0|tH0|rB0"
            "|RI20,0,20,10,1\r\n"
            "|HDmix ma::info|FI/data/RUN1.D/DATA.MS|CA/libs/dazido.cal\r\n"
            "NOISE: K=3.80 %1=8 MinAb=150 LoHi=50:600 Xnz=228 pk/u=0.100 SumAb=1.50e+09 Nulls=0 "
            "%Bad=0 Uncrt=0 S=95\r\n" +
                std::string(83, ' ') + "\r\n\r\n");
  EXPECT_EQ(write_noise_line(dir.file("no/such/RUN1.RES").c_str(), n, 0), -10);
}

TEST_F(ResultFilesTest, SearchHitBlockWithItsSpectra) {
  ScanRowsFixture rows(120, 100);
  // Two readings in the apex scan give its spectrum two peaks, listed by m/z and not by size.
  rows.row(41)[91] = 1000;
  rows.row(41)[65] = 120;
  AnalysisParameters p = rows.params;
  SearchHitList list;
  list.hit_count = 1;
  SearchHit& hit = list.hits[0];
  hit.library_index = 17;
  hit.net_factor = 91.4;
  hit.weighted_factor = 88;
  hit.simple_factor = 80;
  hit.reverse_factor = 95;
  // Stored as digits only; the writer sets the dashes from the right, one digit last and two
  // before it, which gives 64-17-5.
  std::snprintf(hit.cas_number, sizeof hit.cas_number, "64175");
  std::snprintf(hit.name, sizeof hit.name, "Ethanol");
  std::snprintf(hit.formula, sizeof hit.formula, "C2H6O");
  // Taken before the call because the extracted spectrum's record, written after the component
  // line, stores a new value.
  const double clean_fraction = component.clean_fraction;  // as the block's first line has it
  std::string res = dir.file("RUN1.RES");
  ASSERT_EQ(
      write_search_hits(res.c_str(), component, hits_of(list), rows.rows.data(), p, 7, key, noise),
      0);
  std::string text = dir.read("RUN1.RES");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // block opens the file.
  EXPECT_EQ(
      text.rfind(std::string(68, '*') + "\r\n|SC42|RT7.5000|MP91 m/z (105)|PC50%|MA0|CN7|EW0-0", 0),
      0u)
      << text;
  EXPECT_NE(text.find("|CO|LI17|FN91|FM88|Fm80|FR95|EI0.00|LT0|LO0|CC0|MO2: 91 65|WF0.0"),
            std::string::npos);
  EXPECT_NE(
      text.find(
          "|CA64-17-5|FOC2H6O|NAEthanol\r\n\r\nEXTRACTED SPECTRUM\r\nNAME: |SC42|CN7|MP2-MODY:91"),
      std::string::npos);
  // Extents 2 and 3 around the apex give 2 + 3 + 1 = 6 scans, and the centre is the index plus 1.
  EXPECT_NE(
      text.find("SCAN SPECTRA(6)\r\nCENTER=42(RT=1.410, INTERVAL=0.01000); FIRST=2 LAST=3\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("Scan #42 RT=1.410 Base m/z=91, 1000\r\nNum Peaks: 2\r\n  65       120;  91  "
                      "    1000;\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(
      text.find(printf_text(
          "|MN%s%%|MX%.0f|TO%.0f|NH%d|AM%.0f|SN%.0f|WD%s|TA%.1f|RA%s%%|IS%.0f|SA%.0f|XN%.0f|FG%.3f"
          "\r\n",
          printf_significant(100 * component.noise_level / component.largest_abundance, 2, 259)
              .c_str(),
          component.largest_abundance, 0.0, 1, component.largest_abundance,
          component.signal_to_noise, "4.2 scans", component.tailing,
          printf_significant(component.area, 3, 259).c_str(), profile_area(component),
          noise.total_abundance, component.area * noise.total_abundance / 100, clean_fraction)),
      std::string::npos)
      << text;
  EXPECT_EQ(write_search_hits(dir.file("no/such/x.RES").c_str(), component, hits_of(list),
                              rows.rows.data(), p, 7, key, noise),
            -10);
}

// The scan spectra of a hit block as their printf formats write them: more peaks than a line
// holds, values wider than their field, ties, negative values, m/z of more than four digits.
TEST_F(ResultFilesTest, ScanSpectraAreThoseTheirPrintfFormatsWrite) {
  // 10050 columns make m/z 10049 a valid index, and its five digits overrun the field of four.
  ScanRowsFixture rows(10050, 100);
  const float values[] = {2.5f, 3.5f, -0.4f, 1e12f, 3.4e38f, 999999999.5f, 0.5f, 77.25f, -12.5f};
  const int mzs[] = {2, 40, 41, 99, 100, 999, 1000, 5000, 10049};
  component.apex_scan = 50;
  component.left_extent = 1;
  component.right_extent = 1;
  // The base m/z and abundance in each scan's heading come from the component, not from the row,
  // so these odd values must appear unchanged in all three headings.
  component.largest_abundance = 2.5;
  component.base_mz = -3;
  for (int i = 0; i < 9; ++i) rows.row(50)[mzs[i]] = values[i];
  // Prints as 0 but still counts as a peak, since the test is on the stored value and not on its
  // text.
  rows.row(49)[41] = 0.25f;
  SearchHitList list;
  list.hit_count = 1;
  const std::string res = dir.file("RUN1.RES");
  ASSERT_EQ(write_search_hits(res.c_str(), component, hits_of(list), rows.rows.data(), rows.params,
                              7, key, noise),
            0);
  std::string expected;
  // Scan 51 gets no reading in this test, which covers a heading with an empty peak list.
  for (int scan : {49, 50, 51}) {
    expected += printf_text("Scan #%d RT=%.3f Base m/z=%.0f, %.0f\r\n", scan + 1,
                            static_cast<double>(rows.times[scan]), -3.0, 2.5);
    const float* row = rows.row(scan);
    int peaks = 0;
    for (int mz = 2; mz < 10050; ++mz) peaks += row[mz] != 0;
    expected += printf_text("Num Peaks: %d\r\n", peaks);
    for (int mz = 2, written = 0; mz < 10050; ++mz) {
      if (row[mz] == 0) continue;
      // The break comes before the sixth peak, not after the fifth, so a scan with exactly five
      // peaks gets no empty line. The nine peaks of scan 50 fill lines of five and four.
      if (written > 0 && written % 5 == 0) expected += "\r\n";
      expected += printf_text("%4d %9.0f;", mz, static_cast<double>(row[mz]));
      ++written;
    }
    expected += "\r\n\r\n";
  }
  const std::string text = dir.read("RUN1.RES");
  const std::size_t spectra = text.find("Scan #50 ");
  ASSERT_NE(spectra, std::string::npos) << text;
  // The scan spectra end the file, so everything from the first heading on must match.
  EXPECT_EQ(text.substr(spectra), expected);
}

TEST_F(ResultFilesTest, OptionalTagsOfTheHitBlockFollowTheirConditions) {
  ScanRowsFixture rows(120, 100);
  component.retention_index = 1234.56;
  // Above the area of 0.25, which is what makes the RB tag appear.
  component.settle_area = 0.5;
  component.model_count = 3;
  component.model_mz[2] = 77;
  noise.noise_factor = 2;
  SearchHitList list;
  list.hit_count = 2;
  SearchHit& hit = list.hits[0];
  // m/z 65 is a clean entry, and SF is its percentage of the clean sum: 120 / 1120 gives 10.714.
  // The flagged 92 of the second hit gets 0.000 there but still has an SV value.
  hit.rsn_mz = 65;
  hit.retention_penalty = -3.5;
  hit.peak_adjustment = 5;
  // RD and XD are differences between component and library: 1234.56 - 1230 = 4.56, written as
  // 4.6, and 7.5 - 7.25 = 0.250.
  hit.library_retention_time = 7.25;
  hit.library_retention_index = 1230;
  hit.rc = 1.5f;
  hit.rf = 0.25f;
  list.hits[1].rsn_mz = 92;  // a flagged entry
  const std::string terms = "|WF0.0|RC0.0|FP0.0|PU0.0|TF0.0|CS0.0|AP0.0|FC0.0\r\n";
  const std::string start = "|CO|LI0|FN0|FM0|Fm0|FR0|EI1230.00|LT0|LO0|CC0|MO2: 91 65";
  struct Case {
    int type;
    int window;
    const char* retention_tags;  // RP, PF, ET, RD, XD
  } cases[] = {
      {1, 1, "|RP-3.5|PF5|ET7.25|RD4.6|XD0.250"},
      {1, 0, "|PF5|ET7.25|RD4.6|XD0.250"},
      {2, 1, "|PF5|ET7.25"},
      {4, 1, "|RP-3.5|PF5|ET7.25"},
  };
  for (const Case& c : cases) {
    AnalysisParameters p = rows.params;
    // The cases show which tags depend on what: RP needs the retention window and is absent for
    // type 2, RD and XD appear for type 1 only, while PF and ET stand in all four.
    p.analysis_type = c.type;
    p.retention_window = c.window;
    std::string res = dir.file("RUN1.RES");
    std::remove(res.c_str());
    ASSERT_EQ(write_search_hits(res.c_str(), component, hits_of(list), rows.rows.data(), p, 7, key,
                                noise),
              0);
    std::string text = dir.read("RUN1.RES");
    EXPECT_NE(text.find("|MP91 m/z (105 77)|PC50%|MA0|CN7|RI1234.6|EW0-0|"), std::string::npos);
    EXPECT_NE(text.find("|RB0.500%\r\n"), std::string::npos);
    EXPECT_NE(text.find(start + "|SM65|SV5.5|SF10.714" + c.retention_tags +
                        "|CT1.500000|RF0.250000" + terms),
              std::string::npos)
        << c.type << " " << c.window << "\n"
        << text;
    EXPECT_NE(text.find("|SM92|SV4.5|SF0.000"), std::string::npos) << c.type;
  }
  // A TIC key changes the block in three places: MP names no m/z, the extracted record takes its
  // TIC form, and MO is missing from both. A file of its own keeps the MO tags of the earlier
  // blocks out of the last check.
  key.kind = kModelTic;
  std::string res = dir.file("TIC.RES");
  ASSERT_EQ(write_search_hits(res.c_str(), component, hits_of(list), rows.rows.data(), rows.params,
                              7, key, noise),
            0);
  std::string text = dir.read("TIC.RES");
  EXPECT_NE(text.find("|MPTIC|"), std::string::npos);
  EXPECT_NE(text.find("NAME: |SC42|CN7|MPTIC-MODY:91(%0.0)|"), std::string::npos);
  EXPECT_EQ(text.find("|MO"), std::string::npos);
}

}  // namespace
