// Result names of data paths, and the agreement of the .FIN name with the engine's result name.
#include "jobs/services/result_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jobs/services/tests/result_name_cases.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

const std::string& kAgilentData = testing_support::kAgilentDataBytes;

// Each test gets a fresh fixture, so SetUp lays out the same data sets in a new folder every time.
// Paths such as run1.cdf and noext are deliberately not written: their expected names follow from
// the path text alone.
class ResultNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("RUN1.D/DATA.MS", kAgilentData);
    dir.write("run2.d/data.ms", kAgilentData);
    dir.write("SAMPLE.RAW/_HEADER.TXT", "header");
    dir.write("SAMPLE.RAW/_FUNC001.DAT", "data");
    dir.write("engine.ms", kAgilentData);
    dir.write("HDR/_header.txt", "header");
    dir.write("HDR/run1.cdf", "data");
    // Shares its folder with DATA.MS, so the tests can tell a file of the data set from one that
    // merely lies beside it.
    dir.write("RUN1.D/other.cdf", "data");
  }
  // BuildOutputFileName on a copy of `path` in a 260-byte buffer.
  static std::string output_name(const std::string& path, int* type) {
    // BuildOutputFileName rewrites the buffer in place. The array is zeroed and one byte longer
    // than the copy limit, because strncpy adds no terminator when the path fills all 260 bytes.
    char buffer[261] = {};
    std::strncpy(buffer, path.c_str(), 260);
    *type = BuildOutputFileName(buffer);
    return buffer;
  }
  TempDir dir;
};

// The type and the name are checked separately: type -1 still yields a name, as noext becomes
// noext.FIN. A dot in a folder name is no extension, so /home/u/.cache/run gains .FIN at its end,
// and backslashes come back as slashes.
TEST_F(ResultNamesTest, BuildOutputFileNameNamesTheFinBesideTheDataSet) {
  struct Case {
    std::string data;
    std::string fin;
    int type;
  } cases[] = {
      {dir.file("run1.cdf"), dir.file("run1.FIN"), 2},
      {dir.file("RUN1.D/DATA.MS"), dir.file("RUN1.FIN"), 0},
      {dir.file("RUN1.D"), dir.file("RUN1.FIN"), 0},
      {dir.file("run2.d/data.ms"), dir.file("run2.FIN"), 0},
      {dir.file("SAMPLE.RAW/_FUNC001.DAT"), dir.file("SAMPLE.FIN"), 8},
      {dir.file("engine.ms"), dir.file("engine.FIN"), 10},
      {dir.file("noext"), dir.file("noext.FIN"), -1},
      {"../data/run1.cdf", "../data/run1.FIN", 2},
      {"/home/u/.cache/run", "/home/u/.cache/run.FIN", -1},
      {"C:\\data\\run1.cdf", "C:/data/run1.FIN", 2},
      // A data file that only lies in a data-set folder keeps its results beside it.
      {dir.file("HDR/run1.cdf"), dir.file("HDR/run1.FIN"), 8},
      {dir.file("RUN1.D/other.cdf"), dir.file("RUN1.D/other.FIN"), 0},
  };
  for (const Case& c : cases) {
    int type = 0;
    EXPECT_EQ(output_name(c.data, &type), c.fin) << c.data;
    EXPECT_EQ(type, c.type) << c.data;
  }
}

// The .FIN path and display name of each case are those of the engine's result base.
TEST(ResultNamesOfDataSetsTest, NameTheFilesTheEngineWrites) {
  TempDir dir;
  // Every file is written before the first check, so each path is judged with its neighbours
  // present. Cases that repeat a path with another engine type write the same bytes again.
  for (const testing_support::ResultNameCase& c : testing_support::kResultNameCases)
    dir.write(c.data, c.agilent_bytes ? testing_support::kAgilentDataBytes : "data");
  for (const testing_support::ResultNameCase& c : testing_support::kResultNameCases) {
    char buffer[261] = {};
    std::strncpy(buffer, dir.file(c.data).c_str(), 260);
    // Only failure is ruled out here, since the returned type may differ from engine_type: for
    // RUN1.D/other.cdf the library reports the folder's 0 while the table has 2.
    EXPECT_NE(BuildOutputFileName(buffer), -1) << c.data;
    EXPECT_EQ(std::string(buffer), dir.file(c.base) + ".FIN") << c.data;
    char name[261] = "stale";
    BuildFileName(dir.file(c.data).c_str(), name);
    EXPECT_STREQ(name, c.display) << c.data;
  }
}

TEST_F(ResultNamesTest, BuildOutputFileNameEmptiesABufferTheFinDoesNotFit) {
  int type = 0;
  const std::string longest = "/" + std::string(254, 'a');  // 259 characters with ".cdf"
  EXPECT_EQ(output_name(longest + ".cdf", &type), longest + ".FIN");
  EXPECT_EQ(type, 2);
  // One more letter makes the stem 256 characters, so with .FIN it needs 260 plus the terminator,
  // one byte too many for a 260-byte buffer. The path itself would still fit.
  EXPECT_EQ(output_name(longest + "a", &type), "");
  EXPECT_EQ(type, -1);
}

TEST_F(ResultNamesTest, FindResultFileIgnoresCaseOnlyInTheFinFolder) {
  dir.write("RUN1.FIN", "fin");
  dir.write("run1.elu", "elu");
  dir.write("sub/run3.RES", "res");
  dir.write("Sub2/run4.RES", "res");
  // The path returned carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(brenix::find_result_file(dir.file("run1.FIN"), ".FIN"), dir.file("RUN1.FIN"));
  EXPECT_EQ(brenix::find_result_file(dir.file("run1.FIN"), ".ELU"), dir.file("run1.elu"));
  EXPECT_EQ(brenix::find_result_file(dir.file("run1.FIN"), ".RES"), std::nullopt);
  EXPECT_EQ(brenix::find_result_file(dir.file("sub/run3.FIN"), ".RES"), dir.file("sub/run3.RES"));
  // The folder on disk is Sub2, and folder names must match exactly.
  EXPECT_EQ(brenix::find_result_file(dir.file("sub2/run4.FIN"), ".RES"), std::nullopt);
  EXPECT_EQ(brenix::find_result_file(dir.file("RUN1.D"), ".FIN"), dir.file("RUN1.FIN"));
  // An empty stem matches nothing, even though RUN1.FIN lies in the folder.
  EXPECT_EQ(brenix::find_result_file(dir.file(".FIN"), ".FIN"), std::nullopt);
}

TEST_F(ResultNamesTest, BuildFileNameGivesTheUpperCaseDisplayName) {
  struct Case {
    std::string data;
    const char* name;
  } cases[] = {
      {dir.file("RUN1.D/DATA.MS"), "RUN1.D"},
      {dir.file("run2.d/data.ms"), "RUN2.D"},
      {dir.file("run1.cdf"), "RUN1.CDF"},
      {dir.file("run1.cdf") + "\r\nsecond line", "RUN1.CDF"},
      {dir.file("HDR/run1.cdf"), "RUN1.CDF"},
      {dir.file("SAMPLE.RAW/_FUNC001.DAT"), "SAMPLE.RAW"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The old text shows that the buffer is overwritten even for an empty path, which must leave
    // an empty name.
    char name[261] = "stale";
    BuildFileName(c.data.c_str(), name);
    EXPECT_STREQ(name, c.name) << c.data;
  }
}

// The separator stays only where the parent is a root, as in / or C:/, and a bare file name gives
// an empty parent.
TEST(GetParentDirTest, KeepsTheFolderWithoutItsSeparator) {
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"/data/run1.cdf", "/data"},
      {"/data/", "/data"},
      {"/run1.cdf", "/"},
      {"C:\\run1.cdf", "C:/"},
      {"C:\\data\\run1.cdf", "C:/data"},
      {"run1.cdf", ""},
  };
  for (const Case& c : cases) {
    char buffer[261] = {};
    std::strcpy(buffer, c.path);
    GetParentDir(buffer);
    EXPECT_STREQ(buffer, c.parent) << c.path;
  }
}

// The expected extension is compared without regard to case, and null accepts whatever is there,
// even none. The replacement may come with or without its dot. On a mismatch the result is -1 and
// the path stays unchanged.
TEST(ReplaceExtensionTest, ReplacesOnlyTheExpectedExtension) {
  struct Case {
    const char* path;
    const char* expected;
    const char* replacement;
    int result;
    const char* after;
  } cases[] = {
      {"/x/run1.cdf", ".CDF", "FIN", 0, "/x/run1.FIN"},
      {"/x/run1.cdf", ".MS", "FIN", -1, "/x/run1.cdf"},
      {"/x/run1.cdf", nullptr, ".ELU", 0, "/x/run1.ELU"},
      {"/x/.cache/run", nullptr, ".RES", 0, "/x/.cache/run.RES"},
      {"/x/run", ".CDF", ".RES", -1, "/x/run"},
  };
  for (const Case& c : cases) {
    char buffer[261] = {};
    std::strcpy(buffer, c.path);
    EXPECT_EQ(ReplaceExtension(buffer, c.expected, c.replacement), c.result) << c.path;
    EXPECT_STREQ(buffer, c.after) << c.path;
  }
}

}  // namespace
