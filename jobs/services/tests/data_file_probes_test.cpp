// The data-file type probes over generated files and folders and over the real test data.
#include "jobs/services/data_file_probes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::TempDir;

// Builds a folder of tiny files and folders that imitate many instrument formats, then asks the
// probes for their type and compares the answers. Many samples come as near pairs, one that fits
// and one that differs in a byte, size, name or companion file, so a case shows what a probe looks
// at. An expected type of 99 leaves the type open, and -1 is the answer when nothing fits. Further
// tests cover FIFOs, odd paths and path trimming, and the last repeats the question on real
// recordings.
std::string bytes(std::initializer_list<int> values, std::size_t size = 0) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  // Filled up with zero bytes, never cut: a size of 0 or below the list's length leaves the bytes
  // as they are.
  if (out.size() < size) out.resize(size, '\0');
  return out;
}

// A file of `size` zero bytes with `value` at `offset`.
std::string with_byte(std::size_t size, std::size_t offset, int value) {
  std::string out(size, '\0');
  out[offset] = static_cast<char>(value);
  return out;
}

class DataFileProbesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string agilent = bytes({0x01, 0x32, 0x00, 0x00}, 64);
    dir.write("RUN1.D/DATA.MS", agilent);
    // Lower-case names and other third and fourth bytes than in RUN1.D; both are accepted as type
    // 0.
    dir.write("run2.d/data.ms", bytes({0x01, 0x32, 0x20, 0x20}, 64));
    // Fails by content, yet is accepted when only the name is asked for.
    dir.write("BAD.D/DATA.MS", bytes({0x00, 0x00, 0x00, 0x00}, 64));
    dir.write("PE/_header.txt", "header");
    dir.write("PE/_FUNC001.DAT", "data");
    dir.write("INF/_HEADER.INF", "header");
    dir.write("BOTH.D/DATA.MS", agilent);
    dir.write("BOTH.D/_header.txt", "header");
    // The byte at offset 176 needs a file longer than 176 bytes, which the next one just fails to
    // be.
    dir.write("varian.ms", with_byte(180, 176, 16));
    dir.write("short.ms", with_byte(176, 0, 0));
    dir.write("engine.ms", agilent);
    // The contents of the three .lrp files differ in the last byte alone: C and D are accepted, B
    // is not.
    dir.write("gcmate.lrp", bytes({1, 0, 0, 0, 'A', 'A', 'A', 'C'}));
    dir.write("jeol.LRP", bytes({1, 0, 0, 0, 'A', 'A', 'A', 'D'}));
    dir.write("other.lrp", bytes({1, 0, 0, 0, 'A', 'A', 'A', 'B'}));
    dir.write("saturn.sms", bytes({0x1c, 0x00, 0x09}));
    dir.write("saturn.xms", bytes({0x1c, 0x00}));
    dir.write("wrong.sms", bytes({0x1d, 0x00}));
    // The same content twice; leak.acq passes because LEAK.IDX lies beside it, found without
    // regard to case, and alone.acq has no such companion.
    dir.write("leak.acq", bytes({0xce, 0xfa, 0xca, 0xca}));
    dir.write("LEAK.IDX", "index");
    dir.write("alone.acq", bytes({0xce, 0xfa, 0xca, 0xca}));
    dir.write("bruker.msf", bytes({0, 0, 0, 0, 8}));
    dir.write("itds.dat", with_byte(50, 0, 1));
    dir.write("notitds.dat", with_byte(50, 48, 7));
    dir.write("shim.R01", "OA....");
    dir.write("shim.r12", "OB....");
    // The content of shim.R01 under an extension that does not end in two digits, which is
    // refused.
    dir.write("shim.R1A", "OA....");
    // Two empty files that are still accepted, so their names decide.
    dir.write("incos.mi", "");
    dir.write("kratos.run", "");
  }
  std::string path(const char* name) const { return dir.file(name); }
  TempDir dir;
};

TEST_F(DataFileProbesTest, IsFileGoodAnswersByNameContentAndExpectedType) {
  struct Case {
    const char* name;
    int expected;
    // 1 asks by name alone, which is how the zero-filled short.ms still gets 10.
    int name_only;
    int answer;
  } cases[] = {
      // Agilent folders: the DATA.MS file is tried as its folder; any type gives the MS engine.
      {"RUN1.D/DATA.MS", 0, 0, 0},
      {"RUN1.D", 0, 0, 0},
      {"RUN1.D", 99, 0, 0},
      {"RUN1.D/DATA.MS", 99, 0, 10},
      {"run2.d/data.ms", 0, 0, 0},
      {"BAD.D/DATA.MS", 0, 0, -1},
      {"BAD.D/DATA.MS", 0, 1, 0},
      // Header folders, and the header test running last.
      {"PE", 0, 0, 8},
      {"PE", 11, 0, 11},
      {"PE/_FUNC001.DAT", 9, 0, 9},
      {"PE", 99, 0, 8},
      {"INF", 8, 0, 8},
      {"BOTH.D", 99, 0, 8},
      {"PE", 20, 0, -1},
      {"RUN1.D", 20, 0, -1},
      {"PE", 2, 0, -1},
      // File probes; the last accepting probe wins with any type expected.
      {"missing.cdf", 99, 0, 2},
      {"missing.cdf", 3, 0, -1},
      {"varian.ms", 99, 0, 4},
      {"varian.ms", 7, 0, 7},
      {"varian.ms", 10, 0, -1},
      {"short.ms", 99, 0, -1},
      {"engine.ms", 99, 0, 10},
      {"short.ms", 99, 1, 10},
      {"gcmate.lrp", 99, 0, 16},
      {"gcmate.lrp", 15, 0, 15},
      {"jeol.LRP", 16, 0, 16},
      {"other.lrp", 99, 0, -1},
      {"saturn.sms", 99, 0, 14},
      {"saturn.xms", 99, 0, 18},
      {"wrong.sms", 99, 0, -1},
      {"wrong.sms", 14, 1, 14},
      {"leak.acq", 99, 0, 13},
      {"alone.acq", 99, 0, -1},
      {"bruker.msf", 1, 0, 1},
      {"itds.dat", 99, 0, 3},
      {"notitds.dat", 99, 0, -1},
      {"shim.R01", 99, 0, 6},
      {"shim.r12", 6, 0, 6},
      {"shim.R1A", 99, 0, -1},
      {"incos.mi", 99, 0, 5},
      {"kratos.run", 99, 0, 17},
      {"kratos.run", 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFileGood(path(c.name).c_str(), c.expected, c.name_only), c.answer)
        << c.name << " expecting " << c.expected << (c.name_only ? " by name" : "");
}

// A FIFO is never opened: a read would wait for a writer. Its content test fails at once, and
// only a test by name can accept it.
TEST_F(DataFileProbesTest, AFifoFailsEveryContentTestAtOnce) {
  dir.write("PIPE.D/acqmeth.txt", "");  // the folder of a FIFO named DATA.MS
  for (const char* name : {"run.MS", "pipe.sms", "pipe.mzXML", "PIPE.D/DATA.MS"})
    ASSERT_TRUE(testing_support::make_fifo(path(name))) << name;
  // run.MS is refused by content with 99, 10 and 4 expected and gets 10 by name, so the refusal
  // comes from the FIFO and not from the name.
  struct Case {
    const char* name;
    int expected;
    int name_only;
    int answer;
  } cases[] = {
      {"run.MS", 99, 0, -1}, {"run.MS", 10, 0, -1},         {"run.MS", 4, 0, -1},
      {"run.MS", 99, 1, 10}, {"pipe.sms", 14, 0, -1},       {"pipe.mzXML", 19, 0, -1},
      {"PIPE.D", 0, 0, -1},  {"PIPE.D/DATA.MS", 99, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFileGood(path(c.name).c_str(), c.expected, c.name_only), c.answer)
        << c.name << " expecting " << c.expected << (c.name_only ? " by name" : "");
}

TEST_F(DataFileProbesTest, BackslashPathsAndEmptyPaths) {
  // The whole path is converted, the temporary folder's part included, so the probe must handle
  // backslashes throughout.
  std::string windows = path("RUN1.D/DATA.MS");
  for (char& ch : windows)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(IsFileGood(windows.c_str(), 0, 0), 0);
  EXPECT_EQ(IsFileGood("", 99, 0), -1);
  EXPECT_EQ(IsFileGood(nullptr, 99, 0), -1);
}

TEST_F(DataFileProbesTest, GetFileAtribMarksFoldersOnly) {
  EXPECT_EQ(GetFileAtrib(path("PE").c_str()), 16);
  EXPECT_EQ(GetFileAtrib(path("engine.ms").c_str()), 0);
  // A missing path answers like a plain file, so 0 does not show that a file exists.
  EXPECT_EQ(GetFileAtrib(path("missing").c_str()), 0);
}

// The buffer is both input and output: on success it holds the header file's path, otherwise the
// trimmed input.
TEST_F(DataFileProbesTest, IsPerkinElmerTrimsAndFindsTheHeaderFile) {
  dir.write("TWO/_HEADER.TXT", "header");
  dir.write("TWO/_HEADER.INF", "header");
  struct Case {
    std::string given;
    int result;
    std::string buffer;
  } cases[] = {
      {"  " + path("INF") + "/ \t", 1, path("INF/_HEADER.INF")},
      {path("TWO"), 1, path("TWO/_HEADER.INF")},  // .INF before .TXT
      {path("PE/_FUNC001.DAT"), 1, path("PE/_header.txt")},
      {" " + path("RUN1.D") + "\\\\", 0, path("RUN1.D")},
      {"   ", 0, ""},
  };
  for (const Case& c : cases) {
    // Zeroed and filled with at most 260 characters, so the last byte stays NUL even when strncpy
    // adds none.
    char buffer[261] = {};
    std::strncpy(buffer, c.given.c_str(), 260);
    EXPECT_EQ(IsPerkinElmer(buffer), c.result) << c.given;
    EXPECT_EQ(std::string(buffer), c.buffer) << c.given;
  }
}

TEST(DataFileProbesRealDataTest, RealFilesGetTheirTypes) {
  struct Case {
    const char* relative;
    int expected;
    int answer;
  } cases[] = {
      {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", 0, 0},
      {"agilent-msd/pyms-GC01_0812_066.D", 99, 0},
      {"agilent-msd/rainbow-yellow.D/data.ms", 0, 0},
      {"agilent-msd/entab-chemstation_MSD.MS", 99, 10},
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", 99, 2},
      {"andi-netcdf/aia-roundrobin-1993/HP/CENTSCNH.CDF", 99, 2},
      {"vendor-other/varian-STRD15.SMS", 99, 14},
      {"vendor-other/rainbow-indigo.raw", 8, 8},
      {"vendor-other/rainbow-indigo.raw/_FUNC001.DAT", 0, 8},
      {"mzxml/psi-tiny3.0.mzXML", 99, 19},
      {"jcamp/pyms-gc01_0812_066.jdx", 99, -1},
  };
  for (const Case& c : cases) {
    std::optional<std::string> file = testing_support::test_data_path(c.relative);
    // The skip leaves the test at the first file not found, so later cases are not tried and the
    // trimming check below does not run.
    if (!file) GTEST_SKIP() << "no test data";
    EXPECT_EQ(IsFileGood(file->c_str(), c.expected, 0), c.answer) << c.relative;
  }
  std::optional<std::string> raw =
      testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
  if (!raw) GTEST_SKIP() << "no test data";
  char buffer[261] = {};
  // The added slash has to be trimmed off before the header name is joined on.
  std::strncpy(buffer, (*raw + "/").c_str(), 260);
  EXPECT_EQ(IsPerkinElmer(buffer), 1);
  EXPECT_EQ(std::string(buffer), *raw + "/_HEADER.TXT");  // the folder holds no _HEADER.INF
}

}  // namespace
