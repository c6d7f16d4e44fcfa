// Tests of the component entry that "Add" writes: its label, generated chemical ID, times and RI,
// and the name, CAS number, formula and spectrum of the component's hit in the result file.
#include "main/libraries/records/component_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "main/display/panels/component_tags.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "platform/testing/temp_dir.h"

namespace {

// A component block with one hit line (none when empty) and its extracted spectrum.
std::string block(const std::string& hit) {
  // With an empty `hit` the block goes from its header straight to the extracted spectrum, which
  // makes a component without a hit. Otherwise four filler lines stand between the hit line and
  // its peak list.
  std::string text = std::string(40, '*') + "\n|SC120|RT5.1000\n";
  if (!hit.empty()) text += hit + "\nx1\nx2\nx3\nx4\nNum Peaks: 2\n(29 999) (30 500)\n\n";
  return text + "EXTRACTED SPECTRUM\nNAME: |SC120|FR118-122|RT5.1000\nNUM PEAKS: 1\n(43,999 )\n\n";
}

// Gives each test a view set whose context points to a small result file with three components.
// The engine state is reset before and after, so nothing carries over between tests.
class ComponentEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    // The view only points to the context, which the fixture owns and which is declared before the
    // view so that it is destroyed after it.
    master_->context = &context_;
    // Component 0 has a plain hit behind an extra line, component 1 a hit whose name starts with
    // '>', and component 2 no hit at all.
    const std::string fin =
        dir_.write("RUN01.FIN", "RESULTS\n" + block("|CO|LI1\n|CA50-00-0|FOCH2O|NAFormaldehyde") +
                                    block("|CA64-17-5|FOC2H6O|NA>Ethanol") + block(""));
    set_context_path(context_.results_path, fin.c_str());
  }
  void TearDown() override {
    alloc_view_set(master_, kAllocFree);
    reset_engine_state();
  }

  testing_support::TempDir dir_;
  AnalysisContext context_;
  std::unique_ptr<PlotView> master_;
};

TEST_F(ComponentEntryTest, TheEntryTakesTheLabelTheSerialAndTheHitsFields) {
  // The rows differ in where the fields come from. The '>' before Ethanol is left out of the name
  // and sets the mark. An RI of "0" is kept in the RI field but not mentioned in the comment, and
  // manual mode leaves the RI empty although the label holds "1234.5". Without a hit, the ID is
  // made from the run's name and the slot's counter.
  struct Case {
    const char* name;
    int component;
    const char* ri;
    int manual;
    double manual_time;
    const char* comment;
    const char* cas;
    const char* formula;
    const char* record_name;
    int marked;
    const char* rt;
    const char* entry_ri;
    bool spectrum;
  } cases[] = {
      {"a hit with an RI", 0, "1234.5", 0, 0, "RI=1234.5,   5.1000 min RUN01\n", "50-00-0", "CH2O",
       "Formaldehyde", 0, "  5.100", "1234.5", true},
      {"a search program's hit", 1, "", 0, 0, "  5.1000 min RUN01\n", "64-17-5", "C2H6O", "Ethanol",
       1, "  5.100", "", true},
      {"no hit, an RI of 0", 2, "0", 0, 0, "  5.1000 min RUN01\n", "RUN01-N1001", "", "", 0,
       "  5.100", "0", false},
      {"manual", 2, "1234.5", 1, 7.25, "7.25 min Manual RUN01.FIN\n", "RUN01-N1001", "", "", 0,
       "  7.250", "", false},
      {"manual without a time", 2, "", 1, 0, "Manual RUN01.FIN\n", "RUN01-N1001", "", "", 0,
       "  0.000", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::snprintf(master_->label_texts[kLabelTextRi], kLabelTextLength, "%s", c.ri);
    master_->current_component_time = 5.1;
    master_->display->manual_mode = c.manual;
    master_->manual_time = c.manual_time;
    LibrarySlot slot;
    // The counter is raised before use, so 1000 gives the ID "RUN01-N1001".
    slot.entry_counter = 1000;
    std::unique_ptr<MzSpectrum> holder;
    ComponentRecordEntry entry;
    // The entry starts with stale values, a filled log and the opposite mark, so the checks below
    // fail if the build leaves either as it was.
    entry.fields.log = "left from before";
    entry.hit_name_marked = 1 - c.marked;
    build_component_entry(c.component, slot, holder, *master_, entry);
    EXPECT_EQ(entry.fields.comment, c.comment);
    EXPECT_EQ(entry.fields.cas, c.cas);
    EXPECT_EQ(entry.fields.formula, c.formula);
    EXPECT_EQ(entry.fields.name, c.record_name);
    EXPECT_EQ(entry.hit_name_marked, c.marked);
    EXPECT_EQ(entry.fields.rt, c.rt);
    EXPECT_EQ(entry.fields.ri, c.entry_ri);
    EXPECT_EQ(entry.fields.log, "");
    // The counter moves on for each row, even where the hit supplies a CAS number and no generated
    // ID is used.
    EXPECT_EQ(slot.entry_counter, 1001);
    ASSERT_EQ(holder != nullptr, c.spectrum);
    // Rows without a hit have no spectrum to look into, and reading through the empty holder would
    // crash.
    if (!c.spectrum) continue;
    const double offset = holder->mz_offset;  // a packed field: read by value
    EXPECT_EQ(offset, 29);
    // Slots count from the offset: the peak at m/z 29 is in slot 0 and the one at m/z 30 in slot
    // 1.
    EXPECT_EQ(holder->abundance[0], 999);
    EXPECT_EQ(holder->abundance[1], 500);
  }
}

}  // namespace
