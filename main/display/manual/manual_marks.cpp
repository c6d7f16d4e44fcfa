// Manual deconvolution by scan marks and the manual component.
#include "main/display/manual/manual_marks.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/panels/component_read_state.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panels/component_sheet.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/shell/frame/command_event.h"
#include "platform/user_interface.h"

namespace {

// reset_manual_marks sizes the bar strip with this and draw_mark_bar draws one line for each of
// its rows, so the bars fill the strip's height exactly.
constexpr int kStripRows = 3;
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;

// Fixed slots 0 to 3 are emptied before a computation, which takes in the manual slot and its
// copy. The search and saved slots from 4 on keep their spectra until show_manual_spectra
// overwrites them.
constexpr int kClearedLibrarySlots = 4;

// A view without a master is its own master, so callers may pass the chromatogram or one of its
// panes.
PlotView& master_of(PlotView& view) {
  return view.master != nullptr ? *view.master : view;
}

// The smaller of the file's scan count and the marks array, so a scan below it is a valid index
// into scan_marks. Callers must have checked view.display.
int scan_count(const PlotView& view) {
  const int marks = static_cast<int>(view.display->scan_marks.size());
  return view.header != nullptr ? std::min(view.header->scan_count, marks) : 0;
}

// The right and bottom edges lie outside. A zeroed rectangle therefore holds no point, which is
// how draw_manual_marks switches the band off outside manual mode.
bool in_rect(const ViewRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void invalidate(const PlotView& view) {
  if (view.data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view.data_window);
}

// A change of the mark counts asks the toolbar for "Sum".
void ask_for_sum(const PlotView& view) {
  // marks_changed stores the counts it compares, so asking uses the change up: a second call
  // without new marks posts nothing. Marking a scan again with the same sign posts nothing either.
  if (marks_changed(view) == 0) return;
  if (auto* toolbar = static_cast<QWidget*>(view.display->toolbar_window))
    post_command(toolbar, kCommandSum);
}

// The bar is centred on x and w wide, cut to the band: w = 6 at x = 100 gives 97 to 103. With w =
// 0.5 truncation still gives 99 to 100, so marks stay visible when many scans share a pixel.
void draw_mark_bar(QPainter& painter, double w, int x, const PlotView& view) {
  const DisplayState& d = *view.display;
  const int left = std::max(static_cast<int>(x - w / 2), d.mark_band.left);
  const int right = std::min(static_cast<int>(x + w / 2), d.mark_band.right - 1);
  // After the cut a bar wholly outside the band has its ends crossed.
  if (left > right) return;
  for (int row = 0; row < kStripRows; ++row)
    painter.drawLine(left, d.mark_strip.top + row, right, d.mark_strip.top + row);
}

void clear_spectrum(MzSpectrum* spectrum) {
  if (spectrum == nullptr) return;
  std::fill(spectrum->abundance, spectrum->abundance + kMzSpectrumUsedSlots, 0.0f);
  update_spectrum_totals(spectrum);
}

// The marked scans in order, and the middle signal scan (-1 without signal).
std::vector<int> marked_scans(const PlotView& view, int signal, int& middle) {
  std::vector<int> scans;
  // The middle counted from 1, the earlier one for an even count: 5 signal scans give the 3rd, 4
  // give the 2nd. With 0 the wanted number is 0, which ++seen never equals, so middle stays -1.
  const int wanted = (signal + 1) / 2;
  int seen = 0;
  middle = -1;
  const std::vector<std::int32_t>& marks = view.display->scan_marks;
  for (int scan = 0; scan < scan_count(view); ++scan) {
    if (marks[scan] == 0) continue;
    scans.push_back(scan);
    // Background scans join the list to be read, but only signal scans advance the count towards
    // the middle.
    if (marks[scan] > 0 && ++seen == wanted) middle = scan;
  }
  return scans;
}

int compute_from_marks(PlotView& master);

}  // namespace

void reset_manual_marks(PlotView& view) {
  DisplayState* d = view.display;
  if (d == nullptr) return;
  // With the button up the height is 0, and the band then starts at the frame's bottom instead of
  // reaching up beside the plot.
  d->band_height = d->manual_button != 0 ? view.pane_rect.bottom - view.plot_rect.top : 0;
  const ViewRect& frame = view.frame_rect;
  d->mark_band = {frame.left, frame.bottom - d->band_height, frame.right, view.pane_rect.bottom};
  d->mark_strip = {frame.left, frame.bottom, frame.right, frame.bottom + kStripRows};
  d->mark_selection = {};
  // The open manual deconvolution dialog's range is the signal; the selection spans it.
  const ManualDialogState& range = d->manual_dialog;
  // The dialog's range replaces the marks only while the dialog is open and the range fits the
  // file. As draw_manual_marks calls this on each draw in manual mode, marks clicked meanwhile
  // give way to the range.
  if (master_of(view).manual_dialog == nullptr || range.first_scan < 0 ||
      range.last_scan < range.first_scan || range.last_scan >= scan_count(view))
    return;
  // Background marks go too, since the dialog's range knows signal only.
  std::fill(d->scan_marks.begin(), d->scan_marks.end(), 0);
  std::fill(d->scan_marks.begin() + range.first_scan, d->scan_marks.begin() + range.last_scan + 1,
            1);
  // Only the vertical extent is set here; draw_manual_marks finds left and right from the signal
  // bars.
  d->mark_selection.top = frame.top;
  d->mark_selection.bottom = view.pane_rect.bottom;
}

void draw_manual_marks(QPainter& painter, PlotView& view) {
  DisplayState* d = view.display;
  if (d == nullptr) return;
  if (d->manual_mode == 0 || d->scan_marks.empty()) {
    d->mark_band = d->mark_strip = d->mark_selection = {};
    return;
  }
  // The geometry is rebuilt on each draw, so the band that clicks are tested against follows the
  // current frame. It also empties the selection before the loop below widens it again.
  reset_manual_marks(view);
  const int shown = view.last_shown - view.first_shown + 1;
  const int width = view.plot_rect.right - view.plot_rect.left;
  if (shown <= 0 || width <= 0) return;
  const double w = static_cast<double>(width) / shown;
  // One scan before the first shown is included, because the band spans the frame and can reach
  // further left than the plot; draw_mark_bar cuts what sticks out.
  const int first = std::max(view.first_shown - 1, 0);
  const int last = std::min(view.last_shown, scan_count(view) - 1);
  bool first_signal = true;
  // Signal bars come first, so where narrow bars overlap the background colour ends on top.
  for (int kind : {1, -1}) {
    const QBrush brush = view.pens != nullptr
                             ? view.pens->brushes[kind > 0 ? kBrushGreen : kBrushRed]
                             : QBrush(kind > 0 ? Qt::green : Qt::red);
    painter.setPen(QPen(brush.color(), 1));
    for (int j = first; j <= last; ++j) {
      if (d->scan_marks[j] != kind) continue;
      // The scan's centre: with the plot's left at 50, w = 6 and first_shown = 10, scan 13 stands
      // at 68 and its bar runs from 65 to 71.
      const int x = static_cast<int>(view.plot_rect.left + w * (j - view.first_shown));
      // Scans come in ascending order, so the first signal bar within the strip fixes the
      // selection's left and each later one moves its right. A gap between signal scans is thus
      // covered by the selection.
      if (kind > 0 && x >= d->mark_strip.left && x <= d->mark_strip.right) {
        d->mark_selection.right = static_cast<int>(x + w / 2);
        if (first_signal) d->mark_selection.left = static_cast<int>(x - w / 2);
        first_signal = false;
      }
      draw_mark_bar(painter, w, x, view);
    }
  }
  painter.setBrush(Qt::NoBrush);
}

int manual_mark_click(int x, int y, int phase, int scan, PlotView& view) {
  DisplayState* d = view.display;
  if (d == nullptr || d->manual_mode == 0) return y;
  if (phase == 0) {
    // A press outside the band drops an earlier press, so the release that follows marks nothing.
    d->mark_click_pressed = 0;
    if (!in_rect(d->mark_band, x, y)) return y;
    d->mark_click_pressed = 1;
    return d->mark_band.bottom - 1;
  }
  if (d->mark_click_pressed == 0) return y;
  d->mark_click_pressed = 0;
  // A release beyond the scans changes no mark but still counts as handled and returns -1.
  if (scan >= 0 && scan < scan_count(view)) {
    d->scan_marks[scan] = d->marking_direction;
    invalidate(view);
  }
  ask_for_sum(view);
  return -1;
}

int manual_mark_drag(int phase, int x, int y, int first, int last, PlotView& view) {
  DisplayState* d = view.display;
  if (d == nullptr || d->manual_mode == 0) return 0;
  if (phase == 0 || phase == 1) {
    d->mark_drag_pressed[phase] = in_rect(d->mark_band, x, y) ? 1 : 0;
    return 0;
  }
  if (phase != 3 || d->mark_drag_pressed[0] == 0 || d->mark_drag_pressed[1] == 0) return 0;
  // The flags are used up before the range is checked, so a rejected range cannot be finished by a
  // later phase 3 without a new press and release.
  d->mark_drag_pressed[0] = d->mark_drag_pressed[1] = 0;
  if (first < 0 || first > last || last >= scan_count(view)) return 0;
  std::fill(d->scan_marks.begin() + first, d->scan_marks.begin() + last + 1, d->marking_direction);
  invalidate(view);
  ask_for_sum(view);
  return 1;
}

// Because the counts are not compared here, marks set by key remain a pending change: the next
// click or drag that reaches ask_for_sum sees the difference and posts "Sum" for them as well.
int set_scan_mark(int direction, int scan, PlotView& view) {
  DisplayState* d = view.display;
  if (d == nullptr || d->manual_mode == 0) return 0;
  if (scan >= 0 && scan < scan_count(view)) {
    d->scan_marks[scan] = direction;
    invalidate(view);
  }
  return -1;
}

int count_marks(int& signal, int& background, const PlotView& view) {
  signal = background = 0;
  if (view.display == nullptr) return 0;
  // The sign alone decides the kind, and 0 is an unmarked scan.
  for (std::int32_t mark : view.display->scan_marks) {
    if (mark > 0) ++signal;
    if (mark < 0) ++background;
  }
  return signal + background;
}

int marks_changed(const PlotView& view) {
  int signal = 0;
  int background = 0;
  count_marks(signal, background, view);
  // The last seen counts belong to display_program(), not to the view, so a call for another view
  // compares with the same pair and replaces it.
  int* seen = display_program().seen_mark_counts;
  const bool changed = seen[0] != signal || seen[1] != background;
  seen[0] = signal;
  seen[1] = background;
  return changed ? 1 : 0;
}

int clear_manual_sums(PlotView& view) {
  DisplayState* d = view.display;
  // Without both arrays nothing is touched; compute_from_marks turns this 1 into its -1.
  if (d == nullptr || d->signal_sums.empty() || d->background_sums.empty()) return 1;
  std::fill(d->signal_sums.begin(), d->signal_sums.end(), 0.0);
  std::fill(d->background_sums.begin(), d->background_sums.end(), 0.0);
  return 0;
}

// Each scan is divided by its kind's count as it is added, so the sum is a mean once the last scan
// is in: 300, 600 and 900 in one slot add 100 + 200 + 300 = 600. compute_from_marks must set the
// counts beforehand; a count of 0 adds nothing.
int accumulate_scan(int scan, const MzSpectrum& spectrum, PlotView& view) {
  DisplayState& d = *view.display;
  const int mark = d.scan_marks[scan];
  const int count = mark > 0 ? d.signal_count : d.background_count;
  if (mark == 0 || count == 0) return 0;
  std::vector<double>& sums = mark > 0 ? d.signal_sums : d.background_sums;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
    sums[slot] += static_cast<double>(spectrum.abundance[slot]) / count;
  return 0;
}

// With no marks left the computation yields an empty component, which also clears the panes'
// spectra. The result of clear_manual_sums can be ignored, as the computation clears again and
// reports missing arrays itself.
int clear_manual_selection(PlotView& view) {
  PlotView& master = master_of(view);
  if (master.display == nullptr) return -1;
  clear_manual_sums(master);
  std::fill(master.display->scan_marks.begin(), master.display->scan_marks.end(), 0);
  return compute_manual_component(master);
}

int compute_manual_component(PlotView& view) {
  PlotView& master = master_of(view);
  DisplayState* d = master.display;
  PlotView* library = master.lower_view;
  PlotView* scan_pane = master.upper_view;
  if (d == nullptr || library == nullptr || scan_pane == nullptr) return -1;
  // Reading the scans pumps events: a "Sum" among them must not start over on the same sums.
  static bool computing = false;
  if (computing) return 0;
  computing = true;
  // The work sits in its own function so that its early returns also pass the line that lowers the
  // flag; a flag left set would turn each later computation into a plain 0.
  const int result = compute_from_marks(master);
  computing = false;
  return result;
}

namespace {

int compute_from_marks(PlotView& master) {
  DisplayState* d = master.display;
  PlotView* library = master.lower_view;
  PlotView* scan_pane = master.upper_view;
  // While the counts are 0 accumulate_scan adds nothing, so no divisor of the previous computation
  // survives an early return.
  d->signal_count = d->background_count = 0;
  for (int k = 0; k < kClearedLibrarySlots; ++k) clear_spectrum(library->fixed_spectra[k]);
  if (clear_manual_sums(master) != 0) return -1;

  int signal = 0;
  int background = 0;
  count_marks(signal, background, master);
  int middle = -1;
  const std::vector<int> scans = marked_scans(master, signal, middle);
  master.manual_time = 0;
  if (middle >= 0) {
    master.manual_time = point_time(&master, middle);
    show_scan_in_pane(master, middle);
  }
  // These are the divisors of accumulate_scan and must be in place before the first scan is read.
  d->signal_count = signal;
  d->background_count = background;

  const int total = static_cast<int>(scans.size());
  AnalysisContext* context = master.context;
  ProgressUserValue progress = 0;
  if (total > kManualQuietMarks) {
    progress = create_progress_dialog(master.data_window, kManualProgressCaption, " ");
    if (context != nullptr) context->progress_user_value = progress;
    enable_progress_cancel(progress, 1);
  }
  auto read = std::make_unique<MzSpectrum>();
  int percent = -1;
  bool cancelled = false;
  // The callback finds the spectrum of scans[done] in read. Cancel is tested before the scan is
  // added, and false ends the reading.
  read_scans_into_spectrum(scans, read.get(), master, [&](int done) {
    if (progress != 0 && platform::user_interface().progress_cancelled(progress)) {
      cancelled = true;
      return false;
    }
    accumulate_scan(scans[done], *read, master);
    // Whole percent, sent on only when it changes: of 40 scans the first gives 100 / 40 = 2 and
    // the last 100.
    const int now = (done + 1) * 100 / total;
    if (progress != 0 && now != percent) update_progress(progress, percent = now, "Running..");
    return true;
  });
  // After Cancel the sums lack scans but were divided by the full counts, so they are no means.
  // Zeroed, they let the steps below build an empty component in the usual way.
  if (cancelled) clear_manual_sums(master);
  if (progress != 0) {
    update_progress(progress, kProgressDone, "Done");
    if (context != nullptr) context->progress_user_value = 0;
  }

  MzSpectrum* manual = library->fixed_spectra[kManualSlot];
  MzSpectrum* mean_background = scan_pane->scan_spectra[kPickedScanSlot];
  if (manual == nullptr) return 0;
  // The last scan read supplies the fields other than the abundances, which the loop below
  // overwrites. Without marks nothing was read.
  if (total > 0) copy_spectrum(read.get(), manual);
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    if (d->background_shown != 0 && mean_background != nullptr)
      mean_background->abundance[slot] = static_cast<float>(d->background_sums[slot]);
    // A signal mean of 500 over a background of 180 leaves 320, while 100 over 180 leaves 0.
    // Without background marks the signal mean passes unchanged.
    const double difference = d->signal_sums[slot] - d->background_sums[slot];
    manual->abundance[slot] = difference > 0 ? static_cast<float>(difference) : 0.0f;
  }
  // The totals must follow the new abundances first, as show_manual_spectra scales by largest and
  // takes its upper m/z from highest_slot.
  update_spectrum_totals(manual);
  if (d->background_shown != 0) update_spectrum_totals(mean_background);
  show_manual_spectra(d->mz_offset, master, 0);
  // Copied after showing, so the copy also has the m/z offset and highest slot set there.
  if (MzSpectrum* cleaned = library->fixed_spectra[kCleanedCopySlot])
    copy_spectrum(manual, cleaned);
  save_component_parts(master);
  invalidate(master);
  show_library_spectrum(master);
  return cancelled ? 1 : 0;
}

}  // namespace

void show_manual_spectra(int mz_offset, PlotView& view, int keep_sources) {
  PlotView& master = master_of(view);
  DisplayState* d = master.display;
  PlotView* library = master.lower_view;
  PlotView* scan_pane = master.upper_view;
  if (d == nullptr || library == nullptr || scan_pane == nullptr) return;
  MzSpectrum* manual = library->fixed_spectra[kManualSlot];
  MzSpectrum* shown = library->source_spectra[kShownSlot];
  if (manual == nullptr || shown == nullptr) return;
  // highest_slot is kept relative to the offset, so the stored offset is added before the new one
  // replaces it: slot 400 at offset 50 means m/z 450, and a new offset of 100 then stores 350.
  int upper = manual->highest_slot + d->mz_offset;
  if (manual->largest <= 0 || upper < 1 || upper > kLastSlot) upper = kLastSlot;
  d->mz_offset = mz_offset;
  // An offset at or above the upper m/z would leave no positive highest slot.
  if (mz_offset >= upper) upper = kLastSlot;
  copy_spectrum(manual, shown);
  // The shown component keeps its shape with 1 as its largest abundance; its largest field keeps
  // the scale the scan pane brings it back to.
  const float largest = manual->largest;
  const bool empty = !has_peak(manual);
  for (MzSpectrum* slot : {manual, shown, library->source_spectra[kCertainSlot],
                           library->source_spectra[kUncertainSlot]}) {
    if (slot == nullptr) continue;
    slot->highest_slot = upper - mz_offset;
    slot->first_mz = mz_offset;
    // The manual component takes the new m/z fields but keeps its unscaled abundances, from which
    // the next call derives the shown copy again.
    if (slot == manual) continue;
    if (empty) {
      slot->largest = kMzSpectrumScale;
      continue;
    }
    // With a largest of 8000, an abundance of 2000 becomes 0.25.
    for (int s = 0; s < kMzSpectrumUsedSlots; ++s) slot->abundance[s] /= largest;
    slot->largest = largest;
  }
  if (keep_sources == 0) {
    // The whole spectrum is the certain part: no m/z is uncertain.
    component_read_state().peak_flags.fill(kPeakFlagPlain);
    for (MzSpectrum* copy :
         {library->source_spectra[kCertainSlot], library->source_spectra[kUncertainSlot],
          library->fixed_spectra[kSearchSlot], library->fixed_spectra[kSavedCertainSlot],
          library->fixed_spectra[kSavedUncertainSlot]})
      if (copy != nullptr) copy_spectrum(shown, copy);
    if (MzSpectrum* uncertain = library->source_spectra[kUncertainSlot])
      std::fill(uncertain->abundance, uncertain->abundance + kMzSpectrumSlots, 0.0f);
  }
  d->mz_extent[0] = upper;
  fit_abundance_range(*library);
  // An empty spectrum leaves the window as it is: its upper m/z of 1999 would widen the axis
  // for good, and every later spectrum would stand at its left end.
  int end = empty ? d->mz_window[kMzWindowShownLast]
                  : std::max(d->mz_window[kMzWindowShownLast], upper - mz_offset);
  // The window also reaches the highest m/z of the spectrum kept beside the mean background.
  if (d->background_shown != 0)
    if (const MzSpectrum* kept = scan_pane->scan_spectra[kPickedScanSlot - 1])
      end = std::max(end, kept->highest_mz - mz_offset);
  // end is relative to the offset: at offset 50 with upper 450 and a shown last of 300 it is 400,
  // which goes in as m/z 450.
  init_mz_window(std::min(end + mz_offset, kLastSlot), master);
  fit_scan_spectrum_pane(scan_pane->current_scan_slot, *scan_pane);
  // The panes' bars follow the spectra.
  prepare_component_sheet(master);
  invalidate(master);
  if (master.classifier_dialog != nullptr)
    fill_classifier_list(static_cast<QWidget*>(master.classifier_dialog), &master, 1);
}

void save_component_parts(PlotView& view) {
  PlotView& master = master_of(view);
  const std::pair<int, int> parts[] = {{kCertainSlot, kSavedCertainSlot},
                                       {kUncertainSlot, kSavedUncertainSlot}};
  for (auto [part, saved] : parts)
    if (master.source_spectra[part] != nullptr && master.fixed_spectra[saved] != nullptr)
      copy_spectrum(master.source_spectra[part], master.fixed_spectra[saved]);
}
