// OpenGCMSFile and SRDefaultDlg over stand-in dialogs: what they hand the dialog and how they
// answer from what it was ended with.
#include "jobs/services/dialog_exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/services/job_dialogs.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

using brenix::DataFileChoice;
using brenix::DataFileRequest;

class DialogExportsTest : public ::testing::Test {
 protected:
  // With this flag false the exports answer their cancel codes and do not run the handlers, as the
  // last test shows.
  void SetUp() override { ui->shows_dialogs = true; }
  // The handler made by answer_data_file holds `this`, so an empty set takes its place while the
  // fixture still exists.
  void TearDown() override { brenix::install_job_dialogs({}); }

  // The data-file dialog answers `choice` and keeps what it was asked.
  void answer_data_file(std::optional<DataFileChoice> choice) {
    brenix::JobDialogs dialogs;
    // `choice` is captured by value because the handler runs after this function has returned.
    dialogs.data_file = [this, choice](const DataFileRequest& request) {
      requests.push_back(request);
      return choice;
    };
    brenix::install_job_dialogs(std::move(dialogs));
  }

  testing_support::RecordingUi ui;
  testing_support::TempDir dir;
  std::vector<DataFileRequest> requests;
};

TEST_F(DialogExportsTest, OpenGCMSFileCopiesOnlyAPathThatFits) {
  // The folder carries its own trailing slash; the expected paths are folder and name simply
  // joined.
  const std::string folder = dir.path() + "/";
  const std::string chosen = folder + "run1.cdf";
  const int fits = static_cast<int>(chosen.size());
  struct Case {
    int capacity;
    int result;
    std::string buffer;
  } cases[] = {
      {fits, 1, chosen},  // the capacity counts characters without the NUL
      {fits - 1, 4, ""},  // one short: the length it needs, the buffer emptied
  };
  for (const Case& c : cases) {
    answer_data_file(DataFileChoice{folder, {"run1.cdf"}, 2, false});
    // One extra character leaves room for the NUL. The 'x' fill shows a missing terminator: in the
    // fitting case the last element stays 'x' unless the call writes the NUL there.
    std::vector<char> buffer(static_cast<std::size_t>(c.capacity) + 1, 'x');
    std::strcpy(buffer.data(), "/start");
    int length = c.capacity;
    int type = 2;
    EXPECT_EQ(OpenGCMSFile(nullptr, buffer.data(), "x.ini", &length, &type, nullptr), c.result);
    // The length goes in as the capacity and comes out as the full path's length, on success and
    // on a short buffer alike.
    EXPECT_EQ(length, fits);
    EXPECT_EQ(std::string(buffer.data()), c.buffer);
  }
}

TEST_F(DialogExportsTest, OpenGCMSFileLeavesTheLastEntryAndTheDataFileOfAFolder) {
  std::filesystem::create_directory(dir.file("X.D"));
  // The explicit length of 4 is needed because a plain literal would end at its first NUL and
  // write two bytes.
  dir.write("X.D/data.ms", std::string("\x01\x32\x00\x00", 4));
  // Of the three names in the first case only a.cdf exists on disk, yet c.cdf is answered with 1:
  // a chosen name need not exist.
  dir.write("a.cdf", "");
  const std::string folder = dir.path() + "/";
  struct Case {
    std::vector<std::string> names;
    std::string path;
  } cases[] = {
      {{"a.cdf", "b.cdf", "c.cdf"}, folder + "c.cdf"},
      {{"X.D"}, folder + "X.D/data.ms"},  // the name as the folder holds it
  };
  for (const Case& c : cases) {
    // The type 99 differs from the 0 passed in, so finding it afterwards proves that it was
    // written back.
    answer_data_file(DataFileChoice{folder, c.names, 99, true});
    char buffer[261] = "";
    int length = 260;
    int type = 0;
    int new_window = 1;
    EXPECT_EQ(OpenGCMSFile(nullptr, buffer, "x.ini", &length, &type, &new_window), 1);
    EXPECT_EQ(std::string(buffer), c.path);
    EXPECT_EQ(length, static_cast<int>(c.path.size()));
    EXPECT_EQ(type, 99);
    EXPECT_EQ(new_window, 1);
  }
}

TEST_F(DialogExportsTest, OpenGCMSFileOffersTheNewWindowOnlyWhenAskedTo) {
  struct Case {
    std::optional<int> new_window;  // none: no pointer
    bool offered;
  } cases[] = {{std::nullopt, false}, {0, false}, {1, true}};
  for (const Case& c : cases) {
    // The handler appends, so without this the size check below would also count the calls of
    // earlier cases.
    requests.clear();
    answer_data_file(std::nullopt);
    char buffer[261] = "/runs/a.cdf";
    int length = 260;
    int type = -1;
    // Without a pointer this value is not passed on; 0 merely gives the variable a defined
    // content.
    int new_window = c.new_window.value_or(0);
    EXPECT_EQ(OpenGCMSFile(nullptr, buffer, "settings.ini", &length, &type,
                           c.new_window ? &new_window : nullptr),
              2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].template_id, 130);
    // The buffer works both ways: its text on entry is the dialog's start path, and a choice would
    // overwrite it.
    EXPECT_EQ(requests[0].start_path, "/runs/a.cdf");
    EXPECT_EQ(requests[0].data_file_type, -1);
    EXPECT_EQ(requests[0].ini_file, "settings.ini");
    EXPECT_EQ(requests[0].show_new_window, c.offered);
    EXPECT_EQ(std::string(buffer), "/runs/a.cdf") << "Cancel keeps the buffer";
  }
}

TEST_F(DialogExportsTest, SRDefaultDlgAnswersTheActionByWhereItApplies) {
  // The second number of the choice sets the scale of the first: 1047 multiplies it by 10 and 1048
  // by 100, so {2, 1047} gives 20 and {3, 1048} gives 300. No choice gives -1.
  struct Case {
    std::optional<brenix::DefaultValuesChoice> choice;
    int result;
  } cases[] = {
      {brenix::DefaultValuesChoice{1, 1047}, 10},  {brenix::DefaultValuesChoice{2, 1047}, 20},
      {brenix::DefaultValuesChoice{3, 1047}, 30},  {brenix::DefaultValuesChoice{1, 1048}, 100},
      {brenix::DefaultValuesChoice{3, 1048}, 300}, {std::nullopt, -1},
  };
  for (const Case& c : cases) {
    brenix::JobDialogs dialogs;
    // The handler refers to this iteration's case, so the call has to come before the iteration
    // ends.
    dialogs.default_values = [&] { return c.choice; };
    brenix::install_job_dialogs(std::move(dialogs));
    EXPECT_EQ(SRDefaultDlg(nullptr, nullptr), c.result);
  }
}

TEST_F(DialogExportsTest, WithoutAPersonTheDialogsAnswerTheirCancelCode) {
  bool shown = false;
  brenix::JobDialogs dialogs;
  dialogs.data_file = [&](const DataFileRequest&) {
    shown = true;
    return std::optional<DataFileChoice>();
  };
  dialogs.default_values = [&] {
    shown = true;
    return std::optional<brenix::DefaultValuesChoice>();
  };
  brenix::install_job_dialogs(std::move(dialogs));
  // Handlers stay installed, so `shown` remaining false proves that the flag alone keeps them from
  // running.
  ui->shows_dialogs = false;
  char buffer[261] = "/runs";
  int length = 260;
  // The type and new-window pointers may both be null here.
  EXPECT_EQ(OpenGCMSFile(nullptr, buffer, "", &length, nullptr, nullptr), 2);
  EXPECT_EQ(SRDefaultDlg(nullptr, nullptr), -1);
  EXPECT_FALSE(shown);
}

}  // namespace
