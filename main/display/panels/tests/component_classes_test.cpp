// The component panel's class list and the selections of components by class.
#include "main/display/panels/component_classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/display/panels/component_lines.h"
#include "main/display/views/view_alloc.h"

namespace {

// Checks that class entries stay sorted by text with their components, that a name line gives an
// entry for each class it names, and that choosing by class marks and shows the right components.
// The list tests work on a bare list. The selection tests share a fixture that parses four
// components, hides them and enters their classes, so whatever is shown afterwards was shown by
// the selection under test.
std::vector<std::string> texts(const ComponentClassList& list) {
  std::vector<std::string> out;
  for (int row = 0; row < list.size(); ++row) out.push_back(list.text(row));
  return out;
}

TEST(ComponentClassList, KeepsItsTextsInCaseBlindOrderWithTheirComponents) {
  ComponentClassList list;
  list.add("beta!!2.0", 4);
  list.add("Alpha!!1.0", 7);
  list.add("alpha!!1.0", 9);  // equal to the one before but for case: comes after it
  list.add("Gamma!!3.0", 1);
  EXPECT_EQ(texts(list),
            (std::vector<std::string>{"Alpha!!1.0", "alpha!!1.0", "beta!!2.0", "Gamma!!3.0"}));
  EXPECT_EQ(list.component(0), 7);
  EXPECT_EQ(list.component(1), 9);
  ASSERT_EQ(list.rowCount(), 4);
  EXPECT_EQ(list.data(list.index(2), Qt::DisplayRole).toString(), "beta!!2.0");
  EXPECT_EQ(list.data(list.index(2), kClassListComponentRole).toInt(), 4);
  EXPECT_TRUE(list.contains("beta!!2.0"));
  EXPECT_FALSE(list.contains("Beta!!2.0"));
  list.clear();
  EXPECT_EQ(list.rowCount(), 0);
}

TEST(ComponentClassList, EntersEachClassNameOfALine) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    std::vector<std::string> entries;
    int distinct_times;
  };
  const Case cases[] = {
      {"a blank name is skipped",
       {"NAME: |SC5|RT5.100|CLAlkanes! !Esters"},
       {"Alkanes!!5.100", "Esters!!5.100"},
       1},
      {"one class and one time twice",
       {"NAME: |SC5|RT5.100|CLEsters", "NAME: |SC6|RT5.100|CLEsters"},
       {"Esters!!!5.100", "Esters!!5.100"},  // '!' sorts before the digits
       1},
      {"without a class",
       {"NAME: |SC5|RT5.100", "NAME: |SC9|RT6.200|CL Ketones "},
       {"Ketones!!6.200", "No class!!5.100"},
       2},
      {"times compared case-blind", {"|RT1.0E0|CLA", "|RT1.0e0|CLB", "|RT2|CLC"}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComponentClassList list;
    // Overwritten by each call: the value checked is the count of distinct times after the last
    // line, as "1.0E0", "1.0e0" and "2" give 2.
    int distinct = 0;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      distinct = add_component_classes(list, c.lines[i], static_cast<int>(i));
    EXPECT_EQ(distinct, c.distinct_times);
    // A case without entries checks the number of times alone.
    if (!c.entries.empty()) EXPECT_EQ(texts(list), c.entries);
  }
}

class ClassSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view set comes first because the component arrays are made for the master it creates. A
    // failed assertion here keeps the test body from running on a null master.
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_component_arrays(kAllocNew, master_.get()), 0);
    const char* lines[] = {"NAME: |SC5|RT1.0|CLAl-kanes!Esters", "NAME: |SC6|RT2.0",
                           "NAME: |SC7|RT3.0|CLalkanes", "NAME: |SC8|RT4.0|CLKetones"};
    for (int c = 0; c < 4; ++c) {
      parse_component_line(view(), lines[c], c);
      // Hidden to begin with, so a slot that holds its own index later was set by the selection.
      view().display_entries[c] = -1;
      add_component_classes(list_, lines[c], c);
    }
    list_.add("Alkanes!!9.0", 20);  // an entry whose component the view does not hold
  }
  void TearDown() override { alloc_view_set(master_, kAllocFree); }
  PlotView& view() { return *master_; }
  int mark(int c) { return view().components[c]->class_mark; }

  ComponentClassList list_;
  std::unique_ptr<PlotView> master_;
};

TEST_F(ClassSelectionTest, AClassSelectsItsComponentsWhateverTheirHyphensAndCase) {
  // Three list entries match: "Al-kanes" of component 0, "alkanes" of component 2 and the added
  // entry of component 20. The last one counts although no component can be marked for it, so the
  // result is 3 with two marks set.
  EXPECT_EQ(select_components_by_class(view(), list_, "ALKANES"), 3);
  EXPECT_EQ(view().display->class_filter, 1);
  const int marks[] = {1, 0, 1, 0};
  const int shown[] = {0, -1, 2, -1};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(mark(c), marks[c]) << c;
    EXPECT_EQ(view().display_entries[c], shown[c]) << c;
  }
  // A class without an entry matches nothing and gives 0.
  EXPECT_EQ(select_components_by_class(view(), list_, "Aromatics"), 0);
}

TEST_F(ClassSelectionTest, ClassifiedComponentsAreShownAndTheOthersHidden) {
  EXPECT_EQ(select_classified_components(view(), list_), 0);
  // Component 1 has no class and gets -1, not the 0 that the choice of a single class leaves on
  // the others.
  const int marks[] = {1, -1, 1, 1};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(mark(c), marks[c]) << c;
    EXPECT_EQ(view().display_entries[c], marks[c] > 0 ? c : -1) << c;
  }
}

}  // namespace
