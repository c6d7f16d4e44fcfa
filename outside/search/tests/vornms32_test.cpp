// The search library stand-in through its two exports, over library folders the tests write.
#include "outside/search/vornms32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "outside/search/library_folder.h"
#include "outside/search/library_writer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"

namespace {

using Peaks = std::vector<std::pair<int, int>>;
// Fills result slots before a search. Factors, entry numbers and counts are not negative, so a
// slot that still holds this was not written.
constexpr int kSentinel = -7;

// Builds one MSP record. The formula is C and the number of peaks, so a fetched record can be tied
// to its peaks: kAlpha gives "C3". An empty cas leaves its line out, and the closing blank line
// lets records be joined.
std::string msp(const std::string& name, const Peaks& peaks, const std::string& cas = "") {
  std::string text = "Name: " + name + "\n";
  if (!cas.empty()) text += "CAS#: " + cas + "\n";
  text += "Formula: C" + std::to_string(peaks.size()) +
          "\nNum Peaks: " + std::to_string(peaks.size()) + "\n";
  for (auto [mz, abundance] : peaks)
    text += std::to_string(mz) + " " + std::to_string(abundance) + "\n";
  return text + "\n";
}

// One connection with every buffer a caller gives it, capacities as stated.
class Connection {
 public:
  // The buffers get their full size before the list takes their addresses; resizing one later
  // could leave the list pointing at freed memory.
  Connection() {
    references_.assign(kVornHitCapacity, {kSentinel, 0, 0});
    for (auto* scores : {&first_, &second_, &probability_, &cas_})
      scores->assign(kVornHitCapacity, kSentinel);
    names_.assign(static_cast<std::size_t>(kVornHitCapacity) * kVornNameLength, '\0');
    list.reference_capacity = kVornHitCapacity;
    list.references = references_.data();
    list.score_capacity = kVornHitCapacity;
    list.first_factor = first_.data();
    list.second_factor = second_.data();
    list.probability = probability_.data();
    list.cas = cas_.data();
    list.names = names_.data();
    list.names_size = kVornHitCapacity * kVornNameLength;
    list.name_length = kVornNameLength;
    block.query = &query;
    block.options = &options;
    block.hit_spectrum = &hit;
    block.hit_list = &list;
    block.hit_record = &record;
    options.mode_letter = 'I';
    options.one_a = options.one_b = 1;
    options.low_mz = options.high_mz = -1;
  }
  // The block and the list point into this object, so a copy would go on using the buffers of the
  // one it was copied from.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Also runs when open was not called; Close then just returns an error word, as ErrorWords
  // checks.
  ~Connection() { vornms_command(kVornClose, &block); }

  // Commands 38 and 0 over the folders; the error word of 0.
  int open(const std::vector<std::pair<std::string, VornLibraryKind>>& libraries) {
    // Paths are joined by a carriage return, numbers count from 1, and a library's place in the
    // list gives its position from 0. A closing 0 follows the last kind and number. Meant for one
    // call per Connection, since the three buffers are appended to and not cleared.
    for (std::size_t i = 0; i < libraries.size(); ++i) {
      if (i > 0) paths_ += '\r';
      paths_ += libraries[i].first;
      kinds_.push_back(libraries[i].second);
      numbers_.push_back(static_cast<std::uint8_t>(i + 1));
    }
    kinds_.push_back(0);
    numbers_.push_back(0);
    block.library_count = static_cast<int>(libraries.size());
    // Taken after the last append, as growing a string or vector can move its storage.
    block.library_paths = paths_.data();
    block.library_kinds = kinds_.data();
    block.library_numbers = numbers_.data();
    char version[] = "2.1.1";
    block.text = version;
    vornms_command(kVornVersion, &block);
    block.text = nullptr;
    vornms_command(kVornLoadLibraries, &block);
    return block.error;
  }

  // Commands 19 and 20 for the peaks; the first non-zero error word, else 0.
  int search(const Peaks& peaks, int low = -1, int high = -1) {
    query = {};
    // Keeps the true count while the copy below stops at kVornMaxPeaks: 801 peaks state 801 but
    // fill 800, so a count out of range reaches the command without a write past the arrays.
    query.peak_count = static_cast<int>(peaks.size());
    for (std::size_t i = 0; i < peaks.size() && i < kVornMaxPeaks; ++i) {
      query.mz[i] = peaks[i].first;
      query.abundance[i] = peaks[i].second;
    }
    // Set before the query command, since the index takes the limits together with the query, not
    // at search time.
    options.low_mz = low;
    options.high_mz = high;
    if (vornms_command(kVornSetQuery, &block) != kVornOk) return block.error;
    list.hit_count = kSentinel;
    return vornms_command(kVornSearch, &block);
  }

  // Command 2 for the i-th hit of the list.
  int fetch(int i) {
    block.hit_entry = list.references[i].entry;
    // Library number in the low byte, position in the high byte: number 2 at position 1 gives 2 +
    // 256 = 258.
    block.hit_library = static_cast<std::int16_t>(list.references[i].library_number |
                                                  (list.references[i].library_position << 8));
    return vornms_command(kVornFetchHit, &block);
  }

  Peaks hit_peaks() const {
    Peaks peaks;
    for (int i = 0; i < hit.peak_count; ++i) peaks.push_back({hit.mz[i], hit.abundance[i]});
    return peaks;
  }

  VornCommandBlock block{};
  VornSpectrum query{}, hit{};
  VornSearchOptions options{};
  VornHitRecord record{};
  HitList list{};

 private:
  // Storage behind the pointers in block and list, which must live as long as the connection is
  // used.
  std::string paths_;
  std::vector<std::uint8_t> kinds_, numbers_;
  std::vector<VornHitReference> references_;
  std::vector<std::int32_t> first_, second_, probability_, cas_;
  std::vector<char> names_;
};

// The three share no m/z, so a query equal to one of them hits that entry alone.
const Peaks kAlpha = {{41, 100}, {43, 500}, {57, 999}};
const Peaks kBeta = {{55, 300}, {69, 999}, {83, 200}, {97, 50}};
const Peaks kGamma = {{120, 999}, {121, 100}};

// gtest makes a new fixture for each test, so folders written under temp_ are not shared between
// tests.
class SearchStandin : public ::testing::Test {
 protected:
  std::string library(const std::string& name, const std::vector<std::string>& texts,
                      VornLibraryKind kind = kVornMainLibrary) {
    std::string folder = temp_.file(name);
    EXPECT_TRUE(vornms::write_search_library(kind, folder, texts));
    return folder;
  }
  std::string three_entries() {
    return library("main", {msp("Alpha", kAlpha, "100-00-5"), msp("Beta", kBeta, "110-54-3"),
                            msp("Gamma", kGamma)});
  }
  testing_support::TempDir temp_;
};

// Runs the queries on one connection, so a query must fully replace the one before it, limits
// included.
TEST_F(SearchStandin, FactorsOfTheQueries) {
  Peaks beta_plus = kBeta;
  beta_plus.push_back({150, 500});
  struct Case {
    const char* name;
    Peaks query;
    int low, high;
    int hits;          // -1: at least one
    int first_entry;   // entry of the best hit
    int first_factor;  // -1: above 0 and below 999
    int second_factor;
  };
  // The extra peak at 150 lies above the largest library m/z, 121, yet counts in the query's sum:
  // 999 * sqrt(1549 / 2049) gives a first factor of 869, while the second ignores the peak. With
  // limits 50 to 100 both spectra shrink to the one peak at 57 and match fully; without them the
  // factor is about 476.
  const Case cases[] = {
      {"the entry itself", kBeta, -1, -1, -1, 2, 999, 999},
      {"a peak the entry lacks", beta_plus, -1, -1, -1, 2, -1, 999},
      {"nothing shared", {{300, 999}, {301, 10}}, -1, -1, 0, 0, 0, 0},
      {"limits cut both spectra to m/z 57", {{41, 999}, {57, 100}}, 50, 100, 1, 1, 999, 999},
      {"without limits the same query is no match", {{41, 999}, {57, 100}}, -1, -1, 1, 1, -1, -1},
  };
  Connection search;
  ASSERT_EQ(search.open({{three_entries(), kVornMainLibrary}}), kVornOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(search.search(c.query, c.low, c.high), kVornOk);
    EXPECT_EQ(search.list.compared, 3);
    if (c.hits >= 0) {
      EXPECT_EQ(search.list.hit_count, c.hits);
    }
    if (c.hits == 0) continue;
    ASSERT_GT(search.list.hit_count, 0);
    EXPECT_EQ(int(search.list.references[0].entry), c.first_entry);
    if (c.first_factor >= 0) {
      EXPECT_EQ(search.list.first_factor[0], c.first_factor);
    } else {
      EXPECT_GT(search.list.first_factor[0], 0);
      EXPECT_LT(search.list.first_factor[0], 999);
    }
    if (c.second_factor >= 0) {
      EXPECT_EQ(search.list.second_factor[0], c.second_factor);
    }
    // The slot after the last hit must be untouched; a full list has no such slot, so the sentinel
    // is compared with itself.
    EXPECT_EQ(search.list.hit_count < kVornHitCapacity
                  ? search.list.first_factor[search.list.hit_count]
                  : kSentinel,
              kSentinel);
  }
}

TEST_F(SearchStandin, HitListsRecordsAndWeights) {
  // The best hit shares all of the query, the second the larger half of it.
  Connection search;
  ASSERT_EQ(search.open({{three_entries(), kVornMainLibrary}}), kVornOk);
  ASSERT_EQ(search.search(kAlpha), kVornOk);
  ASSERT_EQ(search.list.hit_count, 1);
  EXPECT_EQ(search.list.cas[0], 100005);
  EXPECT_STREQ(search.list.names, "Alpha");
  // A lone hit holds the whole weight, 10000.
  EXPECT_EQ(search.list.probability[0], 10000);
  ASSERT_EQ(search.fetch(0), kVornOk);
  EXPECT_EQ(search.record.entry, 1);
  EXPECT_EQ(search.record.cas, 100005);
  EXPECT_STREQ(search.record.name, "Alpha");
  EXPECT_STREQ(search.record.formula, "C3");
  EXPECT_EQ(search.hit_peaks(), kAlpha);
}

TEST_F(SearchStandin, ProbabilitiesAreRelativeWeightsOfTheListedHits) {
  // The query equals A. B has half of it, which costs the first factor but not the second, since
  // B's one peak is matched in full.
  Connection search;
  ASSERT_EQ(search.open({{library("two", {msp("A", {{41, 999}, {43, 999}}), msp("B", {{41, 999}})}),
                          kVornMainLibrary}}),
            kVornOk);
  ASSERT_EQ(search.search({{41, 999}, {43, 999}}), kVornOk);
  ASSERT_EQ(search.list.hit_count, 2);
  EXPECT_EQ(search.list.first_factor[0], 999);
  EXPECT_EQ(search.list.first_factor[1], 706);  // 999 / sqrt(2)
  EXPECT_EQ(search.list.second_factor[1], 999);
  // w = exp((706 - 999) / 25) against 1.
  double w = std::exp(-293 / 25.0);
  EXPECT_EQ(search.list.probability[0], std::lround(10000 / (1 + w)));
  EXPECT_EQ(search.list.probability[1], std::lround(10000 * w / (1 + w)));
}

// Both copies of kAlpha score 999, so the tie is settled by the order of loading; 3 + 2 entries
// are compared.
TEST_F(SearchStandin, OneSpectrumInTwoLibrariesListsThemInLibraryOrder) {
  std::string user =
      library("user", {msp("Other", kGamma), msp("Alpha again", kAlpha)}, kVornUserLibrary);
  Connection search;
  ASSERT_EQ(search.open({{three_entries(), kVornMainLibrary}, {user, kVornUserLibrary}}), kVornOk);
  ASSERT_EQ(search.search(kAlpha), kVornOk);
  ASSERT_EQ(search.list.hit_count, 2);
  EXPECT_EQ(search.list.compared, 5);
  const int expected[2][3] = {{1, 1, 0}, {2, 2, 1}};  // entry, library number, position
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(search.list.first_factor[i], 999);
    EXPECT_EQ(int(search.list.references[i].entry), expected[i][0]);
    EXPECT_EQ(int(search.list.references[i].library_number), expected[i][1]);
    EXPECT_EQ(int(search.list.references[i].library_position), expected[i][2]);
  }
  // Goes through the packed reference of the second library, number 2 at position 1, so swapping
  // the two bytes would not find this entry.
  ASSERT_EQ(search.fetch(1), kVornOk);
  EXPECT_STREQ(search.record.name, "Alpha again");
}

TEST_F(SearchStandin, HitsStopAtTheStatedCapacitiesAndAHundred) {
  std::vector<std::string> texts;
  // The 120 entries share m/z 41 with the query. The second peak grows with i, so the factors fall
  // slowly from 994, and neighbours can tie after rounding, hence GE below.
  for (int i = 0; i < 120; ++i)
    texts.push_back(msp("E" + std::to_string(i), {{41, 999}, {43 + i, 10 + i}}));
  Connection search;
  ASSERT_EQ(search.open({{library("many", texts), kVornMainLibrary}}), kVornOk);
  ASSERT_EQ(search.search({{41, 999}}), kVornOk);
  EXPECT_EQ(search.list.hit_count, kVornMaxHits);
  for (int i = 1; i < search.list.hit_count; ++i)
    EXPECT_GE(search.list.first_factor[i - 1], search.list.first_factor[i]);
  struct Case {
    int references, scores, names;
  };
  // The smaller of the two capacities sets the list length, 3 here. In the last case the name
  // buffer has room for two, which leaves the third hit listed without a name rather than
  // shortening the list.
  for (Case c : {Case{3, 6000, 6000}, Case{6000, 3, 6000}, Case{3, 3, 2}}) {
    Connection small;
    ASSERT_EQ(small.open({{temp_.file("many"), kVornMainLibrary}}), kVornOk);
    small.list.reference_capacity = c.references;
    small.list.score_capacity = c.scores;
    small.list.names_size = c.names * kVornNameLength;
    ASSERT_EQ(small.search({{41, 999}}), kVornOk);
    EXPECT_EQ(small.list.hit_count, 3);
    EXPECT_EQ(int(small.list.references[3].entry), kSentinel);
    for (const std::int32_t* scores : {small.list.first_factor, small.list.second_factor,
                                       small.list.probability, small.list.cas})
      EXPECT_EQ(scores[3], kSentinel);
    EXPECT_NE(small.list.names[(std::min(c.names, 3) - 1) * kVornNameLength], '\0');
    EXPECT_EQ(small.list.names[std::min(c.names, 3) * kVornNameLength], '\0');
  }
}

TEST_F(SearchStandin, AHitSpectrumKeepsItsLargestPeaksInMzOrder) {
  Peaks large;
  // 37 shares no factor with 1000, so the 900 abundances are all different and there is no tie
  // over which peaks are kept.
  for (int i = 0; i < 900; ++i) large.push_back({1 + i, 1 + (i * 37) % 1000});
  Connection search;
  ASSERT_EQ(search.open({{library("large", {msp("Large", large)}), kVornMainLibrary}}), kVornOk);
  // Matches just two of the 900 peaks, which gives a single-digit first factor, still above 0, so
  // the entry is listed.
  ASSERT_EQ(search.search({{1, 999}, {2, 500}}), kVornOk);
  ASSERT_EQ(search.fetch(0), kVornOk);
  Peaks expected = large;
  // Ranks by abundance to cut the smallest peaks; the sort after the cut restores m/z order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](auto a, auto b) { return a.second > b.second; });
  expected.resize(kVornMaxPeaks);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(search.hit_peaks(), expected);
}

TEST_F(SearchStandin, ErrorWords) {
  std::string folder = three_entries();
  Connection unopened;
  EXPECT_EQ(unopened.search(kAlpha), kVornNoConnection);
  EXPECT_EQ(vornms_command(kVornFetchHit, &unopened.block), kVornNoConnection);
  EXPECT_EQ(vornms_command(kVornClose, &unopened.block), kVornNoConnection);

  Connection search;
  ASSERT_EQ(search.open({{folder, kVornMainLibrary}}), kVornOk);
  EXPECT_EQ(vornms_command(77, &search.block), kVornUnknownCommand);
  Peaks too_many(801, {41, 10});
  // Distinct m/z from 1 to 801, so the count is the one thing wrong.
  for (int i = 0; i < 801; ++i) too_many[i].first = 1 + i;
  struct QueryCase {
    const char* name;
    Peaks peaks;
  };
  const QueryCase bad_queries[] = {{"no peaks", {}},
                                   {"801 peaks", too_many},
                                   {"m/z 0", {{0, 999}}},
                                   {"abundance 0", {{41, 0}}},
                                   {"negative abundance", {{41, 999}, {43, -1}}}};
  for (const QueryCase& c : bad_queries) EXPECT_EQ(search.search(c.peaks), kVornBadQuery) << c.name;
  EXPECT_EQ(vornms_command(kVornSearch, &search.block), kVornBadQuery)
      << "no query after a bad one";

  ASSERT_EQ(search.search(kAlpha), kVornOk);
  struct ReferenceCase {
    const char* name;
    std::int32_t entry;
    int number, position;
  };
  // The library has three entries, number 1 and position 0, and each case breaks one of these.
  // Position -1 gives a high byte of 0xFF, which is -1 again as a signed byte.
  const ReferenceCase bad_references[] = {{"entry 0", 0, 1, 0},
                                          {"entry past the library", 4, 1, 0},
                                          {"position outside the list", 1, 1, 5},
                                          {"negative position", 1, 1, -1},
                                          {"wrong library number", 1, 2, 0}};
  for (const ReferenceCase& c : bad_references) {
    search.block.hit_entry = c.entry;
    search.block.hit_library = static_cast<std::int16_t>(c.number | (c.position << 8));
    EXPECT_EQ(vornms_command(kVornFetchHit, &search.block), kVornBadReference) << c.name;
  }
}

TEST_F(SearchStandin, FoldersWithoutSpectra) {
  std::string empty = temp_.file("empty");
  ASSERT_TRUE(platform::make_folders(empty));
  // No line starts a record, so the spectra file is written but empty, which counts as 0, not as
  // the -1 of a missing file.
  std::string no_records = library("no_records", {"nothing here\n"});
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, VornLibraryKind>> libraries;
    int count;  // ordinal 8 of the first folder
  };
  // A replicates folder needs VORN.DBR, which a main folder lacks, so the last case fails to open
  // although counting finds the 3 spectra in VORN.DB. In the case before it, one folder without
  // spectra is enough to fail the whole open.
  const Case cases[] = {
      {"no spectra file", {{empty, kVornMainLibrary}}, -1},
      {"a missing folder", {{temp_.file("missing"), kVornMainLibrary}}, -1},
      {"a spectra file without records", {{no_records, kVornMainLibrary}}, 0},
      {"second of two has none",
       {{three_entries(), kVornMainLibrary}, {empty, kVornUserLibrary}},
       3},
      {"a main folder read as replicates", {{three_entries(), kVornReplicateLibrary}}, 3},
  };
  for (const Case& c : cases) {
    Connection search;
    EXPECT_EQ(search.open(c.libraries), kVornNoSpectra) << c.name;
    EXPECT_EQ(search.search(kAlpha), kVornNoConnection) << c.name;
    EXPECT_EQ(vornms_spectra_count(c.libraries[0].first.c_str()), c.count) << c.name;
  }
}

TEST_F(SearchStandin, FolderPathsAndFileNamesAcceptEitherCase) {
  std::string folder = three_entries();
  std::string bytes;
  // The writer makes upper-case names, so its file is copied under a lower-case one to test the
  // lookup.
  ASSERT_TRUE(platform::read_whole_file(folder + "/VORN.DB", bytes));
  ASSERT_TRUE(platform::make_folders(temp_.file("lower")));
  temp_.write("lower/vorn.db", bytes);
  std::string replicate = library("replicate", {msp("R", kGamma)}, kVornReplicateLibrary);
  Connection search;
  // The first path ends in a backslash, and the user kind looks for the same VORN.DB as the main
  // kind.
  ASSERT_EQ(search.open({{temp_.file("lower") + "\\", kVornUserLibrary},
                         {replicate, kVornReplicateLibrary}}),
            kVornOk);
  ASSERT_EQ(search.search(kGamma), kVornOk);
  EXPECT_EQ(search.list.compared, 4);
  EXPECT_EQ(vornms_spectra_count(replicate.c_str()), 1);
}

TEST_F(SearchStandin, NameTrimOnAnyBlock) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {{"  Benzene, methyl-  ", "Benzene, methyl-"},
                        {"\tHexane", "Hexane"},
                        {"Plain", "Plain"},
                        {"   ", ""}};
  for (const Case& c : cases) {
    char buffer[kVornNameLength];
    // Marks the bytes the name does not reach. The name is copied without its zero, so it runs
    // straight into the marks, and the last byte ends the buffer.
    std::memset(buffer, '\x01', sizeof buffer);
    std::memcpy(buffer, c.name, std::strlen(c.name));
    buffer[kVornNameLength - 1] = '\0';
    VornCommandBlock block{};
    block.text = buffer;
    EXPECT_EQ(vornms_command(kVornTrimName, &block), kVornOk);
    // Compared at full length, so a leftover blank or a zero byte ahead of the first mark would
    // fail.
    std::string trimmed(buffer, std::find(buffer, buffer + sizeof buffer, '\x01'));
    EXPECT_EQ(trimmed, c.expected) << c.name;
    EXPECT_EQ(buffer[kVornNameLength - 1], '\0');
  }
  VornCommandBlock no_buffer{};
  EXPECT_NE(vornms_command(kVornTrimName, &no_buffer), kVornOk);
}

TEST_F(SearchStandin, WrittenFoldersHoldEveryFileOfTheirKind) {
  struct Case {
    VornLibraryKind kind;
    std::size_t files, required;
    const char* spectra_file;
  };
  const Case cases[] = {{kVornMainLibrary, 31, 24, "VORN.DB"},
                        {kVornUserLibrary, 16, 16, "VORN.DB"},
                        {kVornReplicateLibrary, 16, 15, "VORN.DBR"}};
  for (const Case& c : cases) {
    auto files = vornms::folder_files(c.kind);
    EXPECT_EQ(files.size(), c.files);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](auto& f) { return f.required; }),
              static_cast<long>(c.required));
    std::string folder = library("kind" + std::to_string(c.kind), {msp("A", kAlpha)}, c.kind);
    for (const auto& file : files)
      EXPECT_TRUE(platform::file_exists(folder + "/" + file.name)) << file.name;
    EXPECT_EQ(files[0].name, c.spectra_file);
    EXPECT_EQ(vornms_spectra_count(folder.c_str()), 1);
  }
}

TEST_F(SearchStandin, SourcesInLibraryLineFormAndGzip) {
  library_support::SpectrumRecord record{
      "Line form", "64-17-5", "C2H6O", "", {{31, 999}, {45, 500}}};
  std::string line_form = library_support::library_text({record}, "\r\n");
  std::string plain = temp_.write("line.txt", line_form);
  auto text = vornms::read_source_text(plain);
  ASSERT_TRUE(text);
  // The same text compressed: gzip header, raw deflate stream, trailer.
  std::string gz = temp_.file("line.txt.gz");
  gzFile out = gzopen(gz.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  gzwrite(out, line_form.data(), static_cast<unsigned>(line_form.size()));
  // Closing writes the trailer, without which the file would read as cut off.
  gzclose(out);
  auto inflated = vornms::read_source_text(gz);
  ASSERT_TRUE(inflated);
  EXPECT_EQ(*inflated, line_form);
  // The first two bytes mark it as gzip, so it is inflated and fails instead of coming back as
  // plain text. The length 11 is given because the bytes contain a zero.
  EXPECT_FALSE(vornms::read_source_text(
      temp_.write("broken.gz", std::string("\x1f\x8b\x08\x00garbage", 11))));

  Connection search;
  // The same record from both sources makes two entries that tie, so fetch(1) reads the one that
  // came through gzip.
  ASSERT_EQ(search.open({{library("line", {*text, *inflated}), kVornMainLibrary}}), kVornOk);
  ASSERT_EQ(search.search({{31, 999}, {45, 500}}), kVornOk);
  ASSERT_EQ(search.list.hit_count, 2);
  EXPECT_EQ(search.list.cas[0], 64175);
  ASSERT_EQ(search.fetch(1), kVornOk);
  EXPECT_STREQ(search.record.formula, "C2H6O");
  EXPECT_EQ(search.hit_peaks(), (Peaks{{31, 999}, {45, 500}}));
}

TEST(SearchStandinRealData, MassBankRecordsFindThemselves) {
  auto source = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  if (!source)
    GTEST_SKIP() << "KELVO_TESTDATA holds no msp-libraries/massbank-EI-ccby-ccbysa.msp.gz";
  auto text = vornms::read_source_text(*source);
  ASSERT_TRUE(text);
  testing_support::TempDir temp;
  std::string folder = temp.file("massbank");
  ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, folder, {*text}));
  EXPECT_EQ(vornms_spectra_count(folder.c_str()), 1722);
  // Masses rounded, as the library reads them.
  auto records = library_support::parse_msp(*text, 0.5);
  ASSERT_EQ(records.size(), 1722u);
  Connection search;
  ASSERT_EQ(search.open({{folder, kVornMainLibrary}}), kVornOk);
  int queries = 0;
  // Steps of 50 through 1722 records make 35 queries at most. Records with more peaks than a query
  // holds are passed over, and the final count allows for up to five of those.
  for (std::size_t i = 0; i < records.size(); i += 50) {
    Peaks query;
    for (const auto& peak : records[i].peaks)
      query.push_back({peak.mz, static_cast<int>(peak.abundance)});
    if (query.size() > kVornMaxPeaks) continue;
    SCOPED_TRACE(records[i].name);
    ASSERT_EQ(search.search(query), kVornOk);
    ASSERT_GT(search.list.hit_count, 0);
    EXPECT_EQ(search.list.first_factor[0], 999);
    // Another record with the same or a proportional spectrum also reaches 999, so the record's
    // own entry need not come first and is looked for by number; entries count from 1 in text
    // order.
    int own = -1;
    for (int h = 0; h < search.list.hit_count && own < 0; ++h)
      if (search.list.references[h].entry == static_cast<int>(i + 1)) own = h;
    ASSERT_GE(own, 0);
    EXPECT_EQ(search.list.first_factor[own], 999);
    ASSERT_EQ(search.fetch(own), kVornOk);
    EXPECT_EQ(search.hit_peaks(), query);
    ++queries;
  }
  EXPECT_GE(queries, 30);
}

}  // namespace
