// The spectra of a result copied into a library: names, identifiers, the threshold sentence,
// adding and replacing, and what is left on disk.
#include "jobs/services/spectra_to_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace spectra_to_library_test {

using brenix::SpectraToLibrary;
using testing_support::TempDir;

// Runs SpectraToLibrary against a temporary folder and reads back the library text it leaves
// there. SetUp writes an ELU file with three components of 40, 30 and 5 percent (the RA tags) and
// points the copier at a result file beside it that does not exist. The copying tests go through
// copy_above, which opens the source, counts the components and then adds those above a threshold.
// The number counter in the copier carries over from one copy to the next within a test.
std::string elu_record(const std::string& tags) {
  return "NAME: " + tags + "\r\nNUM PEAKS: 2\r\n(50,999 )(51,500 )\r\n\r\n";
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class SpectraToLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("RUN1.ELU", elu_record("|SC10|RT1.500|RA40") + elu_record("|SC20|RT2.500|RA30") +
                              elu_record("|SC30|RT3.500|RI1234|RA5"));
    copy.m_strSource = dir.file("RUN1.FIN");
    copy.m_strLibrary = dir.file("user.msl");
    copy.m_strIniFile = dir.file("settings.ini");
    // The counter holds the last number used, not the next one to give out: starting from 7, the
    // first copied spectrum becomes N8.
    copy.m_nNextNumber = 7;
  }
  // Opens the source as the dialog does and copies every component above the threshold.
  bool copy_above(double threshold, int add) {
    // The source and the counts come first, as in the dialog; the filter, mode and threshold are
    // set afterwards so that neither call can change them before AddSpectra reads them.
    copy.ShowSource();
    copy.UpdateClassCounts();
    copy.m_bFilter = 1;
    copy.m_bAdd = add;
    copy.m_dThreshold = threshold;
    return copy.AddSpectra();
  }
  TempDir dir;
  testing_support::RecordingUi ui;
  SpectraToLibrary copy;
};

TEST_F(SpectraToLibraryTest, ShortNamesAreTheBaseNamesLastEightCharacters) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {{"/data/RUN1.ELU", "RUN1"},
               {"C:\\DATA\\ABCDEFGHIJ.ELU", "CDEFGHIJ"},
               {"/data/run.d/x", "x"},
               {"RUN", "RUN"}};
  for (const Case& c : cases) EXPECT_EQ(SpectraToLibrary::ShortSourceName(c.path), c.name);
}

TEST_F(SpectraToLibraryTest, TheSourceIsTheEluBesideTheResult) {
  EXPECT_EQ(copy.ShowSource(), dir.file("RUN1.ELU"));
  copy.m_strSource = dir.file("run2.FIN");
  EXPECT_EQ(copy.ShowSource(), dir.file("run2.ELU"));  // the case stays
}

TEST_F(SpectraToLibraryTest, WithoutAResultNoComponentIsIdentifiedAndNoFileIsMade) {
  // SetUp names RUN1.FIN but writes only RUN1.ELU, so the three components come from the ELU and
  // the absent result must not be created by looking for it.
  const brenix::SpectraClassCounts counts = copy.UpdateClassCounts();
  EXPECT_EQ(counts.all, 3);
  EXPECT_EQ(counts.identified, 0);
  EXPECT_EQ(counts.unidentified, 3);
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.FIN")));
}

TEST_F(SpectraToLibraryTest, TheSentenceCountsTheComponentsAboveTheThreshold) {
  copy.UpdateClassCounts();
  struct Case {
    double threshold;
    const char* sentence;
    double kept;
  } cases[] = {
      {35, "There is 1 component between 35.0% and 40.0% of total signal.", 35},
      {10, "There are 2 components between 10.0% and 40.0% of total signal.", 10},
      {90, "There is 1 component between 40.0% and 40.0% of total signal.", 40},  // lowered
  };
  // UpdateThresholdText also writes the threshold back: 90 exceeds the largest component, so it
  // drops to 40 and still leaves one component to copy.
  for (const Case& c : cases) {
    copy.m_dThreshold = c.threshold;
    EXPECT_EQ(copy.UpdateThresholdText(), c.sentence);
    EXPECT_DOUBLE_EQ(copy.m_dThreshold, c.kept);
  }
}

TEST_F(SpectraToLibraryTest, CopiedSpectraGetNumberedIdentifiersAndTheirRetentionData) {
  ASSERT_TRUE(copy_above(0, 1));
  EXPECT_EQ(copy.m_nNextNumber, 10);
  const std::string library = dir.read("user.msl");
  for (const char* id : {"RUN1-N8", "RUN1-N9", "RUN1-N10"})
    EXPECT_EQ(count_of(library, id), 1u) << id;
  EXPECT_NE(library.find("1.500 min, RUN1"), std::string::npos);
  EXPECT_NE(library.find("RI=1234, 3.500 min, RUN1"), std::string::npos);
  // Equal counts mean that no line feed stands without its carriage return.
  EXPECT_EQ(count_of(library, "\n"), count_of(library, "\r\n"));
  EXPECT_TRUE(library.ends_with("\r\n\r\n"));
}

TEST_F(SpectraToLibraryTest, ReplaceEmptiesTheLibraryAndAddAppends) {
  dir.write("user.msl", "NAME: kept\r\nNUM PEAKS: 1\r\n(40 999)\r\n\r\n");
  ASSERT_TRUE(copy_above(35, 1));
  EXPECT_NE(dir.read("user.msl").find("NAME: kept"), std::string::npos);
  // Only the 40 percent component passes 35, so this copy uses N8. The replacing copy below goes
  // on to N9, which shows that emptying the library does not restart the numbering.
  EXPECT_EQ(count_of(dir.read("user.msl"), "RUN1-N"), 1u);
  ASSERT_TRUE(copy_above(35, 0));
  EXPECT_EQ(dir.read("user.msl").find("NAME: kept"), std::string::npos);
  EXPECT_EQ(count_of(dir.read("user.msl"), "RUN1-N9"), 1u);
  EXPECT_EQ(count_of(dir.read("user.msl"), "RUN1-N"), 1u);
}

TEST_F(SpectraToLibraryTest, ALibraryThatCannotBeOpenedGetsNothingAndSaysSo) {
  copy.m_strLibrary = dir.file("no-folder/user.msl");
  EXPECT_FALSE(copy_above(0, 1));
  EXPECT_FALSE(copy.copied);
  // A failed copy must not use up numbers, or the next successful one would leave a gap.
  EXPECT_EQ(copy.m_nNextNumber, 7);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"KELVO Error: Cannot write to the library. No spectra added"});
}

}  // namespace spectra_to_library_test
