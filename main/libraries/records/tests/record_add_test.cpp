// Adding a data window's component to a library: replicate or new compound, the duplicate-ID
// dialogs, the spectrum of a search program's hit, the CID record of an .MSL library and a
// library left whole when an append fails.
#include "main/libraries/records/record_add.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "main/display/panels/component_tags.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "main/libraries/tests/library_edit_fixture.h"
#include "platform/testing/file_size_limit.h"

namespace {

using library_edit_testing::LibraryEditTest;
using library_edit_testing::test_library_text;

// A component block with one hit line (none when empty) and its extracted spectrum.
std::string result_block(const std::string& hit) {
  std::string text = std::string(40, '*') + "\n|SC120|RT5.1000\n";
  // The hit is followed by four filler lines and a spectrum with peaks at m/z 29 and 30. Those
  // differ from the extracted peak at 43, so a test can tell from the written peaks which spectrum
  // was saved.
  if (!hit.empty()) text += hit + "\nx1\nx2\nx3\nx4\nNum Peaks: 2\n(29 999) (30 500)\n\n";
  return text + "EXTRACTED SPECTRUM\nNAME: |SC120|RT5.1000\nNUM PEAKS: 1\n(43,999 )\n\n";
}

// Prepares a view with a result file, one extracted spectrum and scripted dialogs. Each dialog
// notes its name in `asked` before answering, so a test can check which dialogs came up and in
// what order as well as what was written.
class RecordAddTest : public LibraryEditTest {
 protected:
  void SetUp() override {
    LibraryEditTest::SetUp();
    // A fatal check, because the lines below dereference view_.
    ASSERT_NE(alloc_view_set(view_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, view_.get(), 1), 1);
    view_->context = &context_;
    // Two components: the first has a Formaldehyde hit, the second an Ethanol hit whose name
    // starts with ">". Tests switch between them through selected_component.
    const std::string fin = dir.write(
        "RUN01.FIN", "RESULTS\n" + result_block("|CO|LI1\n|CA50-00-0|FOCH2O|NAFormaldehyde") +
                         result_block("|CA64-17-5|FOC2H6O|NA>Ethanol"));
    set_context_path(context_.results_path, fin.c_str());
    std::snprintf(view_->label_texts[kLabelTextRi], kLabelTextLength, "%s", "1234.5");
    // Agrees with the RT5.1000 in the result blocks.
    view_->current_component_time = 5.1;
    MzSpectrum& extracted = *view_->working_spectra[1];
    extracted = MzSpectrum{};
    // With offset 1, a peak at m/z 43 belongs in slot 42.
    extracted.mz_offset = 1;
    extracted.abundance[42] = 700;  // m/z 43
    view_->selected_component = 0;
    // The callbacks capture `this` and read the answer when they are called, so a test can change
    // add_choice, spectrum_choice or change_id between two calls of add().
    dialogs.add_choice = [this](bool replicate_enabled) {
      asked.push_back(replicate_enabled ? "ADDINGCHOICE1 replicate" : "ADDINGCHOICE1");
      return add_choice;
    };
    dialogs.spectrum_choice = [this] {
      asked.push_back("WHATSPSAVE");
      return spectrum_choice;
    };
    dialogs.ids.change_id = [this](IdDialogRecord& ids) {
      asked.push_back("CHANGE_ID");
      change_id_texts = ids;
      return change_id;
    };
    // This dialog cancels in every test, so choosing a new compound after a duplicate ID ends
    // without an addition.
    dialogs.ids.new_id = [this](IdDialogRecord&) {
      asked.push_back("NEWCAS");
      return kDuplicateCancel;
    };
  }
  // Releases in the reverse order of SetUp: the spectrum pool is reached through view_, so it has
  // to go before the view set, and the base fixture comes last.
  void TearDown() override {
    alloc_spectrum_pool(kAllocFree, view_.get(), 1);
    alloc_view_set(view_, kAllocFree);
    LibraryEditTest::TearDown();
  }
  int add() { return add_spectrum_to_library(nullptr, target, *view_, dialogs); }

  AnalysisContext context_;
  std::unique_ptr<PlotView> view_;
  AddSpectrumDialogs dialogs;
  std::vector<std::string> asked;
  IdDialogRecord change_id_texts;
  int add_choice = kAddChoiceNewCompound;
  int spectrum_choice = kSpectrumExtracted;
  int change_id = kDuplicateReplicate;
};

// The RI is shown only outside manual mode and when it is neither empty nor "0". Manual mode uses
// manual_time instead of the component time and leaves out a time of 0. With an empty prefix the
// label keeps the result file's extension, RUN01.FIN; with a prefix it is dropped.
TEST_F(RecordAddTest, TheComponentLabelFollowsRiAndManualMode) {
  struct Case {
    const char* prefix;
    const char* ri;
    int manual;
    double manual_time;
    const char* label;
  } cases[] = {
      {"&Add:", "1234.5", 0, 0, "&Add: [RI=1234.5,   5.1000 min RUN01]"},
      {"&Add:", "0", 0, 0, "&Add: [  5.1000 min RUN01]"},
      {"", "", 0, 0, " [  5.1000 min RUN01.FIN]"},
      {"&Add:", "1234.5", 1, 7.25, "&Add: [  7.2500 min Manual RUN01]"},
      {"&Add:", "", 1, 0, "&Add: [Manual RUN01]"},
  };
  for (const Case& c : cases) {
    std::snprintf(view_->label_texts[kLabelTextRi], kLabelTextLength, "%s", c.ri);
    view_->display->manual_mode = c.manual;
    view_->manual_time = c.manual_time;
    EXPECT_EQ(format_component_label(c.prefix, *view_), c.label);
  }
}

// No library record is selected, so the choice dialog comes up without the replicate option. The
// record takes its name, formula and ID from the hit, its peak from the extracted spectrum (700 at
// m/z 43 scaled to 999), and a CID file is created for it.
TEST_F(RecordAddTest, ANewCompoundGoesToTheLibraryAndItsCid) {
  open_library(target, target_list, "t.MSL", test_library_text({{"Water", "7732-18-5", 18}}));
  const std::string before = dir.read("t.MSL");
  EXPECT_EQ(add(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"ADDINGCHOICE1"});
  const std::string bytes = dir.read("t.MSL");
  // Fatal, because substr would throw if the file had become shorter than before. It also proves
  // that the old bytes were only appended to.
  ASSERT_EQ(bytes.rfind(before, 0), 0u);
  EXPECT_EQ(bytes.substr(before.size()),
            "NAME:Formaldehyde\r\nCOMMENT: RI=1234.5,   5.1000 min RUN01|RI:1234.5\r\nRI:1234.5\r\n"
            "FORM:CH2O\r\nCASNO:50-00-0\r\nRT:  5.100\r\nSOURCE:" +
                target.path + "\r\nNUM PEAKS:  1 \r\n( 43  999) \r\n\r\n");
  EXPECT_EQ(dir.read("t.CID"), "|C50-00-0 |FCH2O |RI1234.5 |RT5.100\r\n Formaldehyde\r\n");
}

// Selecting Water first makes the replicate option available. The new record then takes Water's
// name and ID but the component's spectrum, and the CID stays as it was, since the compound is
// already in it.
TEST_F(RecordAddTest, AReplicateTakesTheCurrentRecordAndLeavesTheCid) {
  open_library(target, target_list, "t.MSL", test_library_text({{"Water", "7732-18-5", 18}}));
  dir.write("t.CID", "|C7732-18-5\r\n Water\r\n");
  select_list_position(nullptr, target_list, target, 0, 0, spectrum);
  add_choice = kAddChoiceReplicate;
  EXPECT_EQ(add(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"ADDINGCHOICE1 replicate"});
  const std::string bytes = dir.read("t.MSL");
  EXPECT_NE(bytes.find("NAME: Water\r\nCOMMENT: RI=1234.5,   5.1000 min RUN01\r\n"
                       "CASNO: 7732-18-5\r\nSOURCE:"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("NUM PEAKS:  1 \r\n( 43  999) \r\n"), std::string::npos) << bytes;
  EXPECT_EQ(dir.read("t.CID"), "|C7732-18-5\r\n Water\r\n");
  // 0 stands for a closed dialog: the result is -1 and the library keeps its bytes.
  add_choice = 0;
  EXPECT_EQ(add(), -1);
  EXPECT_EQ(dir.read("t.MSL"), bytes);
}

TEST_F(RecordAddTest, TheSameIdShowsChangeIdAndItsAnswerDecides) {
  open_library(target, target_list, "t.msp", test_library_text({{"Methanal", "50000", 30}}));
  const std::string before = dir.read("t.msp");
  change_id = kDuplicateCancel;
  EXPECT_EQ(add(), -1);
  EXPECT_EQ(asked, std::vector<std::string>{"CHANGE_ID"});
  EXPECT_EQ(dir.read("t.msp"), before);
  EXPECT_EQ(change_id_texts.first,
            "NAME: Methanal\r\nCASNO: 50000\r\nNUM PEAKS: 2\r\n(30 999) (31 300)\r\n");
  EXPECT_NE(change_id_texts.second.find("NAME:Formaldehyde\r\nCOMMENTS:RI=1234.5,"),
            std::string::npos);
  change_id = kDuplicateNewCompound;  // NEWCAS then cancels
  EXPECT_EQ(add(), -1);
  EXPECT_EQ(dir.read("t.msp"), before);
  change_id = kDuplicateReplicate;
  EXPECT_EQ(add(), 0);
  EXPECT_NE(dir.read("t.msp").find("NAME:Formaldehyde"), std::string::npos);
  EXPECT_FALSE(platform::file_exists(dir.file("t.CID")));
}

// For this component the program asks which spectrum to save. The library choice writes the hit's
// peaks at 29 and 30 instead of the extracted one at 43, and marks that in the comment.
TEST_F(RecordAddTest, ASearchProgramHitOffersItsSpectrum) {
  open_library(target, target_list, "t.ISL", test_library_text({{"Water", "7732-18-5", 18}}));
  view_->selected_component = 1;
  spectrum_choice = kSpectrumFromLibrary;
  EXPECT_EQ(add(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"WHATSPSAVE"});
  const std::string bytes = dir.read("t.ISL");
  EXPECT_NE(bytes.find("COMMENT: RI=1234.5,   5.1000 min RUN01|Library Spectrum|RI:1234.5\r\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("NUM PEAKS:  2 \r\n( 29  999) ( 30  500) \r\n"), std::string::npos);
  spectrum_choice = 0;
  EXPECT_EQ(add(), -1);
  EXPECT_EQ(dir.read("t.ISL"), bytes);
}

// The first limit stops the append inside the library record. The second lets the small library
// grow but blocks the longer CID file, so a record already written has to be taken back when the
// later step fails. Both cases must end with -1 and one message.
TEST_F(RecordAddTest, AFailedWriteLeavesLibraryAndCidWhole) {
  open_library(target, target_list, "t.MSL", test_library_text({{"Water", "7732-18-5", 18}}));
  const std::string library = dir.read("t.MSL");
  // The CID file is the larger one, so that a limit lets the record through but not its CID.
  const std::string cid = "|C7732-18-5\r\n Water\r\n" + std::string(4000, ' ') + "\r\n";
  dir.write("t.CID", cid);
  struct Case {
    std::size_t limit;
  } cases[] = {{library.size() + 10}, {cid.size() + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    {
      // The limit lasts for this block only, so it is lifted before the files are read back.
      testing_support::FileSizeLimit limit(c.limit);
      EXPECT_EQ(add(), -1);
    }
    EXPECT_EQ(dir.read("t.MSL"), library);
    EXPECT_EQ(dir.read("t.CID"), cid);
  }
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 2);
}

}  // namespace
