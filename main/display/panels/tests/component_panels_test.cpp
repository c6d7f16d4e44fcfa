// Tests of the component panels: the RT list and the models at one retention time, the class
// filter, the clipboard text, the results panel's selection, and the panels' placement.
#include "main/display/panels/component_panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/class_filter.h"
#include "main/display/panels/component_classes.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_tags.h"
#include "main/display/panels/rt_list_model.h"
#include "main/display/views/tests/wired_view_set.h"
#include "main/display/views/view_alloc.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Drives the component panels and the toolbar over hand-built views and checks the lists,
// selections, flags and rectangles that result. Tests describe their components with a small
// struct, which the fixture turns into entries, times and display slots of the master view; the
// panels then work on that view and its display state. A list has to be filled before a line of it
// can be selected, which the tests do through the widgets themselves. The placement record, the
// command hook and the profile cache are reset before each test, so nothing set there carries
// over.
struct Component {
  double time;
  bool hidden = false;
  int order = 0;
  int model_count = 1;
  int mz[3] = {73, 0, 0};
};

// A master with its three sub-views in component mode, their context and the component arrays.
struct PanelFixture : WiredViewSet {
  AnalysisContext context;

  PanelFixture() {
    // One context serves the master and its sub-views, so an INI path set on it is seen from each
    // of them.
    for (PlotView* v : {&master, &profile, &upper, &lower}) v->context = &context;
    display.target = 1;
    alloc_component_arrays(kAllocNew, &master);
  }
  // The body runs before the context member and the base with its views are destroyed, so the
  // arrays are released while their view still exists.
  ~PanelFixture() { alloc_component_arrays(kAllocFree, &master); }

  // Fills the component slots from the list's start, so the arrays made in the constructor must
  // reach that far. An order of 0 stands for the position counted from 1, and a hidden component
  // gets -1 in its display slot: {6.25, true} at index 1 has order 2 and slot -1. Slots behind the
  // list are left as they were; the counts set at the end tell how many are in use.
  void set_components(const std::vector<Component>& list) {
    for (int c = 0; c < static_cast<int>(list.size()); ++c) {
      auto entry = std::make_unique<ComponentEntry>();
      entry->order = list[c].order != 0 ? list[c].order : c + 1;
      entry->model_count = list[c].model_count;
      for (int k = 0; k < 3; ++k) entry->model_mz[k] = list[c].mz[k];
      master.components[c] = std::move(entry);
      master.named_times[c] = master.component_times[c] = list[c].time;
      master.display_entries[c] = list[c].hidden ? -1 : c;
    }
    master.named_count = static_cast<int>(list.size());
    master.highest_component = master.named_count - 1;
  }
};

std::vector<std::string> rt_lines(const RtListModel& model) {
  std::vector<std::string> lines;
  for (int row = 0; row < model.count(); ++row) lines.push_back(model.line(row).text);
  return lines;
}

std::string text_of(QWidget* panel, int id) {
  return find_control_as<QLabel>(panel, id)->text().toStdString();
}

class ComponentPanelTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made. It is started once for the
  // suite, ahead of the fixtures and panels of the single tests.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    platform::profile_clear_cache();
    panel_placement_state() = {};
    panel_command_hook() = nullptr;
  }
  // A test's hook may hold references to that test's local variables, so it is dropped before a
  // later command could call it.
  void TearDown() override { panel_command_hook() = nullptr; }

  PanelFixture f;
};

// The order vector gives the row of each component: the times 5.0, 6.25, 6.25 and 7.5 give the
// rows 0, 1, 1 and 2. A hidden component has -1 and takes no row, and one standing between two
// equal times does not split their line.
TEST_F(ComponentPanelTest, RtListHasOneLinePerShownRetentionTime) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    std::vector<std::string> lines;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"distinct times", {{5.0}, {6.25}, {7.5}}, {"5.0000", "6.2500", "7.5000"}, {0, 1, 2}},
      {"two at one time share a line",
       {{5.0}, {6.25}, {6.25}, {7.5}},
       {"5.0000", "6.2500", "7.5000"},
       {0, 1, 1, 2}},
      {"a hidden component has no line",
       {{5.0}, {6.25, true}, {7.5}},
       {"5.0000", "7.5000"},
       {0, -1, 1}},
      {"a hidden one between equal times", {{6.25}, {6.5, true}, {6.25}}, {"6.2500"}, {0, -1, 0}},
      {"nothing shown", {{5.0, true}}, {}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture fixture;
    fixture.set_components(c.components);
    RtListModel model;
    std::vector<std::int32_t> order;
    // The result counts the components looked at, not the lines made: two at one time among four
    // still give 4, with three lines.
    EXPECT_EQ(fill_rt_list(model, kRtListCapacity, order, fixture.master),
              static_cast<int>(c.components.size()));
    EXPECT_EQ(rt_lines(model), c.lines);
    // Brought to the case's length, so only the slots of its own components are compared.
    order.resize(c.order.size());
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), c.order);
    for (int row = 0; row < model.count(); ++row) EXPECT_EQ(model.line(row).item_data, row);
  }
}

TEST_F(ComponentPanelTest, RtListLooksAtNoMoreComponentsThanTheLimit) {
  f.set_components({{5.0}, {6.0}, {7.0}, {8.0}});
  RtListModel model;
  std::vector<std::int32_t> order;
  // The limit of 2 ends the walk after two components, so 7.0 and 8.0 get no line although they
  // are shown.
  EXPECT_EQ(fill_rt_list(model, 2, order, f.master), 2);
  EXPECT_EQ(rt_lines(model), (std::vector<std::string>{"5.0000", "6.0000"}));
}

// Components 1, 2 and 3 share the time 6.25 and component 3 is hidden. The list therefore has
// three lines: row 0 for component 0, row 1 for components 1 and 2, row 2 for component 4.
TEST_F(ComponentPanelTest, SelectingASharedLineShowsBothModels) {
  f.set_components({{5.0},
                    {6.25, false, 12, 2, {91, 65, 0}},
                    {6.25, false, 7, -1, {0, 0, 0}},
                    {6.25, true, 3, 1, {55, 0, 0}},
                    {7.5}});
  ComponentPanel panel(&f.master, false, false, nullptr);
  fill_rt_list(*panel.rt_model(), kRtListCapacity, f.master.list_order, f.master);
  ASSERT_EQ(panel.rt_model()->count(), 3);
  find_control_as<QListView>(&panel, kPanelRtList)->setCurrentIndex(panel.rt_model()->index(1, 0));

  // The hidden component at the same time stays out; the lines are sorted by order number.
  auto* models = find_control_as<QListWidget>(&panel, kPanelModelList);
  ASSERT_EQ(models->count(), 2);
  EXPECT_EQ(models->item(0)->text().toStdString(), "    7TIC");
  EXPECT_EQ(models->item(1)->text().toStdString(), "   12+91, -65");
  // The line selects component 1, the first of its time. Its order number 12 sorts it behind 7, so
  // the current row of the model list is 1 as well, but for another reason: rows there follow the
  // order numbers and not the component indexes.
  EXPECT_EQ(f.master.selected_component, 1);
  EXPECT_EQ(models->currentRow(), 1);
  EXPECT_EQ(text_of(&panel, kPanelModelCount), "2 of 2 models");

  // Row 0 holds order number 7, which is component 2. The choice has to be carried back from the
  // sorted row to the component.
  models->setCurrentRow(0);
  EXPECT_EQ(f.master.selected_component, 2);
  EXPECT_EQ(text_of(&panel, kPanelModelCount), "1 of 2 models");

  // Row 2 is the time 7.5 with component 4 alone. A single model gets the plain heading "Model"
  // without a count.
  find_control_as<QListView>(&panel, kPanelRtList)->setCurrentIndex(panel.rt_model()->index(2, 0));
  EXPECT_EQ(models->count(), 1);
  EXPECT_EQ(f.master.selected_component, 4);
  EXPECT_EQ(text_of(&panel, kPanelModelCount), "Model");
}

TEST_F(ComponentPanelTest, ModelLinesNameTheModelIons) {
  struct Case {
    int model_count;
    int mz[3];
    const char* line;
  };
  // The order number is padded to five characters, then comes "TIC" for a count of -1, or the
  // masses: the first with a plus, the later ones with a minus and parted by commas.
  const Case cases[] = {{-1, {}, "    4TIC"},
                        {1, {73}, "    4+73"},
                        {2, {73, 147}, "    4+73, -147"},
                        {3, {73, 147, 221}, "    4+73, -147, -221"}};
  for (const Case& c : cases) {
    PanelFixture fixture;
    fixture.set_components({{5.0, false, 4, c.model_count, {c.mz[0], c.mz[1], c.mz[2]}}});
    ComponentPanel panel(&fixture.master, false, false, nullptr);
    EXPECT_EQ(fill_model_list(&panel, kRtListCapacity, 0, fixture.master), 0);
    EXPECT_EQ(find_control_as<QListWidget>(&panel, kPanelModelList)->item(0)->text().toStdString(),
              c.line);
  }
}

// The information list: the model text, the title lines but its model line, then the tag line's
// models and classes, the long class text broken to the list's width; empty texts add no line.
TEST_F(ComponentPanelTest, InfoListEndsWithTheModelsAndClassesOfTheTagLine) {
  f.set_components({{5.0}});
  std::snprintf(f.master.component_title, sizeof f.master.component_title, "%s",
                "Model = 57 m/z\r\nPurity = 74%\r\n");
  const std::string classes =
      "Alkanes!Esters (ethyl, methyl, propyl)!Phenols!Aromatic amines!Halogenated aliphatics";
  struct Case {
    const char* models;
    std::string classes;
    const char* last_model_line;  // null: none
    bool class_lines;
  };
  const Case cases[] = {{"5: 57 71 85 43 99", classes, "Models 5: 57 71 85 43 99", true},
                        {"", "", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.models);
    std::snprintf(f.master.label_texts[kLabelTextMo], kLabelTextLength, "%s", c.models);
    std::snprintf(f.master.label_texts[kLabelTextClass], kLabelTextLength, "%s", c.classes.c_str());
    ComponentPanel panel(&f.master, false, false, nullptr);
    auto* info = find_control_as<QListWidget>(&panel, kPanelInfoList);
    panel.show();
    // Narrowed so that the long class text cannot stand on one line. The width must be set and
    // taken over by the viewport before the fill, because the lines are broken to the width found
    // then.
    info->resize(230, info->height());
    QApplication::processEvents();  // the list's viewport takes the new width
    fill_component_info(&panel, kComponentSlots, 0, f.master);
    std::vector<std::string> lines;
    for (int row = 0; row < info->count(); ++row)
      lines.push_back(info->item(row)->text().toStdString());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Purity = 74%");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Model = 57 m/z"), 0);
    const auto models = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.starts_with("Models "); });
    // With both tag texts empty the list ends after those two lines.
    if (c.last_model_line == nullptr) {
      EXPECT_EQ(models, lines.end());
      EXPECT_EQ(lines.size(), 2u);
      continue;
    }
    ASSERT_NE(models, lines.end());
    EXPECT_EQ(*models, c.last_model_line);
    // The class lines follow, each within the list's width, and together hold the whole text.
    std::string joined;
    const QFontMetrics metrics(info->font());
    for (auto line = models + 1; line != lines.end(); ++line) {
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(*line)),
                info->viewport()->width() - 4)
          << *line;
      joined += *line;
    }
    // The distance counts the "Models" line itself, so more than 2 means that at least two class
    // lines follow and the text was really broken.
    EXPECT_GT(lines.end() - models, 2);
    EXPECT_TRUE(lines[models - lines.begin() + 1].starts_with("Class = "));
    // A break may swallow the blank it stands at, so both texts are compared without blanks; any
    // other lost or doubled character would still show.
    auto no_blanks = [](std::string text) {
      std::erase(text, ' ');
      return text;
    };
    EXPECT_EQ(no_blanks(joined), no_blanks("Class = " + c.classes));
  }
}

// Information lines broken to a narrow list break at blanks, never inside a number: what the
// list paints holds each number whole.
TEST_F(ComponentPanelTest, InfoListPaintsEveryNumberWhole) {
  f.set_components({{5.0}});
  std::snprintf(f.master.component_title, sizeof f.master.component_title, "%s",
                "Model = 57 m/z\r\nMin. Abund. = 0.000042\r\nMax. Amount = 0.000071\r\n"
                "Amount = 0.0238\r\nRange = 12.5-13.25\r\n");
  ComponentPanel panel(&f.master, false, false, nullptr);
  auto* info = find_control_as<QListWidget>(&panel, kPanelInfoList);
  panel.show();
  const QFontMetrics metrics(info->font());
  // Room for "Max. Amount = 0" but not for the whole line.
  info->resize(metrics.horizontalAdvance("Max. Amount = 0.0") + 4 +
                   (info->width() - info->viewport()->width()),
               400);
  QApplication::processEvents();
  fill_component_info(&panel, kComponentSlots, 0, f.master);
  QApplication::processEvents();  // the list lays its new lines out
  // Read from what was painted and not from the items, because a whole item text can still be
  // wrapped or cut when the list draws it.
  std::vector<std::string> painted;
  for (const testing_support::PaintedText& t : testing_support::painted_texts(*info->viewport()))
    painted.push_back(t.text.toStdString());
  // The model text and the four other title lines make five even if none of them is broken.
  ASSERT_GE(painted.size(), 5u);
  for (const char* number : {"0.000042", "0.000071", "0.0238", "12.5-13.25"}) {
    const bool whole = std::any_of(painted.begin(), painted.end(), [&](const std::string& line) {
      return line.find(number) != std::string::npos;
    });
    EXPECT_TRUE(whole) << number << " is cut";
  }
  // A line starting with ".0" would be the tail of a number split at its point, and a blank at the
  // end would be one that the break should have taken away.
  for (const std::string& line : painted) {
    EXPECT_FALSE(line.starts_with(".0")) << line;
    EXPECT_FALSE(line.ends_with(' ')) << "'" << line << "'";
  }
}

TEST_F(ComponentPanelTest, ClipboardTextStaysBelowItsLimit) {
  f.set_components({{5.0}});
  ComponentPanel panel(&f.master, false, false, nullptr);
  fill_rt_list(*panel.rt_model(), kRtListCapacity, f.master.list_order, f.master);
  auto* info = find_control_as<QListWidget>(&panel, kPanelInfoList);
  EXPECT_EQ(panel_clipboard_text(&panel), "");  // no RT line selected

  find_control_as<QListView>(&panel, kPanelRtList)->setCurrentIndex(panel.rt_model()->index(0, 0));
  // The information lines are replaced by hand, so that the lengths that go into the copy are
  // known.
  info->clear();
  info->addItem("Model = +73u");
  info->addItem("");
  info->addItem(QString(260, 'x'));  // too long for the clipboard
  // With the time, two tabs and the model line these would make 20 + 10 * 29 + 30 * 30 = 1,210
  // characters, tabs included. That is above the limit, so the copy has to stop among them.
  for (int n = 0; n < 40; ++n) info->addItem(QString("line %1 of the component text").arg(n));
  const std::string text = panel_clipboard_text(&panel);
  EXPECT_LT(text.size(), static_cast<std::size_t>(kClipboardTextLimit));
  EXPECT_EQ(text.rfind("5.0000\t\tModel = +73u\tline 0 of", 0), 0u) << text;
  EXPECT_EQ(text.find("xxx"), std::string::npos);
  // It stops at the first line that no longer fits: no later line follows a missing one.
  const std::size_t last = text.rfind("line ");
  // Five characters skip "line " and leave the number of the last line copied.
  const int last_line = std::stoi(text.substr(last + 5));
  for (int n = 0; n <= last_line; ++n)
    EXPECT_NE(text.find("line " + std::to_string(n) + " of"), std::string::npos);
  // The copy may not stop early either: one more tab and a line of that length would have reached
  // the limit.
  EXPECT_GE(text.size() + 1 + std::string("line 99 of the component text").size(),
            static_cast<std::size_t>(kClipboardTextLimit));

  // At the limit: three lines of 258 make 784 characters; a line that brings the text to 1,039
  // is taken, one that brings it to 1,040 ends the copy there.
  struct Case {
    int length;
    std::size_t size;
  };
  // The sizes count the time and two tabs (8), three lines of 258 (774) and the two tabs between
  // them: 784. A tab and 254 characters make 1,039, a tab and 255 make 1,040.
  for (const Case& c : {Case{254, 1039}, Case{255, 784}}) {
    info->clear();
    for (int n = 0; n < 3; ++n) info->addItem(QString(258, 'a'));
    info->addItem(QString(c.length, 'b'));
    // This short line would still fit behind 784 characters. The expected size shows that it is
    // not taken once the line before it was refused.
    info->addItem("c");
    EXPECT_EQ(panel_clipboard_text(&panel).size(), c.size) << c.length;
  }

  copy_panel_text(&panel);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), panel_clipboard_text(&panel));
}

TEST_F(ComponentPanelTest, ResultsSelectionNeverPassesTheLastLine) {
  struct Case {
    int lines, selected, row;
  };
  // A selection outside the lines is moved to the nearest one: 50 of three lines becomes row 2, -4
  // becomes row 0. Without lines the row is -1, while the selected component is kept at 0.
  const Case cases[] = {{3, 50, 2}, {3, 1, 1}, {3, -4, 0}, {1, 7, 0}, {0, 3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    ComponentPanel panel(&f.master, true, false, nullptr);
    std::vector<RtListLine> lines;
    for (int n = 0; n < c.lines; ++n) lines.push_back({"compound " + std::to_string(n), n});
    panel.rt_model()->set_lines(lines);
    f.master.selected_component = c.selected;
    // Set to something other than 0, so that the reset by the selection can be seen.
    f.master.hit_choice = 5;
    EXPECT_EQ(select_result_list_entry(&panel, f.master), c.row);
    EXPECT_EQ(f.master.selected_component, std::max(c.row, 0));
    // The upper bound is at least 1, since with an empty list the selected component is 0 and not
    // -1.
    EXPECT_LT(f.master.selected_component, std::max(c.lines, 1));
    EXPECT_EQ(f.master.hit_choice, 0);
  }
  // A click on a line selects its compound with no hit.
  ComponentPanel panel(&f.master, true, false, nullptr);
  panel.rt_model()->set_lines({{"a", 0}, {"b", 1}, {"c", 2}});
  f.master.hit_choice = 3;
  // The click has to clear this along with the hit choice.
  f.display.scan_mode = 1;
  find_control_as<QListView>(&panel, kPanelRtList)->setCurrentIndex(panel.rt_model()->index(2, 0));
  EXPECT_EQ(f.master.selected_component, 2);
  EXPECT_EQ(f.master.hit_choice, 0);
  EXPECT_EQ(f.display.scan_mode, 0);
}

TEST_F(ComponentPanelTest, PanelCommandsGoThroughTheSeam) {
  std::vector<int> sent;
  // Stands in for the receiver of the commands and notes them in the order sent. The toolbar mark
  // is checked inside the call because it holds just while 1220 is under way; after the last
  // command it is 0 again.
  panel_command_hook() = [&](PlotView* view, int command) {
    EXPECT_EQ(view, &f.master);
    EXPECT_EQ(f.display.run_from_toolbar, command == 1220 ? 1 : 0);
    sent.push_back(command);
  };
  ComponentPanel panel(&f.master, false, false, nullptr);
  panel.command(1131);  // View ... (1130) is the panel's own
  panel.command(270);
  ToolbarPanel toolbar(&f.master, nullptr);
  f.display.target = 0;
  // With the target switch at 0 the command arrives as 158, the one that reloads the components;
  // with the switch at 1 the same button sends 1132 unchanged.
  toolbar.command(1132);  // Target with the target switch off is Component
  f.display.target = 1;
  toolbar.command(1132);
  toolbar.command(1220);
  EXPECT_EQ(sent, (std::vector<int>{1131, 270, 158, 1132, 1220}));
  EXPECT_EQ(f.display.run_from_toolbar, 0);

  // The keys R, S and I on a toolbar button; other keys stay the button's.
  sent.clear();
  auto* manual = find_control_as<QPushButton>(&toolbar, kToolbarManualButton);
  for (Qt::Key key : {Qt::Key_R, Qt::Key_S, Qt::Key_I, Qt::Key_X}) QTest::keyClick(manual, key);
  EXPECT_EQ(sent, (std::vector<int>{1220, 1217, 190}));
}

// The toolbar's class list: "class!!RT" ("!!!" when the class was listed), component index.
void add_class_items(const PlotView& view, const std::vector<std::pair<std::string, int>>& items) {
  ComponentClassList* list = toolbar_class_list(view);
  // The tests make their toolbar before they call this. On failure the assertion leaves this
  // helper alone, and the caller goes on with an unfilled list.
  ASSERT_NE(list, nullptr);
  for (const auto& [text, component] : items) list->add(text, component);
}

std::vector<std::string> combo_entries(ToolbarPanel& toolbar) {
  auto* combo = find_control_as<QComboBox>(&toolbar, kToolbarClassFilter);
  std::vector<std::string> entries;
  for (int n = 0; n < combo->count(); ++n) entries.push_back(combo->itemText(n).toStdString());
  return entries;
}

// Class names that differ in case or by a hyphen fall together, and one hyphen is taken out of the
// name shown: "Alk-anes" gives "alkanes", "Phen--ols" keeps one and gives "Phen-ols". The name
// appears in small letters because "alk-anes!!!6.0000" sorts first, '!' coming before the digits.
// "All classes" leaves out the entry without a class: five entries less one make 4. The result is
// the number of lines in the combo.
TEST_F(ComponentPanelTest, ClassComboCountsTheClassesComponents) {
  f.set_components({{5.0}, {6.0}, {7.0}, {8.0}, {9.0}});
  f.master.target_count = 2;
  ToolbarPanel toolbar(&f.master, nullptr);
  add_class_items(f.master, {{"Alk-anes!!5.0000", 0},
                             {"alk-anes!!!6.0000", 1},
                             {"Alk-anes!!7.0000", 2},
                             {"No class!!8.0000", 3},
                             {"Phen--ols!!9.0000", 4}});
  EXPECT_EQ(fill_class_combo(f.master), 5);
  EXPECT_EQ(combo_entries(toolbar),
            (std::vector<std::string>{"(3)  Targets", "(2)  alkanes", "(1)  No class",
                                      "(1)  Phen-ols", "(4)  All classes"}));
  EXPECT_EQ(f.display.has_classes, 1);
}

TEST_F(ComponentPanelTest, OnlyNoClassLeavesTheFlagClear) {
  f.set_components({{5.0}, {6.0}});
  ToolbarPanel toolbar(&f.master, nullptr);
  // Set beforehand, so that the fill from an empty class list is seen to clear it.
  f.display.has_classes = 1;
  EXPECT_EQ(fill_class_combo(f.master), 0);  // an empty class list
  EXPECT_EQ(f.display.has_classes, 0);
  add_class_items(f.master, {{"No class!!5.0000", 0}, {"No class!!!6.0000", 1}});
  // The combo gets its lines even when no real class is listed, so the number of lines does not
  // tell whether there are classes; the flag does.
  EXPECT_EQ(fill_class_combo(f.master), 3);
  EXPECT_EQ(f.display.has_classes, 0);
}

TEST_F(ComponentPanelTest, ClassFilterEntriesChooseTheShownComponents) {
  // Components 1 and 2 share the time 6.0, but component 1 has no class and component 2 is an
  // alkane. The line "6.0000" therefore stays under the Alkanes and under the classified ones,
  // carried by component 2 alone.
  f.set_components({{5.0}, {6.0}, {6.0}, {7.0}, {8.0}});
  f.display.target = 1;
  ComponentPanel panel(&f.master, false, false, nullptr);
  // Links the panel to the view: the choice is made on the toolbar, and this panel's list is where
  // its effect is looked for.
  f.master.panel_window = &panel;
  ToolbarPanel toolbar(&f.master, nullptr);
  add_class_items(f.master, {{"Alkanes!!5.0000", 0},
                             {"Alkanes!!6.0000", 2},
                             {"No class!!6.0000", 1},
                             {"No class!!8.0000", 4},
                             {"Phenols!!7.0000", 3}});
  ASSERT_EQ(fill_class_combo(f.master), 5);
  struct Case {
    int entry;
    std::vector<std::string> lines;
    int component_number;
  };
  const Case cases[] = {
      {0, {"5.0000", "6.0000", "7.0000", "8.0000"}, 0},  // all components
      {1, {"5.0000", "6.0000"}, 0},                      // the Alkanes
      {3, {"7.0000"}, 3},                                // the Phenols
      {4, {"5.0000", "6.0000", "7.0000"}, 0},            // the classified ones
      {0, {"5.0000", "6.0000", "7.0000", "8.0000"}, 0},  // all again
  };
  // The cases run in order on the same panel, so each starts from the filter of the one before.
  // The return to entry 0 shows that hidden components come back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    toolbar.class_filter_chosen(c.entry);
    EXPECT_EQ(rt_lines(*panel.rt_model()), c.lines);
    // The component number follows the first shown component: 0 where component 0 is shown, 3 when
    // the Phenols leave component 3 alone.
    EXPECT_EQ(f.master.component_number, c.component_number);
  }
  // The panel is a local and goes before the fixture does, so the view must not keep its address.
  f.master.panel_window = nullptr;
}

TEST_F(ComponentPanelTest, OffMonitorRectangleComesBackVisible) {
  const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
  struct Case {
    const char* name;
    PanelPosition in, out;
  };
  // One corner on the screen is enough to leave a rectangle alone: -500 + 600 puts the lower right
  // one at 100, 100. Otherwise it gets the size 300 by 150 and a new place: 0 on an axis where it
  // lay before the screen, the middle of the screen on an axis where it lay beyond the end.
  const Case cases[] = {
      {"on the screen", {10, 20, 400, 500}, {10, 20, 400, 500}},
      {"bottom-right corner on it", {-500, -500, 600, 600}, {-500, -500, 600, 600}},
      {"left of and above it", {-2000, -2000, 50, 50}, {0, 0, 300, 150}},
      {"beyond the right end",
       {screen.right() + 400, 10 - 2000, 40, 40},
       {screen.width() / 2, 0, 300, 150}},
      {"beyond the bottom",
       {-900, screen.bottom() + 100, 40, 40},
       {0, screen.height() / 2, 300, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelPosition p = fit_rect_to_monitor(c.in);
    EXPECT_EQ(p.left, c.out.left);
    EXPECT_EQ(p.top, c.out.top);
    EXPECT_EQ(p.width, c.out.width);
    EXPECT_EQ(p.height, c.out.height);
    // The upper left or the lower right corner must lie on a screen, whichever of the two it is.
    EXPECT_TRUE(QGuiApplication::screenAt(QPoint(p.left, p.top)) != nullptr ||
                QGuiApplication::screenAt(QPoint(p.left + p.width, p.top + p.height)) != nullptr);
  }
}

TEST_F(ComponentPanelTest, FirstUndockingTakesAValidStoredSize) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const std::string right = std::to_string(screen.width() - 1);
  struct Case {
    std::string stored;      // empty: no key
    PanelPosition expected;  // left -1: the panel's own rectangle
  };
  // The stored numbers are left, top, right and bottom, while the position holds a width and a
  // height: "40 50 240 350" becomes 40, 50, 200, 300. With the right edge at the screen width less
  // 1, the width is that less 40, hence the 41.
  const Case cases[] = {
      {"40 50 240 350", {40, 50, 200, 300}},
      {"240 50 40 350", {-1}},  // left not below right
      {"40 350 240 50", {-1}},  // top not below bottom
      {"0 50 240 350", {-1}},   // not above 0
      {"", {-1}},               // the default "0 0 150 150"
      {"40 50 " + right + " 60", {40, 50, screen.width() - 41, 10}},
      {"40 50 99999 60", {-1}},  // beyond the screen
  };
  testing_support::TempDir dir;
  const std::string ini = dir.file("dazido.ini");
  set_context_path(f.context.ini_file, ini.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The file is emptied and the cache dropped, or the size stored by the case before would still
    // be read.
    dir.write("dazido.ini", "");
    platform::profile_clear_cache();
    if (!c.stored.empty())
      write_string_setting(ini.c_str(), kMainSection, "UNDOCKED_SIZE", c.stored.c_str());
    // Makes the next take a first one again; the take clears first_use, and from then on the
    // stored size is no longer asked for.
    panel_placement_state() = {};
    QWidget panel(nullptr, Qt::Tool);
    panel.setGeometry(70, 80, 220, 160);
    panel.show();  // a hidden panel's frame is not known
    f.master.panel_window = &panel;
    set_panel_undocked(1, f.master);
    place_panel_window(&f.master, kPlacementTake);
    const PanelPosition own = {panel.frameGeometry().left(), panel.frameGeometry().top(),
                               panel.frameGeometry().width(), panel.frameGeometry().height()};
    const PanelPosition want = c.expected.left == -1 ? own : c.expected;
    const PanelPosition got = panel_placement_state().position;
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    // The view's rectangle holds edges and not sizes, so its right side is the left plus the
    // width.
    EXPECT_EQ(f.master.panel_rect.right, want.left + want.width);
    EXPECT_EQ(panel_placement_state().first_use, 0);
    // Later takes follow the panel, not the INI.
    panel.setGeometry(300, 310, 200, 100);
    place_panel_window(&f.master, kPlacementTake);
    EXPECT_EQ(panel_placement_state().position.left, panel.frameGeometry().left());
    f.master.panel_window = nullptr;
  }
}

TEST_F(ComponentPanelTest, UndockedFlagReachesTheSubViews) {
  // Set first and cleared after, so that both directions are seen to reach the master and the
  // three sub-views.
  for (int flag : {1, 0}) {
    set_panel_undocked(flag, f.master);
    for (PlotView* v : {&f.master, &f.profile, &f.upper, &f.lower})
      EXPECT_EQ(v->panel_undocked, flag);
  }
  panel_placement_state().undocked = 1;
  panel_placement_state().position = {10, 20, 300, 200};
  // The loop left the views docked. The flip hands on the flag and the position of the placement
  // record to the views and the display state; the bottom edge is 20 + 200 = 220.
  place_panel_window(&f.master, kPlacementFlip);
  EXPECT_EQ(f.upper.panel_undocked, 1);
  EXPECT_EQ(f.display.undocked, 1);
  EXPECT_EQ(f.master.panel_rect.left, 10);
  EXPECT_EQ(f.master.panel_rect.bottom, 220);
}

TEST_F(ComponentPanelTest, DockedPanelFollowsTheProfilePaneAndKeepsItsWidth) {
  QWidget window;
  window.resize(900, 600);
  ToolbarPanel toolbar(&f.master, &window);
  // A child of the window, made on the heap. The delete at the end takes it out of the window's
  // children before the window is destroyed, so it is not deleted a second time.
  auto* panel = new ComponentPanel(&f.master, false, false, &window);
  f.master.panel_window = panel;
  const int width = panel->width();
  // The second size is narrower but taller than the first and the third wider but lower, so a
  // mix-up of width and height would show.
  for (QSize client : {QSize(900, 600), QSize(700, 900), QSize(1200, 420)}) {
    SCOPED_TRACE(client.height());
    window.resize(client);
    place_docked_panels(f.master, client);
    EXPECT_EQ(toolbar.geometry(), QRect(0, 0, client.width(), toolbar.height()));
    // A reference to the live pane rectangle, read after the placement has set it. The panel takes
    // the pane's full height and ends at its right edge, and the pane itself starts below the
    // toolbar.
    const ViewRect& p = f.profile.pane_rect;
    EXPECT_EQ(panel->y(), p.top);
    EXPECT_EQ(panel->y() + panel->height(), p.bottom);
    EXPECT_EQ(panel->x() + panel->width(), p.right);
    EXPECT_EQ(panel->width(), width);
    EXPECT_GE(p.top, toolbar.height());
  }
  f.master.panel_window = nullptr;
  delete panel;
}

TEST_F(ComponentPanelTest, DockedInfoListNeverNarrowsBelowItsFirstWidth) {
  f.set_components({{5.0}});
  for (bool undocked : {false, true}) {
    ComponentPanel panel(&f.master, false, undocked, nullptr);
    QWidget* info = find_control(&panel, kPanelInfoList);
    // The width noted when the panel was made. A docked list keeps it as its least width, while an
    // undocked one shrinks with the panel.
    const int first = f.master.info_list_width;
    panel.resize(180, 400);
    layout_component_lists(&panel, 0, f.master);
    EXPECT_EQ(info->width(), undocked ? 180 - 4 - info->x() : first);
    EXPECT_EQ(info->y() + info->height(), 400 - 3);
    // bottom() of a Qt rectangle is the last row inside it, so 1 is added to get the edge, which
    // lies three pixels above the panel's end.
    EXPECT_EQ(find_control(&panel, kPanelRtList)->geometry().bottom() + 1, 400 - 3);
    panel.resize(400, 300);
    // The layout either reports a change or had nothing to do because the width was right already.
    // At 400 pixels the docked and the undocked list both reach to four pixels before the right
    // edge.
    EXPECT_TRUE(layout_component_lists(&panel, 0, f.master) ||
                info->width() == 400 - 4 - info->x());
    EXPECT_EQ(info->width(), 400 - 4 - info->x());
  }
}

TEST_F(ComponentPanelTest, ResultsPanelBoxesStandSideBySideAtTheBottom) {
  ComponentPanel panel(&f.master, true, false, nullptr);
  panel.resize(500, 400);
  layout_component_panel(&panel, 0, 0, f.master);
  QWidget* left = find_control(&panel, 1112);
  QWidget* right = find_control(&panel, 1115);
  EXPECT_EQ(left->y(), right->y());
  EXPECT_EQ(left->y() + left->height(), 400 - 3);
  // The right box starts at half the panel's width of 500.
  EXPECT_EQ(right->x(), 250);
  EXPECT_EQ(find_control(&panel, 1260)->y() + find_control(&panel, 1260)->height(), left->y() - 2);
  QWidget* hits = find_control(&panel, 1104);
  EXPECT_EQ(hits->x() + hits->width(), 500);
  EXPECT_LT(hits->y() + hits->height(), find_control(&panel, 1261)->y());
  EXPECT_EQ(panel_placement_state().lower_box_height, left->height());
  // The remembered height holds for the next panel.
  ComponentPanel next(&f.master, true, false, nullptr);
  // Much taller than the first panel, so an equal box height must come from the placement record
  // and not from the panel's own size.
  next.resize(500, 700);
  layout_component_panel(&next, 0, 0, f.master);
  EXPECT_EQ(find_control(&next, 1112)->height(), left->height());
}

TEST_F(ComponentPanelTest, PanelsAsTheUserSeesThem) {
  // Two components share the time 5.0871 and the last one is hidden, so the picture has a shared
  // line and leaves one component out. The long title line below has to be broken to fit the list.
  f.set_components({{4.1523},
                    {5.0871, false, 3, 2, {91, 65, 0}},
                    {5.0871, false, 9, -1},
                    {6.7712, false, 4, 3, {57, 71, 85}},
                    {8.3305},
                    {9.9021, true}});
  std::snprintf(f.master.component_title, sizeof f.master.component_title, "%s",
                "Model = +91u\nScan 1034 (5.0871 min), 12 scans, S/N 140, purity 88 percent of the "
                "total ion current\nRT 5.0871 min");
  std::snprintf(f.master.label_texts[kLabelTextMo], kLabelTextLength, "%s", "2: 91 65");
  std::snprintf(f.master.label_texts[kLabelTextClass], kLabelTextLength, "%s",
                "Aromatics!Alkylbenzenes");
  ComponentPanel info(&f.master, false, false, nullptr);
  info.show();
  fill_rt_list(*info.rt_model(), kRtListCapacity, f.master.list_order, f.master);
  // The selection starts from the component number here, not from a click, so the RT list must be
  // filled before this.
  f.master.component_number = 1;
  select_current_component(&info, f.master);
  auto* info_list = find_control_as<QListWidget>(&info, kPanelInfoList);
  EXPECT_GE(info_list->count(), 3);
  // Each line must fit the viewport, or the list would cut or wrap it in the picture.
  for (int row = 0; row < info_list->count(); ++row)
    EXPECT_LE(info_list->fontMetrics().horizontalAdvance(info_list->item(row)->text()),
              info_list->viewport()->width());
  testing_support::save_screenshot(info, "TEXTMODELA3");

  // The results panel's picture (TEXTMODELB1) is taken over a real result by the window tests.

  ToolbarPanel toolbar(&f.master, nullptr);
  toolbar.show();
  // The combo is filled from this list, so the entries have to go in first.
  add_class_items(f.master,
                  {{"Alkanes!!4.1523", 0}, {"No class!!5.0871", 1}, {"Phenols!!6.7712", 3}});
  fill_class_combo(f.master);
  testing_support::save_screenshot(toolbar, "TOOLBAR1");
}

}  // namespace
