// The search over a component file's selected models through the recording fake, and the result
// file it writes.
#include "jobs/services/search_result_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/services/fin_entry_writer.h"
#include "jobs/services/search_connection.h"
#include "jobs/services/tests/example_run.h"
#include "jobs/services/tests/fake_search_library.h"
#include "jobs/services/tests/first_hits.h"
#include "outside/search/library_writer.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// This lets a unique_ptr release the handle through release_elu_handle, also when an assertion
// leaves a test early.
struct HandleDeleter {
  void operator()(EluHandle* handle) const { release_elu_handle(handle); }
};
using Handle = std::unique_ptr<EluHandle, HandleDeleter>;

// Three components of one model each, with LF line ends as the engine writes them.
std::string three_components() {
  // The number goes into the fields that tell the components apart: the second one gets SC20, CN2,
  // FR2-22 and RT2.0000. The peaks are the same in all three, and the one at 71 carries a flag
  // that keeps it out of the query.
  std::string text = "\n";
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    text += "NAME: |SC" + n + "0|CN" + n + "|MP1-MODN:57(%50.0)|AM100|PC50|SN10|WD3|TA1.0|TR1.0" +
            "|FR" + n + "-" + n + "2|RT" + n + ".0000|MN0.1|RA1" + n + "|OR1|NT0\n" +
            "NUM PEAKS: 3\n(57,500 )(71,1000 N0.5)(85,250 )\n\n";
  }
  return text;
}

// The codes of one component searched with one hit.
const std::vector<int> kSearched = {kVornSetQuery, kVornSearch, kVornFetchHit, kVornTrimName};

struct Progress {
  std::vector<int> percents;
  std::vector<std::string> texts;
  // The value 0 cancels nothing, because the call is stored before the comparison and the count is
  // then at least 1.
  int cancel_at = 0;  // the call (from 1) that answers 0

  static int report(std::intptr_t user, int percent, const char* text) {
    // The callback is a plain function without an object, so the request's user value carries the
    // address of the Progress that collects the calls.
    auto& self = *reinterpret_cast<Progress*>(user);
    self.percents.push_back(percent);
    self.texts.push_back(text);
    return static_cast<int>(self.percents.size()) == self.cancel_at ? 0 : 1;
  }
};

// A component file, its handle, the fake with one hit for every search and an open connection.
struct SearchFixture {
  // The order of the members matters: the folder comes first because the result path is built from
  // it, and it is destroyed last, after the handle on a file inside it. The request points into
  // the other members, so a fixture must stay where it was built.
  TempDir dir;
  FakeSearchLibrary fake;
  Handle handle;
  Progress progress;
  FinalResultRequest request{};
  std::string result = dir.file("RUN.FIO");

  SearchFixture() {
    // The fake has to be in place before the connection opens, since the opening commands are part
    // of what the tests compare.
    fake.install();
    fake.hits = {FakeHit{}};
    handle.reset(get_elu_handle(dir.write("RUN.ELU", three_components()).c_str(), 0));
    char path[] = "/libs/MAINLIB";
    SearchLibraryEntry library{path, kVornMainLibrary, {}};
    // A constructor cannot use ASSERT_EQ, which returns from the function it stands in, so a
    // failed opening is recorded and the test goes on.
    EXPECT_EQ(init_vornms_io(1, &library, dir.path().c_str()), 0);
    request.handle = handle.get();
    request.result_path = result.c_str();
    request.data_name = "/data/RUN.D";
    request.user_value = reinterpret_cast<std::intptr_t>(&progress);
    request.callback = Progress::report;
    request.use_mz_limits = 1;
    request.hit_mode = brenix::kHitModeCount;
    // With a limit of one hit, a component that is found sends exactly one fetch and one name
    // command, which is the sequence in kSearched.
    request.hit_limit = 1;
    request.options = VornSearchOptions{'I', 1, 0, 35, 500, 1, {}};
  }
  // The connection outlives a single call, so it is closed here while the fake still exists to
  // receive the command.
  ~SearchFixture() { free_vornms_io(); }

  // The codes sent from the connection's start on, with the closing one.
  std::vector<int> codes_to_close() {
    // Closing early adds the last command to the record. The destructor then closes a second time,
    // which sends nothing because the connection is no longer open.
    free_vornms_io();
    return fake.codes;
  }
};

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The fake makes one chosen call fail per row, and the whole list of commands shows that the
// search goes on with the next component instead of stopping.
TEST(WriteVornmsFinalResultTest, SendsTheCommandsInOrderAndSkipsFailedComponents) {
  const std::vector<int> open = {kVornVersion, kVornLoadLibraries}, close = {kVornClose};
  const std::vector<int> query_failed = {kVornSetQuery},
                         search_failed = {kVornSetQuery, kVornSearch};
  const std::vector<int> fetch_failed = {kVornSetQuery, kVornSearch, kVornFetchHit};
  struct Case {
    const char* name;
    std::vector<FakeFailure> failures;
    std::vector<int> codes;
    // A failed query or search writes no block for its component, but a failed fetch comes after
    // the block has been started, so that component is still counted.
    int written;
  } cases[] = {
      {"every component found", {}, join({open, kSearched, kSearched, kSearched, close}), 3},
      {"a failed query skips its component",
       {{kVornSetQuery, 1, kVornBadQuery}},
       join({open, query_failed, kSearched, kSearched, close}),
       2},
      {"a failed search skips its component",
       {{kVornSearch, 2, 9}},
       join({open, kSearched, search_failed, kSearched, close}),
       2},
      {"a failed fetch ends the block, which counts",
       {{kVornFetchHit, 3, kVornBadReference}},
       join({open, kSearched, kSearched, fetch_failed, close}),
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture fixture;
    fixture.fake.failures = c.failures;
    ASSERT_EQ(write_vornms_final_result(&fixture.request), 0);
    EXPECT_EQ(fixture.codes_to_close(), c.codes);
    const std::string text = fixture.dir.read("RUN.FIO");
    // The count in the header is the number of blocks written, not the number of components
    // selected: with one failed query out of three it is 2.
    EXPECT_TRUE(
        text.starts_with("STATE: |FLVORNMS32.DLL\r\n|FI/data/RUN.D\r\n"
                         "NOISE: LoHi=35:500 \r\nLAST: \r\n" +
                         std::to_string(c.written) + "           Identified Compounds\r\n\r\n"))
        << text;
    // A block holds 24 asterisks, so their number confirms the count in the header, including the
    // block whose fetch failed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '*'), 24 * c.written);
    EXPECT_TRUE(text.ends_with("\r\n\r\n\r\n"));
  }
}

TEST(WriteVornmsFinalResultTest, SendsEachSelectedComponentScaledWithTheRequestsLimits) {
  struct Case {
    const char* name;
    int use_limits;
    int low, high;  // sent
  } cases[] = {{"with limits", 1, 35, 500}, {"without limits", 0, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture fixture;
    fixture.request.use_mz_limits = c.use_limits;
    // This takes the second component out of the selection, which leaves two queries and no SC20
    // in the result.
    ASSERT_EQ(SetEluModelSelected(fixture.handle.get(), 3, 1, 0), 1);
    ASSERT_EQ(write_vornms_final_result(&fixture.request), 0);
    // The sizes are scaled so that the largest one sent becomes 999, and fractions are dropped:
    // 500 becomes 999, and 250 becomes 250 * 999 / 500 = 499.5, sent as 499.
    ASSERT_EQ(fixture.fake.queries.size(), 2u);
    // The flagged 71 is left out; 57 is the largest of the others.
    EXPECT_EQ(fixture.fake.queries[0], (std::vector<std::pair<int, int>>{{57, 999}, {85, 499}}));
    // Index 1 is the second search. Without limits both values are sent as -1, although the
    // request's options still hold 35 and 500.
    EXPECT_EQ(fixture.fake.options[1].low_mz, c.low);
    EXPECT_EQ(fixture.fake.options[1].high_mz, c.high);
    EXPECT_EQ(fixture.fake.options[1].mode_letter, 'I');
    // Progress is reported before a component is searched, so two components give 0 and 50; a last
    // call with 100 and an empty text marks the end.
    EXPECT_EQ(fixture.progress.percents, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(fixture.progress.texts,
              (std::vector<std::string>{"Spectrum #1 of 2.", "Spectrum #2 of 2.", ""}));
    const std::string text = fixture.dir.read("RUN.FIO");
    // The header shows the request's own limits either way.
    EXPECT_NE(text.find("NOISE: LoHi=35:500 \r\n"), std::string::npos);
    EXPECT_NE(text.find("|SC10|"), std::string::npos);
    EXPECT_EQ(text.find("|SC20|"), std::string::npos);
    EXPECT_NE(text.find("|SC30|"), std::string::npos);
  }
}

TEST(WriteVornmsFinalResultTest, TheHeaderNamesTheComponentFileAndLeavesOutNegativeLimits) {
  SearchFixture fixture;
  // An empty data name makes the header fall back to the path of the component file.
  fixture.request.data_name = "";
  // One negative limit is enough to leave out the whole LoHi entry, even though the upper limit is
  // still 500.
  fixture.request.options.low_mz = -1;
  // Searches that succeed without a hit write no block, and the result is a valid file with a
  // count of 0, not an error.
  fixture.fake.hits.clear();
  ASSERT_EQ(write_vornms_final_result(&fixture.request), 0);
  EXPECT_EQ(fixture.dir.read("RUN.FIO"), "STATE: |FLVORNMS32.DLL\r\n|FI" +
                                             fixture.dir.file("RUN.ELU") +
                                             "\r\nNOISE: \r\nLAST: \r\n"
                                             "0           Identified Compounds\r\n\r\n\r\n");
}

// A cancelled search leaves the result file as it was and no other file behind.
TEST(WriteVornmsFinalResultTest, ACancelledSearchKeepsTheOldResult) {
  SearchFixture fixture;
  const std::string old = "STATE: an older result\r\n";
  fixture.dir.write("RUN.FIO", old);
  // The second call comes before the second component, so one query has been sent by then, and the
  // percentage reached is 100 / 3 cut to 33.
  fixture.progress.cancel_at = 2;
  EXPECT_EQ(write_vornms_final_result(&fixture.request), 1);
  EXPECT_EQ(fixture.dir.read("RUN.FIO"), old);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.path()))
    files.push_back(entry.path().filename().string());
  // A folder is listed in no particular order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"RUN.ELU", "RUN.FIO"}));
  EXPECT_EQ(fixture.progress.percents, (std::vector<int>{0, 33}));
  EXPECT_EQ(fixture.fake.count_of(kVornSetQuery), 1);
}

// The codes tell the caller which part failed: -1 for the request or its handle, -2 for reading
// the component file and -3 for writing the result.
TEST(WriteVornmsFinalResultTest, ReportsWhatItCannotDo) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"no handle", -1},
               {"the component file is gone", -2},
               {"the result path is a folder", -3},
               {"the result folder is missing", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture fixture;
    std::string folder = fixture.dir.file("sub");
    std::filesystem::create_directory(folder);
    std::string missing = fixture.dir.file("none/RUN.FIO");
    if (c.code == -1) fixture.request.handle = nullptr;
    // The handle was opened while the file still existed, so code -2 shows that the search needs
    // the component file again and cannot work from the handle alone.
    if (c.code == -2) std::filesystem::remove(fixture.dir.file("RUN.ELU"));
    // The row's name picks the setup for the two rows that share code -3, so rewording the end of
    // a name would change what is tested.
    if (std::string(c.name).ends_with("folder")) fixture.request.result_path = folder.c_str();
    if (std::string(c.name).ends_with("missing")) fixture.request.result_path = missing.c_str();
    EXPECT_EQ(write_vornms_final_result(&fixture.request), c.code);
    EXPECT_FALSE(std::filesystem::exists(fixture.result));
  }
  // A missing request gives the same code as a request without a handle.
  EXPECT_EQ(write_vornms_final_result(nullptr), -1);
}

// The example run's component file searched with the stand-in against a library of the example
// library: every component the program identified has that compound as its first hit.
TEST(WriteVornmsFinalResultTest, FindsTheProgramsIdentificationsOfTheExampleRun) {
  TempDir dir;
  std::string skip;
  // The run can end without a result in two ways: with a reason, which marks the test as skipped,
  // or without one, which simply leaves the test.
  if (!example_run::analyse(dir, &skip)) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }
  const std::optional<std::string> source = vornms::read_source_text(dir.file("bin/dazido.msl"));
  ASSERT_TRUE(source);
  const std::string folder = dir.file("library/EXAMPLE");
  ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, folder, {*source}));
  Handle handle(get_elu_handle(dir.file("EXAMPLE.ELU").c_str(), 0));
  ASSERT_NE(handle, nullptr);
  // The library entry takes a path that is not const, so it gets a copy of the folder name that
  // can be modified.
  std::string path = folder;
  SearchLibraryEntry library{path.data(), kVornMainLibrary, {}};
  ASSERT_EQ(init_vornms_io(1, &library, dir.path().c_str()), 0);
  const std::string result = dir.file("EXAMPLE.FIO");
  // The fields not set below stay zero, so this search also runs without a callback, without a
  // data name and without m/z limits.
  FinalResultRequest request{};
  request.handle = handle.get();
  request.result_path = result.c_str();
  request.hit_mode = brenix::kHitModeCount;
  request.hit_limit = 3;
  request.options = VornSearchOptions{'I', 1, 0, -1, -1, 1, {}};
  EXPECT_EQ(write_vornms_final_result(&request), 0);
  free_vornms_io();

  // The two files mark a hit's name differently, "|NA" in the program's file and "|NA>" in the
  // search's, so each is read with its own mark.
  const std::map<int, std::string> identified =
      result_hits::first_hits(dir.read("EXAMPLE.FIN"), "|NA");
  const std::map<int, std::string> searched =
      result_hits::first_hits(dir.read("EXAMPLE.FIO"), "|NA>");
  // An empty map would let the loop below pass without comparing anything.
  ASSERT_FALSE(identified.empty());
  for (const auto& [component, name] : identified) {
    SCOPED_TRACE(component);
    // The component must be present before at() is called, which would throw otherwise. The check
    // runs one way: the search may find hits for components the program did not identify.
    ASSERT_TRUE(searched.contains(component));
    EXPECT_EQ(searched.at(component), name);
  }
}

}  // namespace
