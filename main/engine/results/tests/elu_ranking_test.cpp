// Component ranking: rank and identification marks, repeats and weaker twins, TIC alignment, the
// quality filter, the comparison window, every component of long files, and failures that leave
// the file as it was.
#include "main/engine/results/elu_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/results/ranking_rules.h"

namespace {

// Tests the ranking of components in an .ELU file by writing records, ranking them and reading the
// file back. write_records turns short Record descriptions into full components for the writer;
// rank then rewrites the file in place and sets `changes`; name_lines, field and kept_numbers pick
// the marks out of the result. Since ranking edits the file, a test must write its records again
// before a second run on the same data. The filter and similarity rules are also tested directly
// on RankedComponent values, without a file.
constexpr double kInterval = 0.01;  // minutes per scan of the fixtures
// Above the largest m/z in the fixtures, which is 349 from distinct_spectrum.
constexpr int kHighMz = 400;

struct SpectrumPeak {
  int mz;
  float abundance;  // of 999, the largest
  char flag = 0;
};

// One component record as the fixtures write it with the run's own writer.
struct Record {
  // Cases name just the fields that differ, so a change to a default here can shift the outcome of
  // many cases. Designated initialisers also require the fields to stay in this order.
  double rt = 5.0;
  int apex = 50;  // scans apex - 2 to apex + 2
  std::vector<SpectrumPeak> peaks = {{91, 999}, {65, 400}, {39, 200}};
  std::vector<int> model_ions = {91};  // none: a TIC model
  int models = 1;
  double sn = 100;
  double area = 1;  // |XN = area x 10
};

// For k from 0 to 99 the first peak lies at 100 to 199 and the second at 250 to 349, so spectra of
// different k share no m/z and cannot be taken for repeats.
std::vector<SpectrumPeak> distinct_spectrum(int k) {
  return {{100 + k, 999}, {250 + k % 100, 500}};
}

class EluRankingTest : public EngineFixture {
 protected:
  std::string elu = dir.file("run.ELU");

  void write_records(const std::vector<Record>& records) {
    // The file is opened for appending, so records of an earlier case have to go first.
    std::remove(elu.c_str());
    std::FILE* file = std::fopen(elu.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    // One object serves for the whole list and is reset at the top of the loop; without that, a
    // record would carry over values of the one before it.
    auto c = std::make_unique<ResolvedComponent>();
    NoiseStatistics noise;
    noise.total_abundance = 1000;
    for (const Record& r : records) {
      *c = ResolvedComponent{};
      ModelPeak key;
      key.kind = r.model_ions.empty() ? kModelTic : kModelIons;
      key.ion_count = static_cast<int>(r.model_ions.size());
      for (std::size_t i = 0; i < r.model_ions.size(); ++i)
        key.ions[i] = static_cast<std::int16_t>(r.model_ions[i]);
      c->apex_scan = r.apex;
      c->left_extent = c->right_extent = 2;
      c->retention_time = r.rt;
      c->largest_abundance = 999;
      c->signal_to_noise = r.sn;
      c->width = 4;
      c->width_flag = 1;
      c->noise_level = 1;
      c->area = r.area;
      c->model_count = r.models;
      c->model_mz[0] = r.model_ions.empty() ? 91 : r.model_ions[0];
      c->base_mz = 91;
      c->entry_count = static_cast<int>(r.peaks.size());
      for (std::size_t i = 0; i < r.peaks.size(); ++i) {
        c->mz[i] = r.peaks[i].mz;
        c->abundance[i] = r.peaks[i].abundance;
        c->flag[i] = r.peaks[i].flag;
      }
      for (int i = 0; i < 5; ++i) c->profile[i] = 10;
      ASSERT_GT(write_elu_component(file, *c, 0, key, 0, noise), 0);
    }
    std::fclose(file);
  }

  // Returns the number of components kept or an error code; `changes` is overwritten by the call,
  // so it has to be compared before the next one.
  int rank(const IdentifiedComponents& identified = {}) {
    return rank_elu_components(elu.c_str(), kHighMz, kInterval, identified, &changes, settings());
  }

  std::string text() { return dir.read("run.ELU"); }

  // The NAME lines of the file, without their line ends.
  std::vector<std::string> name_lines() {
    std::vector<std::string> lines;
    std::string all = text();
    for (std::size_t at = all.find("NAME"); at != std::string::npos; at = all.find("NAME", at + 1))
      lines.push_back(all.substr(at, all.find("\r\n", at) - at));
    return lines;
  }

  // Gives the text between a tag and the next bar: for "|OR1|NT0" the tag OR gives "1", and NT,
  // the last tag, takes the rest of the line. The match is by prefix, so a tag must not be the
  // start of another one that comes earlier.
  static std::string field(const std::string& line, const std::string& tag) {
    std::size_t at = line.find("|" + tag);
    if (at == std::string::npos) return "";
    std::size_t end = line.find('|', at + 1);
    return line.substr(at + 1 + tag.size(),
                       end == std::string::npos ? end : end - at - 1 - tag.size());
  }

  // Component numbers count from 1 in writing order and survive the removal of others, so they
  // tell which records stayed.
  std::vector<int> kept_numbers() {
    std::vector<int> numbers;
    for (const std::string& line : name_lines())
      numbers.push_back(std::atoi(field(line, "CN").c_str()));
    return numbers;
  }

  // -1 is no valid count, so a call that fails to set it shows up.
  int changes = -1;
};

TEST_F(EluRankingTest, MarksTheNameLineBeforeItsLineEndAndKeepsTheRest) {
  for (const char* end : {"\r\n", "\n"}) {
    write_records({Record{}});
    std::string original = text();
    if (std::string(end) == "\n") {
      std::string lf;
      for (char c : original)
        if (c != '\r') lf += c;
      dir.write("run.ELU", lf);
      original = lf;
    }
    EXPECT_EQ(rank(), 1);
    EXPECT_EQ(changes, 1);
    std::string expected = original;
    // The first line end in the file is that of the NAME line, and both marks go right before it.
    expected.insert(expected.find(end), "|OR1|NT0");
    EXPECT_EQ(text(), expected) << "line end " << (end[1] ? "CR LF" : "LF");
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.el1")));
  }
}

TEST_F(EluRankingTest, EmptyFileKeepsNothing) {
  dir.write("run.ELU", "");
  EXPECT_EQ(rank(), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(text(), "");
}

TEST_F(EluRankingTest, IdentificationNumbersFollowTheListingOrder) {
  Record second{.rt = 6.0, .apex = 100, .peaks = distinct_spectrum(1)};
  Record third{.rt = 7.0, .apex = 150, .peaks = distinct_spectrum(2)};
  write_records({Record{}, second, third});
  IdentifiedComponents identified;
  identified.count = 2;
  // The order of this list counts, not the file order: component 3 is first and gets NT1,
  // component 1 is second and gets NT2, and component 2 is not listed and gets NT0.
  identified.component_numbers = {3, 1};
  identified.retention_times = {7.0, 5.0};
  EXPECT_EQ(rank(identified), 3);
  EXPECT_EQ(changes, 3);
  std::vector<std::string> lines = name_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(field(lines[0], "NT"), "2");
  EXPECT_EQ(field(lines[1], "NT"), "0");
  EXPECT_EQ(field(lines[2], "NT"), "1");
}

// Identical spectra 0.2 scan intervals apart: which of the two repeats stays.
TEST_F(EluRankingTest, OfTwoRepeatsTheBetterOneStays) {
  // Both records have the default spectrum, so the named difference decides. A gap of 0.007
  // minutes is 0.7 scan intervals and no longer makes a repeat; an identified component stays,
  // even when both are identified.
  struct Case {
    const char* name;
    Record first;
    Record second;
    std::vector<int> identified;
    std::vector<int> kept;
  } cases[] = {
      {"first identified", {}, {.rt = 5.002}, {1}, {1}},
      {"second identified", {}, {.rt = 5.002}, {2}, {2}},
      {"both identified", {}, {.rt = 5.002}, {1, 2}, {1, 2}},
      {"TIC model against one model", {.model_ions = {}, .models = 0}, {.rt = 5.002}, {}, {2}},
      {"one model against TIC model", {}, {.rt = 5.002, .model_ions = {}, .models = 0}, {}, {1}},
      {"fewer models win",
       {.model_ions = {91, 65}, .models = 2},
       {.rt = 5.002, .model_ions = {91, 65}},
       {},
       {2}},
      {"more model ions win", {.model_ions = {91, 65}}, {.rt = 5.002}, {}, {1}},
      {"larger area wins", {.area = 1}, {.rt = 5.002, .area = 3}, {}, {2}},
      {"all equal keeps both", {}, {.rt = 5.002}, {}, {1, 2}},
      {"too far apart for a repeat", {}, {.rt = 5.007}, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    write_records({c.first, c.second});
    IdentifiedComponents identified;
    identified.count = static_cast<int>(c.identified.size());
    identified.component_numbers = c.identified;
    identified.retention_times.assign(c.identified.size(), 5.0);
    EXPECT_EQ(rank(identified), static_cast<int>(c.kept.size())) << c.name;
    EXPECT_EQ(kept_numbers(), c.kept) << c.name;
  }
}

// Identical spectra two scan intervals apart in overlapping scans: the weaker twin goes.
TEST_F(EluRankingTest, OfTwoSimilarComponentsInOverlappingScansTheWeakerGoes) {
  // The model ions weigh 998, 499 and 200: half of 998 is 499, which exceeds 200 but not 499, so
  // ion 39 makes a clearly weaker twin and ion 65 sits exactly on the limit.
  const std::vector<SpectrumPeak> spectrum = {{91, 998}, {65, 499}, {39, 200}};
  // The apex sets the overlap: 50 covers scans 48 to 52, 51 covers 49 to 53, and 60 covers 58 to
  // 62 and shares none with the first.
  auto twin = [&](double rt, int apex, std::vector<int> ions) {
    return Record{.rt = rt, .apex = apex, .peaks = spectrum, .model_ions = ions};
  };
  struct Case {
    const char* name;
    Record first;
    Record second;
    std::vector<int> identified;
    std::vector<int> kept;
  } cases[] = {
      {"same scans, first twice as big", twin(5.0, 50, {91}), twin(5.02, 50, {39}), {}, {1}},
      {"same scans, second twice as big", twin(5.0, 50, {39}), twin(5.02, 50, {91}), {}, {2}},
      {"same scans, second a TIC model", twin(5.0, 50, {91}), twin(5.02, 50, {}), {}, {1}},
      {"same scans, weaker one identified", twin(5.0, 50, {91}), twin(5.02, 50, {39}), {2}, {1, 2}},
      {"same scans, neither twice as big", twin(5.0, 50, {91}), twin(5.02, 50, {65}), {}, {1, 2}},
      // 998 / 2 is not above 499: a staggered twin stays (a contained one goes, below).
      {"staggered, at the limit", twin(5.0, 50, {91}), twin(5.02, 51, {65}), {}, {1, 2}},
      {"staggered, first twice as big", twin(5.0, 50, {91}), twin(5.02, 51, {39}), {}, {1}},
      {"staggered, second twice as big", twin(5.0, 50, {39}), twin(5.02, 51, {91}), {}, {2}},
      {"no common scan", twin(5.0, 50, {91}), twin(5.02, 60, {39}), {}, {1, 2}},
  };
  for (const Case& c : cases) {
    write_records({c.first, c.second});
    IdentifiedComponents identified;
    identified.count = static_cast<int>(c.identified.size());
    identified.component_numbers = c.identified;
    identified.retention_times.assign(c.identified.size(), 5.0);
    rank(identified);
    EXPECT_EQ(kept_numbers(), c.kept) << c.name;
  }
}

TEST_F(EluRankingTest, ContainedTwinGoesAtHalfTheModelAbundance) {
  const std::vector<SpectrumPeak> spectrum = {{91, 998}, {65, 499}, {39, 200}};
  // The fixtures give every record the same extents: the first one's scans are widened in its text.
  write_records({Record{.rt = 5.0, .apex = 50, .peaks = spectrum, .model_ions = {91}},
                 Record{.rt = 5.02, .apex = 50, .peaks = spectrum, .model_ions = {65}}});
  std::string wide = text();
  // The first match is in the first record, so that one now covers 47 to 53 and holds the second's
  // 48 to 52. For a contained twin, 499 against 998 is weak enough to be removed.
  wide.replace(wide.find("|FR48-52"), 8, "|FR47-53");
  dir.write("run.ELU", wide);
  EXPECT_EQ(rank(), 1);
  EXPECT_EQ(kept_numbers(), std::vector<int>{1});

  // The contained component is then the stronger one, with 998 against 499, so neither goes.
  wide.replace(wide.find("|FR47-53"), 8, "|FR49-51");  // now the second holds the first
  dir.write("run.ELU", wide);
  EXPECT_EQ(rank(), 2);
}

TEST_F(EluRankingTest, TicModelTakesTheTimeOfItsIonModelNeighbour) {
  // The TIC model lies 0.4 scan intervals away, close enough to take over the time of 5.0; its
  // different spectrum keeps it from being removed as a repeat.
  const Record ions{.rt = 5.0, .apex = 50};
  const Record tic{
      .rt = 5.004, .apex = 50, .peaks = distinct_spectrum(7), .model_ions = {}, .models = 0};
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<int> identified;
    std::vector<std::string> times;
    std::vector<std::string> ranks;
    // The count matches the number of distinct times left: aligned records form one group with
    // ranks 1 and 2, while the identified TIC model keeps 5.0040 and starts a second group.
    int changes;
  } cases[] = {
      {"TIC model after", {ions, tic}, {}, {"5.0000", "5.0000"}, {"1", "2"}, 1},
      {"TIC model before", {Record{tic}, Record{ions}}, {}, {"5.0000", "5.0000"}, {"2", "1"}, 1},
      {"identified TIC model keeps its time",
       {ions, tic},
       {2},
       {"5.0000", "5.0040"},
       {"1", "1"},
       2},
  };
  cases[1].records[0].rt = 4.996;
  cases[1].records[1].rt = 5.0;
  for (const Case& c : cases) {
    write_records(c.records);
    IdentifiedComponents identified;
    identified.count = static_cast<int>(c.identified.size());
    identified.component_numbers = c.identified;
    identified.retention_times.assign(c.identified.size(), 5.0);
    EXPECT_EQ(rank(identified), 2) << c.name;
    EXPECT_EQ(changes, c.changes) << c.name;
    std::vector<std::string> lines = name_lines();
    ASSERT_EQ(lines.size(), 2u) << c.name;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(field(lines[i], "RT"), c.times[i]) << c.name << " " << i;
      EXPECT_EQ(field(lines[i], "OR"), c.ranks[i]) << c.name << " " << i;
    }
  }
}

TEST_F(EluRankingTest, GroupAtOneTimeIsRankedByScoreWithTiesInFileOrder) {
  // S/N 200 puts the second record first; the first and third tie at 50 and take ranks 2 and 3 as
  // they stand in the file. The record at 5.5 begins a new group at 1.
  write_records({Record{.peaks = distinct_spectrum(1), .sn = 50},
                 Record{.peaks = distinct_spectrum(2), .sn = 200},
                 Record{.peaks = distinct_spectrum(3), .sn = 50},
                 Record{.rt = 5.5, .apex = 100, .peaks = distinct_spectrum(4)}});
  EXPECT_EQ(rank(), 4);
  EXPECT_EQ(changes, 2);
  std::vector<std::string> ranks;
  for (const std::string& line : name_lines()) ranks.push_back(field(line, "OR"));
  EXPECT_EQ(ranks, (std::vector<std::string>{"2", "1", "3", "1"}));
}

// Twenty distinct components in which one pair repeats: a pair is compared when the second lies
// at most 15 records after the first, also at the end of the file.
TEST_F(EluRankingTest, ComparesEachComponentWithTheFifteenAfterIt) {
  // Records 4 and 19 are 15 apart and still compared; 3 and 19 are 16 apart and are not. Pairs
  // such as 17 and 19 test the last records, where the end of the file cuts the window short.
  struct Case {
    int first;
    int second;
    bool compared;
  } cases[] = {{0, 1, true},   {4, 19, true},  {3, 19, false},
               {17, 19, true}, {18, 19, true}, {5, 12, true}};
  for (const Case& c : cases) {
    std::vector<Record> records;
    for (int k = 0; k < 20; ++k)
      records.push_back(
          Record{.rt = 5.0 + 0.1 * k, .apex = 50 + 10 * k, .peaks = distinct_spectrum(k)});
    // Two model ions against the one set below make the first of the pair win, so a compared pair
    // loses its second.
    records[c.first].model_ions = {91, 65};
    // The copy takes over time, apex and spectrum, and the shift of 0.002 minutes makes it a
    // repeat 0.2 intervals away although it stands later in the file.
    records[c.second] = records[c.first];
    records[c.second].rt += 0.002;
    records[c.second].model_ions = {91};
    write_records(records);
    EXPECT_EQ(rank(), c.compared ? 19 : 20) << c.first << "-" << c.second;
    std::vector<int> numbers = kept_numbers();
    bool second_kept = std::find(numbers.begin(), numbers.end(), c.second + 1) != numbers.end();
    EXPECT_EQ(second_kept, !c.compared) << c.first << "-" << c.second;
  }
}

TEST_F(EluRankingTest, KeepsEveryComponentOfALongFile) {
  constexpr int kCount = 10010;
  std::vector<Record> records;
  // Spectra recur after 100 records, far outside the 15 that are compared, and apexes 10 scans
  // apart leave no overlap, so nothing may be removed.
  for (int k = 0; k < kCount; ++k)
    records.push_back(
        Record{.rt = 1.0 + 0.01 * k, .apex = 10 * k + 5, .peaks = distinct_spectrum(k % 100)});
  write_records(records);
  EXPECT_EQ(rank(), kCount);
  EXPECT_EQ(changes, kCount);
  std::vector<int> numbers = kept_numbers();
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(numbers.back(), kCount);
}

TEST_F(EluRankingTest, FilterRemovesOnlyWhenEnabled) {
  write_ini("ENABLEFILTERS_EX=0\r\n");
  ASSERT_EQ(load_analysis_settings("DA-ZIDO PARMS"), 0);
  write_records({Record{}, Record{.rt = 6.0, .apex = 100, .peaks = distinct_spectrum(1), .sn = 1}});
  // Set after the settings are loaded, so that loading does not replace the value.
  settings().threshold_ex = 5;  // the first scores 6.25, the second 4.25
  EXPECT_EQ(rank(), 2);

  settings().filters_on = 1;
  // Written afresh because the first ranking has already marked the file.
  write_records({Record{}, Record{.rt = 6.0, .apex = 100, .peaks = distinct_spectrum(1), .sn = 1}});
  EXPECT_EQ(rank(), 1);
  EXPECT_EQ(kept_numbers(), std::vector<int>{1});
}

// The filter's rules on one component, from the settings as a section without filter keys reads
// them: FRACTIONSIGNAL_EX then is 0.0.
TEST_F(EluRankingTest, FilterRules) {
  write_ini("ENABLEFILTERS_EX=1\r\n");
  ASSERT_EQ(load_analysis_settings("DA-ZIDO PARMS"), 1);
  // Cases below rely on this zero: a clean fraction of 0 is not below it, so the fraction rule
  // alone removes nothing.
  ASSERT_EQ(settings().fraction_signal, 0.0);
  const AnalysisSettings defaults = settings();
  // Passes the filter with the loaded settings, so a removal in a case comes from that case's
  // change.
  RankedComponent good;
  good.model_count = 2;
  good.signal_to_noise = 100;
  good.clean_fraction = 0.9;
  good.clean_share = 0.9;
  good.profile_area = 50;
  good.noise_percent = 0.5;
  struct Case {
    const char* name;
    void (*change)(RankedComponent&, AnalysisSettings&);
    bool removed;
  } cases[] = {
      {"good component", [](RankedComponent&, AnalysisSettings&) {}, false},
      {"no clean signal against a zero fraction setting",
       [](RankedComponent& c, AnalysisSettings&) { c.clean_fraction = 0; }, false},
      {"no clean signal, little else",
       [](RankedComponent& c, AnalysisSettings&) {
         c.clean_fraction = 0;
         c.signal_to_noise = 5;
         c.model_count = 1;
         c.profile_area = 1;
       },
       true},
      {"zero noise level with a zero second total, little else",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.fraction_signal = 1;
         c.noise_percent = 0;
         c.clean_fraction = 0.5;
         c.signal_to_noise = 5;
         c.model_count = 1;
         c.profile_area = 1;
       },
       true},
      {"zero minimum model peaks",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.min_model_peaks = 0;
         c.signal_to_noise = 0;
         c.clean_fraction = 0;
         c.profile_area = 0;
       },
       false},
      {"fraction below half the setting always removes",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.fraction_signal = 0.5;
         // Half of 0.5 is 0.25, and 0.2 lies below it, so the component goes without the case
         // turning on a kill switch.
         c.clean_fraction = 0.2;
       },
       true},
      {"fraction below the setting, kill off",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.fraction_signal = 0.5;
         // 0.4 lies between 0.25 and 0.5, where the outcome depends on the kill switch; the next
         // case turns it on.
         c.clean_fraction = 0.4;
       },
       false},
      {"fraction below the setting, kill on",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.fraction_signal = 0.5;
         s.kill_fraction_signal = 1;
         c.clean_fraction = 0.4;
       },
       true},
      {"S/N below the setting, kill on",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.kill_sn = 1;
         c.signal_to_noise = 19;
       },
       true},
      {"one model, kill on",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.kill_model_peaks = 1;
         c.model_count = 1;
       },
       true},
      {"TIC model counts as two models",
       [](RankedComponent& c, AnalysisSettings& s) {
         s.kill_model_peaks = 1;
         // One model is removed in the case before; a TIC model has a count of 0 and must still
         // pass.
         c.model_count = 0;
         c.tic_model = true;
       },
       false},
      {"total signal below the setting, kill on",
       [](RankedComponent&, AnalysisSettings& s) {
         s.kill_total_signal = 1;
         // The profile area of the good component is 50, half of this setting.
         s.total_signal = 100;
       },
       true},
      {"score below the threshold",
       [](RankedComponent&, AnalysisSettings& s) { s.threshold_ex = 9; }, true},
      {"weights of 0 leave every term out",
       [](RankedComponent&, AnalysisSettings& s) {
         s.weight_model_peaks = s.weight_sn = s.weight_fraction_signal = 0;
         s.weight_total_signal = s.weight_total_signal2 = 0;
       },
       true},
  };
  for (const Case& c : cases) {
    RankedComponent component = good;
    AnalysisSettings s = defaults;
    c.change(component, s);
    EXPECT_EQ(fails_component_filter(component, s), c.removed) << c.name;
  }
}

// The smallest overlap counts, so in the second case the weighted 0.2 wins over the plain 0.5.
// Flagged peaks are left out of the clean overlap, and spectra with nothing else give 0.
TEST(SpectrumSimilarityTest, LeastOfTheThreeOverlaps) {
  auto component = [](std::vector<RankedPeak> peaks) {
    RankedComponent c;
    c.peaks = std::move(peaks);
    return c;
  };
  struct Case {
    const char* name;
    std::vector<RankedPeak> a;
    std::vector<RankedPeak> b;
    double similarity;
  } cases[] = {
      {"identical", {{10, 100}, {20, 50}}, {{10, 100}, {20, 50}}, 1.0},
      // weighted: (100 x 100)^2 / (100 x 100 x (100 x 100 + 400 x 100)) = 0.2; plain: 0.5
      {"one of two peaks", {{10, 100}}, {{10, 100}, {20, 100}}, 0.2},
      {"no common m/z", {{10, 100}}, {{20, 100}}, 0.0},
      {"empty", {}, {{20, 100}}, 0.0},
      {"only flagged peaks", {{10, 100, true}}, {{10, 100, true}}, 0.0},
      // clean weighted: 100^2 x 100^2 / (100^2 x 100 x (100^2 x 100)) = 1, all weighted:
      // (10^6)^2 / (10^6 x (10^6 + 4 x 10^4 x 50)) = 1/3
      {"flagged peak left out of the clean overlap",
       {{10, 100}},
       {{10, 100}, {20, 50, true}},
       1.0 / 3.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(spectrum_similarity(component(c.a), component(c.b)), c.similarity, 1e-12) << c.name;
}

TEST_F(EluRankingTest, FailuresLeaveTheFileAsItWas) {
  write_records({Record{}, Record{.rt = 6.0, .apex = 100, .peaks = distinct_spectrum(1)}});
  const std::string good = text();
  // Changes the first occurrence in a good file. The first record has three peaks and the second
  // two, so "NUM PEAKS: 2" damages the second record, after one that reads well.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"peak list shorter than its count", with("NUM PEAKS: 2", "NUM PEAKS: 4"), kRankingFailed},
      {"last peak list cut off", good.substr(0, good.rfind("(")), kRankingFailed},
      {"record without a peak list", with("NUM PEAKS: 3", "PEAKS: 3"), kRankingFailed},
      {"unreadable peak", with("(65,400 )", "(65;400 )"), kRankingFailed},
      {"unreadable count", with("NUM PEAKS: 3", "NUM PEAKS: x"), kRankingFailed},
  };
  for (const Case& c : cases) {
    dir.write("run.ELU", c.bytes);
    EXPECT_EQ(rank(), c.code) << c.name;
    EXPECT_EQ(text(), c.bytes) << c.name;
    // A failure also sets the count, to 0, rather than leaving it from an earlier call.
    EXPECT_EQ(changes, 0) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.el1"))) << c.name;
  }

  EXPECT_EQ(rank_elu_components(dir.file("missing.ELU").c_str(), kHighMz, kInterval, {}, &changes,
                                settings()),
            kRankingCannotOpen);

  dir.write("RUN", good);
  EXPECT_EQ(
      rank_elu_components(dir.file("RUN").c_str(), kHighMz, kInterval, {}, &changes, settings()),
      kRankingNoExtension);
  EXPECT_EQ(dir.read("RUN"), good);

  std::filesystem::create_directory(dir.file("run.el1"));  // the copy cannot be created
  // The loop above left a damaged file, so good bytes are needed for the failure to come from the
  // copy.
  dir.write("run.ELU", good);
  EXPECT_EQ(rank(), kRankingCannotWrite);
  EXPECT_EQ(text(), good);
}

}  // namespace
