// The component data of a result file for display: the block index, the retention times, one
// component's hit, extracted and scan spectra, the ion trace choice and the .ELU watch.
#include "main/results/reading/component_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "datafiles/core/testing/synthetic_scans.h"
#include "main/display/panels/component_lines.h"
#include "main/display/panels/elu_file.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "main/results/reading/component_traces.h"
#include "main/results/reading/peak_list_reader.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// The lines of a text with LF or with CR LF line ends.
std::string with_line_ends(const std::string& text, bool crlf) {
  // The input is taken to have LF ends only. Each LF gets a CR in front, so a text that already
  // had CR LF ends would come out with two CRs on each line.
  if (!crlf) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// `count` groups of an extracted spectrum, five to a line, m/z from 40 and abundance 10 * (k + 1).
std::string extracted_groups(int count) {
  // The line break is written before groups 0, 5, 10 and so on, so 12 groups give lines of 5, 5
  // and 2. Abundance grows with m/z, so the last group is both the highest slot and the largest
  // peak: for 12 groups that is m/z 51 with abundance 120. The two closing line ends finish the
  // last line and add the empty line that ends the list.
  std::string text = "NUM PEAKS: " + std::to_string(count);
  for (int k = 0; k < count; ++k) {
    if (k % 5 == 0) text += "\n";
    text += "(" + std::to_string(40 + k) + "," + std::to_string(10 * (k + 1)) + " )";
  }
  return text + "\n\n";
}

// `count` scan spectra, each with one peak at m/z 43 of abundance 100 + its number.
std::string scan_spectra(int count) {
  // The abundance works as a serial number: spectrum k has 100 + k at m/z 43, so a test can tell
  // from slot k alone that spectrum k, and no other, was stored there.
  std::string text;
  for (int k = 0; k < count; ++k)
    text +=
        "SCAN " + std::to_string(k) + "\nNUM PEAKS: 1\n(43 " + std::to_string(100 + k) + ")\n\n";
  return text;
}

// A hit of a component block: its name line, its field line and its library spectrum.
std::string hit_lines(const std::string& name, const std::string& fields,
                      const std::string& peaks) {
  // The name follows its NA tag directly, and the fields go on a line of their own. The peak text
  // must bring its own closing empty line, because nothing is added behind it.
  return "|CA50-00-0|FOCH2O|NA" + name + "\n" + fields +
         "\n\nLIBRARY SPECTRUM\nNAME: Library Entry #1 <MAINLIB>\n" + peaks;
}

// The defaults make up a whole block that reads with kReadOk; a test replaces just the part it
// wants to damage or vary.
struct BlockParts {
  std::string hit_peaks = "Num Peaks: 2\n(29 999) (30 500)\n\n";
  std::string hits;  // none: one hit, Formaldehyde, with `hit_peaks`
  std::string extracted = extracted_groups(12);
  // FIRST=2 and LAST=2 count the scans before and behind the centre, so 2 + 1 + 2 = 5 spectra are
  // announced and five are written. They match scans 118 to 122 of the block's NAME line.
  std::string scans =
      "SCAN SPECTRA(5)\nCENTER=120(RT=5.100, INTERVAL=0.01000); FIRST=2 LAST=2\n" + scan_spectra(5);
};

// Only the tag line carries the given scan. The NAME line is fixed at SC120 with the window 118 to
// 122, whose five scans match the five profile values under RE. A negative scan stands for a
// component that was not found: the block ends after its tag line, without hit, extracted spectrum
// or scan spectra.
std::string component_block(int scan, const BlockParts& parts) {
  std::string block = std::string(40, '*') + "\n";
  block += "|SC" + std::to_string(scan) + "|RT5.1000|MP43 m/z|PC80%\n";
  if (scan < 0) return block;
  // An empty `hits` selects the default hit, so a block that shall have no hit needs a text that
  // is not empty, such as a single line end.
  block +=
      parts.hits.empty() ? hit_lines("Formaldehyde", "|CO|LI1|FN900", parts.hit_peaks) : parts.hits;
  block += "EXTRACTED SPECTRUM\n";
  block += "NAME: |SC120|FR118-122|RT5.1000|MP1-MODY:43(%80.0)|RA2.5\nRE\n1 2 3 4 5\n";
  block += parts.extracted + parts.scans;
  return block;
}

class ComponentDataTest : public ::testing::Test {
 protected:
  // The view set comes first, because the spectrum pool is allocated for the view it makes. Both
  // are asserted, since the tests use the view and its spectra without further checks. The read
  // state is reached through a function and outlives a test, so it is reset here, or a status from
  // the test before could be taken for a new one.
  void SetUp() override {
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master_.get(), 1), 1);
    master_->context = &context_;
    component_read_state() = ComponentReadState{};
  }
  void TearDown() override {
    // The pool goes before the view set, because this call still needs the view that the next one
    // frees.
    alloc_spectrum_pool(kAllocFree, master_.get(), 1);
    alloc_view_set(master_, kAllocFree);
    // The hooks outlive the test as well. Without the reset, a later test could call the command
    // hook that the .ELU test puts in.
    result_display_hooks() = ResultDisplayHooks{};
  }
  PlotView& view() { return *master_; }
  // Each call writes over the same RUN01.FIN. strncpy fills the rest of the path buffer with
  // zeros, so nothing of a longer path set earlier in the test remains.
  std::string use_result(const std::string& text) {
    const std::string path = dir_.write("RUN01.FIN", text);
    std::strncpy(context_.results_path, path.c_str(), sizeof context_.results_path - 1);
    return path;
  }

  // Members are destroyed in reverse order, so the view goes before the context that its `context`
  // pointer refers to.
  testing_support::TempDir dir_;
  AnalysisContext context_;
  std::unique_ptr<PlotView> master_;
};

TEST_F(ComponentDataTest, BlocksAreIndexedAtTheirSeparatorLines) {
  const BlockParts parts;
  // Four blocks: scan 120, one not found, scan 150, and scan 160 behind the CALIB: line. The last
  // must stay out of the index, so at most three blocks are expected. The L35 on the first line is
  // the source of the low m/z of 35.
  const std::string text = "RESULTS |L35\n" + component_block(120, parts) +
                           component_block(-1, parts) + component_block(150, parts) + "CALIB:\n" +
                           component_block(160, parts);
  // `last` is the index of the last block, and `map` gives one entry for each indexed block. With
  // the not found block kept, it holds place 1 but maps to -1, giving 0, -1, 2. With it dropped,
  // scan 150 moves up to place 1, giving 0, 1.
  struct Case {
    bool crlf;
    int drop_not_found;
    int last;
    std::vector<int> map;
  } cases[] = {
      {false, 0, 2, {0, -1, 2}},
      {true, 0, 2, {0, -1, 2}},
      {false, 1, 1, {0, 1}},
      {true, 1, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    // CR LF ends move each block by one byte for every line before it, so the positions are
    // checked against the same converted text that was written to the file.
    const std::string file = with_line_ends(text, c.crlf);
    use_result(file);
    EXPECT_EQ(load_qaqc_results(c.drop_not_found, view()), c.last) << c.crlf << c.drop_not_found;
    const ResultComponents& result = view().result;
    EXPECT_EQ(result.last_block, c.last);
    std::vector<std::string> scans;
    for (std::size_t b = 0; b < c.map.size(); ++b) {
      EXPECT_EQ(result.map[b], c.map[b]) << b;
      // A position is a byte offset into the file. It must be the start of a line and lie on the
      // row of asterisks, not on the tag line behind it.
      const std::int64_t at = result.positions[b];
      ASSERT_LT(at, static_cast<std::int64_t>(file.size()));
      EXPECT_TRUE(at == 0 || file[at - 1] == '\n') << "not a line start: " << at;
      EXPECT_EQ(file.substr(at, 4), "****") << b;
      // The search for the closing bar starts one past the opening one, so the piece kept is the
      // bar, the tag and the number, such as "|SC120".
      const std::size_t sc = file.find("|SC", at);
      scans.push_back(file.substr(sc, file.find('|', sc + 1) - sc));
    }
    EXPECT_EQ(scans.back(), c.drop_not_found ? "|SC150" : "|SC150");
    EXPECT_EQ(scans.front(), "|SC120");
    // The window comes from FR118-122 on the NAME line. The block that was not found has no such
    // line, so its window is 0 to 0; when such blocks are dropped, place 1 belongs to scan 150 and
    // the check does not apply.
    EXPECT_EQ(result.scan_windows[0], (std::array<std::int32_t, 2>{118, 122}));
    if (!c.drop_not_found) EXPECT_EQ(result.scan_windows[1], (std::array<std::int32_t, 2>{0, 0}));
    // The retention times count the components found only, and the first line's low m/z.
    EXPECT_EQ(result.last_time, 2);  // the block behind CALIB: is no component but its time counts
    EXPECT_EQ(view().display->result_low_mz_found, 1);
    EXPECT_EQ(view().display->result_low_mz, 35);
  }
}

TEST_F(ComponentDataTest, MissingFilesAndFilesWithoutBlocks) {
  EXPECT_EQ(load_qaqc_results(0, view()), -1);  // no result path
  EXPECT_EQ(read_result_retention_times(view()), -1);
  std::strcpy(context_.results_path, dir_.file("missing.FIN").c_str());
  EXPECT_EQ(load_qaqc_results(0, view()), -1);
  EXPECT_EQ(load_component_spectra(view(), 0, 0), -1);
  // This file can be opened but has no separator line, and its first line has no L field. The
  // answer is -1 as for a missing file, and no low m/z is noted.
  use_result("RESULTS\nno blocks\n");
  EXPECT_EQ(load_qaqc_results(0, view()), -1);
  EXPECT_EQ(view().display->result_low_mz_found, 0);
  // An index outside the table answers 0, unlike the -1 for a file that cannot be opened.
  EXPECT_EQ(load_component_spectra(view(), 8000, 0), 0);  // outside the table
}

TEST_F(ComponentDataTest, AReadThatNeverStartsKeepsTheShownMzOffset) {
  struct Case {
    const char* name;
    const char* file;  // null: no result path
    int index;
    int answer;
  };
  const Case cases[] = {
      {"no result path", nullptr, 0, -1},
      {"missing file", "missing.FIN", 0, -1},
      {"outside the table", "RUN01.FIN", 8000, 0},
      {"empty file", "EMPTY.FIN", 0, 0},
  };
  dir_.write("EMPTY.FIN", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good file is indexed first in each case, and only then is the path changed. The index
    // therefore still holds a block position, and what stops the load is the path, the file or the
    // component index of the case.
    use_result("RESULTS\n" + component_block(120, BlockParts{}));
    ASSERT_EQ(load_qaqc_results(0, view()), 0);
    if (c.file == nullptr)
      context_.results_path[0] = '\0';
    else
      std::strcpy(context_.results_path, dir_.file(c.file).c_str());
    // The offset is set after the index was loaded, so the check below concerns the spectrum load
    // alone. A load that ends before reading must leave it at 20, whether it answers -1 or 0.
    view().display->mz_offset = 20;
    EXPECT_EQ(load_component_spectra(view(), c.index, 0), c.answer);
    EXPECT_EQ(view().display->mz_offset, 20);
  }
}

TEST_F(ComponentDataTest, ComponentsAreReadWithTheirSpectraAndStatus) {
  // `status` is what the read state reports and `first` the FIRST value after the read has limited
  // it. The load itself answers 1 in all these cases, so damage to a block shows in the status
  // only.
  struct Case {
    const char* name;
    BlockParts parts;
    int status;
    int scans_read;  // scan spectra holding their peak
    int first;
    bool crlf = false;
  };
  BlockParts plain;
  // FIRST=-3 is taken as 0. With LAST=2 that leaves 0 + 1 + 2 = 3 scan spectra, which is the
  // number written here.
  BlockParts negative_first = plain;
  negative_first.scans =
      "SCAN SPECTRA(5)\nCENTER=120(RT=5.1, INTERVAL=0.01); FIRST=-3 LAST=2\n" + scan_spectra(3);
  // 100 + 1 + 50 = 151 spectra are announced, but reading stops at 100 spectra. The text holds
  // just those 100, and the status is still kReadOk.
  BlockParts too_many = plain;
  too_many.scans = "SCAN SPECTRA(151)\nCENTER=120(RT=5.1, INTERVAL=0.01); FIRST=100 LAST=50\n" +
                   scan_spectra(100);
  BlockParts empty_hit = plain;
  empty_hit.hit_peaks = "Num Peaks: 0\n\ntext\n";
  // Five spectra are announced and three written, so the file ends within the list. The three that
  // were read are kept.
  BlockParts short_scans = plain;
  short_scans.scans =
      "SCAN SPECTRA(5)\nCENTER=120(RT=5.1, INTERVAL=0.01); FIRST=2 LAST=2\n" + scan_spectra(3);
  // A text line stands where the empty line should end the peak list. That sets kReadBadCount, yet
  // the scan spectra behind it are still read in full.
  BlockParts no_empty_line = plain;
  no_empty_line.extracted = "NUM PEAKS: 1\n(43,100 )\ntext\n";
  const Case cases[] = {
      {"whole block", plain, kReadOk, 5, 2},
      {"whole block, CR LF", plain, kReadOk, 5, 2, true},
      {"FIRST=-3", negative_first, kReadBadFirst, 3, 0},
      {"FIRST + LAST 150", too_many, kReadOk, 100, 100},
      {"empty hit list, then a text line", empty_hit, kReadEmptyListNotEnded, 5, 2},
      {"scan spectra cut short", short_scans, kReadEndedEarly, 3, 2},
      {"extracted spectrum without empty line", no_empty_line, kReadBadCount, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The block under test is the second one, so the load has to start from its indexed position
    // and not from the top of the file. It is also the last, so a list cut short meets the end of
    // the file.
    use_result(with_line_ends(
        "RESULTS\n" + component_block(99, plain) + component_block(120, c.parts), c.crlf));
    // Every case uses the same abundances, so spectra left from the case before would be counted
    // as read if the slots were not cleared.
    for (MzSpectrum* s : view().scan_spectra) std::memset(s, 0, sizeof *s);
    ASSERT_EQ(load_qaqc_results(0, view()), 1);
    EXPECT_EQ(load_component_spectra(view(), 1, 0), 1);
    EXPECT_EQ(component_read_state().status, c.status);
    EXPECT_EQ(view().current_component, 1);
    EXPECT_EQ(view().result.hit_name, "Formaldehyde");
    EXPECT_EQ(view().result.scan_header.first, c.first);
    int read = 0;
    // The comparison adds 1 for each slot that holds its own spectrum; cleared slots are 0 and add
    // nothing.
    for (int i = 0; i < 100; ++i) read += view().scan_spectra[i]->abundance[43] == 100 + i;
    EXPECT_EQ(read, c.scans_read);
    EXPECT_EQ(view().scan_spectra[100]->abundance[43], 0);  // never more than 100
  }
}

TEST_F(ComponentDataTest, TheHitAndExtractedSpectraOfAComponent) {
  BlockParts parts;
  // The five groups cover the endings: 43 and 47 are plain, 44 with U and 45 with a minus sign are
  // uncertain, and 46 with X is marked. The largest abundance, 999, is scaled to 1000, so 200 at
  // m/z 46 becomes 200 * 1000 / 999, about 200.2.
  parts.extracted = "NUM PEAKS: 5\n(43,999 ) (44,500 U1.0) (45,300 -) (46,200 X0.5) (47,100:)\n\n";
  use_result("RESULTS\n" + component_block(120, parts));
  ASSERT_EQ(load_qaqc_results(0, view()), 0);
  ASSERT_EQ(load_component_spectra(view(), 0, 0), 1);
  // The hit keeps the abundances of its library list, 999 and 500; unlike the extracted spectrum
  // it is not scaled to 1000 here.
  const MzSpectrum& hit = *view().fixed_spectra[2];
  EXPECT_EQ(hit.abundance[29], 999);
  EXPECT_EQ(hit.abundance[30], 500);
  // The extracted spectrum lost its uncertain peaks; the copies hold plain and marked peaks.
  const MzSpectrum& extracted = *view().fixed_spectra[1];
  const MzSpectrum& plain = *view().fixed_spectra[5];
  const MzSpectrum& marked = *view().fixed_spectra[6];
  struct Slot {
    int mz;
    float extracted, plain, marked;
  } expected_slots[] = {
      {43, 1000, 1000, 0},
      {44, 0, 0, 0},
      {45, 0, 0, 0},
      {46, 200000.0f / 999, 0, 200000.0f / 999},
      {47, 100000.0f / 999, 100000.0f / 999, 0},
  };
  for (const Slot& s : expected_slots) {
    EXPECT_NEAR(extracted.abundance[s.mz], s.extracted, 0.01) << s.mz;
    EXPECT_NEAR(plain.abundance[s.mz], s.plain, 0.01) << s.mz;
    EXPECT_NEAR(marked.abundance[s.mz], s.marked, 0.01) << s.mz;
  }
  // Source spectra 1 and 2 must show the same values as the plain and the marked copy.
  EXPECT_EQ(view().source_spectra[1]->abundance[47], plain.abundance[47]);
  EXPECT_EQ(view().source_spectra[2]->abundance[46], marked.abundance[46]);
  // The trace view takes the component's scan window and its model ion.
  EXPECT_EQ(view().profile_view->range_first_scan, 118);
  EXPECT_EQ(view().profile_view->range_last_scan, 122);
  EXPECT_EQ(view().profile_view->ion_table->entries[1].selected_mz, 43);
  // Slot 2 is the centre scan: FIRST=2 puts two scans in slots 0 and 1 before it, so scan 120 of
  // the window 118 to 122 stands in slot 2.
  EXPECT_EQ(view().current_scan_slot, 2);
  EXPECT_EQ(view().upper_view->current_scan_slot, 2);
  EXPECT_EQ(view().range_first_scan, 118);
  EXPECT_EQ(view().range_last_scan, 122);
}

TEST_F(ComponentDataTest, TheHitReadGivesTheLibraryTitleItsNameMatchFactorAndHitCount) {
  const std::string peaks = "Num Peaks: 1\n(31 999)\n\n";
  const std::string three = hit_lines("Methanol", "|CO|LI4|FN912|FR870", peaks) +
                            hit_lines("Ethanol", "|CO|LI5|FN805|FR790", peaks) +
                            hit_lines("Propanol", "|CO|LI6|FM61|FR64|PR12", peaks);
  // The title takes the FN value when the hit has one, and otherwise FR, not FM: FM90 with FR88
  // gives MF=88. The place among the hits, such as 2/3, appears only when the component has more
  // than one hit.
  struct Case {
    const char* name;
    std::string hits;
    int hit;
    const char* title;
  };
  const Case cases[] = {
      {"one hit", hit_lines("Decane", "|CO|LI1|FN912|FR850", peaks), 0,
       "| Decane(MF=912) and | Extracted spectrum"},
      {"reverse factor only", hit_lines("Decane", "|CO|LI2|FM90|FR88|PR50", peaks), 0,
       "| Decane(MF=88) and | Extracted spectrum"},
      {"best of three", three, 0, "| Methanol(MF=912) 1/3 and | Extracted spectrum"},
      {"second of three", three, 1, "| Ethanol(MF=805) 2/3 and | Extracted spectrum"},
      {"third of three", three, 2, "| Propanol(MF=64) 3/3 and | Extracted spectrum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockParts parts;
    parts.hits = c.hits;
    use_result("RESULTS\n" + component_block(120, parts));
    // The old text must not survive the load, or the title would show a match factor that belongs
    // to another hit.
    context_.hit_match_factor = "stale";
    ASSERT_EQ(load_qaqc_results(0, view()), 0);
    ASSERT_EQ(load_component_spectra(view(), 0, c.hit), 1);
    EXPECT_EQ(build_spectrum_title(spectrum_title_of(*view().lower_view, false), ""), c.title);
    EXPECT_EQ(view().fixed_spectra[2]->abundance[31], 999);
  }
}

TEST_F(ComponentDataTest, AComponentWithoutHitsShowsNoneOfThePreviousComponentsHit) {
  BlockParts without_hits;
  // A lone line end keeps component_block from putting in its default hit.
  without_hits.hits = "\n";
  use_result("RESULTS\n" + component_block(120, BlockParts{}) + component_block(130, without_hits));
  ASSERT_EQ(load_qaqc_results(0, view()), 1);
  ASSERT_EQ(load_component_spectra(view(), 0, 0), 1);
  // These checks make sure that the first component really left a name, a factor and peaks behind.
  // Otherwise the empty values expected below would prove nothing about clearing.
  ASSERT_EQ(view().result.hit_name, "Formaldehyde");
  ASSERT_EQ(context_.hit_match_factor, "900");
  ASSERT_GT(view().fixed_spectra[2]->abundance[29], 0);

  ASSERT_EQ(load_component_spectra(view(), 1, 0), 1);
  EXPECT_EQ(view().result.hit_name, "");
  EXPECT_EQ(context_.hit_match_factor, "");
  EXPECT_EQ(view().result.hit_count, 0);
  EXPECT_EQ(view().fixed_spectra[2]->abundance[29], 0);
  EXPECT_EQ(view().fixed_spectra[2]->largest, 0);
}

TEST_F(ComponentDataTest, ABlockWithoutExtractedSpectrumEndsAtTheNextBlock) {
  // The first block has a tag line and nothing more. Reading on past the next row of asterisks
  // would give it Formaldehyde and the spectra of scan 120.
  use_result("RESULTS\n" + std::string(40, '*') + "\n|SC50|RT1.0000\n" +
             component_block(120, BlockParts{}));
  ASSERT_EQ(load_qaqc_results(0, view()), 1);
  std::memset(view().fixed_spectra[1], 0, sizeof(MzSpectrum));
  EXPECT_EQ(load_component_spectra(view(), 0, 0), 1);
  EXPECT_EQ(view().result.hit_name, "");
  EXPECT_EQ(view().fixed_spectra[1]->highest_slot, 0);
  EXPECT_EQ(view().fixed_spectra[2]->highest_slot, 0);
}

TEST_F(ComponentDataTest, ExtractedSpectraAreReadInGroupsOfFive) {
  // `answer` is 2 when the list ends properly, even with a negative count, and 1 when text follows
  // it without an empty line. Slots are m/z less `first_mz`: with 30, m/z 45 goes to slot 15,
  // while m/z 20 would be slot -10 and is left out.
  struct Case {
    const char* name;
    std::string text;
    int first_mz;
    int answer;
    int status;
    int highest_slot;
    std::vector<std::pair<int, int>> flags;  // slot, flag
  } cases[] = {
      {"12 peaks on 5, 5 and 2 lines", extracted_groups(12) + "NEXT\n", 0, 2, kReadOk, 51, {}},
      {"profile first", "RE\n1 2\n" + extracted_groups(5), 0, 2, kReadOk, 44, {}},
      {"flags",
       "NUM PEAKS: 5\n(40,10 ) (41,10 U1.0) (42,10 -) (43,10 X0.5) (44,10:)\n\n",
       0,
       2,
       kReadOk,
       44,
       {{40, kPeakFlagPlain},
        {41, kPeakFlagUncertain},
        {42, kPeakFlagUncertain},
        {43, kPeakFlagMarked},
        {44, kPeakFlagPlain}}},
      {"slot below 0 left out", "NUM PEAKS: 2\n(20,10 ) (45,10 )\n\n", 30, 2, kReadOk, 15, {}},
      {"negative count", "NUM PEAKS: -1\n\n", 0, 2, kReadBadCount, 0, {}},
      {"no empty line behind", "NUM PEAKS: 1\n(40,10 )\nx\n", 0, 1, kReadBadCount, 40, {}},
  };
  alloc_component_arrays(kAllocNew, &view());
  // The reader stores an elution profile in component 0, so that entry must exist first. FR1-2
  // gives it two values, which is what the case with the RE line supplies.
  parse_component_line(view(), "NAME: |SC1|FR1-2", 0);  // its profile: two values on one line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component_read_state() = ComponentReadState{};
    std::istringstream in(c.text);
    LibraryLineReader lines(in);
    MzSpectrum& s = *view().fixed_spectra[1];
    EXPECT_EQ(read_extracted_spectrum(lines, c.first_mz, s, 0, view()), c.answer);
    EXPECT_EQ(component_read_state().status, c.status);
    EXPECT_EQ(s.highest_slot, c.highest_slot);
    const double offset = s.mz_offset;  // the packed field is read by value
    EXPECT_EQ(offset, c.first_mz);
    // The scaling makes the largest peak 1000. In these texts the highest slot holds the largest
    // abundance, alone or in a tie, so one slot serves for both checks.
    if (s.highest_slot > 0) {
      EXPECT_EQ(s.largest, 1000);
      EXPECT_EQ(s.abundance[s.highest_slot], 1000);
    }
    for (auto [slot, flag] : c.flags) EXPECT_EQ(component_read_state().peak_flags[slot], flag);
  }
}

TEST_F(ComponentDataTest, TracesTakeTheLargestPeaksLowestMzOnTies) {
  // By abundance the peaks run 70, then 50 and 60 at 100 each, then 43, 57 and 71 at 20, then 80.
  // Model ions come first and use up part of `count`: with one model and count 3 the traces are
  // 43, 70, 50. With seven peaks and count 9, two entries stay 0.
  struct Case {
    const char* name;
    int count;
    int model_count;
    int model_ions;
    std::vector<int> traces;  // entries 1 .. 9
  } cases[] = {
      {"no model", 3, 0, 0, {70, 50, 60}},
      {"model first", 3, 1, 0, {43, 70, 50}},
      {"count 1 traces the model only", 1, 1, 0, {43}},
      {"three models", 4, 3, 1, {43, 57, 71, 70}},
      {"fewer peaks than asked", 9, 0, 0, {70, 50, 60, 43, 57, 71, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MzSpectrum spectrum{};
    for (auto [mz, abundance] : std::vector<std::pair<int, float>>{
             {50, 100}, {60, 100}, {70, 200}, {80, 10}, {43, 20}, {57, 20}, {71, 20}})
      spectrum.abundance[mz] = abundance;
    alloc_component_arrays(kAllocNew, &view());
    parse_component_line(view(), "NAME: |SC10|FR9-11|MP3-MODY:43(%50.0)-57-71", 0);
    view().components[0]->model_count = c.model_count;
    // The parsed line put 43 into the entry, so the count and the first model m/z are both cleared
    // to leave no model.
    if (c.model_count == 0) view().components[0]->model_mz[0] = 0;
    view().current_component = 0;
    view().display->model_ions = c.model_ions;
    // Old traces are wiped, so each m/z found in the table below was chosen in this case.
    view().profile_view->component_traces = ComponentTraces{};
    *view().profile_view->ion_table = IonTraceTable{};
    PlotView* trace_view = choose_component_traces(c.count, spectrum, view());
    ASSERT_EQ(trace_view, view().profile_view);
    std::vector<int> got;
    for (int k = 1; k <= 9; ++k)
      if (const int mz = trace_view->ion_table->entries[k].selected_mz; mz != 0) got.push_back(mz);
    EXPECT_EQ(got, c.traces);
    EXPECT_EQ(trace_view->component_traces.changed, 1);
  }
}

TEST_F(ComponentDataTest, TheTraceScaleIsTheLargestAbundanceOverTheScanSpectra) {
  MzSpectrum spectrum{};
  spectrum.abundance[70] = 200;
  spectrum.abundance[50] = 100;
  // One scan on each side of the centre gives 1 + 1 + 1 = 3 scans, slots 0 to 2. The traces are
  // m/z 70 and 50; their largest values in those slots are 250 and 300, so the scale is 300 and
  // the 900 in slot 3 does not count.
  view().result.scan_header.first = 1;
  view().result.scan_header.last = 1;
  view().scan_spectra[1]->abundance[50] = 300;
  view().scan_spectra[2]->abundance[70] = 250;
  view().scan_spectra[3]->abundance[70] = 900;  // outside the component's three scans
  view().profile_view->component_traces = ComponentTraces{};
  choose_component_traces(2, spectrum, view());
  EXPECT_EQ(view().profile_view->component_traces.scale, 300);
}

TEST_F(ComponentDataTest, ShownSpectraTakeTheShowModesAndTheMarkedMz) {
  struct Case {
    const char* name;
    const char* settings;
    int keep_modes;
    int library_mode, scan_mode;
  } cases[] = {
      {"defaults", "", 0, 0, 0},
      {"from the settings", "SHOWLIBELU=0\r\nSHOWSCANELU=1\r\n", 0, 1, 2},
      {"kept", "SHOWLIBELU=0\r\n", 1, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings file is rewritten under the same name for each case, so the cached settings are
    // dropped before the next read.
    const std::string ini =
        dir_.write("kelvo.ini", std::string("[DA-ZIDO PARMS]\r\n") + c.settings);
    platform::profile_clear_cache();
    std::strcpy(context_.ini_file, ini.c_str());
    // No case that reads the settings expects 7, so finding it afterwards shows that the modes
    // were kept.
    view().lower_view->spectrum_show_mode = view().upper_view->spectrum_show_mode = 7;
    MzSpectrum& extracted = *view().fixed_spectra[1];
    std::memset(&extracted, 0, sizeof extracted);
    // The uncertain peak is the largest on purpose: it sets the scale, 500 * 1000 / 999 being
    // about 500.5, but it must not become the marked m/z. That falls to 43, the largest of the
    // peaks that remain.
    extracted.abundance[44] = 999;  // uncertain
    extracted.abundance[43] = 500;
    extracted.abundance[45] = 300;  // marked
    extracted.largest = 999;
    // No file is read here, so the flags that a read would have left are set by hand, one for each
    // slot.
    component_read_state().peak_flags.fill(kPeakFlagPlain);
    component_read_state().peak_flags[44] = kPeakFlagUncertain;
    component_read_state().peak_flags[45] = kPeakFlagMarked;
    view().upper_view->model_mz = 1;  // take the largest certain peak
    show_component_spectra(view(), 0, c.keep_modes);
    EXPECT_EQ(view().lower_view->spectrum_show_mode, c.library_mode);
    EXPECT_EQ(view().upper_view->spectrum_show_mode, c.scan_mode);
    EXPECT_EQ(view().upper_view->model_mz, 43);
    EXPECT_EQ(view().lower_view->model_mz, 43);
    EXPECT_EQ(view().profile_view->ion_table->entries[0].selected_mz, 43);
    EXPECT_EQ(extracted.abundance[44], 0);
    // Scaled with the uncertain peak, then without it: the plain peaks keep their share.
    EXPECT_NEAR(view().fixed_spectra[5]->abundance[43], 500000.0f / 999, 0.01);
    EXPECT_EQ(view().fixed_spectra[5]->abundance[45], 0);
    EXPECT_NEAR(view().fixed_spectra[6]->abundance[45], 300000.0f / 999, 0.01);
  }
}

TEST(SplitPrintSpectrumTest, ScaledToTheLargestSlotWithoutUncertainPeaksThenSplitByFlag) {
  struct Peak {
    int slot;
    float abundance;
    int flag;
  };
  // In the expected lists only slot and abundance count; the flag is a filler of 0. In the second
  // case the uncertain 800 sets the scale, so 400 becomes 500 and 200 becomes 250, and is then
  // cleared. In the third the stored largest is 0, yet 250 becomes 1000, because the scale comes
  // from the slots.
  struct Case {
    const char* name;
    std::vector<Peak> peaks;
    float stored_largest;
    std::vector<Peak> plain, marked;  // expected: the slots left in each copy
    int plain_highest, marked_highest;
  } cases[] = {
      {"plain and marked",
       {{40, 500, kPeakFlagPlain}, {41, 250, kPeakFlagMarked}, {60, 100, kPeakFlagPlain}},
       500,
       {{40, 1000, 0}, {60, 200, 0}},
       {{41, 500, 0}},
       60,
       41},
      {"the largest is uncertain: scaled with it, then cleared",
       {{40, 400, kPeakFlagPlain}, {50, 800, kPeakFlagUncertain}, {70, 200, kPeakFlagMarked}},
       800,
       {{40, 500, 0}},
       {{70, 250, 0}},
       40,
       70},
      {"a stale stored largest: the slots decide",
       {{45, 250, kPeakFlagPlain}, {46, 125, kPeakFlagMarked}},
       0,
       {{45, 1000, 0}},
       {{46, 500, 0}},
       45,
       46},
      {"only uncertain peaks", {{45, 300, kPeakFlagUncertain}}, 300, {}, {}, 0, 0},
      {"empty", {}, 0, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto extracted = std::make_unique<MzSpectrum>();
    auto plain = std::make_unique<MzSpectrum>();
    auto marked = std::make_unique<MzSpectrum>();
    std::memset(extracted.get(), 0, sizeof(MzSpectrum));
    std::memset(plain.get(), 0, sizeof(MzSpectrum));
    std::memset(marked.get(), 0, sizeof(MzSpectrum));
    // Slot 90 is in none of the expected lists, so the sums below fail if a copy is not emptied
    // before it is filled.
    plain->abundance[90] = marked->abundance[90] = 7;  // what the copies held before
    PeakFlags flags{};
    for (const Peak& p : c.peaks) {
      extracted->abundance[p.slot] = p.abundance;
      flags[static_cast<std::size_t>(p.slot)] = static_cast<std::int8_t>(p.flag);
    }
    extracted->largest = c.stored_largest;
    split_print_spectrum(*extracted, flags, *plain, *marked);
    // Uncertain peaks must be gone from the extracted spectrum itself, not just missing from the
    // two copies.
    for (const Peak& p : c.peaks)
      if (p.flag == kPeakFlagUncertain) EXPECT_EQ(extracted->abundance[p.slot], 0) << p.slot;
    // The sum over all slots is compared with the sum of the expected ones. Abundances here are
    // not negative, so a peak left in any other slot makes the total too large.
    const auto expect_only = [](const MzSpectrum& copy, const std::vector<Peak>& kept,
                                const char* which) {
      SCOPED_TRACE(which);
      float sum = 0;
      for (float value : copy.abundance) sum += value;
      float kept_sum = 0;
      for (const Peak& p : kept) {
        EXPECT_NEAR(copy.abundance[p.slot], p.abundance, 0.01) << p.slot;
        kept_sum += p.abundance;
      }
      EXPECT_NEAR(sum, kept_sum, 0.01) << "nothing else is left";
    };
    expect_only(*plain, c.plain, "plain");
    expect_only(*marked, c.marked, "marked");
    EXPECT_EQ(plain->highest_slot, c.plain_highest);
    EXPECT_EQ(marked->highest_slot, c.marked_highest);
  }
}

TEST_F(ComponentDataTest, TheCommonLastMz) {
  // The answer is the largest `highest_mz` of the scans, with the hit's value standing in for
  // empty ones. It falls back to 1999 when there is no value, when the value does not exceed the
  // offset (120 against 150), or when it lies beyond the slots (2000).
  struct Case {
    const char* name;
    int hit_highest;
    std::vector<int> scan_highest;
    int offset;
    int expected;
  } cases[] = {
      {"largest scan", 150, {120, 200, 90}, 0, 200},
      {"empty scans take the hit's", 150, {0, 0}, 0, 150},
      {"nothing", 0, {0}, 0, 1999},
      {"not above the offset", 150, {120}, 150, 1999},
      {"beyond the slots", 150, {2000}, 0, 1999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MzSpectrum& hit = *view().fixed_spectra[2];
    std::memset(&hit, 0, sizeof hit);
    hit.highest_mz = c.hit_highest;
    hit.highest_slot = c.hit_highest;
    for (MzSpectrum* s : view().scan_spectra) std::memset(s, 0, sizeof *s);
    for (std::size_t i = 0; i < c.scan_highest.size(); ++i) {
      view().scan_spectra[i]->highest_mz = c.scan_highest[i];
      view().scan_spectra[i]->highest_slot = c.scan_highest[i];
    }
    view().display->mz_offset = c.offset;
    // The first argument is the index of the last scan, not the number of scans. An empty scan is
    // also changed: it takes over the hit's highest m/z, which the next check looks at.
    EXPECT_EQ(common_last_mz(static_cast<int>(c.scan_highest.size()) - 1, view()), c.expected);
    if (c.scan_highest[0] == 0) EXPECT_EQ(view().scan_spectra[0]->highest_mz, c.hit_highest);
  }
}

TEST_F(ComponentDataTest, TagLinesFillTheComponentEntries) {
  // FR118-122 gives 122 - 118 + 1 = 5 scans and a profile of five values. MPTIC gives a model
  // count of -1 but still a model m/z, and its window of 200 scans gets no profile. A line without
  // tags gives one scan and one profile value.
  struct Case {
    const char* line;
    int model_count;
    char letter;
    std::array<int, 3> models;
    int scan_count;
    std::size_t profile;
  } cases[] = {
      {"NAME: |SC120|FR118-122|MP2-MODN:91(%80.0)-105|RA2.5", 2, 'N', {91, 105, 0}, 5, 5},
      {"NAME: |SC120|FR118-122|MP3-MODY:91(%80.0)-105-77", 3, 'Y', {91, 105, 77}, 5, 5},
      {"NAME: |SC120|FR1-200|MPTIC-MODY:43(%1.0)", -1, 'Y', {43, 0, 0}, 200, 0},
      {"NAME: no scan", 0, 0, {0, 0, 0}, 1, 1},
  };
  alloc_component_arrays(kAllocNew, &view());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // All cases fill the same entry 3, so the last line, which has no tags, also shows that models
    // and letter of the earlier lines are cleared.
    parse_component_line(view(), c.line, 3);
    const ComponentEntry& e = *view().components[3];
    EXPECT_EQ(e.model_count, c.model_count);
    EXPECT_EQ(e.model_letter, c.letter);
    EXPECT_EQ((std::array<int, 3>{e.model_mz[0], e.model_mz[1], e.model_mz[2]}), c.models);
    EXPECT_EQ(e.scan_count, c.scan_count);
    EXPECT_EQ(e.profile.size(), c.profile);
    EXPECT_EQ(view().highest_component, 3);
  }
  // Profile values stand five to a line; a text that is no number ends its line.
  parse_component_line(view(), "NAME: |SC5|FR1-7", 4);
  // FR1-7 asks for seven values. The second line stops at x, so its 9 is not taken and the seventh
  // value stays 0.
  std::istringstream in("1 2 3 4 5\n6 x 9\nNEXT\n");
  LibraryLineReader lines(in);
  EXPECT_EQ(read_elution_profile(view(), lines, 4, 1, 7, 10), 12);
  EXPECT_EQ(view().components[4]->profile, (std::vector<float>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(ComponentDataTest, AChangedEluFileIsReportedOnce) {
  // The list is static so that the hook's lambda can reach it without a capture. It is cleared
  // because it would keep its entries if the test ran again in the same process.
  static std::vector<int> commands;
  commands.clear();
  result_display_hooks().window_command = [](void*, int command) { commands.push_back(command); };
  EXPECT_EQ(check_elu_file_changed(1, nullptr), -1);
  PlotView bare;
  EXPECT_EQ(check_elu_file_changed(1, &bare), -2);
  std::strcpy(view().display->elu_path, dir_.file("missing.ELU").c_str());
  EXPECT_EQ(check_elu_file_changed(0, &view()), kEluStatusFailed);
  // The call with 0 notes the time of the file, and the calls with 1 compare against it. The first
  // of those answers 0, as nothing has changed.
  std::strcpy(view().display->elu_path, dir_.write("RUN01.ELU", "NAME: |SC1\n").c_str());
  EXPECT_EQ(check_elu_file_changed(0, &view()), 0);
  view().components_loaded = 1;
  EXPECT_EQ(check_elu_file_changed(1, &view()), 0);
  EXPECT_TRUE(commands.empty());
  // Setting the noted time back makes the file look changed without writing it again or waiting.
  // The first check answers -1, sends the reload command and clears `components_loaded`; the
  // second finds the time up to date and sends nothing.
  view().display->elu_time -= 5;  // the file as another program left it
  EXPECT_EQ(check_elu_file_changed(1, &view()), -1);
  EXPECT_EQ(check_elu_file_changed(1, &view()), 0);
  EXPECT_EQ(commands, std::vector<int>{kCommandReloadComponents});
  EXPECT_EQ(view().components_loaded, 0);
}

// A component block without scan spectra takes them from the window's data file.
class ComponentScansFromDataTest : public ViewLoadFixture {};

TEST_F(ComponentScansFromDataTest, ABlockWithoutScanSpectraReadsTheComponentsScans) {
  write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
  ASSERT_EQ(load_data_into_view(1, master), 0);
  ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master, 1), 1);
  BlockParts parts;
  parts.scans = "";
  std::string block = component_block(120, parts);
  // The fixed window is moved to scans 100 to 104 of the example run. The search is asserted,
  // because replacing at npos would throw.
  const std::size_t range = block.find("|FR118-122");
  ASSERT_NE(range, std::string::npos);
  block.replace(range, 10, "|FR100-104");
  // The second block has scan spectra of its own. The load of the first must stop before them and
  // turn to the data file.
  set_context_path(
      context().results_path,
      dir.write("EXAMPLE.FIN", "RESULTS\n" + block + component_block(150, BlockParts{})).c_str());
  component_read_state() = ComponentReadState{};
  ASSERT_EQ(load_qaqc_results(0, *master), 1);
  ASSERT_EQ(load_component_spectra(*master, 0, 0), 1);
  EXPECT_EQ(component_read_state().status, kReadOk);

  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  // Slots 0 to 4 take the scans at places 100 to 104 of the example run, and slot 5 must stay
  // empty.
  for (int i = 0; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const MzSpectrum& got = *master->scan_spectra[i];
    if (i == 5) {  // beyond the component's range
      EXPECT_EQ(got.highest_slot, 0);
      continue;
    }
    const SyntheticScan& scan = scans[100 + i];
    // The first point of a synthetic scan is expected to be the one with its highest m/z.
    EXPECT_EQ(got.highest_mz, scan.points.front().first);
    // The tolerance is one percent plus 1, so 50 counts may differ by 1.5 and 10000 counts by 101.
    for (auto [mz, counts] : scan.points)
      EXPECT_NEAR(got.abundance[mz], counts, 0.01 * counts + 1) << mz;
  }
}

}  // namespace
