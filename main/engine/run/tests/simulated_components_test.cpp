// Simulated components: the deviates of their noise, the five-scan profile, simul.dat and the
// signal added to a scan row.
#include "main/engine/run/simulated_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/library_store.h"

namespace {

// 2^31 - 1, the modulus of the generator. It is prime, so states run from 1 to kModulus - 1; a
// state of 0 would stay 0 under multiplication.
constexpr std::int32_t kModulus = 2147483647;

// The raw values of the multiplicative generator after `count` steps from `start`.
std::vector<std::int32_t> raw_sequence(std::int32_t start, int count) {
  std::vector<std::int32_t> values;
  std::int64_t x = start;
  for (int i = 0; i < count; ++i) {
    // x is below 2^31 before the multiplication, so the product stays below 2^46 and cannot
    // overflow. The start value itself is not stored: values[0] is already one step on.
    x = x * 16807 % kModulus;  // 64-bit product: an independent check of the Schrage step
    values.push_back(static_cast<std::int32_t>(x));
  }
  return values;
}

// The seed is taken by value, so the updates made through the pointer stay in this copy and the
// caller's seed can be used again for a second sequence.
std::vector<double> uniform_draws(std::int32_t seed, int count) {
  std::vector<double> draws;
  for (int i = 0; i < count; ++i) draws.push_back(uniform_deviate(&seed));
  return draws;
}

class DeviateTest : public EngineFixture {};

TEST_F(DeviateTest, MinimalStandardStepMatchesTheFullProduct) {
  // The values sit around the split of Schrage's method: kModulus = 16807 * 127773 + 2836. 127773
  // gives 2147480811, just under the modulus, while 127774 passes it and wraps to 13971. 1 and
  // kModulus - 1 are the ends of the state range.
  const std::int32_t cases[] = {1, 16807, 127773, 127774, 2836, 1043618065, kModulus - 1};
  for (std::int32_t x : cases) {
    SCOPED_TRACE(x);
    EXPECT_EQ(minimal_standard_step(x), static_cast<std::int64_t>(x) * 16807 % kModulus);
  }
}

TEST_F(DeviateTest, MinimalStandardStepFromOneGivesTheCheckValueAtStep10000) {
  std::int32_t x = 1;
  // Each step feeds the next, so an error for a value outside the short list of the previous test
  // would very likely carry through to the end. 1043618065 is the published check value for this
  // generator.
  for (int i = 0; i < 10000; ++i) x = minimal_standard_step(x);
  EXPECT_EQ(x, 1043618065);
}

TEST_F(DeviateTest, SameSeedGivesTheSameSequence) {
  struct Case {
    const char* name;
    std::int32_t first;
    std::int32_t second;
    bool same;
  };
  // A positive seed stands only in the first column, because it seeds only on the first call after
  // a reset; in the second column it would continue the running sequence. INT32_MIN has no
  // positive counterpart in 32 bits, so plain negation cannot bring it into range.
  const Case cases[] = {
      {"the same negative seed", -17, -17, true},
      {"0 and -1 both start from 1", 0, -1, true},
      {"a seed and its negative start alike", 17, -17, true},
      {"the lowest seed is brought into range", INT32_MIN, -1, true},
      {"different seeds", -17, -18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_engine_state();  // the first call seeds whatever the seed's sign
    const std::vector<double> first = uniform_draws(c.first, 200);
    const std::vector<double> second = uniform_draws(c.second, 200);
    EXPECT_EQ(first == second, c.same);
  }
}

TEST_F(DeviateTest, UniformDeviatesLieInsideTheOpenUnitInterval) {
  std::int32_t seed = -1;
  double smallest = 1;
  double largest = 0;
  for (int i = 0; i < 200000; ++i) {
    const double u = uniform_deviate(&seed);
    smallest = std::min(smallest, u);
    largest = std::max(largest, u);
  }
  EXPECT_GT(smallest, 0.0);
  EXPECT_LE(largest, 1.0 - 1.2e-7);
  // With 200000 draws from a fixed seed, the outermost thousandth at each end should be hit about
  // 200 times, so these two bounds leave ample room.
  EXPECT_GT(largest, 0.999);  // the whole interval is reached
  EXPECT_LT(smallest, 0.001);
}

TEST_F(DeviateTest, ShuffleTableIsFilledAfterEightWarmUpSteps) {
  constexpr int kDraws = 2000;
  constexpr double kCap = 1.0 - 1.2e-7;
  std::int32_t seed = -1;
  std::vector<std::int32_t> outputs;
  int capped = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double u = uniform_deviate(&seed);
    // A capped draw no longer tells which state it came from, so it is counted apart. Any other
    // draw is state / kModulus, and rounding the product gives the integer state back.
    if (u == kCap)
      ++capped;
    else
      outputs.push_back(static_cast<std::int32_t>(std::lround(u * kModulus)));
  }
  // Seeding takes 40 steps, 8 of warm-up and 32 that fill the table, and each draw takes one more:
  // 2040 raw values for 2000 draws.
  const std::vector<std::int32_t> raw = raw_sequence(1, 40 + kDraws);
  // The generator does not repeat a value within so few steps, so the warm-up set and the later
  // set are disjoint and the two checks below cannot contradict each other.
  const std::set<std::int32_t> warm_up(raw.begin(), raw.begin() + 8);
  const std::set<std::int32_t> later(raw.begin() + 8, raw.end());
  for (std::int32_t value : outputs) {
    EXPECT_EQ(warm_up.count(value), 0U) << value;
    EXPECT_EQ(later.count(value), 1U) << value;
  }
  // The stream from 1 holds one value above the cap within these steps; it comes out as the cap.
  const auto above_cap =
      std::count_if(later.begin(), later.end(), [](std::int32_t x) { return x > kCap * kModulus; });
  // The cap corresponds to a state of about 2147483389.3, so only the top 257 states exceed it.
  // This assertion fixes the premise of the next one. 32 of the later values are still in the
  // table after the last draw, so that count also needs this value to have been drawn by then.
  ASSERT_EQ(above_cap, 1);
  EXPECT_EQ(capped, 1);
  // The table reorders the stream: the outputs are not the raw values in their order.
  std::vector<std::int32_t> in_order;
  // Without the table, draw i would be raw[40 + i]. Values above the cap are left out here because
  // outputs leaves them out too.
  std::copy_if(raw.begin() + 40, raw.end(), std::back_inserter(in_order),
               [](std::int32_t x) { return x <= kCap * kModulus; });
  EXPECT_NE(outputs, in_order);
  EXPECT_EQ(seed, raw.back());  // the seed carries the generator's value
}

TEST_F(DeviateTest, NormalDeviatesHaveMeanZeroAndVarianceOne) {
  constexpr int kDraws = 100000;
  std::int32_t seed = -12345;
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double x = normal_deviate(&seed);
    sum += x;
    squares += x * x;
  }
  const double mean = sum / kDraws;
  // The standard error of the mean is 1 / sqrt(100000), about 0.003, and that of the variance
  // about 0.0045. The tolerances are some three and four times that, so another seed or fewer
  // draws may need wider ones.
  EXPECT_NEAR(mean, 0.0, 0.01);
  EXPECT_NEAR(squares / kDraws - mean * mean, 1.0, 0.02);
}

TEST_F(DeviateTest, NormalDeviateKeepsTheSecondOfEachPairUntilReseeded) {
  std::int32_t seed = -3;
  const double first = normal_deviate(&seed);
  const std::int32_t after_pair = seed;
  const double second = normal_deviate(&seed);
  EXPECT_EQ(seed, after_pair) << "the kept deviate draws no uniform deviates";
  EXPECT_NE(first, second);
  // The result is not needed: the call shows that the pair was used up, since the seed moves
  // again, and it leaves a new second deviate waiting for the re-seeding check below.
  normal_deviate(&seed);
  EXPECT_NE(seed, after_pair);

  seed = -3;  // the third call left one deviate kept
  EXPECT_EQ(normal_deviate(&seed), first) << "re-seeding drops the kept deviate";
  EXPECT_EQ(normal_deviate(&seed), second);
}

// A library of three entries in a private folder, loaded as the internal-standard library.
class SimulatedComponentTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Second has a base peak of 200, which the store scales to 999. Heavy has its base peak at m/z
    // 450, above max_mz, so the largest abundance kept from it is 100.
    library = dir.write("standards.isl",
                        "NAME:First\r\nNum Peaks: 3\r\n(41 999)(57 500)(85 100)\r\n\r\n"
                        "NAME:Second\r\nNum Peaks: 2\r\n(43 200)(71 100)\r\n\r\n"
                        "NAME:Heavy\r\nNum Peaks: 2\r\n(50 100)(450 999)\r\n\r\n");
    p.low_mz = 40;
    p.max_mz = 400;
    p.intern_ri_path = library.c_str();
    p.program_folder = program.c_str();
  }

  // Returns the number of entries loaded, 3 for this library. Tests that call
  // add_simulated_component directly need this first, as the spectrum is taken from the store.
  int load_library() {
    std::int32_t ri_column = 0;
    return library_request(kLibraryLoad, &ri_column, 0, p.low_mz, p.max_mz, p.intern_ri_path);
  }

  const std::vector<SimulatedComponent>& table() { return engine_state().simulated.table; }

  // p holds bare pointers into these two strings, so they must live as long as p and must not be
  // reassigned without setting the pointers again.
  std::string library;
  std::string program = dir.path();
  AnalysisParameters p;
};

TEST_F(SimulatedComponentTest, ProfileOverFiveScansFallsAsInverseSquares) {
  struct Case {
    const char* name;
    int entry;
    double amount;
    double largest;  // of the spectrum kept up to the maximum m/z
  };
  const Case cases[] = {
      {"base peak 999", 0, 1000, 999},
      {"scaled spectrum", 1, 300, 999},
      {"base peak above the maximum m/z", 2, 500, 100},
  };
  ASSERT_EQ(load_library(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, at(0) would still be the component of the first case.
    clear_simulated_components();
    ASSERT_EQ(add_simulated_component(c.entry, 10, 7, c.amount, 0, &p), 1);
    const SimulatedComponent& added = table().at(0);
    EXPECT_EQ(added.first_scan, 8);
    EXPECT_EQ(added.last_scan, 12);
    // The profile is a factor on the abundances, chosen so that the largest kept ion reaches the
    // amount at the centre. Heavy with 500 gives 500 / 100 = 5, hence 0.56, 1.25, 5, 1.25, 0.56
    // over scans 8 to 12; a scan d away is divided by (d + 1)^2.
    const double top = c.amount / c.largest;
    const std::vector<double> expected = {top / 9, top / 4, top, top / 4, top / 9};
    ASSERT_EQ(added.profile.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(added.profile[i], expected[i], 1e-6 * top) << i;
  }
}

TEST_F(SimulatedComponentTest, KeepsTheEntrySpectrumByMzUpToTheMaximum) {
  ASSERT_EQ(load_library(), 3);
  ASSERT_EQ(add_simulated_component(0, 10, 0, 100, 1, &p), 1);
  const SimulatedComponent& c = table().at(0);
  // The vector is indexed directly by m/z from 0 to max_mz, hence 400 + 1 slots; those below
  // low_mz exist and hold 0.
  ASSERT_EQ(c.abundance.size(), 401U);
  for (int mz = 0; mz <= 400; ++mz) {
    const int expected = mz == 41 ? 999 : mz == 57 ? 500 : mz == 85 ? 100 : 0;
    EXPECT_EQ(c.abundance[static_cast<std::size_t>(mz)], expected) << mz;
  }
  EXPECT_EQ(c.entry, 0);
  EXPECT_EQ(c.centre_scan, 10);
  EXPECT_EQ(c.noise_switch, 1);
}

TEST_F(SimulatedComponentTest, TableHoldsTwentyComponents) {
  ASSERT_EQ(load_library(), 3);
  for (int i = 0; i < kMaxSimulatedComponents; ++i)
    ASSERT_EQ(add_simulated_component(i % 3, 10 * i, 0, 100, 0, &p), 1) << i;
  // A full table answers 0, distinct from 1 for added and from the library codes. The last centre
  // staying at 190, not 500, shows that the refused component replaced nothing.
  EXPECT_EQ(add_simulated_component(0, 500, 0, 100, 0, &p), 0);
  ASSERT_EQ(table().size(), 20U);
  EXPECT_EQ(table().back().centre_scan, 190);
}

TEST_F(SimulatedComponentTest, EntryOutsideTheStoreIsNotAdded) {
  ASSERT_EQ(load_library(), 3);
  // Valid entries are 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(add_simulated_component(3, 10, 0, 100, 0, &p), kLibrarySpectrumRowInvalid);
  EXPECT_EQ(add_simulated_component(-1, 10, 0, 100, 0, &p), kLibrarySpectrumRowInvalid);
  EXPECT_TRUE(table().empty());
}

TEST_F(SimulatedComponentTest, SimulDatStopsAtTheFirstLineWithoutFiveNumbers) {
  struct Case {
    const char* name;
    const char* file_name;
    std::string text;
    bool given_folder;
    std::vector<int> centres;
  };
  // In the first case the fourth line is well formed but follows one with three numbers, so it
  // must not be read: the list ends there instead of skipping the bad line.
  const Case cases[] = {
      {"lines up to a short one",
       "simul.dat",
       "0 10 0 500 0\r\n1 20 5 300 1\r\n2 30 0\r\n0 40 0 100 0\r\n",
       false,
       {10, 20}},
      {"LF line ends, folder given", "simul.dat", "1 15 0 50 0\n0 25 0 60 0\n", true, {15, 25}},
      {"a text line ends the list", "simul.dat", "0 10 0 5 0\nend\n1 30 0 5 0\n", false, {10}},
      {"an empty line ends the list", "simul.dat", "0 10 0 5 0\n\n1 30 0 5 0\n", false, {10}},
      {"the name in another case", "SIMUL.DAT", "2 12 0 40 0\r\n", false, {12}},
      {"empty file", "simul.dat", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_simulated_components();
    testing_support::TempDir folder;
    folder.write(c.file_name, c.text);
    const std::string folder_path = folder.path();
    // With a folder given, the program folder has no simul.dat, so the components can come only
    // from the argument. Otherwise the pointer refers to a string local to this iteration, which
    // is why it is set back after the loop.
    p.program_folder = c.given_folder ? program.c_str() : folder_path.c_str();
    // The answer is the number of library entries, not of components, so it is 3 even for an empty
    // simul.dat. The function loads the library itself, and so load_library is not called here.
    EXPECT_EQ(load_simulated_components(&p, c.given_folder ? folder_path.c_str() : nullptr), 3);
    std::vector<int> centres;
    for (const SimulatedComponent& added : table()) centres.push_back(added.centre_scan);
    EXPECT_EQ(centres, c.centres);
    EXPECT_EQ(engine_library().total(), 0) << "the store is freed";
  }
  // The fields of the first case's second line.
  p.program_folder = program.c_str();
  clear_simulated_components();
  testing_support::TempDir folder;
  folder.write("simul.dat", "1 20 5 300 1\r\n");
  ASSERT_EQ(load_simulated_components(&p, folder.path().c_str()), 3);
  ASSERT_EQ(table().size(), 1U);
  // The columns are entry, centre scan, spare, amount and noise switch, in that order.
  EXPECT_EQ(table()[0].entry, 1);
  EXPECT_EQ(table()[0].spare, 5);
  EXPECT_EQ(table()[0].amount, 300.0);
  EXPECT_EQ(table()[0].noise_switch, 1);
}

TEST_F(SimulatedComponentTest, LoadAnswersTheLibraryCodeWithoutReadingSimulDat) {
  // This line would add a component if it were read, so the empty table shows that the failed
  // library load ended the call first.
  dir.write("simul.dat", "0 10 0 500 0\n");
  const std::string missing = dir.file("missing.isl");
  p.intern_ri_path = missing.c_str();
  EXPECT_EQ(load_simulated_components(&p), kLibraryFileNotOpened);
  EXPECT_TRUE(table().empty());
}

TEST_F(SimulatedComponentTest, SignalWithoutNoiseIsTheTruncatedAmountAboveTheThreshold) {
  // Entry 0 (41: 999, 57: 500, 85: 100) with amount 999: the centre adds a, its neighbours a / 4,
  // the outermost scans a / 9, each truncated.
  struct Case {
    const char* name;
    int scan;
    double threshold;
    int low_mz;
    int row_length;
    std::vector<std::pair<int, float>> expected;  // the non-zero slots of the row
  };
  // Amount 999 over a base peak of 999 makes the centre factor 1. One scan off, 999 / 4 = 249.75
  // becomes 249 and 500 / 4 is exactly 125, which a threshold of 125 keeps and 126 drops. Two
  // scans off, 500 / 9 = 55.6 becomes 55. A row of 60 slots ends at m/z 59, so 85 has no place.
  const Case cases[] = {
      {"centre scan", 10, 1, 40, 401, {{41, 999}, {57, 500}, {85, 100}}},
      {"one scan off", 11, 1, 40, 401, {{41, 249}, {57, 125}, {85, 25}}},
      {"two scans off", 8, 1, 40, 401, {{41, 111}, {57, 55}, {85, 11}}},
      {"outside the profile", 13, 1, 40, 401, {}},
      {"below the threshold nothing", 11, 126, 40, 401, {{41, 249}}},
      {"threshold reached", 11, 125, 40, 401, {{41, 249}, {57, 125}}},
      {"below the low m/z in use", 10, 1, 50, 401, {{57, 500}, {85, 100}}},
      {"a shorter row", 10, 1, 40, 60, {{41, 999}, {57, 500}}},
  };
  ASSERT_EQ(load_library(), 3);
  ASSERT_EQ(add_simulated_component(0, 10, 0, 999, 0, &p), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The low m/z is applied when the signal is added, so one component added beforehand serves
    // all the cases.
    p.low_mz = c.low_mz;
    std::vector<float> row(static_cast<std::size_t>(c.row_length), 0.0F);
    add_simulated_signal(c.scan, row.data(), c.row_length, 1.0, c.threshold, &p);
    std::vector<std::pair<int, float>> found;
    for (int mz = 0; mz < c.row_length; ++mz)
      if (row[static_cast<std::size_t>(mz)] != 0)
        found.emplace_back(mz, row[static_cast<std::size_t>(mz)]);
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(SimulatedComponentTest, SignalAddsToWhatTheRowHolds) {
  ASSERT_EQ(load_library(), 3);
  ASSERT_EQ(add_simulated_component(0, 10, 0, 999, 0, &p), 1);
  // Its base peak at m/z 43 is 999 after scaling, and scan 10 is one off its centre, so it adds
  // 999 / 4, truncated to 249.
  ASSERT_EQ(add_simulated_component(1, 11, 0, 999, 0, &p), 1);
  std::vector<float> row(401, 20.0F);
  add_simulated_signal(10, row.data(), 401, 1.0, 1, &p);
  EXPECT_EQ(row[41], 20 + 999);
  EXPECT_EQ(row[43], 20 + 249);  // the second component one scan off its centre
  EXPECT_EQ(row[42], 20);
}

TEST_F(SimulatedComponentTest, NoiseSpreadsTheSignalByTwiceItsSquareRoot) {
  ASSERT_EQ(load_library(), 3);
  ASSERT_EQ(add_simulated_component(0, 10, 0, 999, 1, &p), 1);
  // A negative seed restarts the noise, which makes the statistics below the same on each run.
  engine_state().simulated.seed = -99;
  constexpr int kRepeats = 4000;
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < kRepeats; ++i) {
    std::vector<float> row(401, 0.0F);
    // The threshold is far below any result, so no noisy value is dropped and the spread is not
    // cut on one side. The row is new on each pass because the signal is added to what it holds.
    add_simulated_signal(10, row.data(), 401, 1.0, -1e9, &p);
    const double deviation = row[41] - 999.0;
    sum += deviation;
    squares += deviation * deviation;
  }
  const double mean = sum / kRepeats;
  const double spread = std::sqrt(squares / kRepeats - mean * mean);
  // The expected spread is 2 * sqrt(999), about 63.2, so the mean of 4000 repeats has a standard
  // error near 1.0 and the limit of 3 is about three of those.
  EXPECT_NEAR(mean, 0.0, 3.0);
  EXPECT_NEAR(spread, 2.0 * std::sqrt(999.0), 0.05 * 2.0 * std::sqrt(999.0));

  std::vector<float> row(401, 0.0F);
  // The component still has its noise switch on; the multiplier alone takes the noise away.
  add_simulated_signal(10, row.data(), 401, 0.0, 1, &p);
  EXPECT_EQ(row[41], 999) << "a multiplier of 0 leaves the exact amount";
}

}  // namespace
