// Tests of the colour schemes: their INI form, the pens made from them, printing with the print
// scheme, and the colour dialog CONFIRMCOLOR.
#include "main/display/views/color_schemes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/drawing/pane_painter.h"
#include "main/display/panes/pane_layout.h"
#include "main/display/views/color_dialog.h"
#include "main/display/views/tests/fresh_program.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks the colour schemes from the INI file through to pens, painted pixels and the colour
// dialog. Each test gets a restarted program, a temporary INI file and a newly allocated view set
// whose master draws with the fixture's own pens, so results can be read straight from `pens`. A
// test that needs INI content writes it before init_view_colors or a load reads the table. Dialog
// tests drive the controls by their numbers, and the recording user interface supplies the answers
// to questions and keeps what was asked.
class ColorSchemesTest : public ::testing::Test {
 protected:
  // Widgets, and dialogs with them, need a running application object, and Qt allows one at a
  // time, so the whole suite shares it.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    // Comes first because it resets the program state that the allocation below works with.
    ui = testing_support::start_fresh_program();
    set_context_path(context.ini_file, ini.c_str());
    ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
    master->context = &context;
    // Redirects the master's pointer alone; the sub-views still hold the pens they were given at
    // allocation.
    master->pens = &pens;
    master->display->line_thickness = 1;
  }
  void TearDown() override { testing_support::end_fresh_program(); }

  void write_ini(const std::string& lines) {
    dir.write("dazido.ini", "[COLOR_SETTING]\r\n" + lines);
    // Without this, a read could be answered from the cached contents of the file as it was
    // before.
    platform::profile_clear_cache();
  }
  static QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

  testing_support::TempDir dir;
  // Built from `dir`, which therefore has to be declared above it.
  std::string ini = dir.file("dazido.ini");
  AnalysisContext context;
  ViewPens pens;
  // Declared after the context and the pens it points to, so it is destroyed before them.
  std::unique_ptr<PlotView> master;
  platform::RecordingUserInterface* ui = nullptr;
};

TEST_F(ColorSchemesTest, NoSectionGivesTheBuiltInColoursAndSchemeZero) {
  // A leftover number other than 0 shows that the load really sets the scheme when the key is
  // absent.
  color_schemes().current = 4;
  ASSERT_EQ(init_view_colors(master.get()), 0);
  EXPECT_EQ(color_schemes().current, 0);
  EXPECT_STREQ(color_schemes().schemes[7].name, "Colors to print");
  EXPECT_STREQ(color_schemes().schemes[1].name, "Black and White");
  EXPECT_EQ(pens.colors[kColorTraceTic], rgb(0, 0, 0));
  EXPECT_EQ(pens.colors[1], rgb(255, 0, 0));
  // Entry n of pens.colors is the n-th m/z colour, so 3 is element 7 of the scheme, the triple 255
  // 255 0.
  EXPECT_EQ(pens.colors[3], rgb(255, 255, 0));
  EXPECT_EQ(pens.colors[kColorTic], rgb(255, 255, 255));
  EXPECT_EQ(pens.colors[kColorActiveScreen], rgb(128, 128, 128));
  EXPECT_EQ(pens.colors[kColorActiveFrame], rgb(0, 0, 255));
  EXPECT_EQ(pens.pens[kPenSolidFirst + 1].color(), rgb(255, 0, 0));
  EXPECT_EQ(pens.pens[kPenDottedFirst + 2].style(), Qt::DotLine);
  EXPECT_EQ(pens.brushes[kBrushButtons].color(), rgb(192, 192, 192));
  EXPECT_EQ(pens.pens[18].style(), Qt::NoPen);  // a slot the record leaves empty
  EXPECT_EQ(master->frame_colour, color_value(128, 128, 128));
  EXPECT_EQ(master->lower_view->background_colour, color_value(192, 192, 192));
}

TEST_F(ColorSchemesTest, AViewSetsFramesFillWithTheActiveScreenOnTheBackgroundColour) {
  // The fixture's master has its pens redirected; this set keeps its own, so all four panes are
  // painted with the pens of one record.
  std::unique_ptr<PlotView> set;  // with the pens of its own record
  ASSERT_NE(alloc_view_set(set, kAllocNew), nullptr);
  set->context = &context;
  init_view_set_modes(set.get());  // the four panes shown
  ASSERT_EQ(init_view_colors(set.get()), 0);
  ASSERT_NE(set->pens, nullptr);
  EXPECT_EQ(set->pens->colors[kColorTic], rgb(255, 255, 255));
  QImage image(800, 600, QImage::Format_RGB32);
  // White matches neither of the expected greys, so a spot left unpainted fails the check.
  image.fill(Qt::white);
  init_default_fonts();
  {
    QPainter painter(&image);
    PaneLayoutInput input;
    input.client = {0, 0, 799, 599};
    paint_view_set(painter, *set, input, pane_fonts().pane);
  }
  for (const PlotView* pane : {set.get(), set->profile_view, set->upper_view, set->lower_view}) {
    SCOPED_TRACE(pane->pane_kind);
    const ViewRect& f = pane->frame_rect;
    // Guards the samples below: in a collapsed frame the midpoint could fall on the border or
    // outside the pane.
    ASSERT_GT(f.right - f.left, 10);
    ASSERT_GT(f.bottom - f.top, 10);
    EXPECT_EQ(image.pixel((f.left + f.right) / 2, (f.top + f.bottom) / 2), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(pane->pane_rect.left + 1, (f.top + f.bottom) / 2),
              qRgb(192, 192, 192));  // the margin left of the frame
  }
}

TEST_F(ColorSchemesTest, ASchemeNumberAboveSevenDrawsWithThePrintScheme) {
  // 9 is clamped to 7, the print scheme, where element 7 is 0 128 0 instead of the screen's 255
  // 255 0. The dialog's list has to select the same clamped scheme.
  write_ini("CURRENT_SCHEMA=9\r\n");
  ASSERT_EQ(init_view_colors(master.get()), 0);
  EXPECT_EQ(pens.colors[3], rgb(0, 128, 0));
  EXPECT_EQ(pens.colors[kColorActiveScreen], rgb(255, 255, 255));
  EXPECT_EQ(pens.colors[kColorTic], rgb(0, 0, 0));
  ColorDialog dialog(master.get(), nullptr);
  EXPECT_EQ(find_control_as<QComboBox>(&dialog, kSchemeCombo)->currentIndex(), 7);
}

TEST_F(ColorSchemesTest, AShortColourListTakesTheRestFromTheBuiltInList) {
  // Ten numbers fill elements 0 to 2 and the red of element 3, so green and blue there come from
  // the built-in 192 192 192. Element 4 onwards is entirely built in.
  write_ini("Schema2_C=1 2 3 4 5 6 7 8 9 10\r\nSchema7_C=9 9 9\r\n");
  ASSERT_EQ(load_or_save_color_schemes(0, ini.c_str()), 0);
  const ColorValue* custom1 = color_schemes().schemes[2].colors;
  EXPECT_EQ(custom1[0], color_value(1, 2, 3));
  EXPECT_EQ(custom1[2], color_value(7, 8, 9));
  EXPECT_EQ(custom1[3], color_value(10, 192, 192));
  EXPECT_EQ(custom1[4], color_value(0, 0, 255));
  EXPECT_EQ(custom1[15], color_value(0, 0, 0));
  const ColorValue* print = color_schemes().schemes[7].colors;
  EXPECT_EQ(print[0], color_value(9, 9, 9));
  // Element 7 tells the two built-in lists apart: the screen list has 255 255 0 there.
  EXPECT_EQ(print[7], color_value(0, 128, 0));  // from the print scheme's own list
}

TEST_F(ColorSchemesTest, AWriteGivesTheBuiltInListsExactly) {
  // There is no INI file yet, so the read fills the table with built-in values and the write has
  // to reproduce them as text. The comparison covers the spacing too: single spaces and none at
  // the end.
  ASSERT_EQ(load_or_save_color_schemes(0, ini.c_str()), 0);
  ASSERT_EQ(load_or_save_color_schemes(1, ini.c_str()), 0);
  EXPECT_EQ(load_or_save_color_schemes(2, ini.c_str()), -1);
  const std::string text = dir.read("dazido.ini");
  const std::string screen = default_screen_list();
  const std::string print = default_print_list();
  EXPECT_NE(text.find("CURRENT_SCHEMA=0\r\n"), std::string::npos);
  EXPECT_NE(text.find("Schema0=Default\r\n"), std::string::npos);
  EXPECT_NE(text.find("Schema0_C=" + screen + "\r\n"), std::string::npos);
  // Scheme 6 is the last one on the screen list; scheme 7 below must switch to the print list.
  EXPECT_NE(text.find("Schema6_C=" + screen + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("Schema7=Colors to print\r\n"), std::string::npos);
  EXPECT_NE(text.find("Schema7_C=" + print + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("SchemaU_C=" + screen + "\r\n"), std::string::npos);
}

TEST_F(ColorSchemesTest, TheUncertainPenIsDottedWhenItsColourIsTheTicColour) {
  struct Case {
    ColorValue uncertain;
    Qt::PenStyle style;
    int width;
  };
  // Differs from 1, so the dotted pen's fixed width can be told from the line thickness.
  master->display->line_thickness = 2;
  for (const Case& c : {Case{color_value(0, 0, 0), Qt::SolidLine, 2},
                        Case{color_value(255, 255, 255), Qt::DotLine, 1}}) {
    // Rebuilds the table for each case, so the colour set by the case before does not carry over.
    default_print_scheme();
    color_schemes().schemes[0].colors[kElementUncertain] = c.uncertain;
    // The TIC colour of scheme 0 is white. Black differs from it and gives a solid pen of the set
    // thickness 2; white equals it and gives a dotted pen of width 1.
    create_view_pens(0, 1, master.get(), &pens);
    EXPECT_EQ(pens.pens[kPenUncertain].style(), c.style);
    EXPECT_EQ(pens.pens[kPenUncertain].width(), c.width);
    EXPECT_EQ(pens.pens[kPenUncertain].color(), to_qcolor(c.uncertain));
  }
  create_view_pens(0, 0, master.get(), &pens);  // freeing leaves no pen
  EXPECT_EQ(pens.pens[kPenUncertain].style(), Qt::NoPen);
  EXPECT_EQ(pens.brushes[kBrushWhite].style(), Qt::NoBrush);
}

TEST_F(ColorSchemesTest, PrintingUsesSchemeSevenAndThicknessThreeThenTheScreenAgain) {
  ASSERT_EQ(init_view_colors(master.get()), 0);
  begin_print_colors(master.get());
  // The 3 m/z colour is checked because its print value 0 128 0 differs from its screen value 255
  // 255 0, which has to be back once printing ends.
  EXPECT_EQ(pens.pens[kPenSolidFirst + 3].color(), rgb(0, 128, 0));
  EXPECT_EQ(pens.pens[kPenSolidFirst + 3].width(), 3);
  EXPECT_EQ(pens.pens[kPenTicWide].color(), rgb(0, 0, 0));
  end_print_colors(master.get(), 1);
  EXPECT_EQ(master->display->line_thickness, 1);
  EXPECT_EQ(pens.pens[kPenSolidFirst + 3].color(), rgb(255, 255, 0));
  EXPECT_EQ(pens.pens[kPenSolidFirst + 3].width(), 1);
}

TEST_F(ColorSchemesTest, TypedNumbersReplaceOneComponentModulo256) {
  ASSERT_EQ(init_view_colors(master.get()), 0);
  ColorDialog dialog(master.get(), nullptr);
  // Choosing a scheme and an element refills the three edits from the table; scheme 2 still has
  // the built-in 0 0 255 for this element.
  find_control_as<QComboBox>(&dialog, kSchemeCombo)->setCurrentIndex(2);
  find_control_as<QComboBox>(&dialog, kElementCombo)->setCurrentIndex(6);  // "2 m/z color"
  EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kBlueEdit)->text(), "255");
  // Typing changes the table at once, without OK. The component keeps its low 8 bits: 300 & 255 is
  // 44, while green and blue stay as they were.
  find_control_as<QLineEdit>(&dialog, kRedEdit)->setText("300");
  EXPECT_EQ(color_schemes().schemes[2].colors[6], color_value(44, 0, 255));
  find_control_as<QLineEdit>(&dialog, kGreenEdit)->setText("7");
  EXPECT_EQ(color_schemes().schemes[2].colors[6], color_value(44, 7, 255));
  // The same element of another scheme must not change.
  EXPECT_EQ(color_schemes().schemes[0].colors[6], color_value(0, 0, 255));
  testing_support::save_screenshot(dialog, "CONFIRMCOLOR");
}

TEST_F(ColorSchemesTest, OkAnsweredNoAppliesTheSchemeWithoutWritingTheIni) {
  write_ini("Schema1_C=1 1 1\r\n");
  const std::string before = dir.read("dazido.ini");
  ASSERT_EQ(init_view_colors(master.get()), 0);
  // Queued beforehand, because the question is asked while choose_colors is still running.
  ui->answers.push_back(platform::kAnswerNo);
  // choose_colors blocks in the dialog's own event loop, so the clicks are posted first and run
  // once that loop is turning.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<ColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    find_control_as<QComboBox>(dialog, kSchemeCombo)->setCurrentIndex(1);
    find_control_as<QLineEdit>(dialog, kRedEdit)->setText("200");
    // Control 1 is the OK button.
    find_control_as<QPushButton>(dialog, 1)->click();
  });
  EXPECT_EQ(choose_colors(nullptr, master.get()), QDialog::Accepted);
  ASSERT_EQ(ui->count(platform::UiEvent::Question), 1);
  EXPECT_EQ(ui->events.back().caption, "Save color setting");
  EXPECT_EQ(ui->events.back().text, "All changes will be saved now");
  EXPECT_EQ(dir.read("dazido.ini"), before);
  EXPECT_EQ(color_schemes().current, 1);
  // Red is the typed 200; green and blue are the 1 1 read from Schema1_C.
  EXPECT_EQ(pens.colors[kColorActiveScreen], rgb(200, 1, 1));  // the edit was applied

  // The second run shows that the table is read again on opening: the 200 lived in memory alone,
  // so the edit shows the file's 1.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<ColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    find_control_as<QComboBox>(dialog, kSchemeCombo)->setCurrentIndex(1);
    EXPECT_EQ(find_control_as<QLineEdit>(dialog, kRedEdit)->text(), "1");  // the INI's again
    // Closes the dialog without applying, which ends the event loop and lets choose_colors return.
    dialog->reject();
  });
  EXPECT_EQ(choose_colors(nullptr, master.get()), QDialog::Rejected);
}

TEST_F(ColorSchemesTest, OkAnsweredYesWritesTheSchemes) {
  ASSERT_EQ(init_view_colors(master.get()), 0);
  // The same path as the test before but answered Yes, so the chosen scheme number has to reach
  // the file.
  ui->answers.push_back(platform::kAnswerYes);
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<ColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    find_control_as<QComboBox>(dialog, kSchemeCombo)->setCurrentIndex(3);
    find_control_as<QPushButton>(dialog, 1)->click();
  });
  EXPECT_EQ(choose_colors(nullptr, master.get()), QDialog::Accepted);
  EXPECT_NE(dir.read("dazido.ini").find("CURRENT_SCHEMA=3\r\n"), std::string::npos);
}

TEST_F(ColorSchemesTest, HelpShowsTheColourDialogsTopic) {
  platform::RecordingCommonDialogs* dialogs = &platform::install_recording_common_dialogs();
  ColorDialog dialog(master.get(), nullptr);
  find_control_as<QPushButton>(&dialog, kColorHelpButton)->click();
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs->calls[0].topic, 1169);
  // The fixture's teardown removes the user interface but not this recorder, so the test takes it
  // away itself.
  platform::install_common_dialogs(nullptr);
}

TEST_F(ColorSchemesTest, ApplyMakesTheSchemeCurrentAndRepaints) {
  ASSERT_EQ(init_view_colors(master.get()), 0);
  int repaints = 0;
  // The repaint hook below captures nothing, so it reaches this test's count through a static
  // pointer.
  static int* counter = nullptr;
  counter = &repaints;
  display_program().repaint = [](void*) { ++*counter; };
  QWidget window;
  // The view needs a data window for the repaint to have a target.
  master->data_window = &window;
  ColorDialog dialog(master.get(), nullptr);
  find_control_as<QComboBox>(&dialog, kSchemeCombo)->setCurrentIndex(7);
  find_control_as<QPushButton>(&dialog, kApplyButton)->click();
  EXPECT_EQ(color_schemes().current, 7);
  EXPECT_EQ(pens.colors[kColorActiveScreen], rgb(255, 255, 255));
  // One click on Apply repaints exactly once, and the dialog need not be closed for it.
  EXPECT_EQ(repaints, 1);
}

TEST_F(ColorSchemesTest, PaneColoursFollowTheActivePaneOfThePair) {
  ASSERT_EQ(init_view_colors(master.get()), 0);
  const ColorValue active = color_value(128, 128, 128);
  const ColorValue inactive = color_value(160, 160, 160);
  master->display->tic_chart = 1;
  // In the TIC chart, pane_pair[0] picks the active pane of the upper pair: 1 the profile view, 0
  // the master. The active one gets 128 128 128 and the other 160 160 160.
  master->display->pane_pair[0] = 1;
  apply_view_colors(1, master.get());
  EXPECT_EQ(master->frame_colour, inactive);
  EXPECT_EQ(master->profile_view->frame_colour, active);
  master->display->pane_pair[0] = 0;
  apply_view_colors(1, master.get());
  EXPECT_EQ(master->frame_colour, active);
  EXPECT_EQ(master->profile_view->frame_colour, inactive);
  EXPECT_EQ(set_text_background(nullptr, kPaneUpperSpectrum, master->upper_view),
            rgb(192, 192, 192));
  // The built-in background and button colours are both 192 192 192; changing the buttons proves
  // that the popup uses them and not the background.
  color_schemes().schemes[0].colors[kElementButtons] = color_value(1, 2, 3);
  apply_color_scheme(0, master.get());
  EXPECT_EQ(set_text_background(nullptr, kPaneLibraryPopup, master.get()), rgb(1, 2, 3));
}

TEST_F(ColorSchemesTest, ThePaneFontIsChosenThroughTheFontDialog) {
  init_default_fonts();
  EXPECT_EQ(pane_fonts().pane.family(), "Liberation Serif");
  EXPECT_EQ(pane_fonts().pane.pixelSize(), 15);
  EXPECT_EQ(pane_fonts().pane.weight(), QFont::Bold);
  EXPECT_EQ(pane_fonts().print.pixelSize(), 42);
  platform::RecordingCommonDialogs* dialogs = &platform::install_recording_common_dialogs();
  int repaints = 0;
  static int* counter = nullptr;
  counter = &repaints;
  display_program().repaint = [](void*) { ++*counter; };
  QWidget window;
  master->data_window = &window;
  // The queued answers are used in order: the first call gets this font, the second gets nothing,
  // which stands for Cancel.
  dialogs->fonts.push_back(platform::FontChoice{"Liberation Sans", 20, 400, true});
  dialogs->fonts.push_back(std::nullopt);
  EXPECT_TRUE(choose_pane_font(nullptr, master.get()));
  // The dialog has to open on the font in use at that moment.
  EXPECT_EQ(dialogs->calls[0].start, "Liberation Serif");
  EXPECT_EQ(pane_fonts().pane.family(), "Liberation Sans");
  EXPECT_EQ(pane_fonts().pane.pixelSize(), 20);
  EXPECT_TRUE(pane_fonts().pane.italic());
  EXPECT_FALSE(choose_pane_font(nullptr, master.get()));  // Cancel keeps the font
  EXPECT_EQ(pane_fonts().pane.family(), "Liberation Sans");
  EXPECT_EQ(repaints, 2);  // also after Cancel
  platform::install_common_dialogs(nullptr);
}

}  // namespace
