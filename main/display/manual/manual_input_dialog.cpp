// The manual deconvolution dialog: its controls, their commands and what it shows.
#include "main/display/manual/manual_input_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/manual/manual_models.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_read_state.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/manual_deconv_request.h"
#include "main/engine/run/targeted_analysis.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/services/help.h"

namespace {

// The Use ids are not consecutive, so a row cannot be computed from an id as it is for the Main
// buttons. command() searches this table instead: id 1215 is row 1.
constexpr int kUseIds[kManualModelRows] = {1213, 1215, 1216};
// The fourth entry, at index kManualModelRows, stands for no model being edited. kClearDrawTexts
// is indexed the same way, so the two tables must keep the same length and order.
constexpr const char* kRowNumbers[] = {"I", "II", "III", "No"};
constexpr const char* kClearDrawTexts[] = {"C&lear Draw I", "C&lear Draw II", "C&lear Draw III",
                                           "C&lear Draw"};
constexpr int kHighestModelMz = 1999;
constexpr int kMzFieldLength = 6;
constexpr unsigned kActiveLineBackground = 12632256;  // light grey, 0x00BBGGRR

// A view without a master is its own master. The dialog pointer and display state are read through
// the master, so callers may pass a subordinate view of the data set.
PlotView& master_of(PlotView& view) {
  return view.master != nullptr ? *view.master : view;
}

// The constructor stores the pointer in the master and the Close command nulls it, so null means
// that no dialog is open.
ManualInputDialog* dialog_of(PlotView& view) {
  return static_cast<ManualInputDialog*>(master_of(view).manual_dialog);
}

void repaint_panes(const PlotView& view) {
  if (view.data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view.data_window);
}

// Accepts either control kind because the First and Last fields are line edits while the Screen
// fields are labels. Empty or non-numeric text, or a missing control, gives 0.
int field_number(QWidget* dialog, int id) {
  auto* field = qobject_cast<QLineEdit*>(find_control(dialog, id));
  auto* label = qobject_cast<QLabel*>(find_control(dialog, id));
  const QString text = field != nullptr ? field->text() : label != nullptr ? label->text() : "";
  return text.trimmed().toInt();
}

// Changing a line edit here emits textChanged, so writing a scan or m/z field re-enters command()
// unless the caller blocks the field's signals first. Copy depends on that; clear_all() blocks it.
void set_text(QWidget* dialog, int id, const QString& text) {
  QWidget* control = find_control(dialog, id);
  if (auto* field = qobject_cast<QLineEdit*>(control)) field->setText(text);
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
}

void enable(QWidget* dialog, int id, bool on) {
  if (QWidget* control = find_control(dialog, id)) control->setEnabled(on);
}

// setChecked does not emit clicked, the signal the radio buttons and check boxes are connected to.
// Refreshing them from the state therefore does not run their commands.
void check(QWidget* dialog, int id, bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(find_control(dialog, id)))
    button->setChecked(on);
}

// An id of 0 leaves the control's id alone, which suits buttons that received theirs from
// add_control_button. The pointer comes back with its own type so that calls can be chained.
template <typename T>
T* place(int id, QRect where, T* control) {
  control->setGeometry(where);
  if (id != 0) set_control_id(control, id);
  return control;
}

QLabel* label(QWidget* dialog, const char* text, QRect where, int id = 0) {
  return place(id, where, new QLabel(text, dialog));
}

// The colour of the edited model's ion; the first ion colour for "No".
QColor model_colour(const PlotView& view, int row) {
  if (view.pens == nullptr) return Qt::black;
  return view.pens->colors[kColorFirstIon + std::clamp(row, 0, kManualModelRows - 1)];
}

// The scan whose point the chromatogram draws nearest to column x: through the pane's time mapping,
// which places its traces and profiles, else the point position rounded.
int scan_under(const PlotView& view, int x) {
  // A negative index is taken as no mapping for this column. The fallback adds 0.5 and truncates,
  // so a position of 41.6 becomes scan 42.
  const int scan = time_index_at_column(view, x);
  if (scan >= 0) return scan;
  return static_cast<int>(position_to_point(view, x) + 0.5);
}

// Red is in the low byte, the reverse of QRgb, so the value cannot be passed to QColor directly.
// The grey background 0x00C0C0C0 gives 192 for each channel.
QColor colour_of(unsigned bgr) {
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

}  // namespace

// Keeps the master view whichever view was passed, then builds the connected controls before
// loading the stored state into them. The master's display must exist, since it is dereferenced
// without a check; open_manual_dialog() makes sure of it.
ManualInputDialog::ManualInputDialog(PlotView& view, QWidget* owner)
    : QDialog(owner), view_(&master_of(view)) {
  setObjectName("MANUALINP");
  setWindowTitle("Deconvolution");
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  build_controls();
  view_->manual_dialog = this;
  prepare_dialog_slots(*view_);
  ManualDialogState& s = view_->display->manual_dialog;
  // Scans are stored from 0 and shown from 1, so a stored 0 reads "1". The signals are already
  // connected, but a stored scan inside the data set reads back unchanged and does not rebuild the
  // slots.
  set_text(this, kManualFirstScan, QString::number(s.first_scan + 1));
  set_text(this, kManualLastScan, QString::number(s.last_scan + 1));
  set_text(this, kManualMz, QString::number(s.model_mz[s.edited_row]));
  // The toolbar button stays disabled while the dialog is open; the Close command enables it
  // again.
  if (auto* toolbar = static_cast<QWidget*>(view_->display->toolbar_window))
    enable(toolbar, kToolbarManualButton, false);
  clear_manual_selection(*view_);
  check(this, s.drawn[s.edited_row] != 0 ? kManualDrawRadio : kManualMzRadio, true);
  show_screen_range(0, 0);
  check(this, kManualMainFirst + s.main_row, true);
  refresh();
  update_model_controls();
  for (int id : {kManualMz, kManualFirstScan, kManualLastScan})
    install_digits_filter(qobject_cast<QLineEdit*>(find_control(this, id)));
  // Queued so that the first selection is handled from the event loop, after construction and
  // after open_manual_dialog() has shown the window. The handler may move the focus to the m/z
  // field. A missing list counts as the "No" row.
  QMetaObject::invokeMethod(
      this,
      [this] {
        auto* list = qobject_cast<QListWidget*>(find_control(this, kManualModelList));
        list_selection_changed(list != nullptr ? list->currentRow() : kManualModelRows);
      },
      Qt::QueuedConnection);
}

// Places the controls at fixed pixel positions and gives those needed later an id, since other
// methods find them by id rather than through members. Signals are connected after the ids are set
// because some connections look their control up.
void ManualInputDialog::build_controls() {
  resize(392, 316);
  label(this, "First scan:", {8, 28, 70, 18});
  label(this, "Last scan:", {8, 52, 70, 18});
  label(this, "Screen", {150, 8, 60, 18});
  label(this, "Range", {214, 8, 60, 18});
  for (auto [id, y] : {std::pair{kManualFirstScan, 26}, std::pair{kManualLastScan, 50}})
    place(id, {80, y, 60, 20}, new QLineEdit(this));
  label(this, "", {150, 28, 56, 18}, kManualScreenFirst);
  label(this, "", {150, 52, 56, 18}, kManualScreenLast);
  label(this, "", {214, 28, 56, 18}, kManualRangeSize);
  label(this, "", {214, 52, 56, 18}, kManualScreenSize);
  auto* copy = place(0, {280, 38, 100, 24}, add_control_button(this, "&<=Copy", kManualCopy));
  label(this, "", {8, 76, 376, 18}, kManualMaximumRange);
  label(this, "Selection:", {8, 100, 80, 18});
  auto* list = place(kManualModelList, {8, 120, 110, 80}, new QListWidget(this));
  label(this, "M/z:", {130, 102, 40, 18});
  auto* mz = place(kManualMz, {170, 100, 60, 20}, new QLineEdit(this));
  mz->setMaxLength(kMzFieldLength);
  label(this, "Draw:", {130, 126, 40, 18});
  auto* draw = place(kManualDrawRadio, {170, 124, 50, 20}, new QRadioButton("Yes", this));
  auto* by_mz = place(kManualMzRadio, {222, 124, 50, 20}, new QRadioButton("No", this));
  // Radio buttons with one parent exclude each other by default. Separate groups keep choosing a
  // Main model from unchecking the Draw choice.
  auto* draw_group = new QButtonGroup(this);
  draw_group->addButton(draw);
  draw_group->addButton(by_mz);
  // Without the auto-filled background the label would not paint the Window colour that
  // update_model_controls() puts in its palette.
  label(this, "-------", {130, 150, 60, 18}, kManualActiveLine)->setAutoFillBackground(true);
  label(this, "", {196, 150, 40, 18}, kManualActiveNumber);
  label(this, "Main", {296, 100, 40, 18});
  label(this, "Use", {346, 100, 40, 18});
  auto* main_group = new QButtonGroup(this);
  for (int row = 0; row < kManualModelRows; ++row) {
    const int y = 120 + 22 * row;
    label(this, kRowNumbers[row], {278, y, 24, 20});
    auto* main = place(kManualMainFirst + row, {304, y, 30, 20}, new QRadioButton(QString(), this));
    main_group->addButton(main);
    auto* use = place(kUseIds[row], {352, y, 30, 20}, new QCheckBox(QString(), this));
    connect(main, &QRadioButton::clicked, this, [this, row] { command(kManualMainFirst + row); });
    connect(use, &QCheckBox::clicked, this, [this, row] { command(kUseIds[row]); });
  }
  auto* clear_draw =
      place(0, {8, 208, 110, 24}, add_control_button(this, "Clear &Draw", kManualClearDraw));
  auto* clear_all =
      place(0, {124, 208, 90, 24}, add_control_button(this, "Clear &All", kManualClearAll));
  label(this, "Amount:", {8, 242, 60, 18});
  place(kManualAmount, {70, 240, 80, 20}, new QLineEdit(this))->setReadOnly(true);
  label(this, "Ions count:", {160, 242, 70, 18});
  place(kManualIonsCount, {232, 240, 100, 20}, new QLineEdit(this))->setReadOnly(true);
  auto* calculate =
      place(0, {8, 280, 110, 26}, add_control_button(this, "C&alculate", kManualCalculate));
  auto* close = place(0, {140, 280, 110, 26}, add_control_button(this, "&Close", kManualClose));
  auto* help = place(0, {272, 280, 110, 26}, add_control_button(this, "&Help", kManualHelp));
  // textChanged also fires for text set by the program, which is how Copy gets its numbers into
  // the stored scan range.
  for (int id : {kManualFirstScan, kManualLastScan})
    connect(qobject_cast<QLineEdit*>(find_control(this, id)), &QLineEdit::textChanged, this,
            [this, id] { command(id); });
  connect(mz, &QLineEdit::textChanged, this, [this] { command(kManualMz); });
  connect(list, &QListWidget::currentRowChanged, this, [this] { command(kManualModelList); });
  connect(draw, &QRadioButton::clicked, this, [this] { command(kManualDrawRadio); });
  connect(by_mz, &QRadioButton::clicked, this, [this] { command(kManualMzRadio); });
  for (auto [button, id] :
       {std::pair{copy, kManualCopy}, std::pair{clear_draw, kManualClearDraw},
        std::pair{clear_all, kManualClearAll}, std::pair{calculate, kManualCalculate},
        std::pair{close, kManualClose}, std::pair{help, kManualHelp}})
    connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
}

// Button clicks, field edits, command events and the window's close all arrive here, so each
// action has one implementation. The code matters just for Close, where kManualDialogCloseCode
// keeps the component slots.
void ManualInputDialog::command(int id, int code) {
  ManualDialogState& s = view_->display->manual_dialog;
  switch (id) {
    case kManualFirstScan:
    case kManualLastScan:
      range_field_changed(id);
      return;
    case kManualCopy: {
      int first = 0, last = 0, screen_first = 0, screen_last = 0;
      if (read_range_fields(this, first, last, screen_first, screen_last) == 0) return;
      // Each write runs range_field_changed() at once, so the range passes through a mixed state.
      // Going from 10-50 to 120-180, it is 120-50 after the first write and complete after the
      // second.
      set_text(this, kManualFirstScan, QString::number(screen_first));
      set_text(this, kManualLastScan, QString::number(screen_last));
      // Drawn profiles were made for the previous scan range, so they are cleared once the new one
      // is stored.
      for (int row = 0; row < kManualModelSlots; ++row) clear_drawn_row(*view_, row);
      refresh();
      return;
    }
    case kManualModelList:
      // Refilling the list moves its current row and emits this signal. Without the guard,
      // list_selection_changed() would call fill_model_list() again from inside the refill.
      if (!filling_) {
        auto* list = qobject_cast<QListWidget*>(find_control(this, kManualModelList));
        list_selection_changed(list->currentRow());
      }
      return;
    case kManualMainFirst:
    case kManualMainFirst + 1:
    case kManualMainFirst + 2:
      s.main_row = id - kManualMainFirst;
      refresh();
      return;
    case kManualDrawRadio:
    case kManualMzRadio:
      if (s.drawing_active == 0) return;
      // The choice between a drawn profile and an m/z is kept per row. It is stored before the
      // refresh because the controls read it back from the state.
      s.drawn[s.edited_row] = id == kManualDrawRadio ? 1 : 0;
      show_drawn_slot(*view_, s.edited_row);
      refresh();
      update_model_controls();
      repaint_panes(*view_);
      return;
    case kManualMz:
      mz_field_changed();
      return;
    case kManualClearDraw:
      if (s.drawing_active != 0 && s.drawn[s.edited_row] != 0) {
        clear_drawn_row(*view_, s.edited_row);
        repaint_panes(*view_);
      }
      refresh();
      return;
    case kManualClearAll:
      clear_all();
      return;
    case kManualCalculate:
      calculate();
      return;
    case kManualHelp:
      show_help(this, nullptr, kHelpTopic, kManualHelpContext);
      return;
    case kManualClose: {
      // The slots are released here unless the data window itself is closing, which is announced
      // by kManualDialogCloseCode.
      if (code != kManualDialogCloseCode) release_dialog_slots(*view_);
      if (auto* toolbar = static_cast<QWidget*>(view_->display->toolbar_window))
        enable(toolbar, kToolbarManualButton, true);
      // From here dialog_of() returns null, so outside calls no longer reach this object although
      // it lives until the event loop deletes it.
      view_->manual_dialog = nullptr;
      std::fill(view_->display->scan_marks.begin(), view_->display->scan_marks.end(), 0);
      show_request_spectrum(*view_, 1, 0);
      hide();
      // Deletion is deferred because this code may be running inside a signal of the Close button
      // or an event handler of this dialog, both of which still use the object after the return.
      deleteLater();
      repaint_panes(*view_);
      return;
    }
    default:
      for (int row = 0; row < kManualModelRows; ++row)
        if (id == kUseIds[row]) {
          s.use[row] = qobject_cast<QCheckBox*>(find_control(this, id))->isChecked() ? 1 : 0;
          refresh();
        }
  }
}

// Stores the edited end of the range and, once the range is valid, rebuilds what depends on it. An
// invalid range is stored too, but the slots and results stay as they were until a valid one
// follows.
void ManualInputDialog::range_field_changed(int id) {
  ManualDialogState& s = view_->display->manual_dialog;
  const int scans = view_->header != nullptr ? view_->header->scan_count : 0;
  // Converts to a 0-based scan and clamps it to the data set: with 500 scans, "600" becomes 499
  // and an empty field becomes 0. The text in the field is not corrected.
  const int value = std::clamp(field_number(this, id) - 1, 0, std::max(scans - 1, 0));
  int& stored = id == kManualFirstScan ? s.first_scan : s.last_scan;
  if (value != stored) {
    stored = value;
    if (scan_range_valid(*view_) != 0) {
      // The old slots are released before new ones are prepared, and the results are cleared
      // before the profile is shown, so that values computed for the previous range do not appear
      // under the new one.
      store_scan_range(*view_);
      release_dialog_slots(*view_);
      prepare_dialog_slots(*view_);
      clear_request_results(*view_);
      show_model_profile(*view_, 0);
    }
    refresh();
  }
  // Done even when the stored scan did not change: the text may differ while the clamped value is
  // the same, and Copy compares the text of the fields.
  update_calculate();
  int first = 0, last = 0, screen_first = 0, screen_last = 0;
  enable(this, kManualCopy, read_range_fields(this, first, last, screen_first, screen_last) != 0);
  set_text(this, kManualRangeSize, QString::number(s.last_scan - s.first_scan + 1));
}

void ManualInputDialog::mz_field_changed() {
  ManualDialogState& s = view_->display->manual_dialog;
  auto* field = qobject_cast<QLineEdit*>(find_control(this, kManualMz));
  const int mz = field->text().left(kMzFieldLength).trimmed().toInt();
  const DisplayState& d = *view_->display;
  int highest = d.mz_window[kMzWindowAllowedHighMz];
  // A missing or too large upper limit falls back to the highest model m/z: 0 and 2500 both give
  // 1999, while 650 stays 650.
  if (highest <= 0 || highest > kHighestModelMz) highest = kHighestModelMz;
  // A rejected entry leaves the last accepted m/z in the state while the field keeps the typed
  // text. Each keystroke is tested, so with an offset of 0, typing 207 stores 2, 20 and then 207.
  if (mz < d.mz_offset || mz > highest || mz == s.model_mz[s.edited_row]) return;
  // Entering a positive m/z also selects the row for use; entering 0 leaves that flag as it was.
  if (mz > 0) s.use[s.edited_row] = 1;
  s.model_mz[s.edited_row] = mz;
  refresh();
}

// A row outside the three models, such as "No" or an empty selection, ends editing but leaves
// edited_row unchanged, so it remains a valid index for the code that reads it.
void ManualInputDialog::list_selection_changed(int row) {
  ManualDialogState& s = view_->display->manual_dialog;
  if (row < 0 || row >= kManualModelRows) {
    s.drawing_active = 0;
  } else {
    s.edited_row = row;
    s.drawing_active = 1;
    // Shows the m/z already stored for the new row; blocking the signal keeps this from being
    // handled as an entry by the user.
    QSignalBlocker quiet(find_control(this, kManualMz));
    set_text(this, kManualMz, QString::number(s.model_mz[row]));
  }
  show_model_profile(*view_, 0);
  update_model_controls();
  fill_model_list();
  // A row given by m/z is ready for typing at once, and the selected text is replaced by the first
  // digit.
  if (s.drawing_active != 0 && s.drawn[s.edited_row] == 0) {
    auto* field = qobject_cast<QLineEdit*>(find_control(this, kManualMz));
    field->setFocus();
    field->selectAll();
  }
}

// The main model is settled first so that the controls and the list show the state it leaves.
void ManualInputDialog::refresh() {
  pick_single_main_model(*view_);
  update_use_controls();
  fill_model_list();
}

void ManualInputDialog::update_use_controls() {
  const ManualDialogState& s = view_->display->manual_dialog;
  const bool valid = scan_range_valid(*view_) != 0;
  for (int id : {kManualDrawRadio, kManualMzRadio, kManualModelList, kManualMz})
    enable(this, id, valid);
  for (int row = 0; row < kManualModelRows; ++row) {
    // The main model's Use box is disabled, so the user cannot switch it off without choosing
    // another main model first. A row that is not usable can be neither main nor toggled.
    const bool usable = row_usable(*view_, row);
    enable(this, kManualMainFirst + row, valid && usable);
    check(this, kManualMainFirst + row, row == s.main_row);
    check(this, kUseIds[row], s.use[row] != 0);
    enable(this, kUseIds[row], valid && usable && row != s.main_row);
  }
  update_model_controls();
}

void ManualInputDialog::update_model_controls() {
  const ManualDialogState& s = view_->display->manual_dialog;
  const bool editing = scan_range_valid(*view_) != 0 && s.drawing_active != 0;
  enable(this, kManualDrawRadio, editing);
  enable(this, kManualMzRadio, editing);
  // The m/z field is closed for a drawn row, whose model comes from its profile instead.
  enable(this, kManualMz, editing && s.drawn[s.edited_row] == 0);
  check(this, s.drawn[s.edited_row] != 0 ? kManualDrawRadio : kManualMzRadio, true);
  // The line in the colour of the edited model's ion, and its number.
  const int shown = s.drawing_active != 0 ? s.edited_row : kManualModelRows;
  set_text(this, kManualActiveNumber, kRowNumbers[shown]);
  if (QWidget* line = find_control(this, kManualActiveLine)) {
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour_of(kActiveLineBackground));
    palette.setColor(QPalette::WindowText, model_colour(*view_, shown));
    line->setPalette(palette);
    line->update();
  }
}

void ManualInputDialog::fill_model_list() {
  const ManualDialogState& s = view_->display->manual_dialog;
  auto* list = qobject_cast<QListWidget*>(find_control(this, kManualModelList));
  // Set around the whole refill, including the restored selection, so that command() ignores the
  // list's signals meanwhile.
  filling_ = true;
  list->clear();
  for (int row = 0; row < kManualDialogRows; ++row)
    list->addItem(QString::fromLatin1(model_list_line(*view_, row)));
  // Clearing the list lost its selection. The edited row is selected again, or the "No" line when
  // no row is being edited.
  list->setCurrentRow(s.drawing_active != 0 ? s.edited_row : kManualModelRows);
  filling_ = false;
  const int edited = s.drawing_active != 0 ? s.edited_row : kManualModelRows;
  if (auto* button = qobject_cast<QPushButton*>(find_control(this, kManualClearDraw))) {
    button->setText(kClearDrawTexts[edited]);
    button->setEnabled(s.drawing_active != 0 && s.drawn[s.edited_row] != 0 &&
                       row_has_drawing(*view_, s.edited_row));
  }
  update_calculate();
}

void ManualInputDialog::update_calculate() {
  // The request is filled here as well as in calculate(); a count of 0 keeps the button disabled.
  // The range is tested first, so an invalid one does not reach the request.
  enable(this, kManualCalculate, scan_range_valid(*view_) != 0 && fill_manual_request(*view_) > 0);
}

// Runs the engine on the current request and shows its results. Old results are cleared before the
// request is counted, so they also disappear when there is nothing to compute.
void ManualInputDialog::calculate() {
  if (scan_range_valid(*view_) == 0) return;
  enable(this, kManualCalculate, false);
  clear_request_results(*view_);
  if (fill_manual_request(*view_) > 0) {
    analyze_selected_component(view_->manual_request, view_->header);
    show_result_apex_scan(*view_);
    show_manual_result();
    show_model_profile(*view_, 0);
  }
  enable(this, kManualCalculate, true);
}

void ManualInputDialog::clear_all() {
  ManualDialogState& s = view_->display->manual_dialog;
  {
    // Keeps the "0" from being handled as an entry for the edited row. The loop below resets the
    // m/z of each model, and the stored scan range is left alone.
    QSignalBlocker quiet(find_control(this, kManualMz));
    set_text(this, kManualMz, "0");
  }
  for (int row = 0; row < kManualModelRows; ++row) s.model_mz[row] = 0;
  for (int row = 0; row < kManualModelSlots; ++row) clear_drawn_row(*view_, row);
  clear_request_results(*view_);
  show_model_profile(*view_, 0);
  refresh();
}

void ManualInputDialog::show_screen_range(int mode, int picked_mz) {
  ManualDialogState& s = view_->display->manual_dialog;
  if (mode == 1) {
    // A picked m/z is ignored unless a row is being edited by m/z; a drawn row does not take one.
    if (s.drawing_active == 0 || s.drawn[s.edited_row] != 0 || view_->ion_table == nullptr) return;
    // The picked m/z traces as the row's ion and leaves every other entry that held it.
    const int slot = picked_mz - view_->display->mz_offset;
    auto& entries = view_->ion_table->entries;
    // Entry 0 is skipped and row n uses entry n + 1. Old holders are cleared before the row's
    // entry is set, or the new value would be erased too. With offset 0, picking 73 for row 1
    // while entry 3 holds it empties entry 3 and sets entry 2.
    for (int k = 1; k <= kSelectableIons; ++k)
      if (entries[k].selected_mz == slot) entries[k].selected_mz = 0;
    entries[s.edited_row + 1].selected_mz = slot;
    // Writing the field also runs mz_field_changed(), which stores the m/z in the row and marks it
    // as used.
    set_text(this, kManualMz, QString::number(picked_mz));
    return;
  }
  const int first = view_->first_shown;
  const int last = view_->last_shown;
  const int scans = last - first + 1;
  set_text(this, kManualScreenFirst, QString::number(first + 1));
  set_text(this, kManualScreenLast, QString::number(last + 1));
  // Copy is offered when the shown range has an allowed length and differs from the stored one.
  // Both ends count, so scans 20 to 119 make 100.
  enable(this, kManualCopy,
         scans >= kManualLowestScans && scans <= kManualRangeScans &&
             (first != s.first_scan || last != s.last_scan));
  char text[64];
  std::snprintf(text, sizeof text, kManualRangeText, kManualRangeScans);
  set_text(this, kManualMaximumRange, text);
  set_text(this, kManualScreenSize, QString::number(scans));
}

void ManualInputDialog::show_manual_result() {
  const double ions = manual_ions_count(*view_);
  char text[64] = {};
  if (ions > 0) std::snprintf(text, sizeof text, "%.0f", ions);
  set_text(this, kManualIonsCount, text);
  const double total = view_->context != nullptr ? view_->context->noise.total_abundance : 0;
  // The buffer still holds the ions count and must be emptied, or the Amount field would repeat it
  // when there is no total. The amount is a percentage: 2500 ions of a total of 50000 give 5.
  text[0] = '\0';
  if (total > 0 && ions > 0) std::snprintf(text, sizeof text, "%5.3g", ions * 100 / total);
  set_text(this, kManualAmount, text);
}

// Lets other windows give this dialog commands; close_manual_dialog() uses it to pass its close
// code. Other event types go on to QDialog.
void ManualInputDialog::customEvent(QEvent* event) {
  if (event->type() != CommandEvent::type()) return QDialog::customEvent(event);
  auto* c = static_cast<CommandEvent*>(event);
  command(c->id(), static_cast<int>(c->parameter()));
}

void ManualInputDialog::closeEvent(QCloseEvent* event) {
  // The event is refused because the Close command hides the dialog and schedules its deletion
  // itself.
  event->ignore();
  command(kManualClose);
}

// QDialog's own reject would just hide the window, leaving the master's pointer set and the
// toolbar button disabled.
void ManualInputDialog::reject() {
  command(kManualClose);
}

// Returns null without a display state or a request to fill. An open dialog is returned as it is,
// so a data set has at most one.
ManualInputDialog* open_manual_dialog(PlotView& view) {
  PlotView& master = master_of(view);
  if (master.display == nullptr || master.manual_request == nullptr) return nullptr;
  if (ManualInputDialog* open = dialog_of(master)) return open;
  auto* owner = static_cast<QWidget*>(master.data_window);
  auto* dialog = new ManualInputDialog(master, owner != nullptr ? owner->window() : nullptr);
  dialog->setWindowFlag(Qt::Tool);
  center_dialog(dialog);
  dialog->show();
  return dialog;
}

void close_manual_dialog(PlotView& view) {
  if (ManualInputDialog* dialog = dialog_of(view)) {
    CommandEvent event(kManualClose, kManualDialogCloseCode);
    // sendEvent delivers synchronously, so the close work is done on return and the event may live
    // on the stack. The object itself is deleted later.
    QCoreApplication::sendEvent(dialog, &event);
  }
}

int read_range_fields(QWidget* dialog, int& first, int& last, int& screen_first, int& screen_last) {
  first = field_number(dialog, kManualFirstScan);
  last = field_number(dialog, kManualLastScan);
  screen_first = field_number(dialog, kManualScreenFirst);
  screen_last = field_number(dialog, kManualScreenLast);
  // The span is one less than the number of scans: 1 to 107 means 2 to 108 scans. The four outputs
  // are filled even when the result is 0.
  const int span = screen_last - screen_first;
  return span >= 1 && span <= kManualRangeScans - 1 &&
                 (screen_first != first || screen_last != last)
             ? 1
             : 0;
}

void show_screen_range(PlotView& view, int mode, int picked_mz) {
  if (ManualInputDialog* dialog = dialog_of(view)) dialog->show_screen_range(mode, picked_mz);
}

int draw_profile_click(PlotView& view, ViewPoint point) {
  PlotView& master = master_of(view);
  ManualInputDialog* dialog = dialog_of(master);
  if (dialog == nullptr || master.display == nullptr || master.display->manual_mode == 0) return 0;
  const ManualDialogState& s = master.display->manual_dialog;
  const ViewRect& r = master.display->mark_selection;
  // The rectangle is half-open: its left and top edges belong to the selection, its right and
  // bottom edges do not.
  if (s.drawing_active == 0 || s.drawn[s.edited_row] == 0 || point.x < r.left ||
      point.x >= r.right || point.y < r.top || point.y >= r.bottom)
    return 0;
  const int scan = scan_under(master, point.x);
  if (set_drawn_point(master, scan, pixel_to_profile_value(master, point.y), s.edited_row) == 0)
    return 0;
  // The slot is rebuilt after the point is stored so that it shows the new profile. The refresh
  // then updates the list and the Clear Draw and Calculate buttons.
  show_drawn_profile(master, kDrawnSlotFirst + s.edited_row);
  dialog->refresh();
  return 1;
}

void show_model_profile(PlotView& view, int row) {
  PlotView& master = master_of(view);
  // The slot table must already be large enough; otherwise nothing is changed.
  if (static_cast<int>(master.display_entries.size()) < kManualDialogSlots) return;
  // The other model slots are emptied with -1 and slot 0 takes component 0, which is why the
  // selected and current components become 0 as well.
  for (int slot = 1; slot < kManualModelSlots; ++slot) master.display_entries[slot] = -1;
  master.display_entries[0] = 0;
  fill_range_slot(master, 0, row);
  master.selected_component = 0;
  master.current_component = 0;
  if (master.profile_view != nullptr) master.profile_view->current_component = 0;
  show_request_spectrum(master, 0, row);
  repaint_panes(master);
}

void show_drawn_profile(PlotView& view, int slot) {
  PlotView& master = master_of(view);
  // A drawn slot's row is its distance from kDrawnSlotFirst, so kDrawnSlotFirst + 2 is row 2. A
  // lower slot number is used as the row itself.
  const int row = slot >= kDrawnSlotFirst ? slot - kDrawnSlotFirst : slot;
  fill_range_slot(master, slot, row);
  master.current_component = 0;
  repaint_panes(master);
}

int show_request_spectrum(PlotView& view, int clear, int row) {
  PlotView& master = master_of(view);
  PlotView* library = master.lower_view;
  const ManualDeconvRequest* request = master.manual_request;
  if (library == nullptr || master.display == nullptr) return 0;
  MzSpectrum* manual = library->fixed_spectra[kManualSlot];
  MzSpectrum* certain = library->source_spectra[kCertainSlot];
  MzSpectrum* uncertain = library->source_spectra[kUncertainSlot];
  // The three spectra are filled together, so nothing is touched unless all of them exist.
  if (manual == nullptr || certain == nullptr || uncertain == nullptr) return 0;
  auto& flags = component_read_state().peak_flags;
  // The flags and abundances are reset before anything is filled, so m/z values without a result,
  // a cleared display and a row without results show nothing from before.
  flags.fill(kPeakFlagPlain);
  for (MzSpectrum* s : {manual, certain, uncertain})
    std::fill(s->abundance, s->abundance + kMzSpectrumSlots, 0.0f);
  const int offset = master.display->mz_offset;
  const bool results = clear == 0 && request != nullptr && row >= 0 && row < kManualModelSlots &&
                       request->result_spectra[row] != nullptr &&
                       request->result_marks[row] != nullptr;
  if (results) {
    for (int mz = 1; mz <= kManualSpectrumMz; ++mz) {
      // The result arrays start at m/z 1, while the spectra start at the offset. With offset 10,
      // m/z 50 is read from index 49 and written to slot 40; m/z 5 would be slot -5 and is
      // skipped.
      const int slot = mz - offset;
      if (slot < 0 || slot >= kMzSpectrumUsedSlots) continue;
      const float abundance = request->result_spectra[row][mz - 1];
      const bool unsure = request->result_marks[row][mz - 1] != 0;
      // The full abundance goes into the manual spectrum and into exactly one of the two parts, so
      // the certain and uncertain spectra together make up the manual one.
      manual->abundance[slot] = abundance;
      flags[slot] = unsure ? kPeakFlagUncertain : kPeakFlagPlain;
      (unsure ? uncertain : certain)->abundance[slot] = abundance;
    }
  }
  // Totals are updated after the abundances are final and before the spectra are shown, and also
  // for emptied spectra.
  for (MzSpectrum* s : {manual, certain, uncertain}) update_spectrum_totals(s);
  show_manual_spectra(offset, master, 1);
  save_component_parts(master);
  return 0;
}
