// The merge of X.FIN and X.FNN into X.FMN by MergeFINs.
#include "jobs/services/fin_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jobs/services/fin_file.h"
#include "jobs/services/tests/example_run.h"
#include "jobs/services/tests/fin_text.h"
#include "platform/files.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

using fin_text::Component;
using testing_support::TempDir;

const Component kFin5{"FIN 5.0", 5.0, 300, 2};
const Component kFin9{"FIN 9.0", 9.0, 540, 6};
const Component kFnn5{"FNN 5.0", 5.0, 301, 3};
const Component kFnn7{"FNN 7.0", 7.0, 420, 4};

// The merged text as X.FMN must hold it: the header without blank lines or trailing blanks, the
// count left-justified in 8 characters, and each block without its scan spectra.
std::string merged(std::string_view run, int count, const std::vector<Component>& blocks) {
  std::string text = fin_text::head_text(run) + std::to_string(count);
  text.append(8 - std::to_string(count).size(), ' ');
  text += " Identified Compounds\n\n";
  for (const Component& c : blocks)
    text += fin_text::block_head(c) + fin_text::extracted_spectrum(c);
  return fin_text::crlf(text);
}

const std::vector<Component> kFinBlocks = {kFin5, kFin9}, kFnnBlocks = {kFnn5, kFnn7};

// Writes RUN1.FIN and RUN1.FNN from their components (nothing for a file that is not given).
void write(const TempDir& dir, const std::vector<Component>* fin,
           const std::vector<Component>* fnn) {
  if (fin != nullptr) dir.write("RUN1.FIN", fin_text::crlf(fin_text::text("RUN1", *fin)));
  if (fnn != nullptr) dir.write("RUN1.FNN", fin_text::crlf(fin_text::text("NIST", *fnn)));
}

int files_in(const TempDir& dir) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++count;
  return count;
}

TEST(MergeFINsTest, MergesTheBlocksInRetentionTimeOrder) {
  const std::vector<Component>* fin = &kFinBlocks;
  const std::vector<Component>* fnn = &kFnnBlocks;
  const std::vector<Component> none;
  struct Case {
    const char* name;
    const std::vector<Component>* fin;
    const std::vector<Component>* fnn;
    std::string expected;
  } cases[] = {
      // At equal times the block of X.FIN comes first.
      {"both", fin, fnn, merged("RUN1", 4, {kFin5, kFnn5, kFnn7, kFin9})},
      {"no X.FNN", fin, nullptr, merged("RUN1", 2, {kFin5, kFin9})},
      {"X.FNN without components", fin, &none, merged("RUN1", 2, {kFin5, kFin9})},
      // X.FIN without components: the header and the count come from X.FNN.
      {"X.FIN without components", &none, fnn, merged("NIST", 2, {kFnn5, kFnn7})},
      {"no X.FIN", nullptr, fnn, merged("NIST", 2, {kFnn5, kFnn7})},
      // X.FNN has no header: X.FIN's stands, with no component.
      {"neither with components", &none, nullptr, merged("RUN1", 0, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write(dir, c.fin, c.fnn);
    ASSERT_EQ(MergeFINs(dir.file("RUN1.FIN").c_str()), 0);
    const std::string fmn = dir.read("RUN1.FMN");
    EXPECT_EQ(fmn, c.expected);
    EXPECT_EQ(fmn.find("SCAN SPECTRA"), std::string::npos);
    EXPECT_EQ(fmn.find("QA/QC"), std::string::npos);
    EXPECT_EQ(fmn.find("\r\n\r\n\r\n"), std::string::npos);
  }
}

// Without a header from either file there is nothing to merge: no X.FMN is made, an older one
// stays.
TEST(MergeFINsTest, NeitherFileWithAHeaderCreatesNothing) {
  struct Case {
    const char* name;
    const char* fin;  // nullptr: no file
    const char* fnn;
  } cases[] = {
      {"neither file", nullptr, nullptr},
      {"both empty", "", ""},
      {"no count line in either", "STATE:|F80\r\nNOISE: K=1\r\n", "STATE:|F80\r\n"},
      {"X.FIN only blank lines", "\r\n  \r\n", nullptr},
  };
  for (const Case& c : cases) {
    for (bool older : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (older ? ", older X.FMN" : ""));
      TempDir dir;
      if (c.fin != nullptr) dir.write("RUN1.FIN", c.fin);
      if (c.fnn != nullptr) dir.write("RUN1.FNN", c.fnn);
      if (older) dir.write("RUN1.FMN", "older merge");
      const int before = files_in(dir);
      EXPECT_EQ(MergeFINs(dir.file("RUN1.FIN").c_str()), -1);
      EXPECT_EQ(files_in(dir), before);
      EXPECT_EQ(platform::file_exists(dir.file("RUN1.FMN")), older);
      if (older) {
        EXPECT_EQ(dir.read("RUN1.FMN"), "older merge");
      }
    }
  }
}

TEST(MergeFINsTest, OnlyAFinalResultPathIsMerged) {
  TempDir dir;
  write(dir, &kFinBlocks, &kFnnBlocks);
  for (const std::string& path : {dir.file("RUN1.FNN"), dir.file("RUN1"), dir.file("RUN1.FI")})
    EXPECT_EQ(MergeFINs(path.c_str()), -1) << path;
  EXPECT_EQ(MergeFINs(nullptr), -1);
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FMN")));
}

// The files are found whatever the case of their names; an older X.FMN is replaced, under its own
// name.
TEST(MergeFINsTest, FindsTheFilesWithoutRegardToCase) {
  struct Case {
    const char* given;
    const char* fin;
    const char* fnn;
    const char* older_fmn;  // nullptr: none
    const char* fmn;        // the name the merge is written under
  } cases[] = {
      {"RUN1.FIN", "RUN1.FIN", "RUN1.FNN", nullptr, "RUN1.FMN"},
      {"RUN1.fin", "RUN1.FIN", "RUN1.FNN", nullptr, "RUN1.FMN"},
      {"run1.FIN", "RUN1.FIN", "run1.fnn", "Run1.Fmn", "Run1.Fmn"},
      {"RUN1.FIN", "RUN1.FIN", "RUN1.FNN", "RUN1.FMN", "RUN1.FMN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TempDir dir;
    dir.write(c.fin, fin_text::crlf(fin_text::text("RUN1", kFinBlocks)));
    dir.write(c.fnn, fin_text::crlf(fin_text::text("NIST", kFnnBlocks)));
    if (c.older_fmn != nullptr) dir.write(c.older_fmn, "older merge");
    ASSERT_EQ(MergeFINs(dir.file(c.given).c_str()), 0);
    EXPECT_EQ(dir.read(c.fmn), merged("RUN1", 4, {kFin5, kFnn5, kFnn7, kFin9}));
    EXPECT_EQ(files_in(dir), 3);
  }
}

// Paths from INI files and job files may use "\" as separator.
TEST(MergeFINsTest, TakesEitherSeparator) {
  TempDir dir;
  write(dir, &kFinBlocks, &kFnnBlocks);
  std::string path = dir.file("RUN1.FIN");
  std::replace(path.begin(), path.end(), '/', '\\');
  ASSERT_EQ(MergeFINs(path.c_str()), 0);
  EXPECT_EQ(dir.read("RUN1.FMN"), merged("RUN1", 4, {kFin5, kFnn5, kFnn7, kFin9}));
}

// A merge that cannot be written whole answers -1 and leaves what was there.
TEST(MergeFINsTest, AFailedWriteLeavesTheOlderMerge) {
  TempDir dir;
  write(dir, &kFinBlocks, &kFnnBlocks);
  dir.write("RUN1.FMN", "older merge");
  {
    testing_support::FileSizeLimit full_disk(64);  // less than the merge needs
    EXPECT_EQ(MergeFINs(dir.file("RUN1.FIN").c_str()), -1);
  }
  EXPECT_EQ(dir.read("RUN1.FMN"), "older merge");
  EXPECT_EQ(files_in(dir), 3) << "no temporary file is left";

  // X.FMN that is a folder is not replaced.
  TempDir folder;
  write(folder, &kFinBlocks, &kFnnBlocks);
  std::filesystem::create_directory(folder.file("RUN1.FMN"));
  folder.write("RUN1.FMN/kept", "kept");
  EXPECT_EQ(MergeFINs(folder.file("RUN1.FIN").c_str()), -1);
  EXPECT_EQ(folder.read("RUN1.FMN/kept"), "kept");
  EXPECT_EQ(files_in(folder), 3);
}

TEST(MergeFINsTest, AFolderThatCannotBeWrittenKeepsTheOlderMerge) {
  TempDir dir;
  write(dir, &kFinBlocks, &kFnnBlocks);
  dir.write("RUN1.FMN", "older merge");
  namespace fs = std::filesystem;
  fs::permissions(dir.path(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Root writes into any folder: a probe file shows whether this one is closed.
  std::error_code error;
  const bool closed = !std::ofstream(dir.file("probe")).is_open();
  fs::remove(dir.file("probe"), error);
  if (closed) {
    EXPECT_EQ(MergeFINs(dir.file("RUN1.FIN").c_str()), -1);
    EXPECT_EQ(dir.read("RUN1.FMN"), "older merge");
  }
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  if (!closed) GTEST_SKIP() << "this user writes into folders without write permission (root)";
}

// The program's own .FIN merged with a copy of itself as X.FNN: every component twice, in the
// order of the .FIN, each without its scan spectra, and no closing section.
TEST(MergeFINsTest, MergesTheExampleRunWithItself) {
  TempDir dir;
  std::string skip;
  if (!example_run::analyse(dir, &skip)) {
    if (!HasFailure()) GTEST_SKIP() << skip;
    return;
  }
  std::filesystem::copy_file(dir.file("EXAMPLE.FIN"), dir.file("EXAMPLE.FNN"));
  ASSERT_EQ(MergeFINs(dir.file("EXAMPLE.FIN").c_str()), 0);
  CFinFile fin(dir.file("EXAMPLE.FIN"));
  CFinFile fmn(dir.file("EXAMPLE.FMN"));
  ASSERT_GT(fin.GetCount(), 0);
  ASSERT_EQ(fmn.GetCount(), 2 * fin.GetCount());
  EXPECT_EQ(fmn.GetStatedCount(), 2 * fin.GetCount());
  for (int i = 1; i <= fmn.GetCount(); ++i) {
    SCOPED_TRACE(i);
    FinComponentEntry merged_entry, source;
    ASSERT_EQ(fmn.GetRecord(i, &merged_entry), 0);
    ASSERT_EQ(fin.GetRecord((i + 1) / 2, &source), 0);
    EXPECT_EQ(merged_entry.component_number, source.component_number);
    EXPECT_EQ(merged_entry.retention_time, source.retention_time);
    EXPECT_EQ(merged_entry.scan_spectra_position, 0);
    EXPECT_NE(merged_entry.extracted_spectrum_position, 0);
  }
  EXPECT_EQ(fmn.GetQaQcPosition(), 0);
}

}  // namespace
