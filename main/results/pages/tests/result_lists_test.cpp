// The results dialog's lists over small .FIN texts and over the result the engine makes of the
// example run: item data, errors and messages, selections, hit lines and schedule counts.
#include "main/results/pages/result_lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/search/tests/library_search_support.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/reading/result_texts.h"
#include "main/results/tests/example_run_setup.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// One hit to be written into a result text. `net` goes into the score line's |FN field and comes
// back as "Net = 900" in the match box, so tests can tell hits apart by it.
struct Hit {
  std::string name;
  int entry;  // -1: the hit has no library spectrum
  int net;
};

// A compound block: its component line, then each hit's name and score lines with its library
// spectrum, then the extracted spectrum unless `extracted` is false.
std::string block(const std::string& rt, const std::vector<Hit>& hits, bool extracted = true) {
  // The scan number is fixed at 120, which the "Scan = 120" check on the component text relies on.
  // The hit count behind |Nh is taken from `hits`, so it agrees with the hits written below.
  std::string text = std::string(40, '*') + "\n|SC120|RT" + rt + "|PC80";
  text += "|Nh" + std::to_string(hits.size()) + "\n";
  for (const Hit& hit : hits) {
    text += "|CA64-17-5|NA" + hit.name + "\n|CO|FN" + std::to_string(hit.net) + "\n\n";
    // The entry number stands in the NAME line of the library spectrum and nowhere else in the
    // hit's lines, so a hit with entry -1 leaves the loader no number to read.
    if (hit.entry >= 0)
      text += "LIBRARY SPECTRUM\nNAME: Library Entry #" + std::to_string(hit.entry) +
              "\nNUM PEAKS: 1\n(45 999)\n\n";
  }
  if (extracted)
    text += "EXTRACTED SPECTRUM\nNAME: |SC120|RT" + rt + "\nNUM PEAKS: 1\n(45 999)\n\n";
  return text;
}

// A target that was looked for and not found: scan -1, retention time 0.0000, and no |Nh field,
// hits or spectra. The loader adds such a block to `targets_not_found` and lists no line for it.
std::string not_found_block() {
  return std::string(40, '*') + "\n|SC-1|RT0.0000|NATarget\n\n";
}

// A result of analysis type `type` with `count` on its count line, the blocks behind it.
std::string result(int type, int count, const std::string& blocks,
                   const std::string& library = "") {
  // `type` and `library` travel in the STATE line's |TY and |FL fields, and the loader takes the
  // analysis type from there. `count` is written as given and not checked against `blocks`, which
  // lets tests make a count that is negative or too high. The count line is the fifth line of the
  // text.
  std::string text = "STATE:|F70|W10|S3|L35|M600|D0|TY" + std::to_string(type) + "|RE1|FL" +
                     library + "\n|HDheader|FI/data/RUN1.D/DATA.MS\nNOISE: K=2.00\n\n";
  return text + std::to_string(count) + " Identified Compounds\n\n" + blocks;
}

// Expects text with bare line feeds. Text that already has CRLF line ends would come out with two
// carriage returns per line.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The entry numbers 5, 8, 2 are neither sorted nor equal to the hits' positions, so a mix-up of
// entry number, hit index and list line shows up in the expected values.
const std::vector<Hit> kThreeHits = {
    {"Ethanol", 5, 900}, {"Methanol", 8, 800}, {"Propanol", 2, 700}};
const std::vector<Hit> kOneHit = {{"Water", 11, 850}};

// Tests work on the process-wide engine context, with `lists` and `review` standing in for the
// dialog's state. `review` points at that same context, so a load through it changes what
// `context()` returns.
class ResultListsTest : public ::testing::Test {
 protected:
  // The engine state, the profile cache and the target library index outlive a single test. They
  // are cleared before the context is given its paths, so neither settings nor library entries
  // carry over from an earlier test.
  void SetUp() override {
    reset_engine_state();
    platform::profile_clear_cache();
    target_library_index() = LibraryFileIndex();
    auto recorder = std::make_unique<platform::RecordingUserInterface>();
    // The raw pointer is taken before the move, which hands the recorder over. Tests read the
    // recorded messages through `ui` for as long as the recorder stays installed.
    ui = recorder.get();
    platform::install_user_interface(std::move(recorder));
    set_context_path(context().ini_file, dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
    review.context = &context();
  }
  // Installing a null interface ends the recorder's time in use, so `ui` must not be used from
  // here on.
  void TearDown() override {
    platform::install_user_interface(nullptr);
    target_library_index() = LibraryFileIndex();
    reset_engine_state();
  }
  AnalysisContext& context() { return engine_context(); }
  // Makes `text` the context's result.
  std::string use(const std::string& text) {
    const std::string path = dir.write("RUN1.FIN", text);
    set_context_path(context().results_path, path.c_str());
    return path;
  }
  // Runs the bare loader and returns its count or error code, without the messages, selection and
  // Confirm handling that load_results_lists adds. It does not empty `lists`; tests that load more
  // than once assign a fresh ResultLists first.
  int load(const std::string& text) {
    return load_identified_compounds(use(text), lists, kListedCompoundCapacity, review);
  }

  testing_support::TempDir dir;
  platform::RecordingUserInterface* ui = nullptr;
  ResultLists lists;
  ResultsReview review;
};

TEST_F(ResultListsTest, ListsCompoundsAndHitsWithTheirItemData) {
  const std::string text =
      result(0, 2, block("5.1000", kThreeHits) + block("6.2000", kOneHit) + "CALIB:\n|CAx|NAy\n");
  // Both line ends have to give the same lists, so a carriage return must not end up in a name or
  // upset the reading of a number.
  for (bool crlf : {false, true}) {
    lists = ResultLists{};
    ASSERT_EQ(load(crlf ? with_crlf(text) : text), 2) << crlf;
    ASSERT_EQ(lists.rt.lines.size(), 2u);
    // The hit count appears for the compound with three hits. The compound with a single hit gets
    // blanks instead, and both texts are 12 characters long.
    EXPECT_EQ(lists.rt.lines[0].text, "5.1000 -   3");
    EXPECT_EQ(lists.rt.lines[1].text, "6.2000      ");
    // A compound line carries the entry number of its first hit: Ethanol's 5 and Water's 11.
    // `entries` holds the same numbers.
    EXPECT_EQ(lists.rt.lines[0].data, 5);
    EXPECT_EQ(lists.rt.lines[1].data, 11);
    EXPECT_EQ(lists.entries, (std::vector<int>{5, 11}));
    struct Line {
      const char* text;
      std::int32_t data;
      int entry;
    } expected[] = {
        {"Ethanol", 0xFFFF, 5},
        {"\tMethanol", (8 << 16) | 0, 8},
        {"\tPropanol", (2 << 16) | 0, 2},
        {"Water", (1 << 16) | 0xFFFF, 11},
    };
    ASSERT_EQ(lists.match.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(lists.match.lines[i].text, expected[i].text) << i;
      EXPECT_EQ(lists.match.lines[i].data, expected[i].data) << i;
      EXPECT_EQ(lists.match.lines[i].entry, expected[i].entry) << i;
    }
  }
}

// Each hit's entry number is read from its own lines: a hit without a library spectrum has none
// and does not take its neighbour's, and a block without an extracted spectrum keeps the next
// block's lines to it.
TEST_F(ResultListsTest, EntryNumbersStayWithTheirOwnHit) {
  // An entry number past 16 bits comes back whole, though the item data keeps its low bits.
  const std::vector<Hit> gaps = {{"First", -1, 900}, {"Second", 70000, 800}, {"Third", -1, 700}};
  ASSERT_EQ(load(result(0, 2, block("5.1000", gaps, false) + block("6.2000", kOneHit))), 2);
  // The first compound's entry stays -1 although its second hit has a number, because the compound
  // takes the number of its first hit alone.
  EXPECT_EQ(lists.entries, (std::vector<int>{-1, 11}));
  ASSERT_EQ(lists.match.lines.size(), 4u);
  EXPECT_EQ(lists.match.lines[1].entry, 70000);
  lists.match.selection = 1;
  // The answer comes from the line's `entry` field. The 16 bits kept in the item data would give
  // 70000 - 65536 = 4464.
  EXPECT_EQ(select_hit_in_results(lists, review), 70000);
  EXPECT_EQ(lists.match.lines[2].entry, -1);
  EXPECT_EQ(lists.match.lines[3].text, "Water");
  EXPECT_EQ(header_rt_index(lists.match.lines[3].data), 1);
}

TEST_F(ResultListsTest, UnreadableResultsGiveTheirCodes) {
  const std::string lines_before(10, '\n');
  struct Case {
    const char* what;
    std::string text;
    int expected;
  } cases[] = {
      {"count line after ten lines", lines_before + "1 Identified Compounds\n", kResultReadError},
      {"no count line", "STATE:|TY0\n", kResultReadError},
      {"negative count", result(0, -3, block("5.1000", kOneHit)), kResultReadError},
      {"fewer blocks than counted", result(0, 2, block("5.1000", kOneHit)), kResultReadError},
      {"second line only bars", result(0, 1, std::string(24, '*') + "\n|SC1|RT5.0\n||\n"),
       kResultReadError},
  };
  for (const Case& c : cases) {
    lists = ResultLists{};
    EXPECT_EQ(load(c.text), c.expected) << c.what;
  }
  // A missing file and a directory both count as not readable. kResultReadError is kept for a file
  // that opens but whose text does not hold a proper result.
  EXPECT_EQ(load_identified_compounds(dir.file("none.FIN"), lists, 10, review), kResultNotReadable);
  EXPECT_EQ(load_identified_compounds(dir.path(), lists, 10, review), kResultNotReadable);
  // The capacity caps the blocks read: two of three.
  lists = ResultLists{};
  // The loader stops after two blocks, so the "junk" in place of the third is not reached and the
  // answer is the number read, 2, instead of an error.
  EXPECT_EQ(load_identified_compounds(
                use(result(0, 3, block("1.0", kOneHit) + block("2.0", kOneHit) + "junk\n")), lists,
                2, review),
            2);
}

TEST_F(ResultListsTest, TargetsNotFoundAreCountedButNotListed) {
  const std::string blocks = not_found_block() + block("5.1000", kOneHit) + not_found_block() +
                             block("6.2000", kThreeHits);
  // The count line says 4 because targets not found are counted there too; the loader returns the
  // 2 that it listed.
  ASSERT_EQ(load(result(4, 4, blocks)), 2);
  EXPECT_EQ(context().analysis_type, 4);
  EXPECT_EQ(context().targets_not_found, 2);
  // `entries` has a slot for every block in file order, with -1 for a target not found, while the
  // compound list has rows for found targets alone. Row 1 is therefore slot 3, and a row must not
  // be used as an index into `entries` here.
  EXPECT_EQ(lists.entries, (std::vector<int>{-1, 11, -1, 5}));
  ASSERT_EQ(lists.rt.lines.size(), 2u);
  // The header's index is the compound's row, 1, and not its block number, 3.
  EXPECT_EQ(header_rt_index(lists.match.lines[1].data), 1);
  EXPECT_EQ(lists.match.lines[1].text, "Ethanol");
}

TEST_F(ResultListsTest, LoadingTellsWhatWentWrongAndSelectsTheRememberedCompound) {
  const std::string two = result(0, 2, block("5.1000", kThreeHits) + block("6.2000", kOneHit));
  struct Case {
    const char* what;
    std::string text;  // empty: no result file
    // Passed to load_results_lists. With 0 a read error shows its message; with kResultNotReadable
    // the same error stays silent. A missing result file shows nothing even with 0.
    int quiet_code;
    // The compound remembered from before the load. It is brought into the range of the listed
    // rows: with two compounds 7 becomes 1, the last row, and -1 becomes 0.
    int stored;
    int answer;
    int listed;
    int selection;
    // Set when no result could be read. A well-formed result with zero compounds leaves it false,
    // though the answer is -1 in both cases.
    bool no_result;
    const char* message;  // empty: none shown
  } cases[] = {
      {"two listed", two, 0, 1, 1, 2, 1, false, ""},
      {"beyond the count", two, 0, 7, 1, 2, 1, false, ""},
      {"none remembered", two, 0, -1, 1, 2, 0, false, ""},
      {"nothing found", result(0, 0, ""), 0, 0, -1, 0, -1, false, "NO TARGET CHEMICALS FOUND!"},
      {"read error", "STATE:\n", 0, 0, -1, 0, -1, true,
       "Error encountered while reading results file!"},
      {"read error, quiet", "STATE:\n", kResultNotReadable, 0, -1, 0, -1, true, ""},
      {"no result yet", "", 0, 0, -1, 0, -1, true, ""},
  };
  for (const Case& c : cases) {
    ui->events.clear();
    lists = ResultLists{};
    // The review is rebuilt for each case so that flags set by the case before are gone. The
    // remembered compound has to be stored after this.
    review = ResultsReview{&context()};
    review.selected_component = c.stored;
    const std::string path = c.text.empty() ? dir.file("none.FIN") : use(c.text);
    set_context_path(context().results_path, path.c_str());
    EXPECT_EQ(load_results_lists(lists, c.quiet_code, review), c.answer) << c.what;
    EXPECT_EQ(review.listed, c.listed) << c.what;
    EXPECT_EQ(review.no_result, c.no_result) << c.what;
    EXPECT_EQ(lists.rt.selection, c.selection) << c.what;
    EXPECT_EQ(lists.confirm_enabled, c.answer == 1) << c.what;
    const std::vector<std::string> shown = ui->message_texts();
    if (*c.message == '\0') {
      // front() is evaluated when the check fails, and then `shown` has at least one entry.
      EXPECT_TRUE(shown.empty()) << c.what << ": " << shown.front();
    } else {
      // This has to be an ASSERT, since shown[0] is read on the next line.
      ASSERT_EQ(shown.size(), 1u) << c.what;
      // The message has to begin with the expected text; more may follow it.
      EXPECT_EQ(shown[0].find(c.message), 0u) << c.what << ": " << shown[0];
    }
  }
  // The message of an empty result names it without its extension.
  use(result(0, 0, ""));
  // Events recorded by the cases above are dropped, so the count of one below belongs to this
  // load.
  ui->events.clear();
  load_results_lists(lists, 0, review);
  ASSERT_EQ(ui->events.size(), 1u);
  EXPECT_EQ(ui->events[0].caption, "KELVO: " + dir.file("RUN1"));
}

TEST_F(ResultListsTest, ConfirmationModeDisablesConfirmWithoutAResult) {
  use("STATE:\n");
  // Confirm is switched on by hand, because a fresh state might already be off and would hide
  // whether the load changed it.
  lists.confirm_enabled = true;
  review.confirmation_mode = true;
  review.data_window = true;  // a data window's panel has no Confirm button of its own
  load_results_lists(lists, 0, review);
  EXPECT_TRUE(lists.confirm_enabled);
  review.data_window = false;
  // The same unreadable result is loaded again with `data_window` off, so the change of Confirm
  // comes from that flag alone.
  load_results_lists(lists, 0, review);
  EXPECT_FALSE(lists.confirm_enabled);
}

TEST_F(ResultListsTest, HighestLevelCountsSchedulesInsteadOfListing) {
  // Compounds 0 to 3 of the CID file carry the schedules; the result names them by entry.
  const std::string cid = dir.write("t.CID",
                                    "|C1-00-0 |SII.A |NA\r\n a\r\n|C2-00-0 |S2.A |NB\r\n b\r\n"
                                    "|C3-00-0 |NC\r\n c\r\n|C4-00-0 |Siii.B |ND\r\n d\r\n");
  // The result text names the library and not the CID file, so the schedules are reached through
  // t.CID, which shares the library's base name and folder.
  const std::string library =
      dir.write("t.MSL",
                "NAME: a\r\nNUM PEAKS: 0\r\n\r\nNAME: b\r\nNUM PEAKS: 0\r\n\r\n"
                "NAME: c\r\nNUM PEAKS: 0\r\n\r\nNAME: d\r\nNUM PEAKS: 0\r\n\r\n");
  ASSERT_FALSE(cid.empty());
  // Every compound has the same hit name "x", so the schedule counted for it can come from nothing
  // but its entry number.
  auto compound = [](int entry) { return block("5.0", {{"x", entry, 900}}); };
  struct Case {
    const char* what;
    int type;
    std::string library;
    std::vector<int> entries;
    // With entries 0 to 3, "SII.A" and "S2.A" are the same schedule and make 2 for II.A, "Siii.B"
    // makes 1 for III.B, and entry 2 has no schedule field. A count of 1 takes the singular
    // "Chemical".
    std::vector<std::string> lines;  // the match list's lines
  } cases[] = {
      {"no library: unscheduled", 0, "", {0, 1}, {"2 Unscheduled Chemicals Identified"}},
      {"decimal and Roman forms",
       0,
       library,
       {0, 1, 2, 3},
       {"2 Schedule II.A  Chemicals Identified", "1 Schedule III.B  Chemical Identified",
        "1 Unscheduled Chemical Identified"}},
      {"calibration runs list", 4, library, {2}, {"x"}},
  };
  for (const Case& c : cases) {
    std::string blocks;
    for (int entry : c.entries) blocks += compound(entry);
    use(result(c.type, static_cast<int>(c.entries.size()), blocks, c.library));
    lists = ResultLists{};
    review = ResultsReview{&context()};
    review.security_level = 5;
    EXPECT_EQ(load_results_lists(lists, 0, review), 1) << c.what;
    // At this level the load succeeds and answers 1, yet no compound is selected and Confirm stays
    // off. That holds for the calibration run too, although it lists its compound by name.
    EXPECT_EQ(lists.rt.selection, -1) << c.what;
    EXPECT_FALSE(lists.confirm_enabled) << c.what;
    std::vector<std::string> texts;
    for (const ResultLine& line : lists.match.lines) texts.push_back(line.text);
    EXPECT_EQ(texts, c.lines) << c.what;
  }
}

class ResultSelectionTest : public ResultListsTest {
 protected:
  void SetUp() override {
    ResultListsTest::SetUp();
    use(result(0, 2, block("5.1000", kThreeHits) + block("6.2000", kOneHit)));
    // A fatal failure in SetUp keeps the test body from running, so the tests can index the lists
    // without checking their sizes.
    ASSERT_EQ(load_results_lists(lists, 0, review), 1);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const ResultLine& line : lists.identification.lines) texts.push_back(line.text);
    return texts;
  }
};

TEST_F(ResultSelectionTest, BestHitsShowHeadersAndADoubleClickTogglesTheirHits) {
  // The flag chooses best hits: false copies every match line, true leaves the header lines alone.
  fill_identification_list(lists, false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ethanol", "\tMethanol", "\tPropanol", "Water"}));
  fill_identification_list(lists, true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ethanol", "Water"}));
  EXPECT_EQ(lists.identification.lines[1].data, 3);
  lists.identification.selection = 0;
  toggle_hit_lines(lists);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ethanol", "\tMethanol", "\tPropanol", "Water"}));
  EXPECT_EQ(lists.identification.lines[2].data, 2);
  lists.identification.selection = 3;  // a header without hits has nothing to show
  toggle_hit_lines(lists);
  EXPECT_EQ(shown().size(), 4u);
  lists.identification.selection = 1;  // a hit line is no header
  toggle_hit_lines(lists);
  EXPECT_EQ(shown().size(), 4u);
  // A second toggle of the same header takes its hit lines out again.
  lists.identification.selection = 0;
  toggle_hit_lines(lists);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ethanol", "Water"}));
}

TEST_F(ResultSelectionTest, HitLinesSelectTheirCompoundAndHit) {
  struct Case {
    int line;
    int component;
    int hit;
    int entry;
    const char* net;  // the match box shows the hit's net match factor
  } cases[] = {
      {0, 0, 0, 5, "Net = 900"},
      {1, 0, 1, 8, "Net = 800"},
      {2, 0, 2, 2, "Net = 700"},
      {3, 1, 0, 11, "Net = 850"},
  };
  for (const Case& c : cases) {
    lists.match.selection = c.line;
    // The compound selection is cleared so that the check below proves select_hit_in_results set
    // it, and that it was not left over from the previous line.
    lists.rt.selection = -1;
    EXPECT_EQ(select_hit_in_results(lists, review), c.entry) << c.line;
    EXPECT_EQ(review.selected_component, c.component) << c.line;
    EXPECT_EQ(review.selected_hit, c.hit) << c.line;
    EXPECT_EQ(lists.rt.selection, c.component) << c.line;
    EXPECT_NE(lists.match_text.find(c.net), std::string::npos) << c.line << lists.match_text;
    EXPECT_NE(lists.component_text.find("Scan = 120"), std::string::npos) << c.line;
  }
  lists.match.selection = -1;
  // Without a selected line the entry and the compound are both -1, but the hit goes back to 0,
  // the header's own index.
  EXPECT_EQ(select_hit_in_results(lists, review), -1);
  EXPECT_EQ(review.selected_component, -1);
  EXPECT_EQ(review.selected_hit, 0);
}

TEST_F(ResultSelectionTest, SelectionsFollowEachOtherAcrossTheLists) {
  fill_identification_list(lists, true);
  lists.rt.selection = 1;
  // An old hit index that compound 1, with its single hit, does not have. Choosing a compound has
  // to set it back to 0.
  review.selected_hit = 2;
  EXPECT_EQ(select_component_in_results(lists, review), 11);
  EXPECT_EQ(review.selected_component, 1);
  EXPECT_EQ(review.selected_hit, 0);
  EXPECT_EQ(lists.match.selection, 3);
  EXPECT_EQ(lists.match.top, 3);
  EXPECT_EQ(lists.identification.selection, 1);
  EXPECT_NE(lists.match_text.find("Net = 850"), std::string::npos);
  // A hit line that the identification list does not show leaves its selection.
  lists.match.selection = 1;
  sync_identification_selection(lists);
  EXPECT_EQ(lists.identification.selection, 1);
  lists.match.selection = -1;
  sync_identification_selection(lists);
  EXPECT_EQ(lists.identification.selection, -1);
  lists.identification.selection = 0;
  sync_match_selection(lists);
  EXPECT_EQ(lists.match.selection, 0);
  lists.identification.selection = -1;
  sync_match_selection(lists);
  EXPECT_EQ(lists.match.selection, -1);
  lists.rt.selection = -1;
  EXPECT_EQ(select_component_in_results(lists, review), -1);
}

// With 500 hits a compound the last compounds' header lines lie past line 65,535, beyond the 16
// bits of header index a hit line's item data holds: their hits still belong to them.
TEST_F(ResultListsTest, HitsPastSixteenBitsOfLinesKeepTheirCompound) {
  constexpr int kCompounds = 140;
  constexpr int kHits = 500;
  std::vector<Hit> hits;
  // Net factors fall from 900 to 401 without repeats, so the text "Net = 401" identifies hit 499
  // of a compound.
  for (int h = 0; h < kHits; ++h) hits.push_back({"h" + std::to_string(h), -1, 900 - h});
  std::string blocks;
  for (int c = 0; c < kCompounds; ++c) blocks += block(std::to_string(c) + ".0", hits);
  use(result(0, kCompounds, blocks));
  ASSERT_EQ(load_results_lists(lists, 0, review), 1);
  // Makes sure the list really passes 16 bits; with fewer lines the checks below would hold
  // without testing anything.
  ASSERT_GT(lists.match.lines.size(), 0xFFFFu);
  const int header = (kCompounds - 1) * kHits;
  ASSERT_EQ(lists.match.lines[header].text, "h0");
  lists.match.selection = header + kHits - 1;
  select_hit_in_results(lists, review);
  EXPECT_EQ(review.selected_component, kCompounds - 1);
  EXPECT_EQ(review.selected_hit, kHits - 1);
  EXPECT_NE(lists.match_text.find("Net = 401"), std::string::npos) << lists.match_text;
}

// The engine's own result of the example run lists every identified compound with its hits, and
// each header shows the compound the result names for it.
TEST_F(ResultListsTest, ListsTheEnginesResultOfTheExampleRun) {
  testing_support::prepare_example_run(dir, "kelvo.ini");
  ASSERT_EQ(analyze_data_file(&context()), 0);
  const std::string fin = dir.read("EXAMPLE.FIN");
  const std::size_t count_line = fin.find(" Identified Compounds");
  ASSERT_NE(count_line, std::string::npos);
  // The number starts right after the line feed before the count text, and atoi stops at the blank
  // behind it. This reads the count straight from the file, independently of the loader under
  // test.
  const int counted = std::atoi(fin.c_str() + fin.rfind('\n', count_line) + 1);
  ASSERT_GT(counted, 0);

  ASSERT_EQ(load_results_lists(lists, 0, review), 1);
  EXPECT_EQ(review.listed, counted);
  ASSERT_EQ(static_cast<int>(lists.rt.lines.size()), counted);
  fill_identification_list(lists, true);
  ASSERT_EQ(static_cast<int>(lists.identification.lines.size()), counted);
  for (int i = 0; i < counted; ++i) {
    // With best hits alone shown, identification row i is compound i's header, and its data leads
    // to the match line to select.
    lists.match.selection = lists.identification.lines[i].data;
    // Selecting a header returns the entry of the compound's first hit, which is the number the
    // compound line carries as its data.
    EXPECT_EQ(select_hit_in_results(lists, review), lists.rt.lines[i].data) << i;
    EXPECT_EQ(review.selected_component, i);
    EXPECT_GE(lists.rt.lines[i].data, 0) << i;
    // The header's name is the compound the texts show; the hit-quality mark may precede it.
    const std::string& name = lists.identification.lines[i].text;
    EXPECT_EQ(context().hit_compound_name, name) << i;
    const std::string& rt = lists.rt.lines[i].text;
    // The time is cut at the first blank, so "5.1000 -   3" gives "5.1000", and the search is for
    // "|RT5.1000|". The closing bar stops a shorter time from matching the start of a longer one.
    EXPECT_NE(fin.find("|RT" + rt.substr(0, rt.find(' ')) + "|"), std::string::npos) << rt;
  }
  std::size_t hit_lines = 0;
  for (const ResultLine& line : lists.match.lines) hit_lines += line.kind == LineKind::kHit;
  // Adding the comparison counts 1 per hit line. The rest must be exactly one header per compound.
  EXPECT_EQ(lists.match.lines.size(), counted + hit_lines);
}

// The engine's result of the real ChemStation run against the MassBank library: every compound
// listed, each header showing its compound and each hit naming a record of the library.
TEST_F(ResultListsTest, ListsTheEnginesResultOfTheRealRun) {
  auto data = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  auto records = library_support::massbank_records();
  std::string bytes;
  // The recorded run and the library records may be absent on a machine; the test is then skipped
  // and not failed.
  if (!data || !records || !platform::read_whole_file(*data, bytes)) GTEST_SKIP() << "no test data";
  const std::string library =
      dir.write("massbank.msl", library_support::library_text(*records, "\r\n"));
  dir.write("GC01.D/DATA.MS", bytes);
  dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                             "\r\nLOMASS=50\r\nMXMASS=610\r\nHIGHMZAUTO=1\r\n");
  // SetUp already wrote a kelvo.ini at this path, so the cached profile has to be dropped before
  // the settings are loaded, or the new LIB and mass limits could be missed.
  platform::profile_clear_cache();
  load_analysis_settings("DA-ZIDO PARMS");
  set_context_path(context().data_path, dir.file("GC01.D/DATA.MS").c_str());
  context().data_file_type = 0;
  context().settings.preprocessing_needed = 1;
  ASSERT_EQ(analyze_data_file(&context()), 0);
  const std::string fin = dir.read("GC01.FIN");
  const std::size_t count_line = fin.find(" Identified Compounds");
  ASSERT_NE(count_line, std::string::npos);
  const int counted = std::atoi(fin.c_str() + fin.rfind('\n', count_line) + 1);

  // A run that identifies nothing is accepted here: the load then answers -1, and the loop below
  // has no lines to check.
  ASSERT_EQ(load_results_lists(lists, 0, review), counted > 0 ? 1 : -1);
  EXPECT_EQ(review.listed, counted);
  const int record_count = static_cast<int>(records->size());
  std::size_t hit_lines = 0;
  for (std::size_t w = 0; w < lists.match.lines.size(); ++w) {
    const ResultLine& line = lists.match.lines[w];
    // An entry number is a zero-based position in the library, so it must lie from 0 to
    // record_count - 1. This also requires that every hit came with a library spectrum, since one
    // without it would have -1.
    EXPECT_GE(line.entry, 0) << w;
    EXPECT_LT(line.entry, record_count) << w;
    // Hit lines are counted and passed over, because their text starts with a tab and the name
    // comparison below is meant for headers.
    if (line.kind == LineKind::kHit) {
      ++hit_lines;
      continue;
    }
    lists.match.selection = static_cast<int>(w);
    select_hit_in_results(lists, review);
    EXPECT_EQ(context().hit_compound_name, line.text) << w;
  }
  std::printf("identified=%d hit lines=%zu\n", counted, hit_lines);
}

}  // namespace
