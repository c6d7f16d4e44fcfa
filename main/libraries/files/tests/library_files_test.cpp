// Tests of the library file dialogs' filters and of copying or creating a slot's library.
#include "main/libraries/files/library_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/display/views/view_records.h"
#include "main/libraries/files/library_list.h"
#include "main/libraries/files/library_slot.h"
#include "platform/files.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

// Covers the filter choice of the library file dialogs, then copying and creating a slot's library
// in a temporary folder. The filter tests work on plain texts: a path's extension picks a filter
// pair, and the chosen file type gives the default extension back. The copy tests start from an
// MSL library with its CID file in slot 0 and look at the files that result and the messages
// shown.
TEST(LibraryFilterChoiceTest, PreselectsThePairOfTheExtensionOrMakesACustomOne) {
  struct Case {
    const char* path;
    int index;
    const char* custom;
  };
  // Index 0 stands for the custom filter, so the resource's pairs count from 1.
  const Case cases[] = {
      {"/data/std.csl", 2, ""},  // letter case does not count
      {"/data/lib.MSL", 1, ""},
      {"/data/any.MSP", 0, "Library(*.MSP)"},  // the resource's pattern reads " *.MSP"
      {"/data/none", 0, "Library(*.)"},
      {"/data.d/none", 0, "Library(*.)"},  // a dot of a folder is no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LibraryFilterChoice choice = library_filter_choice(kLibraryFilterText, c.path);
    EXPECT_EQ(choice.index, c.index);
    if (c.index == 0) {
      EXPECT_EQ(choice.custom.description, c.custom);
      EXPECT_EQ(dialog_selected_filter(choice), c.custom);
      EXPECT_EQ(dialog_filters(choice).find(c.custom), 0u) << "the custom filter comes first";
    }
  }
  EXPECT_EQ(library_filter_choice(kLibraryFilterText, "x.CSL").pairs.size(), 5u);
}

// The extension is what stands between "*." and the closing bracket, with a trailing blank kept
// ("MSP "). A star, nothing, or a type without a pattern gives an empty text.
TEST(LibraryFilterChoiceTest, TheDefaultExtensionFollowsTheFileType) {
  EXPECT_EQ(default_extension_for_type("Target Library(*.MSL)"), "MSL");
  EXPECT_EQ(default_extension_for_type("Simple MS File(*.MSP )"), "MSP ");
  EXPECT_EQ(default_extension_for_type("All Files (*.*)"), "");
  EXPECT_EQ(default_extension_for_type("Library(*.)"), "");
  EXPECT_EQ(default_extension_for_type("Files"), "");
}

class CopyLibraryTest : public ::testing::Test {
 protected:
  CopyLibraryTest() {
    // Sets up the view's slots, so it has to come before the next line writes to slot 0; the
    // destructor releases them with 0.
    library_window_buffers(1, view);
    view.library_slots[0]->path = dir.write("lib.MSL", kLibrary);
    dir.write("lib.CID", kCid);
  }
  ~CopyLibraryTest() override { library_window_buffers(0, view); }

  static constexpr const char* kLibrary =
      "NAME: benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n";
  static constexpr const char* kCid = "|C71-43-2 |FC6H6\r\n benzene\r\n";
  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  PlotView view;
};

TEST_F(CopyLibraryTest, AnMslCopyTakesTheCidAlongAnMspCopyDoesNot) {
  EXPECT_EQ(copy_or_create_library(false, dir.file("copy.MSL"), 0, view), 0);
  EXPECT_EQ(dir.read("copy.MSL"), kLibrary);
  EXPECT_EQ(dir.read("copy.CID"), kCid);
  // The content is copied byte for byte; the new extension does not convert it.
  EXPECT_EQ(copy_or_create_library(false, dir.file("copy.MSP"), 0, view), 0);
  EXPECT_EQ(dir.read("copy.MSP"), kLibrary);
  EXPECT_FALSE(platform::file_exists(dir.file("copy.CID.CID")));
  EXPECT_TRUE(ui->message_texts().empty());
}

TEST_F(CopyLibraryTest, AnMspToMslCopyBuildsItsCid) {
  // No "simple.CID" lies beside this library, so the new CID file must be built from the records.
  view.library_slots[0]->path = dir.write("simple.MSP", kLibrary);
  EXPECT_EQ(copy_or_create_library(false, dir.file("new.MSL"), 0, view), 0);
  EXPECT_NE(dir.read("new.CID").find("|C71-43-2"), std::string::npos);
}

TEST_F(CopyLibraryTest, ACopyStoppedByAFullDiskIsShown) {
  {
    // The library is 53 bytes long, so a limit of 8 stops the copy partway. The block ends the
    // limit before the checks run.
    testing_support::FileSizeLimit limit(8);
    EXPECT_EQ(copy_or_create_library(false, dir.file("copy.MSL"), 0, view), -1);
  }
  // A half-written copy must not stay behind.
  EXPECT_FALSE(platform::file_exists(dir.file("copy.MSL")));
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_NE(ui->message_texts()[0].find("cannot be copied"), std::string::npos);
}

TEST_F(CopyLibraryTest, CreateMakesAnEmptyFile) {
  // An existing file is emptied, not refused.
  EXPECT_EQ(copy_or_create_library(true, dir.write("old.MSL", "text"), 0, view), 0);
  EXPECT_EQ(dir.read("old.MSL"), "");
  EXPECT_EQ(copy_or_create_library(true, dir.file("no/such/folder.MSL"), 0, view), -1);
  // One message in total: the missing folder was reported and the successful creation was not.
  EXPECT_EQ(ui->message_texts().size(), 1u);
}

}  // namespace
