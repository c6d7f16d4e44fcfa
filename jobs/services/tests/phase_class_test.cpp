// The phase table: class tokens, comments and the longest agreeing entry; and the shipped table.
#include "jobs/services/phase_class.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

namespace brenix {
namespace {

// Writes small phase tables, opens them with Phase2Class and checks the class that Lookup gives
// for a phase; the last test does the same with the table in the program folder. Entry and phase
// agree when they match, without regard to case, up to the end of the shorter one. The longest
// agreement wins and the first of equals is kept: for HP-5MS, "HP-5" beats "HP" wherever it stands
// in the table. A table must be opened before a lookup can find anything.
TEST(PhaseClassTest, LongestAgreeingEntryGivesTheClass) {
  struct Case {
    const char* name;
    const char* table;
    const char* phase;
    int phase_class;
  } cases[] = {
      {"an entry shorter than the phase", "SSNP|HP-5\r\n", "HP-5MS", 1},
      {"an entry longer than the phase", "SP|HP-5MS UI\r\n", "HP-5MS", 0},
      {"without regard to case", "ssnp|hp-5\n", "HP-5ms", 1},
      {"a longer agreement later in the table", "SNP|HP\r\nSSNP|HP-5\r\n", "HP-5MS", 1},
      {"a shorter agreement later in the table", "SSNP|HP-5\r\nSNP|HP\r\n", "HP-5MS", 1},
      {"the first of equally long agreements", "SP|HP-5\r\nSNP|HP-5\r\n", "HP-5MS", 0},
      {"an entry that disagrees", "SNP|DB-1\r\n", "HP-5MS", kNoPhaseClass},
      {"a comment line", "#SP|HP-5MS\r\nSNP|HP\r\n", "HP-5MS", 2},
      {"a token that is no class", "XX|HP-5MS\r\nSNP|HP\r\n", "HP-5MS", 2},
      {"tokens by their beginning", "SNPX|HP-5\r\n", "HP-5MS", 2},
      {"a line without a name", "SP\r\nSP|\r\n|HP-5\r\nSNP|HP\r\n", "HP-5MS", 2},
      {"an empty table", "", "HP-5MS", kNoPhaseClass},
      // Only the first 35 characters of the phase are compared.
      {"a long phase", "SP|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-other\r\n",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 whatever", 0},
      {"a long phase, disagreeing beyond 35", "SP|ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678Q\r\n",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678Z", 0},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    // A new object for each case, so no entries of the previous table can answer.
    Phase2Class table;
    ASSERT_EQ(table.Open(dir.write("_Phaseclass.txt", c.table)), 1) << c.name;
    EXPECT_EQ(table.Lookup(c.phase), c.phase_class) << c.name;
    // The second lookup must give the same class, so a lookup may not use up the table or leave it
    // at another position.
    EXPECT_EQ(table.Lookup(c.phase), c.phase_class) << c.name << ", looked up again";
  }
}

// The numbers index the class tokens used in the tables; the value for no class has a name of its
// own.
TEST(PhaseClassTest, ClassNames) {
  EXPECT_EQ(phase_class_name(0), "SP");
  EXPECT_EQ(phase_class_name(1), "SSNP");
  EXPECT_EQ(phase_class_name(2), "SNP");
  EXPECT_EQ(phase_class_name(kNoPhaseClass), "UNKN");
}

TEST(PhaseClassTest, MissingTableOpensNothing) {
  testing_support::TempDir dir;
  Phase2Class table;
  EXPECT_EQ(table.Open(dir.file("missing.txt")), 0);
  // A lookup after a failed open is allowed and finds no class.
  EXPECT_EQ(table.Lookup("HP-5MS"), kNoPhaseClass);
}

// Needs the built program's folder and is skipped without it. Names with additions, such as
// "HP-5MS UI", must get the class of their column family.
TEST(PhaseClassTest, ShippedTableClassifiesCommonColumns) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  Phase2Class table;
  ASSERT_EQ(table.Open(platform::join_path(*bin, "_Phaseclass.txt")), 1);
  struct Case {
    const char* phase;
    int phase_class;
  } cases[] = {
      {"HP-5MS", 1},
      {"HP-5MS UI", 1},
      {"VF-5ms", 1},
      {"DB-5", 1},
      {"DB-1", 2},
      {"HP-1MS", 2},
      {"OV-101", 2},
      {"DB-WAX", 0},
      {"HP-INNOWax", 0},
      {"Carbowax 20M", 0},
      {"Unknown", kNoPhaseClass},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Lookup(c.phase), c.phase_class) << c.phase;
}

}  // namespace
}  // namespace brenix
