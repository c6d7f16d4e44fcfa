// The spectrum popup "Menu_menu": a one-pane plot of the library spectrum a library dialog shows,
// beside or over that dialog, with its own zoom, read-out and context menu.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "main/display/views/view_records.h"

class FloatMenu;
struct ViewPens;

constexpr int kPopupFirstShown = 40;  // the shown m/z interval before a spectrum fits it
constexpr int kPopupLastShown = 150;
constexpr int kPopupLeastInterval = 10;           // m/z a fitted interval spans at least
constexpr int kPopupFrameColour = 8421504;        // grey
constexpr int kPopupBackgroundColour = 12632256;  // light grey
constexpr int kControlEditorMz = 1286;            // the Spectrum Editor's M/z field
constexpr int kControlEditorAbundance = 1288;     // and its abundance field
constexpr int kControlLibraryList = 1489;         // the list a popup of kind 2 stands over
constexpr int kControlViewCombo = 1343;

// Where the popup stands: below the library dialog, right of it, or over its list 1489.
constexpr int kPopupBelow = 0;
constexpr int kPopupRight = 1;
constexpr int kPopupOverList = 2;

// The read-out settings the next popup starts with: those of the last one closed.
struct PopupReadout {
  int show = 0;
  int on_top = 0;
};
PopupReadout& last_popup_readout();

// The popup's defaults: library spectrum only, kind 4, points only, m/z 40-150 fitted to the
// spectrum without saving, that interval saved, grey frame on light grey, the last popup's
// read-out.
void init_popup_view(PlotView& view, const MzSpectrum* spectrum);
// First shown point = the spectrum's first m/z - 2 (at least 0, 0 from 2001 on), last = its
// highest slot (first + 10 when not above it, at most 2000), abundances 0 to its largest; unless
// `keep`, the abundance range and the m/z interval are saved.
void fit_popup_axes(PlotView& view, const MzSpectrum* spectrum, int keep);
// Mode 0 saves the shown interval; mode 1 restores a valid saved one.
void freeze_mz_interval(int mode, PlotView& view);
// The menu's marks from the view: 197 log scale, 198 and 199 the freezes, one of 216, 222 and 231
// for the read-out (on top implies shown). 0; -1 without a menu.
int update_popup_menu_checks(PlotView& view, FloatMenu* menu);
// One command of the popup's menu or of its library dialog on the view; true when the popup is
// to repaint.
bool popup_command(PlotView& view, int command, const MzSpectrum* spectrum);

// The drag of a zoom over the popup, in the popup's coordinates.
struct PopupDrag {
  ViewPoint press{-1, -1};
  int sides[2] = {};  // of the press and the release: 1 left of the plot, -1 right, 0 over it
};
// Phase 0 notes the press, phase 1 finishes the drag: more than 5 pixels zoom the m/z interval
// to the dragged columns (and the abundance to the rows when both points lie in the strip), or
// beside the plot only the abundance; a smaller move beside the plot on one side counts as used.
// 1 when the release was used.
int popup_mouse_zoom(PlotView& view, ViewPoint point, int phase, PopupDrag& drag);

// A click's m/z and abundance into the Spectrum Editor's fields, when the popup's owner dialog
// has them: "%d" and "%4.0f", an abundance read as 0 taken from the spectrum. 0.
int readout_to_library_dialog(QWidget* dialog, const PlotView& view, const MzSpectrum* spectrum,
                              ViewPoint point);

class SpectrumPopup : public QWidget {
 public:
  // A popup of `owner`'s spectra, owned by the library dialog.
  SpectrumPopup(QWidget* dialog, PlotView& owner);
  ~SpectrumPopup() override;
  SpectrumPopup(const SpectrumPopup&) = delete;
  SpectrumPopup& operator=(const SpectrumPopup&) = delete;

  PlotView& view() { return *view_; }
  FloatMenu* float_menu() { return menu_.get(); }
  QWidget* dialog() const { return dialog_; }
  // The library spectrum shown and its title; the axes fit it without saving.
  void show_spectrum(const MzSpectrum* spectrum, const std::string& title);
  // The spectra and the display state of `owner`, the data set now active.
  void take_links(PlotView& owner);
  // A command of the menu or of the library dialog, then the menu's marks.
  void command(int id);
  // The answer to a system key over the popup: 0 while the button is held (the key is
  // swallowed), else 1 with the capture released.
  int system_key();
  const std::string& readout_text() const { return readout_text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void focus_list();
  void build_traces();
  void hide_readout();
  void update_readout(QPoint p, bool left_button);

  QWidget* dialog_;
  std::unique_ptr<PlotView> view_;
  std::unique_ptr<TraceBuffers> traces_;
  std::unique_ptr<ViewPens> pens_;
  std::unique_ptr<FloatMenu> menu_;
  const MzSpectrum* spectrum_ = nullptr;
  PopupDrag drag_;
  bool zoom_drag_ = false;
  ViewPoint band_start_{-1, -1}, band_corner_{-1, -1};
  std::string readout_text_;
  ViewRect readout_rect_;
};

// Modes 2 and 3 create the popup for the library dialog when the view has none (2 shares it with
// every data set); modes 0 and 1 destroy it (0 shares the cleared handle). Every mode keeps the
// view's popup as the program's. The popup, or null.
SpectrumPopup* create_spectrum_popup(QWidget* dialog, int mode, PlotView& view);
// The program's popup, or null.
SpectrumPopup* spectrum_popup();

// Moves the popup below the dialog, right of it, or over its list 1489.
void place_window_beside(QWidget* popup, QWidget* dialog, int kind);
// Direction 1 grows the dialog to show its list 1489 whole; 0 shrinks it back to end above it.
void fit_dialog_to_list(QWidget* dialog, int direction);
