// The classifier settings of a view set read from and written to its INI file.
#include "main/shell/dialogs/classifier_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "main/engine/classification/classifier_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/input/view_data_header.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Runs the classifier settings against a real INI file in a temporary folder. Reading fills the
// classifier table that the view points to; writing takes the post-analysis values from that table
// but the selection from the array passed in. Profile reads are cached outside the fixture, so the
// cache is cleared at the start and after the file is written directly, or a read could still see
// the keys of an earlier case.
class ClassifierSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::profile_clear_cache();
    set_context_path(context.ini_file, dir.file("dazido.ini").c_str());
    view.context = &context;
    view.classifier_table = table.get();
  }
  void write_ini(const std::string& keys) {
    dir.write("dazido.ini", "[ROSKVIN_SETTING]\r\n" + keys);
    platform::profile_clear_cache();
  }

  testing_support::TempDir dir;
  AnalysisContext context;
  std::unique_ptr<ClassifierTable> table = make_classifier_table(kViewClassifierCount, 1);
  ViewDataHeader view;
};

// The saved list is compacted as it is read, so that the count covers every class in it.
TEST_F(ClassifierSettingsTest, SavedSelectionKeepsTheEntriesAboveZeroInFront) {
  // From "12 0 7" the zero is dropped and 12 7 remain, count 2; -4 is dropped in the same way. Of
  // 21 numbers the first 20 are kept.
  struct Case {
    const char* keys;
    int count;
    int first;
    int second;
  } cases[] = {
      {"ROSKVIN_SELECTION=12 0 7\r\n", 2, 12, 7},
      {"", 0, 0, 0},
      {"ROSKVIN_SELECTION=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\r\n", 20, 1, 2},
      {"ROSKVIN_SELECTION=-4 5 0\r\n", 1, 5, 0},
  };
  for (const Case& c : cases) {
    write_ini(c.keys);
    // A wrong value to begin with, so that the 0 for an absent key has to come from the read.
    table->saved_count = 99;
    ASSERT_EQ(classifier_settings(&view, kReadSavedSelection, 0, nullptr), 0) << c.keys;
    EXPECT_EQ(table->saved_count, c.count) << c.keys;
    EXPECT_EQ(table->saved_selection[0], c.first) << c.keys;
    EXPECT_EQ(table->saved_selection[1], c.second) << c.keys;
    EXPECT_EQ(table->saved_selection[2], c.count == 20 ? 3 : 0) << c.keys;
  }
}

TEST_F(ClassifierSettingsTest, WritesTheSelectionAsTwentyNumbers) {
  const int values[] = {5, 9, 44};
  // The count is 2, so 44 is not written and the other eighteen places are filled with 0; reading
  // them back drops the zeros again.
  ASSERT_EQ(classifier_settings(&view, kWriteSavedSelection, 2, values), 0);
  EXPECT_NE(
      dir.read("dazido.ini").find("ROSKVIN_SELECTION=5 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"),
      std::string::npos);
  ASSERT_EQ(classifier_settings(&view, kReadSavedSelection, 0, nullptr), 0);
  EXPECT_EQ(table->saved_count, 2);
}

TEST_F(ClassifierSettingsTest, PostAnalysisSettingsRoundTrip) {
  write_ini("");
  ASSERT_EQ(classifier_settings(&view, kReadPostAnalysis, 0, nullptr), 0);
  // With no keys in the section these are the defaults.
  EXPECT_DOUBLE_EQ(table->min_sn, 50);
  EXPECT_EQ(table->threshold, 0);
  table->min_sn = 12.5;
  table->threshold = 30;
  ASSERT_EQ(classifier_settings(&view, kWritePostAnalysis, 0, nullptr), 0);
  const std::string text = dir.read("dazido.ini");
  EXPECT_NE(text.find("POSTANAL_MINSN=12.500000"), std::string::npos) << text;
  EXPECT_NE(text.find("ROSKVIN_THRESHOLD=30"), std::string::npos) << text;
  // Cleared together with the cache, so that the values checked below can only come from the file.
  table->min_sn = 0;
  table->threshold = 0;
  platform::profile_clear_cache();
  ASSERT_EQ(classifier_settings(&view, kReadPostAnalysis, 0, nullptr), 0);
  EXPECT_DOUBLE_EQ(table->min_sn, 12.5);
  EXPECT_EQ(table->threshold, 30);
}

TEST_F(ClassifierSettingsTest, NeedsAViewWithTableAndContext) {
  EXPECT_EQ(classifier_settings(nullptr, kReadPostAnalysis, 0, nullptr), -1);
  view.classifier_table = nullptr;
  EXPECT_EQ(classifier_settings(&view, kReadPostAnalysis, 0, nullptr), -1);
  // Put back, so that the last -1 is due to the unknown command 7 and not to the missing table.
  view.classifier_table = table.get();
  EXPECT_EQ(classifier_settings(&view, 7, 0, nullptr), -1);
}

}  // namespace
