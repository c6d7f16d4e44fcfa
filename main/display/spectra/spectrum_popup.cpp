// The spectrum popup "Menu_menu".
#include "main/display/spectra/spectrum_popup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "jobs/dialogs/control_ids.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/drawing/pane_painter.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/drawing/view_rect_qt.h"
#include "main/display/panes/mouse_readout.h"
#include "main/display/panes/pane_readout.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_zoom.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_pens.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/shell/frame/command_event.h"

namespace {

// Plots one library spectrum in a tool window attached to a library dialog. create_spectrum_popup
// makes and destroys the widget, and show_spectrum gives it a spectrum, builds the traces and fits
// the axes. The event handlers change the popup's PlotView through the functions for axes, marks
// and zoom, and paintEvent draws from that view. Menu choices and command events both end in
// command(). A left drag zooms, while a click over the plot offers its m/z and abundance to the
// dialog's editor fields. Mouse presses, left releases and keys hand the focus back to the
// dialog's list.
constexpr int kLastPoint = kMzSpectrumSlots - 1;
constexpr int kClickPixels = 5;      // a drag moves further than this in x or y
constexpr int kListCutMargin = 4;    // fit_dialog_to_list 0: pixels of list 1489 kept
constexpr int kListShownMargin = 7;  // fit_dialog_to_list 1: pixels below list 1489
constexpr int kPopupTraces = 4;      // traces in use: the envelope, the spectrum and two parts
constexpr int kHighestEditorMz = 999;
constexpr double kHighestEditorAbundance = 9999;

QPointer<SpectrumPopup>& popup_handle() {
  // The QPointer turns null by itself when the widget is destroyed, also when the parent dialog
  // deletes it.
  static QPointer<SpectrumPopup> popup;
  return popup;
}

bool in_rect(const ViewRect& r, ViewPoint p) {
  // The right and bottom edges lie outside, so adjoining rectangles share no pixel.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The plot's columns over the pane's full height.
bool in_strip(const PlotView& view, ViewPoint p) {
  return p.x >= view.plot_rect.left && p.x < view.plot_rect.right && p.y >= view.pane_rect.top &&
         p.y < view.pane_rect.bottom;
}

int side_of(const PlotView& view, int x) {
  return x < view.plot_rect.left ? 1 : x >= view.plot_rect.right ? -1 : 0;
}

void set_readout(PlotView& view, int show, int on_top) {
  view.show_mouse_position = show;
  view.mouse_position_on_top = on_top;
}

}  // namespace

PopupReadout& last_popup_readout() {
  // Lives as long as the program: the popup's destructor writes it and init_popup_view reads it.
  static PopupReadout readout;
  return readout;
}

void init_popup_view(PlotView& view, const MzSpectrum* spectrum) {
  view.show_component = 0;
  view.spectrum_show_mode = kShowOwnSpectrum;
  apply_spectrum_show_mode(view);
  view.pane_kind = kPaneLibraryPopup;
  view.bars = 1;
  view.points_only = 1;
  view.first_shown = kPopupFirstShown;
  view.last_shown = kPopupLastShown;
  // With a null spectrum, as from the constructor, this returns at once and m/z 40 to 150 stays.
  // The interval is saved afterwards, so that a restore finds the one that applied.
  fit_popup_axes(view, spectrum, 1);
  view.saved_first = view.first_shown;
  view.saved_last = view.last_shown;
  view.popup_pane = 1;
  view.frame_colour = kPopupFrameColour;
  view.background_colour = kPopupBackgroundColour;
  set_readout(view, last_popup_readout().show, last_popup_readout().on_top);
}

void fit_popup_axes(PlotView& view, const MzSpectrum* spectrum, int keep) {
  if (spectrum == nullptr) return;
  // A first m/z of 41 starts the axis at 39. If the highest slot is then only 30, the end becomes
  // 49; a start of 1995 with nothing above it ends at 2000, not 2005.
  int first = std::max(spectrum->first_mz - 2, 0);
  if (first > kLastPoint) first = 0;
  int last = spectrum->highest_slot;
  if (last <= first) last = first + kPopupLeastInterval;
  view.first_shown = first;
  view.last_shown = std::min(last, kLastPoint);
  view.y_low = 0;
  view.y_high = spectrum->largest;
  // With keep set the saved ranges stay, so while the m/z freeze is on the next paint puts the
  // saved interval back.
  if (keep != 0) return;
  save_or_restore_axis_range(view, 0);
  freeze_mz_interval(0, view);
}

void freeze_mz_interval(int mode, PlotView& view) {
  if (mode == 0) {
    view.saved_first = view.first_shown;
    view.saved_last = view.last_shown;
    return;
  }
  // An unusable saved interval, such as one whose end lies below its start, leaves the shown one
  // unchanged.
  if (view.saved_first >= 0 && view.saved_last < kMzSpectrumUsedSlots &&
      view.saved_last >= view.saved_first) {
    view.first_shown = view.saved_first;
    view.last_shown = view.saved_last;
  }
}

int update_popup_menu_checks(PlotView& view, FloatMenu* menu) {
  if (menu == nullptr) return -1;
  // All marks are cleared first because the three read-out entries exclude one another and just
  // one of them is set below.
  for (int id : {kPopupLogScale, kPopupFreezeMz, kPopupFreezeAbundance, kPopupReadoutOnCursor,
                 kPopupReadoutOnTop, kPopupReadoutOff})
    menu->set_checked(id, false);
  // This changes the view as well, so the settings the destructor keeps for the next popup agree
  // with the mark.
  if (view.mouse_position_on_top == 1) view.show_mouse_position = 1;
  menu->set_checked(view.mouse_position_on_top == 1 ? kPopupReadoutOnTop
                    : view.show_mouse_position == 1 ? kPopupReadoutOnCursor
                                                    : kPopupReadoutOff,
                    true);
  menu->set_checked(kPopupLogScale, view.log_scale != 0);
  menu->set_checked(kPopupFreezeMz, view.freeze_mz != 0);
  menu->set_checked(kPopupFreezeAbundance, view.freeze_abundance != 0);
  return 0;
}

bool popup_command(PlotView& view, int command, const MzSpectrum* spectrum) {
  switch (command) {
    case kPopupUnzoom:
      // Keep is 0, so the saved ranges are overwritten too and a frozen popup stays unzoomed;
      // kPopupFitAxes leaves them alone.
      fit_popup_axes(view, spectrum, 0);
      return true;
    case kPopupLogScale:
      view.log_scale = view.log_scale == 0 ? 1 : 0;
      return true;
    case kPopupFreezeMz:
      view.freeze_mz = view.freeze_mz == 0 ? 1 : 0;
      // Saved on either toggle. While the freeze is on, paintEvent restores this interval at each
      // paint.
      freeze_mz_interval(0, view);
      return true;
    case kPopupFreezeAbundance:
      view.freeze_abundance = view.freeze_abundance == 0 ? 1 : 0;
      if (view.freeze_abundance == 1) save_or_restore_axis_range(view, 0);
      return true;
    case kPopupShowLibrary:
      view.spectrum_show_mode = kShowOwnSpectrum;
      apply_spectrum_show_mode(view);
      return false;
    case kPopupShowComponent:
      view.spectrum_show_mode = 2;
      apply_spectrum_show_mode(view);
      // The full scale comes from the spectrum passed in; without one the previous scale stays.
      if (spectrum != nullptr) view.full_scale = view.full_scale_copy = spectrum->largest;
      return false;
    case kPopupReadoutOnCursor:
      set_readout(view, 1, 0);
      return false;
    case kPopupReadoutOnTop:
      set_readout(view, 1, 1);
      return false;
    case kPopupReadoutOff:
      set_readout(view, 0, 0);
      return false;
    case kPopupFitAxes:
      fit_popup_axes(view, spectrum, 1);
      return true;
    default:
      return false;
  }
}

int popup_mouse_zoom(PlotView& view, ViewPoint point, int phase, PopupDrag& drag) {
  const int side = phase == 0 ? 0 : 1;
  if (in_rect(view.pane_rect, point)) {
    // The side is noted before the clamp, after which a point beside the plot would look like one
    // over it.
    drag.sides[side] = side_of(view, point.x);
    // Moves a point beside the plot to the nearest column, so that it can pass the strip test. The
    // right edge is exclusive, hence the - 1.
    point.x = std::clamp(point.x, view.plot_rect.left, view.plot_rect.right - 1);
  }
  const bool strip = in_strip(view, point);
  if (phase == 0) {
    drag.press = strip && view.plot_rect.right > view.plot_rect.left ? point : ViewPoint{-1, -1};
    return 0;
  }
  int used = 0;
  const ViewPoint press = drag.press;
  // Cleared ahead of the returns below, so a second release without a new press does nothing.
  drag.press = {-1, -1};
  if (press.x < 0 || !strip) return 0;
  // From (100, 50), a release at (105, 55) is still a click and one at (106, 50) is a drag.
  const bool moved =
      std::abs(point.x - press.x) > kClickPixels || std::abs(point.y - press.y) > kClickPixels;
  const bool same_side = drag.sides[0] == drag.sides[1] && drag.sides[0] != 0;
  const bool height = view.plot_rect.bottom > view.plot_rect.top;
  // A click beside the plot reports 1, which keeps mouseReleaseEvent from writing it to the editor
  // fields; one over the plot reports 0.
  if (!moved) return same_side ? 1 : 0;
  const int x1 = std::min(press.x, point.x), x2 = std::max(press.x, point.x);
  const int y1 = std::min(press.y, point.y), y2 = std::max(press.y, point.y);
  // A result of 0 is taken as the m/z interval having changed. It is saved at once, since a frozen
  // popup goes back to the saved interval when it paints.
  if (zoom_mz_range(x1, x2, view, 1) == 0) {
    freeze_mz_interval(0, view);
    if (height) {
      zoom_abundance_range(view, y1, y2);
      save_or_restore_axis_range(view, 0);
      used = 1;
    }
  } else if (same_side && height) {
    // Both points were clamped to the same edge column, so the drag has no m/z width and only its
    // rows count.
    zoom_abundance_range(view, y1, y2);
    save_or_restore_axis_range(view, 0);
    drag.sides[0] = drag.sides[1] = 0;
    used = 1;
  }
  return used;
}

int readout_to_library_dialog(QWidget* dialog, const PlotView& view, const MzSpectrum* spectrum,
                              ViewPoint point) {
  auto* mz_field = find_control_as<QLineEdit>(dialog, kControlEditorMz);
  auto* abundance_field = find_control_as<QLineEdit>(dialog, kControlEditorAbundance);
  // Both fields must exist; in any other dialog the click writes nothing.
  if (mz_field == nullptr || abundance_field == nullptr) return 0;
  // A negative reading counts as 0, and for 0 the spectrum's own abundance is looked up below.
  const double abundance = std::max(position_to_abundance(view, point.y), 0.0);
  const int mz = mz_at_position(point.x, view);
  if (abundance > kHighestEditorAbundance || mz < 0 || mz > kHighestEditorMz) return 0;
  double shown = abundance;
  if (abundance == 0 && spectrum != nullptr) {
    // Slots count from the spectrum's offset: m/z 73 with offset 40 reads slot 33.
    const int slot = mz - static_cast<int>(spectrum->mz_offset);
    if (slot >= 0 && slot <= kLastPoint && spectrum->abundance[slot] > 0 &&
        spectrum->abundance[slot] < kHighestEditorAbundance + 1)
      shown = spectrum->abundance[slot];
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d", mz);
  mz_field->setText(QString::fromLatin1(text));
  // The format pads to four characters, so 57 is entered with two leading spaces.
  std::snprintf(text, sizeof text, "%4.0f", shown);
  abundance_field->setText(QString::fromLatin1(text));
  return 0;
}

SpectrumPopup::SpectrumPopup(QWidget* dialog, PlotView& owner)
    : QWidget(dialog, Qt::Tool), dialog_(dialog) {
  setObjectName("Menu_menu");
  setWindowTitle(QString());
  // Closing only hides the window; create_spectrum_popup or the parent dialog deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without tracking, moves arrive only while a button is held and the read-out would not follow
  // the pointer.
  setMouseTracking(true);
  // The view and the trace buffers have to exist before take_links, which points the one at the
  // other.
  alloc_view(view_, kAllocNew);
  alloc_trace_buffers(traces_, kMzSpectrumSlots, kViewTraceCount, kAllocNew);
  traces_->set.traces_in_use = kPopupTraces;
  pens_ = std::make_unique<ViewPens>();
  menu_ = std::make_unique<FloatMenu>([this](int id) { command(id); });
  PlotView& view = *view_;
  take_links(owner);
  view.library_transfer = owner.library_transfer;
  view.library_list_state[0] = owner.library_list_state[0];
  view.library_list_state[1] = owner.library_list_state[1];
  view.library_slots[0] = owner.library_slots[0];
  view.library_slots[1] = owner.library_slots[1];
  view.pens = pens_.get();
  create_view_pens(0, 1, &view, pens_.get());
  init_popup_view(view, nullptr);
  update_popup_menu_checks(view, menu_.get());
}

SpectrumPopup::~SpectrumPopup() {
  // The next popup starts with this one's read-out.
  last_popup_readout() = {view_->show_mouse_position, view_->mouse_position_on_top};
  // The view points into traces_, so the link is cut before the buffers are freed.
  view_->traces = nullptr;
  alloc_trace_buffers(traces_, 0, 0, kAllocFree);
}

void SpectrumPopup::take_links(PlotView& owner) {
  // The copy goes first, so that the popup's own settings below replace whatever it brought along.
  // The traces matter most: the popup must build into its own buffers, not the owner's.
  copy_view_links(&owner, view_.get());
  view_->scan_buffer = nullptr;  // the popup reads no scans
  view_->traces = &traces_->set;
  view_->library_window = owner.library_window;
}

void SpectrumPopup::show_spectrum(const MzSpectrum* spectrum, const std::string& title) {
  // The pointer is kept, not a copy, so the spectrum has to stay alive while it is shown: later
  // commands and clicks read it.
  spectrum_ = spectrum;
  std::snprintf(view_->spectrum_title, sizeof view_->spectrum_title, "%s", title.c_str());
  // build_traces puts the old abundance range back, so the fit to the new spectrum has to follow
  // it.
  build_traces();
  fit_popup_axes(*view_, spectrum, 1);
  update();
}

void SpectrumPopup::build_traces() {
  // The traces follow what the popup shows; its abundance range stays as set.
  const float low = view_->y_low;
  const float high = view_->y_high;
  build_pane_traces(view_.get(), spectrum_);
  view_->y_low = low;
  view_->y_high = high;
}

void SpectrumPopup::command(int id) {
  const bool repaint = popup_command(*view_, id, spectrum_);
  // These two commands change which spectrum is drawn; the others keep the traces as they are.
  if (id == kPopupShowLibrary || id == kPopupShowComponent) build_traces();
  if (repaint) update();
  update_popup_menu_checks(*view_, menu_.get());
}

void SpectrumPopup::hide_readout() {
  if (readout_text_.empty()) return;
  readout_text_.clear();
  update(qrect(readout_rect_));
}

int SpectrumPopup::system_key() {
  hide_readout();
  // While the button is held the capture stays, so that the running drag still gets its release.
  if (view_->display != nullptr && view_->display->mouse_button_down != 0) return 0;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  return 1;
}

void SpectrumPopup::focus_list() {
  if (QWidget* list = find_control(dialog_, kControlLibraryList)) list->setFocus();
}

void SpectrumPopup::paintEvent(QPaintEvent*) {
  PlotView& view = *view_;
  if (view.display != nullptr && view.display->paint_suppressed != 0) return;
  QPainter painter(this);
  // Comes before layout and drawing, so that both use the frozen interval even after a fit that
  // did not save.
  if (view.freeze_mz != 0) freeze_mz_interval(1, view);
  const QFont font = QGuiApplication::font();
  painter.setFont(font);
  const TextMetrics m = text_metrics_from(QFontMetrics(font), QFontMetrics(font).height());
  const ViewRect client{0, 0, width(), height()};
  // The layout is redone from the current size at each paint, which is why resizeEvent only asks
  // for an update.
  layout_plot_area(view, m, client);
  draw_pane(painter, m, view);
  // A negative start means that no drag is running. The read-out is drawn after the band and so
  // lies over it.
  if (band_start_.x >= 0) draw_rubber_band(painter, pens_.get(), band_start_, band_corner_);
  if (readout_text_.empty()) return;
  draw_readout_box(painter, readout_rect_, readout_text_);
}

void SpectrumPopup::update_readout(QPoint p, bool left_button) {
  const ViewRect old = readout_rect_;
  readout_text_.clear();
  // During a drag, moves also arrive from outside the widget; the read-out is then left empty.
  if (rect().contains(p)) {
    const PaneReadout readout = pane_readout(*view_, {p.x(), p.y()}, left_button);
    readout_text_ = readout.text;
    readout_rect_ = readout.box;
  }
  // The old box is repainted as well as the new one, so a moving read-out leaves nothing behind.
  update(qrect(old));
  if (!readout_text_.empty()) update(qrect(readout_rect_));
}

void SpectrumPopup::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    focus_list();
    // A right click during a zoom drag opens no menu, so the drag goes on undisturbed.
    if (zoom_drag_) return;
    hide_readout();
    if (in_rect(view_->pane_rect, {p.x(), p.y()}))
      menu_->sub_menu(kFloatMenuPopup)->exec(event->globalPosition().toPoint());
    // exec returns only once the menu has closed, and the menu may have taken the focus.
    focus_list();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // The flag sits in the display state, where system_key reads it; the release handler clears it.
  if (view_->display != nullptr) view_->display->mouse_button_down = 1;
  focus_list();
  zoom_drag_ = true;
  band_start_ = band_corner_ = {p.x(), p.y()};
  popup_mouse_zoom(*view_, {p.x(), p.y()}, 0, drag_);
}

void SpectrumPopup::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool left = (event->buttons() & Qt::LeftButton) != 0;
  update_readout(p, left);
  if (!left || !zoom_drag_) return;
  band_corner_ = {p.x(), p.y()};
  // The whole popup is repainted because the band's previous outline has to go too.
  update();
}

void SpectrumPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Cleared before the drag test, so the flag does not stay set when no drag is running.
  if (view_->display != nullptr) view_->display->mouse_button_down = 0;
  if (!zoom_drag_) return;
  zoom_drag_ = false;
  band_start_ = band_corner_ = {-1, -1};
  const QPoint p = event->position().toPoint();
  // A 0 means a click over the plot or a drag that was not used; the release point then goes to
  // the editor fields.
  if (popup_mouse_zoom(*view_, {p.x(), p.y()}, 1, drag_) == 0)
    readout_to_library_dialog(dialog_, *view_, spectrum_, {p.x(), p.y()});
  update();
  focus_list();
}

void SpectrumPopup::keyPressEvent(QKeyEvent* event) {
  // The key itself is consumed here; the keys after it go to the list.
  focus_list();
  event->accept();
}

void SpectrumPopup::keyReleaseEvent(QKeyEvent* event) {
  focus_list();
  event->accept();
}

void SpectrumPopup::resizeEvent(QResizeEvent*) {
  update();
}

void SpectrumPopup::leaveEvent(QEvent*) {
  hide_readout();
}

bool SpectrumPopup::event(QEvent* event) {
  // The type is compared first because the cast relies on it.
  if (event->type() == CommandEvent::type()) {
    command(static_cast<CommandEvent*>(event)->id());
    return true;
  }
  return QWidget::event(event);
}

SpectrumPopup* spectrum_popup() {
  return popup_handle().data();
}

SpectrumPopup* create_spectrum_popup(QWidget* dialog, int mode, PlotView& view) {
  const int kind = view.display != nullptr ? view.display->library_view_kind : kPopupBelow;
  auto* current = static_cast<SpectrumPopup*>(view.library_popup);
  if ((mode == 2 || mode == 3) && current == nullptr && dialog != nullptr) {
    // The dialog grows first, so that the list is shown whole before the popup is laid over it.
    if (kind == kPopupOverList) fit_dialog_to_list(dialog, 1);
    auto* popup = new SpectrumPopup(dialog, view);
    view.library_popup = popup;
    place_window_beside(popup, dialog, kind);
    if (QWidget* combo = find_control(dialog, kControlViewCombo)) combo->show();
    popup->show();
    // Showing the popup can take the activation, so it is handed back to the dialog.
    dialog->activateWindow();
    if (mode == 2) share_library_windows(4, &view);
  } else if ((mode == 0 || mode == 1) && current != nullptr) {
    if (current->dialog() != nullptr) fit_dialog_to_list(current->dialog(), 0);
    delete current;
    // Cleared before share_library_windows, so that the other data sets receive the null handle
    // and not the deleted popup.
    view.library_popup = nullptr;
    if (mode == 0) share_library_windows(4, &view);
  }
  popup_handle() = static_cast<SpectrumPopup*>(view.library_popup);
  return popup_handle().data();
}

void place_window_beside(QWidget* popup, QWidget* dialog, int kind) {
  if (popup == nullptr || dialog == nullptr) return;
  const QRect frame = dialog->frameGeometry();
  QWidget* list = find_control(dialog, kControlLibraryList);
  // Without the list, this kind falls through to the last branch and the popup goes below the
  // dialog.
  if (kind == kPopupOverList && list != nullptr) {
    // Inset by one pixel, so that the list's frame stays visible around it.
    const QRect over(list->mapToGlobal(QPoint(0, 0)), list->size());
    popup->setGeometry(over.adjusted(1, 1, -1, -1));
  } else if (kind == kPopupRight) {
    // QRect::right() is left + width - 1: a frame at 100 that is 300 wide gives 399, so the popup
    // starts at 400 without gap or overlap. The same holds for bottom() below.
    popup->setGeometry(frame.right() + 1, frame.top(), frame.width(), frame.height());
  } else {
    popup->setGeometry(frame.left(), frame.bottom() + 1, frame.width(), frame.height());
  }
}

void fit_dialog_to_list(QWidget* dialog, int direction) {
  QWidget* list = dialog != nullptr ? find_control(dialog, kControlLibraryList) : nullptr;
  if (list == nullptr) return;
  // Left, top and width stay: the record area ends 4 pixels into the list, or the list is shown
  // whole with 7 pixels below it.
  const int bottom = direction == 1 ? list->geometry().bottom() + 1 + kListShownMargin
                                    : list->geometry().top() + kListCutMargin;
  // A list at y 200 that is 150 high gives 200 + 150 + 7 = 357 when shown whole and 204 when cut.
  // The height stays at least 1.
  dialog->resize(dialog->width(), std::max(bottom, 1));
}
