// The components of a view read from its .ELU file: all of them into the slots, the class list
// from their lines, and one loaded with its spectra from the window's data file.
#include "main/results/reading/elu_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "datafiles/core/testing/synthetic_scans.h"
#include "main/display/panels/component_classes.h"
#include "main/display/panels/component_lines.h"
#include "main/display/panels/component_sheet.h"
#include "main/display/panels/component_tags.h"
#include "main/display/panels/elu_file.h"
#include "main/display/views/tests/component_view_fixture.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_alloc.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/results/reading/peak_list_reader.h"
#include "platform/testing/temp_dir.h"

namespace {

// A component record: its NAME line, the "RE" line and (last - first + 1) profile values five to a
// line, then its peak list of "(m/z,abundance flag)" groups.
// A record whose |SC is `scan`, or the first scan of its range when `scan` is 0.
std::string elu_record(const std::string& tags, int first, int last,
                       const std::vector<std::string>& peaks = {"(57,999 )"}, int scan = 0) {
  // With first 60, last 70 and scan 64 the line starts "NAME: |SC64|FR60-70", and the tags follow.
  // |SC counts from 1 and |FR from 0, so this names the fourth scan of the range.
  std::string text = "NAME: |SC" + std::to_string(scan > 0 ? scan : first) + "|FR" +
                     std::to_string(first) + "-" + std::to_string(last) + tags + "\r\nRE\r\n";
  // Both ends of the range belong to it: 5-9 is five scans.
  const int count = last - first + 1;
  // The values run from 1 to count, so the last one equals the number of scans, which lets a test
  // see that the whole profile was read. Seven values make lines of five and two; with ten, the
  // fifth of a line is also the last and only one line end is written.
  for (int k = 0; k < count; ++k)
    text += std::to_string(k + 1) + (k % 5 == 4 || k + 1 == count ? "\r\n" : " ");
  text += "NUM PEAKS: " + std::to_string(peaks.size()) + "\r\n";
  for (std::size_t k = 0; k < peaks.size(); ++k)
    text += peaks[k] + (k % 5 == 4 || k + 1 == peaks.size() ? "\r\n" : "");
  // The blank line ends the peak list and the record.
  return text + "\r\n";
}

class EluComponentsTest : public ComponentViewFixture {
 protected:
  // Writes the .ELU file beside a result path and makes it the view's.
  void use_elu(const std::string& text) {
    // The results path must be set before make_elu_path, which takes the .ELU path from it:
    // RUN01.FIN leads to RUN01.ELU. A second call in a test replaces the text of the same file.
    set_context_path(context_.results_path, dir_.file("RUN01.FIN").c_str());
    dir_.write("RUN01.ELU", text);
    ASSERT_EQ(make_elu_path(view()), 1);
  }
};

TEST_F(EluComponentsTest, AllComponentsAreReadIntoTheirSlots) {
  struct Expected {
    // The count is the number of model m/z, 0 without a model tag and -1 when the model is the
    // TIC.
    int first, last, count;
    int models[3];
    char letter;
    // Whether the profile values are kept; a range that is too long still gives a component, but
    // with an empty profile.
    bool profile;
  };
  struct Case {
    const char* name;
    std::string text;
    // The read answers -1 when the text has no NAME line, otherwise 0.
    int answer;
    std::vector<Expected> components;
  };
  // In the long range 159 - 10 + 1 = 150 scans are too many for a profile. The short record behind
  // it shows that the reader still finds the next component and its four values after the unkept
  // ones.
  const Case cases[] = {
      {"no name line", "RE\r\n1 2 3\r\n", -1, {}},
      {"a range of 150 scans keeps no profile",
       elu_record("|RT1.0", 10, 159) + elu_record("|RT1.5", 200, 203),
       0,
       {{10, 159, 0, {0, 0, 0}, 0, false}, {200, 203, 0, {0, 0, 0}, 0, true}}},
      {"a model of the TIC", elu_record("|MP1-TIC|RT2.0", 5, 9), 0, {{5, 9, -1, {}, 0, true}}},
      {"three model m/z",
       elu_record("|MP3-MODY:57(%80.0)-71-85|RT2.0", 5, 9),
       0,
       {{5, 9, 3, {57, 71, 85}, 'Y', true}}},
  };
  // The cases share one view, so each read also has to replace what the case before left in the
  // slots.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_elu(c.text);
    EXPECT_EQ(read_view_components(kReadAllComponents, 0, view()), c.answer);
    // Without components this is -1, the value for an empty view.
    EXPECT_EQ(view().highest_component, static_cast<int>(c.components.size()) - 1);
    // The slot behind the last component is null, also when there are no components at all.
    EXPECT_EQ(view().components[c.components.size()], nullptr);
    std::size_t at = 0;
    for (std::size_t k = 0; k < c.components.size(); ++k) {
      const Expected& e = c.components[k];
      ASSERT_NE(view().components[k], nullptr);
      const ComponentEntry& got = *view().components[k];
      EXPECT_EQ(got.first_scan, e.first);
      EXPECT_EQ(got.last_scan, e.last);
      EXPECT_EQ(got.scan_count, e.last - e.first + 1);
      EXPECT_EQ(got.model_count, e.count);
      for (int m = 0; m < 3; ++m) EXPECT_EQ(got.model_mz[m], e.models[m]) << m;
      EXPECT_EQ(got.model_letter, e.letter);
      EXPECT_EQ(got.profile.empty(), !e.profile);
      // elu_record numbers the values from 1, so for scans 5-9 the last one must be 5.
      if (e.profile) EXPECT_EQ(got.profile.back(), static_cast<float>(got.scan_count));
      // The stored position is the byte offset of the record's "NAME:" in the file, with each
      // "\r\n" counting as two. Moving one byte on afterwards makes the next search find the
      // following record.
      at = c.text.find("NAME:", at);
      EXPECT_EQ(view().file_positions[k], static_cast<std::int64_t>(at));
      EXPECT_EQ(view().display_entries[k], static_cast<int>(k));
      ++at;
    }
  }
}

// Three components are followed by a file with one: slots 1 and 2 must be null again, or the view
// would still point at components of the old file.
TEST_F(EluComponentsTest, AFullReadFreesTheComponentsOfTheReadBefore) {
  use_elu(elu_record("|RT1.0|RA4.0", 5, 9) + elu_record("|RT2.0|RA9.0", 6, 9) +
          elu_record("|RT3.0", 7, 9));
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, view()), 0);
  EXPECT_DOUBLE_EQ(view().largest_ra, 9.0);
  use_elu(elu_record("|RT1.0|RA2.0", 5, 9));
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, view()), 0);
  EXPECT_EQ(view().highest_component, 0);
  EXPECT_NE(view().components[0], nullptr);
  EXPECT_EQ(view().components[1], nullptr);
  EXPECT_EQ(view().components[2], nullptr);
  // The largest |RA starts anew with each full read; carried over, it would stay at 9.0.
  EXPECT_DOUBLE_EQ(view().largest_ra, 2.0);
}

TEST_F(EluComponentsTest, TheComponentsBeyondTheStoredOnesAreNotKept) {
  std::string text;
  // The loop runs up to and including kStoredComponents, which writes one record more than can be
  // stored. These lines end in a bare "\n", which the reader takes as well as "\r\n".
  for (int k = 0; k <= kStoredComponents; ++k) text += "NAME: |SC3|FR2-4|RT1.0\nRE\n1 2 3\n";
  use_elu(text);
  EXPECT_EQ(read_view_components(kReadAllComponents, 0, view()), 0);
  EXPECT_EQ(view().highest_component, kStoredComponents - 1);
  EXPECT_NE(view().components[kStoredComponents - 1], nullptr);
  // The slot array has room for this index too, and it stays null as the end of the list.
  EXPECT_EQ(view().components[kStoredComponents], nullptr);
}

// The read must find out that the file is gone before it frees anything, so the component of the
// earlier read is still there after both kinds of read fail.
TEST_F(EluComponentsTest, AFileThatCannotBeReadLeavesTheSlotsAsTheyWere) {
  use_elu(elu_record("|RT1.0", 5, 9));
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, view()), 0);
  std::filesystem::remove(dir_.file("RUN01.ELU"));
  EXPECT_EQ(read_view_components(kReadAllComponents, 0, view()), -1);
  EXPECT_EQ(read_view_components(kLoadOneComponent, 0, view()), -1);
  EXPECT_EQ(view().highest_component, 0);
  EXPECT_NE(view().components[0], nullptr);
  // A view without its data header or .ELU path reads nothing.
  ViewDataHeader* header = view().header;
  // The header is taken away only for this one read and put back at once, so that the next -1
  // comes from the empty path alone.
  view().header = nullptr;
  EXPECT_EQ(read_view_components(kReadAllComponents, 0, view()), -1);
  view().header = header;
  view().display->elu_path[0] = '\0';
  EXPECT_EQ(read_view_components(kReadAllComponents, 0, view()), -1);
}

// The second record has two classes parted by "!", which gives two lines. The third has no |CL tag
// and ends the list, so Ketones in the fourth is not reached.
TEST_F(EluComponentsTest, TheClassListComesFromTheNameLinesUpToTheFirstWithoutClass) {
  use_elu(elu_record("|RT1.0|CLEsters", 5, 9) + elu_record("|RT1.0|CLEsters!Al-kanes", 6, 9) +
          elu_record("|RT2.0", 7, 9) + elu_record("|RT3.0|CLKetones", 8, 9));
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, view()), 0);
  ComponentClassList list;
  fill_component_class_list(view(), &list);
  ASSERT_EQ(list.size(), 3);
  // The lines are sorted by text, not by component. A class followed by another in its tag keeps
  // its "!", so Esters of the second record has three marks and comes before the plain Esters
  // line, as "!" sorts before "1".
  EXPECT_EQ(list.text(0), "Al-kanes!!1.0");
  EXPECT_EQ(list.text(1), "Esters!!!1.0");
  EXPECT_EQ(list.text(2), "Esters!!1.0");
  // Each line keeps the index of its component, through which a sorted line leads back to its
  // record.
  EXPECT_EQ(list.component(0), 1);
  EXPECT_EQ(list.component(1), 1);
  EXPECT_EQ(list.component(2), 0);
  // Both listed components have the time 1.0, which counts once; the times 2.0 and 3.0 behind the
  // end of the list do not count.
  EXPECT_EQ(view().distinct_rt_count, 1);
  fill_component_class_list(view(), nullptr);  // a view without a panel: nothing
  EXPECT_EQ(list.size(), 3);
}

TEST_F(EluComponentsTest, ProfileLinesNoteABadCountOrAnEarlyEndInTheReadStatus) {
  struct Case {
    const char* name;
    int first, last;
    // Null stands for generated lines that are long enough for the range.
    const char* lines;
    int status;
  };
  // Ninety-nine values are the most a profile takes. The range 9-7 gives 7 - 9 + 1 = -1 values,
  // also a bad count. In the last case the 150 scans are noted first, and the early end of the
  // text must not replace that status.
  const Case cases[] = {
      {"seven values on two lines", 1, 7, "1 2 3 4 5\n6 7\n", kReadOk},
      {"ninety-nine values", 1, 99, nullptr, kReadOk},
      {"a hundred values", 1, 100, nullptr, kReadBadCount},
      {"a range that ends before it starts", 9, 7, "", kReadBadCount},
      {"the file ends inside the profile", 1, 7, "1 2 3 4 5\n", kReadEndedEarly},
      {"the first problem stays", 1, 150, "1 2 3\n", kReadBadCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    if (c.lines != nullptr) {
      text = c.lines;
    } else {
      // Rounds up to whole lines of five: 99 values need (98 + 5) / 5 = 20 lines. The text then
      // never ends early, and only the count can set the status.
      for (int k = 0; k < (c.last - c.first + 5) / 5; ++k) text += "1 1 1 1 1\n";
    }
    // The status keeps the first problem it is given, so without this reset a failed case would
    // decide the result of those after it.
    component_read_state() = ComponentReadState{};
    // The NAME line is parsed into component 0 before the profile for that component is read, the
    // same order as in a file.
    parse_component_line(
        view(), "NAME: |SC1|FR" + std::to_string(c.first) + "-" + std::to_string(c.last), 0);
    std::istringstream in(text);
    LibraryLineReader lines(in);
    read_elution_profile(view(), lines, 0, c.first, c.last, 0);
    EXPECT_EQ(component_read_state().status, c.status);
  }
  // The read state is shared by the whole program and must not carry a bad status into other
  // tests.
  component_read_state() = ComponentReadState{};
}

// The uncertain peak of 900 is the largest, so the order of the steps shows. Removed first, it
// leaves 500 as the largest, and 500 and 250 become 1000 and 500; scaled first, the 500 would end
// at about 556.
TEST(CleanComponentCopy, UncertainPeaksGoAndTheRestIsScaledTo1000) {
  component_read_state() = ComponentReadState{};
  auto spectrum = std::make_unique<MzSpectrum>(MzSpectrum{});
  spectrum->abundance[10] = 500;
  spectrum->abundance[11] = 250;
  spectrum->abundance[12] = 900;
  spectrum->largest = 900;
  // The flags lie in the shared read state, not in the spectrum, and use the same index as the
  // abundances.
  component_read_state().peak_flags[12] = kPeakFlagUncertain;
  // A marked peak is kept and scaled like a plain one; only the uncertain flag removes a peak.
  component_read_state().peak_flags[11] = kPeakFlagMarked;
  EXPECT_EQ(clean_component_copy(*spectrum), 0);
  EXPECT_FLOAT_EQ(spectrum->abundance[10], 1000);
  EXPECT_FLOAT_EQ(spectrum->abundance[11], 500);
  EXPECT_FLOAT_EQ(spectrum->abundance[12], 0);
  EXPECT_FLOAT_EQ(spectrum->largest, 1000);
  component_read_state() = ComponentReadState{};
}

// One component loaded with its scans from the window's data file.
class EluComponentLoadTest : public ViewLoadFixture {
 protected:
  // The base class provides the master view first. The run is then loaded into it, and the
  // spectrum pool and the component arrays are allocated before a test reads components into them.
  void SetUp() override {
    ViewLoadFixture::SetUp();
    write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
    ASSERT_EQ(load_data_into_view(1, master), 0);
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master, 1), 1);
    ASSERT_EQ(alloc_component_arrays(kAllocNew, master), 0);
    // The tests write EXAMPLE.ELU beside this path before they call read_component_names.
    set_context_path(context().results_path, dir.file("EXAMPLE.FIN").c_str());
  }
  void TearDown() override {
    // The pool is freed while the master view still exists, before the base class takes the view
    // down.
    alloc_spectrum_pool(kAllocFree, master, 1);
    ViewLoadFixture::TearDown();
  }
};

// The range 50-199 has 150 scans but only the first hundred, 50 to 149, are read into the scan
// spectra. The index 5 is beyond the two components, so the load falls back to the last one, index
// 1.
TEST_F(EluComponentLoadTest, AComponentOf150ScansReadsItsFirst100ScanSpectra) {
  dir.write("EXAMPLE.ELU",
            elu_record("|RT1.5|MP1-MODY:57(%80.0)", 20, 25, {"(57,400 )", "(71,800 )"}) +
                elu_record("|RT2.0|MP1-MODY:91(%70.0)|PC75", 50, 199,
                           {"(91,500 )", "(92,250 U)", "(65,100 )"}));
  ASSERT_EQ(read_component_names(*master), 1);
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, *master), 0);
  // All slots are emptied first, so that a filled slot can only come from the load and an
  // untouched one shows as empty.
  for (MzSpectrum* slot : master->scan_spectra) *slot = MzSpectrum{};
  ASSERT_EQ(read_view_components(kLoadOneComponent, 5, *master), 0);  // held to the last one
  EXPECT_EQ(master->current_component, 1);
  // The load must end with the busy state and the paint suppression released, or the window would
  // stay blocked.
  EXPECT_FALSE(shell_hooks().busy);
  EXPECT_EQ(master->display->paint_suppressed, 0);
  EXPECT_STREQ(master->label_texts[kLabelTextPercent], "75");
  EXPECT_STREQ(master->spectrum_title, kExtractedSpectrumTitle);
  EXPECT_STREQ(master->lower_view->spectrum_title, kExtractedSpectrumTitle);
  EXPECT_EQ(master->upper_view->model_mz, 91);

  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  // The first and the last slot that is filled; slot 99 holds scan 149.
  for (int slot : {0, 99}) {
    SCOPED_TRACE(slot);
    const SyntheticScan& scan = scans[50 + slot];
    // The points of a synthetic scan start with the highest m/z.
    EXPECT_EQ(master->scan_spectra[slot]->highest_mz, scan.points.front().first);
  }
  EXPECT_EQ(master->scan_spectra[100]->highest_slot, 0);  // not a scan of the range

  // Slot 0 holds the peak list normalised to 1000, the cleaned copy without the uncertain peak.
  const MzSpectrum& shown = *master->source_spectra[0];
  // The largest peak, 500, becomes 1000, so the factor is 2 and the peak of 100 at m/z 65 becomes
  // 200.
  EXPECT_FLOAT_EQ(shown.abundance[91], 1000);
  EXPECT_FLOAT_EQ(shown.abundance[65], 200);
  EXPECT_FLOAT_EQ(shown.largest, 1000);
  const MzSpectrum& cleaned = *master->fixed_spectra[1];
  EXPECT_FLOAT_EQ(cleaned.abundance[91], 1000);
  EXPECT_FLOAT_EQ(cleaned.abundance[92], 0);
  EXPECT_DOUBLE_EQ(master->current_component_time, 2.0);
}

// The panes show the loaded component's own scan (|SC counts from 1, |FR from 0): the profile
// its range, the spectrum panes that scan with its time, the component's time and the bars.
TEST_F(EluComponentLoadTest, TheLoadedComponentsOwnScanIsShownInThePanes) {
  // The second component has |SC64 in the range 60-70, so its own scan is 63 counted from 0. This
  // differs from the start of the range, and a pane that showed the first scan would fail.
  dir.write("EXAMPLE.ELU",
            elu_record("|RT1.0", 20, 25) + elu_record("|RT2.0", 60, 70, {"(57,999 )"}, 64));
  // The sub-views take the master's spectrum slots, as a data window links them.
  for (PlotView* sub : {master->profile_view, master->upper_view, master->lower_view})
    copy_view_links(master, sub);
  ASSERT_EQ(read_component_names(*master), 1);
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, *master), 0);
  ASSERT_EQ(read_view_components(kLoadOneComponent, 1, *master), 0);
  const ScanHeader& header = master->result.scan_header;
  // The scan header counts from 1 here, as |SC does, while current_scan below counts from 0.
  EXPECT_EQ(header.center, 64);
  EXPECT_EQ(header.first, 3);  // scans 60-62 before scan 63
  EXPECT_EQ(header.last, 7);   // scans 64-70 after it
  // The profile range counts from 1: 60 and 70 of the |FR tag become 61 and 71.
  EXPECT_EQ(master->profile_view->range_first_scan, 61);
  EXPECT_EQ(master->profile_view->range_last_scan, 71);
  // The slot is the distance from the start of the range, 63 - 60 = 3.
  EXPECT_EQ(master->upper_view->current_scan_slot, 3);

  // The component must be loaded before this call, as the pane values checked below belong to the
  // loaded one.
  prepare_component_sheet(*master);
  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  // The bar checked is that of the scan's highest m/z; bars are indexed by m/z less the offset.
  const int slot = scans[63].points.front().first - master->display->mz_offset;
  for (PlotView* pane : {master->upper_view, master->lower_view}) {
    SCOPED_TRACE(pane == master->upper_view ? "scan pane" : "library pane");
    EXPECT_EQ(pane->current_scan, 63);
    EXPECT_FLOAT_EQ(pane->current_scan_time, master->traces->time_axis[63]);
    EXPECT_DOUBLE_EQ(pane->component_time, 2.0);
  }
  EXPECT_GT(master->upper_view->traces->traces[0]->values[slot], 0) << "the scan's bar";
}

// A file without a NAME line is no failure for load_view_components: it answers 0, selects nothing
// and shows a scan from the zoomed range instead.
TEST_F(EluComponentLoadTest, WithoutComponentsTheMiddleOfTheSelectionIsShown) {
  dir.write("EXAMPLE.ELU", "no components\r\n");
  ASSERT_EQ(read_component_names(*master), -1);
  // The middle of 100 and 141 is 120.5, which is cut to scan 120.
  master->zoom[master->zoom_level].first_point = 100;
  master->zoom[master->zoom_level].last_point = 141;
  *master->scan_spectra[100] = MzSpectrum{};
  EXPECT_EQ(load_view_components(0, *master), 0);
  EXPECT_EQ(master->rt_list_selection, -1);
  EXPECT_EQ(master->highest_component, -1);
  EXPECT_EQ(master->current_scan, 120);
  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  const SyntheticScan& scan = scans[120];
  // The scan is read into slot 100, just behind the hundred slots that a component's range can
  // fill.
  EXPECT_EQ(master->scan_spectra[100]->highest_mz, scan.points.front().first);
}

// The current component had the time 2.2 before the reread. The new times are 1.0, 2.0 and 3.0,
// and 2.0 is nearest with a distance of 0.2, so index 1 is selected although the current index was
// 2.
TEST_F(EluComponentLoadTest, TheComponentNearestTheCurrentTimeIsSelectedAndLoaded) {
  dir.write("EXAMPLE.ELU", elu_record("|RT1.0", 20, 25) + elu_record("|RT2.0", 60, 70) +
                               elu_record("|RT3.0", 100, 110));
  ASSERT_EQ(read_component_names(*master), 1);
  ASSERT_EQ(read_view_components(kReadAllComponents, 0, *master), 0);
  master->current_component = 2;
  master->component_times[2] = 2.2;  // the time of the current component before the reread
  EXPECT_EQ(load_view_components(0, *master), 0);
  EXPECT_EQ(master->rt_list_selection, 0);
  EXPECT_EQ(master->selected_component, 1);
  EXPECT_EQ(master->component_number, 1);
  EXPECT_EQ(master->current_component, 1);
  // Both |SC and the start of |FR are 60 in this record, as elu_record was given no scan of its
  // own.
  EXPECT_EQ(master->component_scan, 60);

  // The scan is set to 0, so that a load of component 0, whose record has scan 20, would show.
  master->current_component = 0;
  master->component_scan = 0;
  EXPECT_EQ(load_view_components(1, *master), 0);  // kept: nothing loaded
  // With 1 as the first argument the current component becomes the selected one without a search
  // by time.
  EXPECT_EQ(master->selected_component, 0);
  EXPECT_EQ(master->component_scan, 0);
}

}  // namespace
