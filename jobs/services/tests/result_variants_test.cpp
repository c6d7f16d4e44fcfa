// Rotation of the result variants by RenameResult.
#include "jobs/services/result_variants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// The contents of X.FIN, X.FIO, X.FNN and X.FMN; "" for a missing file. Each file holds its name.
struct Variants {
  std::string fin, fio, fnn, fmn;
  bool operator==(const Variants&) const = default;
};

int present(const Variants& v) {
  return !v.fin.empty() + !v.fio.empty() + !v.fnn.empty() + !v.fmn.empty();
}

std::ostream& operator<<(std::ostream& out, const Variants& v) {
  return out << "FIN=" << v.fin << " FIO=" << v.fio << " FNN=" << v.fnn << " FMN=" << v.fmn;
}

class RenameResultTest : public ::testing::Test {
 protected:
  void write(const Variants& v) {
    const std::pair<const char*, const std::string*> files[] = {
        {"RUN1.FIN", &v.fin}, {"RUN1.FIO", &v.fio}, {"RUN1.FNN", &v.fnn}, {"RUN1.FMN", &v.fmn}};
    for (auto [name, text] : files)
      if (!text->empty()) dir.write(name, *text);
  }
  Variants read() const {
    return {dir.read("RUN1.FIN"), dir.read("RUN1.FIO"), dir.read("RUN1.FNN"), dir.read("RUN1.FMN")};
  }
  int files_in_folder() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ++count;
    return count;
  }
  TempDir dir;
};

TEST_F(RenameResultTest, EveryModeWithEveryVariantSet) {
  struct Case {
    Variants before;
    int mode;
    int result;
    Variants after;
  } cases[] = {
      // Right after an analysis: mode 0 parks X.FIN as X.FIO and brings it straight back.
      {{"fin", "", "", ""}, 0, 0, {"fin", "", "", ""}},
      // A missing variant leaves X.FIN where it is.
      {{"fin", "", "", ""}, 1, -1, {"fin", "", "", ""}},
      {{"fin", "", "", ""}, 2, -1, {"fin", "", "", ""}},
      {{"fin", "fio", "", ""}, 2, -1, {"fin", "fio", "", ""}},
      // The selected variant is the parking place: X.FIN comes straight back.
      {{"fin", "fio", "fnn", ""}, 2, 0, {"fin", "fio", "fnn", ""}},
      // Another mode only parks X.FIN.
      {{"fin", "", "", ""}, 3, 0, {"", "fin", "", ""}},
      {{"fin", "fio", "", ""}, -1, 0, {"", "fio", "fin", ""}},
      // The current result takes the first free variant name.
      {{"fin", "", "fnn", ""}, 1, 0, {"fnn", "fin", "", ""}},
      {{"fin", "fio", "", ""}, 0, 0, {"fio", "", "fin", ""}},
      {{"fin", "fio", "fnn", ""}, 1, 0, {"fnn", "fio", "", "fin"}},
      {{"fin", "", "", "fmn"}, 2, 0, {"fmn", "fin", "", ""}},
      // All three taken: X.FIO gives way to the old X.FIN.
      {{"fin", "fio", "fnn", "fmn"}, 2, 0, {"fmn", "fin", "fnn", ""}},
      {{"fin", "fio", "fnn", "fmn"}, 1, 0, {"fnn", "fin", "", "fmn"}},
      // ... except that bringing back X.FIO then exchanges it with X.FIN, losing neither.
      {{"fin", "fio", "fnn", "fmn"}, 0, 0, {"fio", "fin", "fnn", "fmn"}},
  };
  for (const Case& c : cases) {
    for (const char* name : {"RUN1.FIN", "RUN1.FIO", "RUN1.FNN", "RUN1.FMN"})
      std::filesystem::remove(dir.file(name));
    write(c.before);
    EXPECT_EQ(RenameResult(dir.file("RUN1.FIN").c_str(), c.mode), c.result)
        << c.before << " mode " << c.mode;
    EXPECT_EQ(read(), c.after) << c.before << " mode " << c.mode;
    EXPECT_EQ(files_in_folder(), present(c.after))
        << "stray files after " << c.before << " mode " << c.mode;
  }
}

TEST_F(RenameResultTest, RefusesAPathThatIsNotAnExistingFin) {
  dir.write("RUN1.RES", "res");
  EXPECT_EQ(RenameResult(dir.file("RUN1.RES").c_str(), 0), kRenameNotFinalResult);
  EXPECT_EQ(RenameResult(dir.file("RUN1").c_str(), 0), kRenameNotFinalResult);
  EXPECT_EQ(RenameResult(dir.file("RUN1.FIN").c_str(), 0), kRenameFailed);
  EXPECT_EQ(RenameResult(nullptr, 0), kRenameFailed);
  EXPECT_EQ(dir.read("RUN1.RES"), "res");
}

TEST_F(RenameResultTest, FindsResultsWithoutRegardToCase) {
  dir.write("run1.FIN", "fin");
  dir.write("run1.fnn", "fnn");
  EXPECT_EQ(RenameResult(dir.file("RUN1.fin").c_str(), 1), 0);
  EXPECT_EQ(dir.read("run1.FIN"), "fnn");
  EXPECT_EQ(dir.read("run1.FIO"), "fin");
  EXPECT_FALSE(platform::file_exists(dir.file("run1.fnn")));
}

}  // namespace
