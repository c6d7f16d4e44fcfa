// Tests of the spectrum popup over an owner dialog that stands in for the library dialogs: its
// defaults and axes, its menu, the click into the Spectrum Editor's fields, the zoom by drag,
// keys and system keys, and its picture.
#include "main/display/spectra/spectrum_popup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/mouse_readout.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_fonts.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/data_window_frame.h"
#include "main/display/windows/float_menu.h"
#include "main/shell/frame/command_event.h"
#include "platform/testing/msp_library.h"

namespace {

// The ids of the commands posted to the object it watches.
class EventCounterForCommands : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == CommandEvent::type())
      ids.push_back(static_cast<CommandEvent*>(event)->id());
    return QObject::eventFilter(watched, event);
  }
  std::vector<int> ids;
};

class SpectrumPopupTest : public ViewLoadFixture {
 protected:
  static void SetUpTestSuite() {
    testing_support::TestApplication::start();
    init_default_fonts();
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    ViewLoadFixture::SetUp();
    last_popup_readout() = {};  // as at the program's start
    spectrum = std::make_unique<MzSpectrum>();
    dialog = std::make_unique<QDialog>();
    dialog->resize(400, 300);
    list = new QListWidget(dialog.get());
    list->setGeometry(10, 150, 380, 140);
    set_control_id(list, kControlLibraryList);
  }
  void TearDown() override {
    create_spectrum_popup(dialog.get(), 1, *master);
    dialog.reset();
    ViewLoadFixture::TearDown();
  }
  // The Spectrum Editor's two fields on the owner dialog.
  void add_editor_fields() {
    mz_field = new QLineEdit(dialog.get());
    abundance_field = new QLineEdit(dialog.get());
    set_control_id(mz_field, kControlEditorMz);
    set_control_id(abundance_field, kControlEditorAbundance);
  }
  // Peaks (m/z, abundance) as the spectrum, with offset 0.
  void set_peaks(std::initializer_list<std::pair<int, float>> peaks) {
    *spectrum = MzSpectrum{};
    for (auto [mz, abundance] : peaks) spectrum->abundance[mz] = abundance;
    update_spectrum_totals(spectrum.get());
    spectrum->first_mz = 0;  // the m/z of slot 0
  }
  // The popup open over the dialog, showing the spectrum at 500 x 300 and painted once.
  SpectrumPopup* open_popup() {
    dialog->show();
    SpectrumPopup* popup = create_spectrum_popup(dialog.get(), 3, *master);
    EXPECT_NE(popup, nullptr);
    if (popup == nullptr) return nullptr;
    popup->resize(500, 300);
    popup->show_spectrum(spectrum.get(), "TEST SPECTRUM");
    popup->grab();
    return popup;
  }
  // The middle of the columns the read-out gives m/z `mz`.
  static int column_of(const PlotView& view, int mz) {
    int first = -1, last = -1;
    for (int x = view.plot_rect.left; x < view.plot_rect.right; ++x)
      if (mz_at_position(x, view) == mz) {
        if (first < 0) first = x;
        last = x;
      }
    return (first + last) / 2;
  }
  static void drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
  }

  std::unique_ptr<MzSpectrum> spectrum;
  std::unique_ptr<QDialog> dialog;
  QListWidget* list = nullptr;
  QLineEdit* mz_field = nullptr;
  QLineEdit* abundance_field = nullptr;
};

TEST(PopupAxes, FitTheSpectrumWithRoomBelowAndTenMzAtLeast) {
  struct Case {
    const char* name;
    int first_mz, highest_slot;
    int first, last;
  };
  const Case cases[] = {
      {"first m/z 0", 0, 120, 0, 120},
      {"first m/z 1", 1, 120, 0, 120},
      {"first m/z 50", 50, 120, 48, 120},
      {"highest slot not above the first", 73, 60, 71, 81},
      {"first m/z beyond the slots", 2003, 2003, 0, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MzSpectrum s{};
    s.first_mz = c.first_mz;
    s.highest_slot = c.highest_slot;
    s.largest = 700;
    PlotView view;
    view.saved_axis_pair[0] = view.saved_axis_pair[1] = -1;
    fit_popup_axes(view, &s, 1);
    EXPECT_EQ(view.first_shown, c.first);
    EXPECT_EQ(view.last_shown, c.last);
    EXPECT_FLOAT_EQ(view.y_high, 700);
    EXPECT_EQ(view.saved_first, 0) << "kept: nothing saved";
    fit_popup_axes(view, &s, 0);
    EXPECT_EQ(view.saved_first, c.first);
    EXPECT_EQ(view.saved_last, c.last);
  }
}

// The first popup has the read-out off; one closed with it on top makes the next start on top.
TEST_F(SpectrumPopupTest, ReadoutStartsOffAndTheNextPopupTakesTheLastOnes) {
  set_peaks({{73, 999}, {147, 400}});
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->view().show_mouse_position, 0);
  EXPECT_TRUE(popup->float_menu()->checked(kPopupReadoutOff));
  EXPECT_EQ(master->library_popup, popup);
  EXPECT_EQ(spectrum_popup(), popup);
  // Chosen from its menu, as a user chooses it.
  QAction* on_top = popup->float_menu()->actions(kPopupReadoutOnTop).front();
  on_top->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(popup->view().mouse_position_on_top, 1);
  EXPECT_TRUE(popup->float_menu()->checked(kPopupReadoutOnTop));
  EXPECT_FALSE(popup->float_menu()->checked(kPopupReadoutOff));
  EXPECT_EQ(create_spectrum_popup(dialog.get(), 1, *master), nullptr);
  EXPECT_EQ(master->library_popup, nullptr);
  popup = open_popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->view().show_mouse_position, 1);
  EXPECT_EQ(popup->view().mouse_position_on_top, 1);
  EXPECT_TRUE(popup->float_menu()->checked(kPopupReadoutOnTop));
}

TEST_F(SpectrumPopupTest, MenuCommandsToggleAndTheLibraryDialogsFitWithoutSaving) {
  set_peaks({{60, 300}, {73, 999}, {147, 400}});
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  PlotView& view = popup->view();
  struct Case {
    int command;
    int PlotView::*field;
    int expected;
  };
  const Case cases[] = {
      {kPopupLogScale, &PlotView::log_scale, 1},
      {kPopupLogScale, &PlotView::log_scale, 0},
      {kPopupFreezeMz, &PlotView::freeze_mz, 1},
      {kPopupFreezeAbundance, &PlotView::freeze_abundance, 1},
      {kPopupShowComponent, &PlotView::spectrum_show_mode, 2},
      {kPopupShowLibrary, &PlotView::spectrum_show_mode, 1},
  };
  for (const Case& c : cases) {
    post_command(popup, c.command);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.*c.field, c.expected) << c.command;
  }
  EXPECT_TRUE(popup->float_menu()->checked(kPopupFreezeMz));
  EXPECT_TRUE(popup->float_menu()->checked(kPopupFreezeAbundance));
  EXPECT_FALSE(popup->float_menu()->checked(kPopupLogScale));
  // 9321 fits the axes and keeps what was saved; Unzoom saves the fit.
  view.first_shown = 65;
  view.last_shown = 80;
  freeze_mz_interval(0, view);
  post_command(popup, kPopupFitAxes);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.first_shown, 0);
  EXPECT_EQ(view.last_shown, 147);
  EXPECT_EQ(view.saved_first, 65);
  post_command(popup, kPopupUnzoom);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.saved_first, 0);
  EXPECT_EQ(view.saved_last, 147);
}

// A 4-pixel drag is a click: the m/z under it and its abundance go into the Spectrum Editor's
// fields, the spectrum's own abundance where the cursor reads 0; without them nothing happens.
TEST_F(SpectrumPopupTest, AClickWritesTheMzAndAbundanceIntoTheEditorFields) {
  set_peaks({{60, 300}, {73, 999}, {100, 512}, {147, 400}});
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "no editor");
    if (editor) add_editor_fields();
    SpectrumPopup* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    const PlotView& view = popup->view();
    const int first = view.first_shown;
    const QPoint at(column_of(view, 100), view.plot_rect.bottom);
    // The release reads where it lies.
    drag(popup, at - QPoint(4, 4), at);
    EXPECT_EQ(view.first_shown, first) << "no zoom";
    if (!editor) continue;
    EXPECT_EQ(mz_field->text().toStdString(), "100");
    EXPECT_EQ(abundance_field->text().toStdString(), " 512") << "the spectrum's own";
    // Half way up the plot the cursor reads its own abundance.
    const int middle = (view.plot_rect.top + view.plot_rect.bottom) / 2;
    drag(popup, QPoint(column_of(view, 73), middle), QPoint(column_of(view, 73), middle));
    EXPECT_EQ(mz_field->text().toStdString(), "73");
    const double read = view.y_low + (view.y_high - view.y_low) * (view.plot_rect.bottom - middle) /
                                         (view.plot_rect.bottom - view.plot_rect.top);
    EXPECT_NEAR(abundance_field->text().toDouble(), read, 0.5 + read * 0.01);
    create_spectrum_popup(dialog.get(), 1, *master);
  }
}

TEST_F(SpectrumPopupTest, ADragZoomsAndOneOverTheLabelsZoomsOnlyTheAbundance) {
  set_peaks({{60, 300}, {73, 999}, {100, 512}, {147, 400}});
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  PlotView& view = popup->view();
  const int first = view.first_shown;
  const int last = view.last_shown;
  const float high = view.y_high;
  // Left of the plot, from its top down to its middle.
  const int x = view.plot_rect.left - 5;
  ASSERT_GT(x, view.pane_rect.left);
  drag(popup, QPoint(x, view.plot_rect.top),
       QPoint(x, (view.plot_rect.top + view.plot_rect.bottom) / 2));
  EXPECT_EQ(view.first_shown, first);
  EXPECT_EQ(view.last_shown, last);
  EXPECT_NEAR(view.y_low, high / 2, high * 0.02);
  EXPECT_FLOAT_EQ(view.y_high, high);
  // Over the plot from m/z 70 to 110: the interval follows, and is kept for a frozen repaint.
  const int y = view.plot_rect.bottom - 1;
  drag(popup, QPoint(column_of(view, 70), view.plot_rect.top), QPoint(column_of(view, 110), y));
  EXPECT_NEAR(view.first_shown, 70, 1);
  EXPECT_NEAR(view.last_shown, 110, 1);
  EXPECT_EQ(view.saved_first, view.first_shown);
  EXPECT_EQ(view.saved_last, view.last_shown);
  // The painted bars stand over the new interval: m/z 100's bar, none at 60's old column.
  const QImage image = popup->grab().toImage();
  int dark = 0;
  for (int dx = -1; dx <= 1; ++dx)
    dark += qGray(image.pixel(column_of(view, 100) + dx, view.plot_rect.bottom - 3)) < 64;
  EXPECT_GT(dark, 0);
}

TEST_F(SpectrumPopupTest, KeysGoBackToTheListAndASystemKeyIsSwallowedWhileTheButtonIsDown) {
  set_peaks({{73, 999}});
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  QApplication::setActiveWindow(popup);
  popup->setFocus();
  list->clearFocus();
  ASSERT_NE(dialog->focusWidget(), list);
  QTest::keyClick(popup, Qt::Key_A);
  EXPECT_EQ(dialog->focusWidget(), list);
  master->display->mouse_button_down = 1;
  EXPECT_TRUE(route_syskey_to_pane(popup));
  master->display->mouse_button_down = 0;
  EXPECT_FALSE(route_syskey_to_pane(popup));
}

// The popup stands below, right of or over the list of its dialog; over the list, the dialog is
// grown to show it and shrunk back when the popup goes.
// The data set that becomes active lends the popup its spectra and display state.
TEST_F(SpectrumPopupTest, AnActivatedDataSetLendsThePopupItsLinks) {
  set_peaks({{73, 999}});
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->view().display, master->display);
  const TraceSet* own = popup->view().traces;
  ASSERT_NE(own, nullptr);
  PlotView* other = make_view_set(1);
  ASSERT_NE(other, nullptr);
  other->library_popup = popup;
  share_library_windows(3, other);
  EXPECT_EQ(popup->view().display, other->display);
  EXPECT_EQ(popup->view().source_spectra[1], other->source_spectra[1]);
  EXPECT_EQ(popup->view().traces, own) << "its own traces stay";
  EXPECT_EQ(popup->view().scan_buffer, nullptr);
  other->library_popup = nullptr;
}

// The record area ends 4 pixels into list 1489, or shows the list whole with 7 pixels below it;
// over the list the popup stands inset by one pixel.
TEST_F(SpectrumPopupTest, ThePopupStandsByItsDialogAsItsKindSays) {
  set_peaks({{73, 999}});
  dialog->move(100, 100);
  dialog->show();
  const QRect placed = dialog->geometry();
  fit_dialog_to_list(dialog.get(), 0);
  EXPECT_EQ(dialog->height(), list->geometry().top() + 4);
  EXPECT_EQ(dialog->geometry().topLeft(), placed.topLeft());
  EXPECT_EQ(dialog->width(), placed.width());
  for (int kind : {kPopupBelow, kPopupRight, kPopupOverList}) {
    SCOPED_TRACE(kind);
    master->display->library_view_kind = kind;
    SpectrumPopup* popup = create_spectrum_popup(dialog.get(), 3, *master);
    ASSERT_NE(popup, nullptr);
    const QRect frame = dialog->frameGeometry();
    const QRect at = popup->geometry();
    if (kind == kPopupBelow) EXPECT_EQ(at.top(), frame.bottom() + 1);
    if (kind == kPopupRight) EXPECT_EQ(at.left(), frame.right() + 1);
    if (kind == kPopupOverList) {
      EXPECT_EQ(at.topLeft(), list->mapToGlobal(QPoint(1, 1)));
      EXPECT_EQ(at.size(), list->size() - QSize(2, 2));
      EXPECT_EQ(dialog->height(), list->geometry().bottom() + 1 + 7);
    }
    create_spectrum_popup(dialog.get(), 1, *master);
    EXPECT_EQ(dialog->height(), list->geometry().top() + 4);
  }
}

// The popup's plot keeps room left of it at least as wide as right of it; "Log   " and the title
// stand over it, and a MassBank record's bars are drawn.
TEST_F(SpectrumPopupTest, PaintsTheRecordWithItsLabelsAndMenu) {
  const auto records = library_support::massbank_records(0.0);
  if (!records || records->empty()) GTEST_SKIP() << "no test data";
  const library_support::SpectrumRecord& record = records->front();
  *spectrum = MzSpectrum{};
  for (const library_support::Peak& peak : record.peaks)
    if (peak.mz > 0 && peak.mz < kMzSpectrumUsedSlots)
      spectrum->abundance[peak.mz] = static_cast<float>(peak.abundance);
  update_spectrum_totals(spectrum.get());
  spectrum->first_mz = 0;
  SpectrumPopup* popup = open_popup();
  ASSERT_NE(popup, nullptr);
  popup->show_spectrum(spectrum.get(), record.name);
  const PlotView& view = popup->view();
  auto dark_in = [](const QImage& image, QRect r) {
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) dark += qGray(image.pixel(x, y)) < 64;
    return dark;
  };
  QImage image = popup->grab().toImage();
  EXPECT_GE(view.plot_rect.left - view.pane_rect.left,
            view.pane_rect.right - view.frame_rect.right);
  const QRect plot(view.plot_rect.left + 2, view.plot_rect.top + 2,
                   view.plot_rect.right - view.plot_rect.left - 4,
                   view.plot_rect.bottom - view.plot_rect.top - 4);
  EXPECT_GT(dark_in(image, plot), 20);
  const QRect header(0, 0, 60, view.frame_rect.top - 1);
  const int title_only = dark_in(image, header);
  EXPECT_GT(title_only, 0);
  popup->command(kPopupLogScale);
  image = popup->grab().toImage();
  EXPECT_GT(dark_in(image, header), title_only) << "\"Log   \" before the title";
  popup->command(kPopupLogScale);

  // The picture: the popup under its dialog, its menu open beside the cursor.
  QMenu* menu = popup->float_menu()->sub_menu(kFloatMenuPopup);
  menu->popup(popup->mapToGlobal(QPoint(120, 60)));
  QCoreApplication::processEvents();
  QImage picture(popup->width(), popup->height(), QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, popup->grab());
    painter.drawPixmap(120, 60, menu->grab());
  }
  menu->hide();
  QLabel shown;
  shown.setPixmap(QPixmap::fromImage(picture));
  shown.resize(picture.size());
  testing_support::save_screenshot(shown, "Menu_menu");
}

TEST_F(SpectrumPopupTest, TheClassifierMenuPostsSaveSelectionToItsOwner) {
  QWidget owner;
  EventCounterForCommands seen;
  owner.installEventFilter(&seen);
  // The menu closes with its one item chosen.
  QTimer::singleShot(0, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  EXPECT_TRUE(show_float_menu(&owner, QPoint(50, 50), kFloatMenuClassifier));
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.ids, std::vector<int>{kCommandSaveSelection});
  EXPECT_FALSE(show_float_menu(&owner, QPoint(50, 50), 7)) << "FLOATMENU has no sub-menu 7";
}

}  // namespace
