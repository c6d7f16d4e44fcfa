// The classifier stand-in's indicators on small spectra, and how often they agree with the
// elements of real reference spectra's formulas.
#include "outside/classifier/ms_classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/msp_library.h"

namespace {

// These row numbers repeat constants that are private to the classifier's source, so a change
// there has to be made here too.
constexpr int kBromineRow = 108;
constexpr int kChlorineRow = 109;
constexpr int kSilylRow = 156;

constexpr int kClassifiers = 161;      // the classifier rows the engine asks for
constexpr int kSpectraPerCall = 100;   // spectra the engine classifies in one call
constexpr int kSpectrumLength = 2000;  // m/z 0 to 1999 of a spectrum

// Spectra in percent of base by m/z, classified in one call over 161 classifier rows into buffers
// laid out as the engine's table: row 0 and element 0 of each row unused.
struct Batch {
  // Element s is spectrum s + 1 of the call. Lengths may differ, since each vector's size gives
  // its own highest m/z.
  std::vector<std::vector<float>> spectra;
  int rows = 0;
  // The four pointer tables lead into the cell vectors below. They are null until run() and are
  // set anew by each run; a copied Batch would still point into the original's cells.
  char* names[kClassifiers + 1] = {};
  signed char* answers[kClassifiers + 1] = {};
  float* values[kClassifiers + 1] = {};
  float* second_values[kClassifiers + 1] = {};

  // Lays out fresh cells, points the tables at them, and classifies all spectra in one call. The
  // spectra must be filled in before it.
  void run() {
    const std::size_t per_row = spectra.size() + 1;
    // The zero fill also leaves row 0's name an empty string, which a test below relies on.
    name_cells.assign((kClassifiers + 1) * kClassifierNameCapacity, '\0');
    answer_cells.assign((kClassifiers + 1) * per_row, 0);
    value_cells.assign((kClassifiers + 1) * per_row, 0.0f);
    second_value_cells.assign((kClassifiers + 1) * per_row, 0.0f);
    // The pointers are taken after all four assigns, because an assign may move a vector's
    // storage.
    for (int row = 0; row <= kClassifiers; ++row) {
      names[row] = name_cells.data() + row * kClassifierNameCapacity;
      answers[row] = answer_cells.data() + row * per_row;
      values[row] = value_cells.data() + row * per_row;
      second_values[row] = second_value_cells.data() + row * per_row;
    }
    std::vector<int> highest(spectra.size() + 1, 0);
    std::vector<const float*> pointers(spectra.size() + 1, nullptr);
    for (std::size_t s = 0; s < spectra.size(); ++s) {
      // A vector of n abundances covers m/z 0 to n - 1: a single peak at m/z 50 makes 51 elements
      // and a highest m/z of 50.
      highest[s + 1] = static_cast<int>(spectra[s].size()) - 1;
      pointers[s + 1] = spectra[s].data();
    }
    // The file name and the 50.0f do not affect the answers, as the function ignores both
    // parameters.
    rows = CalcMSclass("160-9609.MCB", static_cast<int>(spectra.size()), highest.data(),
                       pointers.data(), 50.0f, kClassifiers, names, answers, values, second_values);
  }

 private:
  // Each block is flat, row after row. With two spectra a row has three elements, so row 109's
  // answers start at element 327.
  std::vector<char> name_cells;
  std::vector<signed char> answer_cells;
  std::vector<float> value_cells;
  std::vector<float> second_value_cells;
};

// The first pass finds the length, the second fills it; m/z values without a peak stay 0. An m/z
// listed twice keeps its last abundance, and none may be negative.
std::vector<float> spectrum_of(std::initializer_list<std::pair<int, float>> peaks) {
  int highest = 0;
  for (const auto& p : peaks) highest = std::max(highest, p.first);
  std::vector<float> s(highest + 1, 0.0f);
  for (const auto& [mz, a] : peaks) s[mz] = a;
  return s;
}

// The cases sit on both sides of the limits. For chlorine, m/z 77 has nothing at 79 and is passed
// over, then 32/100 = 0.32 lies within 0.24 to 0.40. For bromine, 49 at m/z 80 is not below half
// of 98, so the pair is refused. For trimethylsilyl, 9/100 passes and 16/100 exceeds 0.15.
TEST(ClassifierStandInTest, IndicatorsAnswerTheirRows) {
  struct Case {
    const char* what;
    std::vector<float> spectrum;
    int yes_row;  // 0: none
    float second;
  } cases[] = {
      {"chlorine", spectrum_of({{77, 40}, {112, 100}, {114, 32}}), kChlorineRow, 32},
      {"chlorine, m+1 too strong", spectrum_of({{112, 100}, {113, 40}, {114, 32}}), 0, 0},
      {"chlorine ratio too low", spectrum_of({{112, 100}, {114, 20}}), 0, 0},
      {"chlorine parent under 10 %", spectrum_of({{50, 100}, {112, 9}, {114, 3}}), 0, 0},
      {"bromine", spectrum_of({{79, 100}, {81, 98}}), kBromineRow, 98},
      {"bromine, m+1 half of m+2", spectrum_of({{79, 100}, {80, 49}, {81, 98}}), 0, 0},
      {"trimethylsilyl", spectrum_of({{73, 100}, {74, 9}, {147, 20}}), kSilylRow, 9},
      {"73 too weak", spectrum_of({{73, 29}, {74, 3}, {147, 100}}), 0, 0},
      {"74 too strong", spectrum_of({{73, 100}, {74, 16}}), 0, 0},
      {"none", spectrum_of({{43, 100}, {57, 80}, {71, 50}}), 0, 0},
  };
  for (const Case& c : cases) {
    Batch batch;
    // Two spectra in one call also show that a result lands in its own spectrum's column and does
    // not spill into its neighbour's.
    batch.spectra = {spectrum_of({{50, 100}}), c.spectrum};  // the first has no indicator
    batch.run();
    EXPECT_EQ(batch.rows, kClassifiers) << c.what;
    const Batch& t = batch;
    for (int row = 1; row <= kClassifiers; ++row) {
      // An indicator answers all its rows alike: chlorine 109 and 110, trimethylsilyl 156 to 159,
      // bromine 108 alone.
      const bool yes =
          c.yes_row != 0 && (row == c.yes_row || (c.yes_row == kChlorineRow && row == 110) ||
                             (c.yes_row == kSilylRow && row >= 156 && row <= 159));
      EXPECT_EQ(t.answers[row][2], yes ? 1 : -1) << c.what << " row " << row;
      EXPECT_FLOAT_EQ(t.values[row][2], yes ? 100.0f : 0.0f) << c.what << " row " << row;
      // The expected number is the isotope ratio in percent, which went through a float division
      // and multiplication, hence the tolerance.
      EXPECT_NEAR(t.second_values[row][2], yes ? c.second : 0.0f, 1e-3) << c.what;
      EXPECT_EQ(t.answers[row][1], -1) << c.what << " row " << row;
    }
  }
}

// The one spectrum meets no indicator, so this also shows that the names do not depend on the
// answers. Rows 107, 111, 155 and 160 border the named ranges.
TEST(ClassifierStandInTest, RowsAreNamedByTheirIndicator) {
  Batch batch;
  batch.spectra = {spectrum_of({{50, 100}})};
  batch.run();
  struct Case {
    int row;
    const char* name;
  } cases[] = {{1, "n/a"},          {107, "n/a"}, {108, "Br pattern"}, {109, "Cl pattern"},
               {110, "Cl pattern"}, {111, "n/a"}, {155, "n/a"},        {156, "TMS ions"},
               {159, "TMS ions"},   {160, "n/a"}, {161, "n/a"}};
  for (const Case& c : cases) EXPECT_STREQ(batch.names[c.row], c.name) << c.row;
  EXPECT_STREQ(batch.names[0], "");
  EXPECT_STREQ(batch.names[161 + 0], "n/a");
}

// How often each indicator agrees with the element in the formulas of the MassBank records.
TEST(ClassifierStandInTest, IndicatorsAgreeWithRealFormulas) {
  const auto records = library_support::massbank_records(0.351);
  if (!records) GTEST_SKIP() << "no test data";
  struct Tally {
    const char* element;
    int row;
    int with_element = 0;
    int met = 0;
    int met_with_element = 0;
  } tallies[] = {{"Cl", kChlorineRow}, {"Br", kBromineRow}, {"Si", kSilylRow}};
  int total = 0;
  // The last batch may be short: 250 records make calls of 100, 100 and 50.
  for (std::size_t first = 0; first < records->size(); first += kSpectraPerCall) {
    const std::size_t last = std::min(records->size(), first + kSpectraPerCall);
    Batch batch;
    for (std::size_t k = first; k < last; ++k) {
      const auto& peaks = (*records)[k].peaks;
      // Starting from 1 keeps the division below defined when a record has no peak in range; its
      // spectrum is then the single element 0.
      long largest = 1;
      int highest = 0;
      for (const auto& p : peaks)
        if (p.mz < kSpectrumLength) {
          // Peaks from m/z 2000 up count neither for the base peak nor for the length, so the
          // percentages refer to the peaks that are kept.
          largest = std::max(largest, p.abundance);
          highest = std::max(highest, p.mz);
        }
      std::vector<float> s(highest + 1, 0.0f);
      for (const auto& p : peaks)
        if (p.mz < kSpectrumLength && p.mz >= 0)
          s[p.mz] = 100.0f * static_cast<float>(p.abundance) / static_cast<float>(largest);
      batch.spectra.push_back(std::move(s));
    }
    batch.run();
    for (std::size_t k = first; k < last; ++k) {
      ++total;
      const std::string& formula = (*records)[k].formula;
      for (Tally& t : tallies) {
        // The search is case-sensitive and asks whether the symbol occurs at all, not how many
        // atoms there are.
        const bool has = formula.find(t.element) != std::string::npos;
        // Spectra count from 1 within a batch: record 205 of the batch that starts at 200 is
        // spectrum 6.
        const bool met = batch.answers[t.row][k - first + 1] == 1;
        t.with_element += has;
        t.met += met;
        t.met_with_element += met && has;
      }
    }
  }
  // Stops the test on an empty record list, before total becomes a divisor.
  ASSERT_GT(total, 0);
  for (const Tally& t : tallies) {
    // The counts are printed for every element, even where a zero count leaves nothing to compare.
    // With 30 of 50 yes answers right and 100 holders among 1000 records, 0.6 is compared with
    // 0.1.
    std::printf("%s: %d records of %d hold it; indicator met %d times, %d of them with it\n",
                t.element, t.with_element, total, t.met, t.met_with_element);
    // An indicator that says anything finds the element more often among its yes answers than
    // among all records.
    if (t.met > 0 && t.with_element > 0)
      EXPECT_GT(static_cast<double>(t.met_with_element) / t.met,
                static_cast<double>(t.with_element) / total)
          << t.element;
  }
}

}  // namespace
