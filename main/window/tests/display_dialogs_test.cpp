// The display dialogs on the analysed example run: Select M/z, Display Threshold, Show Window,
// Postprocess Spectra and the panels' View ..., driven as a user drives them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/display_threshold_dialog.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/postprocess_dialog.h"
#include "main/display/spectra/show_spectra_dialog.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/show_window_dialog.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_commands.h"
#include "main/window/select_mz_dialog.h"
#include "main/window/tests/window_fixture.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

// Opens the display dialogs over the fixture's analysed example run, types and clicks in them, and
// compares labels, view state and the ini file with what is expected. Some tests build the dialog
// directly and inspect it between inputs. Others send the menu command and let a ModalDriver
// answer, which must be set up first because the command waits for the dialog to close. In these
// dialogs control 1 accepts and control 2 leaves. Tests change the view and the program's settings
// in place, so each sets the starting values it depends on.
class DisplayDialogsTest : public ExampleWindowFixture {
 protected:
  QLineEdit* line(QWidget& dialog, bool right, int n) {
    return find_control_as<QLineEdit>(
        &dialog, right ? kSelectMzRightEdits[n - 1] : kSelectMzLeftEdits[n - 1]);
  }
  // The text goes in as key presses, so the edit's validation and the dialog's reactions run after
  // each character as they do for a user.
  static void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // The assertion leaves only this helper; the calling test goes on, already marked as failed.
  static void click(QWidget& dialog, int id) {
    auto* button = find_control_as<QAbstractButton>(&dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static QString text_of(QWidget& dialog, int id) {
    return find_control_as<QLabel>(&dialog, id)->text();
  }
  // The lowest m/z above the offset that some scan spectrum of the component has, and the lowest
  // that none has; 0 when there is none.
  void find_component_mz(int& present, int& absent) {
    // Both searches share one pass, and a value once found is kept because it is no longer 0. With
    // an offset of 40, no peak at 41 and 42 and one at 43, absent becomes 41 and present 43.
    present = absent = 0;
    for (int mz = view->display->mz_offset + 1; mz <= highest_selectable_mz(*view); ++mz) {
      if (present == 0 && scan_spectra_have_mz(*view, mz)) present = mz;
      if (absent == 0 && !scan_spectra_have_mz(*view, mz)) absent = mz;
    }
  }
  // Reads the file anew on each call, so a test can compare its text before and after a command.
  static std::string file_text(const std::string& path) {
    std::string bytes;
    platform::read_whole_file(path, bytes);
    return bytes;
  }
};

TEST_F(DisplayDialogsTest, SelectMzCommentsNameTheFaultOfTheLineTyped) {
  int present = 0, absent = 0;
  find_component_mz(present, absent);
  ASSERT_GT(present, 0);
  ASSERT_GT(absent, 0);
  const int offset = view->display->mz_offset;
  const int high = highest_selectable_mz(*view);
  SelectMzDialog dialog(view, window);
  dialog.show();
  testing_support::save_screenshot(dialog, "ENTERMASS");
  EXPECT_EQ(text_of(dialog, kSelectMzRangeText),
            QString("Enter m/z between %1 and %2").arg(offset).arg(high));
  struct Case {
    bool right;
    int line;
    int mz;
    std::string comment;
  } cases[] = {
      {false, 1, offset, "Comments: Mass is too low in line 1"},
      {false, 1, high, "Comments: "},
      {false, 3, high + 1, "Comments: Mass is too high in line 3"},
      {true, 1, absent,
       "Comments: All abundances for mass in line 1 are equal to 0. Mass " +
           std::to_string(absent) + " will not be selected."},
      {true, 2, present, "Comments: "},
  };
  for (const Case& c : cases) {
    type(line(dialog, c.right, c.line), QString::number(c.mz));
    EXPECT_EQ(text_of(dialog, kSelectMzComment).toStdString(), c.comment) << c.mz;
  }
  // A value twice in a column: the comment names the line typed and the other.
  type(line(dialog, true, 4), QString::number(present));
  EXPECT_EQ(text_of(dialog, kSelectMzComment).toStdString(),
            "Comments: Mass in line 4 is equal to mass in line 2 and one of them will be ignored.");
  line(dialog, true, 4)->clear();
  EXPECT_EQ(text_of(dialog, kSelectMzComment), "Comments: ");
  // What the user reads is what the labels paint.
  QWidget& range = *find_control(&dialog, kSelectMzRangeText);
  const QString painted = testing_support::painted_text(range);
  EXPECT_TRUE(painted.contains(QString("Enter m/z between %1 and %2").arg(offset).arg(high)));
}

TEST_F(DisplayDialogsTest, SelectMzWithAnAllowedTwoThousandStopsAt1999) {
  // The allowed high m/z is capped: 2000 gives 1999. A limit equal to the offset leaves no range
  // and also gives 1999, whereas 300 is taken as it is.
  view->display->mz_window[kMzWindowAllowedHighMz] = 2000;
  EXPECT_EQ(highest_selectable_mz(*view), 1999);
  view->display->mz_window[kMzWindowAllowedHighMz] = view->display->mz_offset;
  EXPECT_EQ(highest_selectable_mz(*view), 1999);
  view->display->mz_window[kMzWindowAllowedHighMz] = 300;
  EXPECT_EQ(highest_selectable_mz(*view), 300);
}

TEST_F(DisplayDialogsTest, SelectMzOkKeepsTheValidLinesOfEachColumn) {
  int present = 0, absent = 0;
  find_component_mz(present, absent);
  ASSERT_GT(present, 0);
  const int offset = view->display->mz_offset;
  view->display->selected_ion_count = 3;  // kept: the component's traces are not chosen again
  SelectMzDialog dialog(view, window);
  dialog.show();
  // Both columns are emptied first, so that the lines filled in by default cannot mix with the
  // typed ones.
  click(dialog, kClearLeft);
  click(dialog, kClearRight);
  type(line(dialog, false, 1), QString::number(absent));
  type(line(dialog, false, 2), QString::number(present));
  type(line(dialog, false, 3), QString::number(present));
  click(dialog, kCopyAllRight);
  EXPECT_EQ(line(dialog, true, 2)->text(), QString::number(present));
  click(dialog, 1);
  const IonTraceTable& left = *view->ion_table;
  // The right column belongs to the profile view's own table. In both tables the entry number is
  // the line number.
  const IonTraceTable& right = *view->profile_view->ion_table;
  // The left column keeps the m/z without abundance; the right drops it; both drop the copy.
  EXPECT_EQ(left.entries[1].selected_mz, absent - offset);
  // selected_mz counts from the offset and trace_mz is the m/z itself: with an offset of 40, m/z
  // 73 is stored as 33 and 73.
  EXPECT_EQ(left.entries[1].trace_mz, absent);
  EXPECT_EQ(left.entries[2].trace_mz, present);
  // A dropped line leaves an empty entry, with trace_mz -1 and selected_mz 0.
  EXPECT_EQ(left.entries[3].trace_mz, -1);
  EXPECT_EQ(left.entries[3].selected_mz, 0);
  EXPECT_EQ(right.entries[1].selected_mz, 0);
  EXPECT_EQ(right.entries[2].selected_mz, present - offset);
  EXPECT_EQ(right.entries[3].selected_mz, 0);
}

TEST_F(DisplayDialogsTest, SelectMzTakesANumberOfMajorMzOfOneToNine) {
  struct Case {
    const char* typed;
    int expected;
  } cases[] = {{"10", 4}, {"0", 4}, {"3", 3}};
  for (const Case& c : cases) {
    // Set back to 4 for each case, so that a refused number shows as an unchanged 4: both 10 and 0
    // lie outside 1 to 9, while 3 replaces it.
    view->display->selected_ion_count = 4;
    SelectMzDialog dialog(view, window);
    dialog.show();
    type(find_control_as<QLineEdit>(&dialog, kMajorMzEdit), c.typed);
    click(dialog, 1);
    EXPECT_EQ(view->display->selected_ion_count, c.expected) << c.typed;
  }
}

TEST_F(DisplayDialogsTest, SelectMzFromTheMenuTracesTheChosenIons) {
  int present = 0, absent = 0;
  find_component_mz(present, absent);
  ModalDriver driver;
  driver.actions["ENTERMASS"] = [&](QDialog& dialog) {
    click(dialog, kClearLeft);
    type(line(dialog, false, 1), QString::number(present));
    type(line(dialog, false, 2), QString::number(absent));
    click(dialog, 1);
  };
  analysis_window_command(1136, 0, view);
  // Exactly one dialog may appear; a message box on the way would be listed here as well.
  EXPECT_EQ(driver.seen, std::vector<QString>{"ENTERMASS"});
  ASSERT_EQ(view->traces->traces_in_use, 3);
  EXPECT_EQ(view->traces->traces[1]->mz, present);
  // The m/z without abundance is traced too, since the left column accepts it.
  EXPECT_EQ(view->traces->traces[2]->mz, absent);
}

TEST_F(DisplayDialogsTest, DisplayThresholdCountsAndHidesTheWeakComponents) {
  // This is the index of the last component, not the count, so there are last + 1 components and
  // the test needs at least three.
  const int last = view->highest_component;
  ASSERT_GE(last, 2);
  // RA values 1, 2, ... by component; the strongest is the last.
  for (int c = 0; c <= last; ++c) view->components[c]->ra_value = 1.0 + c;
  // Must agree with the values just set, because the dialog limits the threshold by it. With last
  // = 5 the values run from 1 to 6 and this is 6.
  view->largest_ra = 1.0 + last;
  DisplayThresholdDialog dialog(view, window);
  dialog.show();
  auto* edit = find_control_as<QLineEdit>(&dialog, kThresholdEdit);
  EXPECT_EQ(text_of(dialog, kThresholdPurposeText),
            "Only components with signal strengths above this value will be shown");
  EXPECT_FALSE(find_control(&dialog, kThresholdHelpButton)->isEnabled());
  // A threshold above the strongest signal is lowered to that signal, so one component always
  // remains: with a largest value of 6, typing 1000 counts the range from 6 to 6.
  type(edit, "1000");
  EXPECT_EQ(text_of(dialog, kThresholdCountText).toStdString(),
            platform::format_c("There is 1 spectrum of 1 component between %.3f%% and %.3f%% of "
                               "total signal",
                               view->largest_ra, view->largest_ra));
  testing_support::save_screenshot(dialog, "ENTERLIMITS");
  click(dialog, 1);
  EXPECT_DOUBLE_EQ(display_program().display_threshold, view->largest_ra);
  // A negative display entry means hidden. The last component stays although its value only equals
  // the threshold, so the comparison includes the limit.
  for (int c = 0; c <= last; ++c) EXPECT_EQ(view->display_entries[c] >= 0, c == last) << c;
  // The component that was current may now be hidden, so the view must have moved to the first one
  // still shown.
  EXPECT_EQ(view->component_number, first_shown_component(*view));

  // A second dialog must start from the stored threshold, the lowered value and not the typed
  // 1000, shown with three decimals.
  DisplayThresholdDialog again(view, window);
  again.show();
  EXPECT_EQ(find_control_as<QLineEdit>(&again, kThresholdEdit)->text(),
            QString::number(view->largest_ra, 'f', 3));
  type(find_control_as<QLineEdit>(&again, kThresholdEdit), "0");
  EXPECT_TRUE(text_of(again, kThresholdCountText)
                  .startsWith(QString("There are %1 spectra").arg(last + 1)));
  // A threshold of 0 brings the hidden components back, which shows that hiding them lost nothing.
  click(again, 1);
  for (int c = 0; c <= last; ++c) EXPECT_GE(view->display_entries[c], 0) << c;
}

TEST_F(DisplayDialogsTest, ShowWindowShowsAndSetsThePaneSwitches) {
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    // Written before the dialog is built, since the expected state of its first check box depends
    // on it.
    write_int_setting(ini.c_str(), kMainSection, "KEEPNOGCMS", keep);
    // 0 means shown, so all four panes start visible and a 1 found later comes from the dialog.
    for (int k = 0; k < 4; ++k)
      view->display->requested_panes[k] = view->display->default_panes[k] = 0;
    ShowWindowDialog dialog(view, window);
    dialog.show();
    auto* chromatogram = find_control_as<QCheckBox>(&dialog, kShowPaneChecks[0]);
    EXPECT_EQ(chromatogram->isChecked(), keep == 0);
    // With KEEPNOGCMS set the chromatogram's box is cleared and locked, so the user cannot bring
    // that pane back here.
    EXPECT_EQ(chromatogram->isEnabled(), keep == 0);
    auto* scan = find_control_as<QCheckBox>(&dialog, kShowPaneChecks[2]);
    EXPECT_TRUE(scan->isChecked());
    if (keep == 1) testing_support::save_screenshot(dialog, "SHOWSPSET");
    // Aims at the box near the left edge, since a click in the middle of the widget can miss both
    // box and label.
    QTest::mouseClick(scan, Qt::LeftButton, {}, QPoint(6, scan->height() / 2));
    click(dialog, 1);
    // The first pane is hidden just when KEEPNOGCMS is 1, and the third because its box was
    // cleared by the click; the other two keep their 0.
    const std::int32_t expected[4] = {keep, 0, 1, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(view->display->requested_panes[k], expected[k]) << k;
  }
}

TEST_F(DisplayDialogsTest, ShowWindowWithAParameterTakesTheHiddenPanesOfTheIni) {
  write_int_setting(ini.c_str(), kMainSection, "KEEPNOGCMS", 0);
  write_string_setting(ini.c_str(), kMainSection, "HIDDEN_WINDOWS", "0 1 0 2");
  // No driver is set up here, because with this parameter the command takes the switches from the
  // ini instead of asking.
  analysis_window_command(kCommandShowWindow, kShowWindowFromIni, view);
  const std::int32_t expected[4] = {0, 1, 0, 0};  // only a 1 hides
  for (int k = 0; k < 4; ++k) EXPECT_EQ(view->display->requested_panes[k], expected[k]) << k;
}

TEST_F(DisplayDialogsTest, PostprocessWithOneDataSetCannotCompareAndStoresItsChoice) {
  // Stores the compare choice beforehand, to show that the dialog withdraws it when there is only
  // one data set.
  display_program().postprocess[3] = 1;
  PostprocessDialog dialog(view, window);
  dialog.show();
  auto* compare = find_control_as<QRadioButton>(&dialog, kPostprocessChoices[3]);
  EXPECT_FALSE(compare->isEnabled());
  EXPECT_FALSE(compare->isChecked());
  // Already cleared while the dialog is open, before OK is pressed.
  EXPECT_EQ(display_program().postprocess[3], 0);
  auto* threshold = find_control_as<QLineEdit>(&dialog, kClassifierThresholdEdit);
  auto* min_sn = find_control_as<QLineEdit>(&dialog, kClassifierMinSnEdit);
  EXPECT_EQ(min_sn->text(), "50.000");
  // The first choice opens the threshold edit and leaves the minimum S/N locked, so the threshold
  // has to be typed while this choice is on.
  QTest::mouseClick(find_control_as<QRadioButton>(&dialog, kPostprocessChoices[0]), Qt::LeftButton);
  EXPECT_TRUE(threshold->isEnabled());
  EXPECT_FALSE(min_sn->isEnabled());
  type(threshold, "35");
  testing_support::save_screenshot(dialog, "POSTSET");
  // Moving to the third choice locks the threshold again, but the 35 typed before must still be
  // stored on OK.
  QTest::mouseClick(find_control_as<QRadioButton>(&dialog, kPostprocessChoices[2]), Qt::LeftButton);
  EXPECT_FALSE(threshold->isEnabled());
  click(dialog, 1);
  EXPECT_EQ(view->context->settings.classify, 4);
  // The four flags exclude one another: only the accepted choice is 1, and classify holds 4 for
  // this one.
  const int expected[4] = {0, 0, 1, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(display_program().postprocess[k], expected[k]) << k;
  EXPECT_EQ(view->header->classifier_table->threshold, 35);
  const std::string text = file_text(ini);
  // The ini text is searched directly, which also pins the format: the threshold as a whole
  // number, the minimum S/N with six decimals.
  EXPECT_NE(text.find("ROSKVIN_THRESHOLD=35"), std::string::npos);
  EXPECT_NE(text.find("POSTANAL_MINSN=50.000000"), std::string::npos);
}

TEST_F(DisplayDialogsTest, PostprocessClassifiesTheComponentsOfTheEluFile) {
  ModalDriver driver;
  driver.actions["POSTSET"] = [&](QDialog& dialog) {
    QTest::mouseClick(find_control_as<QRadioButton>(&dialog, kPostprocessChoices[0]),
                      Qt::LeftButton);
    click(dialog, 1);
  };
  // The file must hold no class entry yet, or finding one after the command would prove nothing.
  ASSERT_EQ(file_text(view->display->elu_path).find("|CL"), std::string::npos);
  analysis_window_command(261, 0, view);
  EXPECT_EQ(driver.seen, std::vector<QString>{"POSTSET"});
  EXPECT_NE(file_text(view->display->elu_path).find("|CL"), std::string::npos);
  // The progress value has to be back at 0 once the classification is done.
  EXPECT_EQ(view->context->progress_user_value, 0);
}

TEST_F(DisplayDialogsTest, ViewOnThePanelSetsTheColouredPeaksAndMakesThePanelAnew) {
  // The View button sits on the panel, so component mode is entered when no panel exists yet.
  if (view->display->panel_window == nullptr) analysis_window_command(158, 0, view);
  auto* panel = static_cast<QWidget*>(view->display->panel_window);
  ASSERT_NE(panel, nullptr);
  auto* button = find_control_as<QPushButton>(panel, kCommandPanelView);
  ASSERT_TRUE(button != nullptr && button->isEnabled());
  // Starts from off, so that the single click on the check box turns the coloured peaks on.
  view->display->coloured_selection = 0;
  ModalDriver driver;
  driver.actions["SHOWSPECTRA"] = [&](QDialog& dialog) {
    EXPECT_FALSE(find_control(&dialog, kTicSpectrumChartGroup)->isVisible());
    EXPECT_FALSE(find_control(&dialog, kTicSpectrumChartCheck)->isEnabled());
    testing_support::save_screenshot(dialog, "SHOWSPECTRA");
    QTest::mouseClick(find_control_as<QCheckBox>(&dialog, kColouredPeaksCheck), Qt::LeftButton);
    click(dialog, 1);
  };
  QTest::mouseClick(button, Qt::LeftButton);
  // A panel replaced from its own button's click cannot be destroyed at once. Pending deferred
  // deletes are carried out here, because outside an event loop they would otherwise wait.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(driver.seen, std::vector<QString>{"SHOWSPECTRA"});
  EXPECT_EQ(view->display->coloured_selection, 1);
  EXPECT_EQ(view->display->tic_chart, 0);
  auto* made = static_cast<QWidget*>(view->display->panel_window);
  ASSERT_NE(made, nullptr);
  // Compares addresses only; the old panel may no longer exist, so it must not be used from here
  // on.
  EXPECT_NE(made, panel);
  if (QWidget* target = find_control(made, kCommandTarget)) {
    EXPECT_FALSE(target->isEnabled());
  }

  // The frame's 1130 reaches the panel's own View ....
  driver.seen.clear();
  // Replaces the earlier answer: this time the dialog is left through control 2, as only its
  // appearance matters.
  driver.actions["SHOWSPECTRA"] = [&](QDialog& dialog) { click(dialog, 2); };
  analysis_window_command(kCommandPanelView, 0, view);
  EXPECT_EQ(driver.seen, std::vector<QString>{"SHOWSPECTRA"});
}

}  // namespace
