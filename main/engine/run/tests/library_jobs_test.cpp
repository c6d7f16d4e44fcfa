// The library jobs: searches on a thread of their own write the .RES file a run on one thread
// writes, from the scans as they were when searched; a hit file that cannot be written ends the
// writing; the loads give the code of the library that failed.
#include "main/engine/deconvolution/library_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "main/engine/deconvolution/component_records.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/tests/synthetic_run.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"
#include "platform/thread_pool.h"

namespace {

using library_support::Peak;

const std::vector<Peak> kKeySpectrum = {{39, 80}, {63, 120}, {65, 300},
                                        {89, 60}, {91, 999}, {92, 600}};
constexpr const char* kKeyRecord =
    "NAME:Key compound\r\nNum Peaks: 6\r\n(91 999)(92 600)(65 300)(63 120)(39 80)(89 60)\r\n\r\n";
constexpr int kJobScans = 60;
constexpr int kJobApex = 30;

class LibraryJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    library_path = dir.write("targets.msl", kKeyRecord);
    std::int32_t ri_column = 0;
    ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, library_path.c_str()), 1);
    rows.params.target_library_path = library_path.c_str();
    set_res_path(dir.write("RUN.RES", ""));
    // Every scan's row tells the scan apart: the hit file prints the rows of the window.
    for (int s = 0; s < kJobScans; ++s) {
      float* row = rows.fresh_row(s);
      for (const Peak& peak : kKeySpectrum)
        row[peak.mz] = static_cast<float>(peak.abundance * 10 + s);
      rows.seal(s);
    }
    component.apex_scan = kJobApex;
    component.left_extent = component.right_extent = 3;
    component.largest_abundance = 9990;
    component.clean_fraction = 1;  // as writing its record leaves a component of clean entries
    for (const Peak& peak : kKeySpectrum) {
      const int e = component.entry_count++;
      component.mz[e] = peak.mz;
      component.abundance[e] = static_cast<float>(peak.abundance * 10);
    }
    key.kind = kModelIons;
    key.ion_count = 1;
    key.ions[0] = 91;
    key.model_mz = 91;
  }
  void TearDown() override { reset_engine_state(); }

  void set_res_path(const std::string& path) {
    std::snprintf(rows.params.res_path, sizeof rows.params.res_path, "%s", path.c_str());
  }
  LibraryJobs& jobs() { return engine_library_jobs(); }
  // Searches the component with a query of `spectrum` as component `number`.
  int search(const std::vector<Peak>& spectrum, int number) {
    return search(jobs(), spectrum, number);
  }
  int search(LibraryJobs& on, const std::vector<Peak>& spectrum, int number) {
    library_support::fill_query(list, spectrum);
    return on.search(component, list, rows.rows.data(), rows.params, number, key, rows.noise, 2,
                     rows.params.max_mz);
  }
  // Holds the jobs' thread until the promise is kept.
  void hold_thread(std::promise<void>& release) { hold_thread(jobs(), release); }
  void hold_thread(LibraryJobs& on, std::promise<void>& release) {
    std::shared_future<void> gate = release.get_future().share();
    on.worker().post([gate] { gate.wait(); });
  }
  // Marks the ring for search `n`, so that its hits print scans of their own.
  void mark_ring(int n) {
    for (int s = 0; s < kJobScans; ++s) rows.row(s)[91] = static_cast<float>(100 * n + s);
  }
  // The query of search `n`: the key compound, or for every third search a spectrum without hits.
  static std::vector<Peak> query_of(int n) {
    if (n % 3 == 0) return {{150, 999}, {151, 500}, {160, 300}, {170, 200}};
    return kKeySpectrum;
  }
  // The .RES file of `searches` searches of query_of(n) on ring marks n, each at once.
  std::string searched_at_once(int searches) {
    dir.write("RUN.RES", "");
    jobs().restart(false);
    for (int n = 1; n <= searches; ++n) {
      mark_ring(n);
      EXPECT_EQ(search(query_of(n), n), 0);
    }
    const std::string written = dir.read("RUN.RES");
    dir.write("RUN.RES", "");
    return written;
  }

  testing_support::TempDir dir;
  std::string library_path;
  ScanRowsFixture rows{300, kJobScans};
  ResolvedComponent component;
  ModelPeak key;
  SearchHitList list;
};

TEST_F(LibraryJobsTest, HitsWrittenLaterPrintTheScansAsTheyWereWhenSearched) {
  ASSERT_EQ(search(kKeySpectrum, 1), 0);  // each job at once: the reference
  const std::string reference = dir.read("RUN.RES");
  ASSERT_NE(reference.find("|NAKey compound"), std::string::npos) << reference;
  ASSERT_NE(reference.find("SCAN SPECTRA(7)"), std::string::npos);
  ASSERT_NE(reference.find("  91     10021;"), std::string::npos) << "scan 31's own value";

  dir.write("RUN.RES", "");
  jobs().restart(true);
  std::promise<void> release;
  hold_thread(release);
  ASSERT_EQ(search(kKeySpectrum, 1), 0);
  EXPECT_EQ(dir.read("RUN.RES"), "") << "the search cannot have run yet";
  // The ring moves on before the search has run.
  for (int s = 0; s < kJobScans; ++s) std::fill(rows.row(s), rows.row(s) + 300, 7777.0f);
  release.set_value();
  EXPECT_EQ(jobs().write_all(), 0);
  EXPECT_EQ(dir.read("RUN.RES"), reference);
}

TEST_F(LibraryJobsTest, SearchesWithoutHitsWriteNothing) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "on the jobs' thread" : "at once");
    jobs().restart(threaded);
    EXPECT_EQ(search({{150, 999}, {151, 500}, {160, 300}, {170, 200}}, 1), 0);
    EXPECT_EQ(jobs().write_all(), 0);
    EXPECT_EQ(dir.read("RUN.RES"), "");
  }
}

// The hit file that cannot be written fails the search that wrote it at once, or the next call
// after the hits were written on the jobs' thread; nothing is written after it.
TEST_F(LibraryJobsTest, HitsThatCannotBeWrittenEndTheWriting) {
  set_res_path(dir.file("no/such/RUN.RES"));
  EXPECT_EQ(search(kKeySpectrum, 1), kErrorResultFile);
  EXPECT_EQ(search(kKeySpectrum, 2), kErrorResultFile);

  jobs().restart(true);
  std::promise<void> release;
  hold_thread(release);
  EXPECT_EQ(search(kKeySpectrum, 1), 0);
  // The path can be written again, but the hits of the failed component came first.
  set_res_path(dir.file("RUN.RES"));
  EXPECT_EQ(search(kKeySpectrum, 2), 0);
  release.set_value();
  EXPECT_EQ(jobs().write_all(), kErrorResultFile);
  EXPECT_EQ(search(kKeySpectrum, 3), kErrorResultFile);
  EXPECT_EQ(dir.read("RUN.RES"), "");
}

// A component's hits follow its record and those before it into the component file: when the
// block they wait in cannot be written whole, as on a full disk, the hits of the components whose
// records reached the file are written, and no others.
TEST_F(LibraryJobsTest, HitsFollowTheComponentRecordsBeforeThem) {
  ASSERT_EQ(search(kKeySpectrum, 1), 0);
  const std::string first_hits = dir.read("RUN.RES");
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "on the jobs' thread" : "at once");
    dir.write("RUN.RES", "");
    const std::string elu = dir.write("RUN.ELU", "");
    jobs().restart(threaded);
    ComponentRecords& records = engine_component_records();
    records.keep_open();
    const auto append_record = [&](const std::string& text) {
      std::fputs(text.c_str(), records.open(elu.c_str()));
      return records.written(records.open(elu.c_str()));
    };
    std::promise<void> release;
    if (threaded) hold_thread(release);
    const std::string first(100, 'a');
    ASSERT_TRUE(append_record(first));
    ASSERT_EQ(search(kKeySpectrum, 1), 0);
    // Room for the hits of both components, not for the second record.
    const std::size_t room = 3 * first_hits.size();
    testing_support::FileSizeLimit limit(room);
    ASSERT_TRUE(append_record(std::string(room, 'b'))) << "the record waits in its block";
    const int searched = search(kKeySpectrum, 2);
    if (threaded) release.set_value();
    EXPECT_EQ(jobs().write_all(), kErrorResultFile);
    EXPECT_EQ(searched, threaded ? 0 : kErrorResultFile);
    EXPECT_EQ(dir.read("RUN.RES"), first_hits);
    EXPECT_EQ(dir.read("RUN.ELU").rfind(first, 0), 0u);
    EXPECT_FALSE(records.finish());
  }
}

TEST_F(LibraryJobsTest, LoadsGiveTheCodeOfTheLibraryThatFailed) {
  const std::string second = dir.write("standards.msl", kKeyRecord);
  const std::string missing = dir.file("missing.msl");
  struct Case {
    const char* name;
    const char* target;
    const char* second;
    int code;
    int entries;  // in the store afterwards
  };
  const Case cases[] = {
      {"target library", library_path.c_str(), nullptr, 0, 1},
      {"target and second library", library_path.c_str(), second.c_str(), 0, 2},
      {"missing target library", missing.c_str(), second.c_str(), kLibraryFileNotOpened, 0},
      {"missing second library", library_path.c_str(), missing.c_str(), kLibraryFileNotOpened, 1},
  };
  for (bool threaded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (threaded ? " on the jobs' thread" : " at once"));
      library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
      jobs().restart(threaded);
      EXPECT_FALSE(jobs().load_posted());
      jobs().post_load(c.target, c.second, 0, 0);
      EXPECT_TRUE(jobs().load_posted());
      EXPECT_EQ(jobs().loaded(), c.code);
      EXPECT_EQ(engine_library().total(), c.entries);
    }
  }
}

// Searches beyond those that may wait for their hits wait for the oldest; the hits still come in
// the order searched, each from the scans of its own time.
TEST_F(LibraryJobsTest, MoreSearchesThanMayWaitAreWrittenInTheirOrder) {
  const int searches = static_cast<int>(kSearchesAhead) + 8;
  for (int n = 1; n <= searches; ++n) {
    mark_ring(n);
    ASSERT_EQ(search(kKeySpectrum, n), 0);
  }
  const std::string reference = dir.read("RUN.RES");
  ASSERT_NE(reference.find("|CN" + std::to_string(searches) + "|"), std::string::npos);

  dir.write("RUN.RES", "");
  jobs().restart(true);
  std::promise<void> release;
  hold_thread(release);
  int n = 1;
  for (; n <= static_cast<int>(kSearchesAhead); ++n) {
    mark_ring(n);
    ASSERT_EQ(search(kKeySpectrum, n), 0);
  }
  // The next search finds every place taken and waits until the thread is let go.
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    opened = true;
    release.set_value();
  });
  for (; n <= searches; ++n) {
    mark_ring(n);
    ASSERT_EQ(search(kKeySpectrum, n), 0);
    EXPECT_TRUE(opened) << "search " << n << " did not wait";
  }
  opener.join();
  EXPECT_EQ(jobs().write_all(), 0);
  EXPECT_EQ(dir.read("RUN.RES"), reference);
}

// Searches side by side on pools of any size finish in any order; their hits are written in the
// order searched, each from the scans of its own time.
TEST_F(LibraryJobsTest, HitsAreWrittenInComponentOrderWhateverTheThreads) {
  const int searches = 3 * static_cast<int>(kSearchesAhead);
  const std::string reference = searched_at_once(searches);
  ASSERT_NE(reference.find("|CN" + std::to_string(searches - 1) + "|"), std::string::npos);
  for (int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    platform::ThreadPool pool(threads);
    LibraryJobs side_by_side(&pool);
    side_by_side.restart(true);
    dir.write("RUN.RES", "");
    for (int n = 1; n <= searches; ++n) {
      mark_ring(n);
      ASSERT_EQ(search(side_by_side, query_of(n), n), 0);
    }
    EXPECT_EQ(side_by_side.write_all(), 0);
    EXPECT_EQ(dir.read("RUN.RES"), reference);
  }
}

// A hit file that cannot be written while later searches still run ends the writing: nothing after
// it is written, and a restart waits for the searches still running before their records go.
TEST_F(LibraryJobsTest, AWriteThatFailsWhileOthersRunEndsTheWriting) {
  const std::string reference = searched_at_once(1);
  platform::ThreadPool pool(4);
  LibraryJobs side_by_side(&pool);
  side_by_side.restart(true);
  std::promise<void> release;
  hold_thread(side_by_side, release);
  set_res_path(dir.file("no/such/RUN.RES"));
  ASSERT_EQ(search(side_by_side, kKeySpectrum, 1), 0);
  set_res_path(dir.file("RUN.RES"));
  for (int n = 2; n <= 20; ++n) ASSERT_EQ(search(side_by_side, kKeySpectrum, n), 0);
  release.set_value();
  int code = 0;
  for (int n = 21; n <= 40 && code == 0; ++n) code = search(side_by_side, kKeySpectrum, n);
  EXPECT_EQ(side_by_side.write_all(), kErrorResultFile);
  EXPECT_EQ(dir.read("RUN.RES"), "");

  // Posted and left running: the restart waits for them before their records go.
  side_by_side.restart(true);
  for (int n = 1; n <= 20; ++n) ASSERT_EQ(search(side_by_side, kKeySpectrum, n), 0);
  side_by_side.restart(true);
  dir.write("RUN.RES", "");
  mark_ring(1);
  ASSERT_EQ(search(side_by_side, query_of(1), 1), 0);
  EXPECT_EQ(side_by_side.write_all(), 0);
  EXPECT_EQ(dir.read("RUN.RES"), reference);
}

// A load posted after searches waits for them: they search the store as it was when posted.
TEST_F(LibraryJobsTest, ALoadWaitsForTheSearchesPostedBeforeIt) {
  const int searches = 2 * static_cast<int>(kSearchesAhead);
  const std::string reference = searched_at_once(searches);
  const std::string standards = dir.write("standards.msl", kKeyRecord);
  platform::ThreadPool pool(8);
  LibraryJobs side_by_side(&pool);
  side_by_side.restart(true);
  std::promise<void> release;
  hold_thread(side_by_side, release);
  for (int n = 1; n <= static_cast<int>(kSearchesAhead); ++n) {
    mark_ring(n);
    ASSERT_EQ(search(side_by_side, query_of(n), n), 0);
  }
  side_by_side.post_load(standards.c_str(), nullptr, 0, 0);  // becomes the second library
  release.set_value();
  EXPECT_EQ(side_by_side.loaded(), 0);
  EXPECT_EQ(engine_library().total(), 2);
  EXPECT_EQ(side_by_side.write_all(), 0);
  const std::string written = dir.read("RUN.RES");
  EXPECT_EQ(written, reference.substr(0, written.size()));
  EXPECT_EQ(written.find("|NASTD Key compound"), std::string::npos);

  // The searches after the load find the second library's entry too.
  mark_ring(1);
  ASSERT_EQ(search(side_by_side, kKeySpectrum, 1), 0);
  EXPECT_EQ(side_by_side.write_all(), 0);
  EXPECT_NE(dir.read("RUN.RES").find("|NASTD Key compound"), std::string::npos);
}

// Twelve compounds, each its own library record, searched beside the pass, give the files of a
// pass that searches each at once.
TEST_F(LibraryJobsTest, SearchesBesideThePassWriteTheFilesOfASearchEachAtOnce) {
  SyntheticRun run;
  std::vector<library_support::SpectrumRecord> records;
  for (int i = 0; i < 12; ++i) {
    const int base = 45 + 19 * i;
    SyntheticCompound compound;
    compound.spectrum = {{base, 999}, {base + 2, 550}, {base + 7, 300}, {base + 13, 150}};
    compound.apex_scan = 20 + 14 * i;
    compound.height = 2e5;
    run.compounds.push_back(compound);
    library_support::SpectrumRecord record;
    record.name = "Compound " + std::to_string(i + 1);
    for (auto [mz, relative] : compound.spectrum)
      record.peaks.push_back({mz, static_cast<long>(relative)});
    records.push_back(record);
  }
  const std::string library =
      dir.write("twelve.msl", library_support::library_text(records, "\r\n"));
  FakeLibrary data;
  data.install();
  run.fill(data);

  library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);  // the records of the fixture
  ASSERT_EQ(run_synthetic_pass(run, dir.file("ONCE"), library).code, 0);
  library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  jobs().restart(true);
  ASSERT_EQ(run_synthetic_pass(run, dir.file("BESIDE"), library).code, 0);
  EXPECT_EQ(jobs().write_all(), 0);
  jobs().restart(false);

  const std::string once = dir.read("ONCE.RES");
  int blocks = 0;
  for (std::size_t at = once.find(std::string(68, '*')); at != std::string::npos;
       at = once.find(std::string(68, '*'), at + 1))
    ++blocks;
  EXPECT_GE(blocks, 12);
  EXPECT_EQ(dir.read("BESIDE.RES"), once);
  EXPECT_EQ(dir.read("BESIDE.ELU"), dir.read("ONCE.ELU"));
}

}  // namespace
