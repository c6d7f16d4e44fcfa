// The "Select M/z" dialog.
#include "main/window/select_mz_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "jobs/dialogs/control_ids.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_records.h"
#include "main/results/reading/component_traces.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/services/help.h"
#include "platform/c_locale.h"

namespace {

// Slots count from 0, so 2000 used slots end at m/z 1999.
constexpr int kLastMz = kMzSpectrumUsedSlots - 1;
constexpr int kReadCharacters = 6;  // a line is read as at most six characters
constexpr int kComponentScanSlots = kScanSpectrumSlots - 1;  // the picked scan's slot is not one

// The entry's m/z, relative value plus offset, for lines the table traces; empty otherwise.
QString entry_text(const IonTraceTable* table, int k, int offset) {
  // Lines count from 1 here, as the table's entries do: with a traced_count of 3, k = 3 still
  // shows its ion and k = 4 comes back empty.
  if (table == nullptr || k - 1 >= table->traced_count) return {};
  const int relative = table->entries[k].selected_mz;
  // The table stores m/z relative to the offset and 0 stands for no ion, so with an offset of 30 a
  // stored 43 shows as 73.
  return relative >= 1 ? QString::number(relative + offset) : QString();
}

}  // namespace

int highest_selectable_mz(const PlotView& view) {
  const DisplayState& d = *view.display;
  const int allowed = d.mz_window[kMzWindowAllowedHighMz];
  // An allowed m/z at or below the offset would leave no value that check_line could accept, since
  // a value must lie above the offset and not above this limit. An offset of 40 with a limit of 30
  // therefore gives the last slot instead.
  return allowed >= kMzSpectrumUsedSlots || d.mz_offset >= allowed ? kLastMz : allowed;
}

// Stops at the first scan with a signal. With no scan spectra loaded the answer is false, and
// check_line then refuses every component m/z that passed its range checks.
bool scan_spectra_have_mz(const PlotView& view, int mz) {
  for (int s = 0; s < kComponentScanSlots; ++s) {
    const MzSpectrum* scan = view.scan_spectra[s];
    if (scan == nullptr) continue;
    // Each scan has its own offset, which need not be the display's, so the slot is worked out per
    // scan and tested against both ends before the array is read.
    const int slot = mz - static_cast<int>(scan->mz_offset);
    if (slot >= 0 && slot < kMzSpectrumUsedSlots && scan->abundance[slot] > 0) return true;
  }
  return false;
}

SelectMzDialog::SelectMzDialog(PlotView* view, QWidget* owner) : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("ENTERMASS"));
  setWindowTitle(QStringLiteral("Select M/z"));
  DisplayState& d = *view_->display;
  highest_ = highest_selectable_mz(*view_);
  auto* layout = new QVBoxLayout(this);
  auto* range = new QLabel(
      QString::fromLatin1(platform::format_c("Enter m/z between %d and %d", d.mz_offset, highest_)),
      this);
  set_control_id(range, kSelectMzRangeText);
  layout->addWidget(range);

  auto* ions = new QGroupBox(QStringLiteral("Ion chromatograms"), this);
  auto* grid = new QGridLayout(ions);
  grid->addWidget(new QLabel(QStringLiteral("Chromatogram:"), ions), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Component window:"), ions), 0, 2);
  const IonTraceTable* chromatogram = view_->ion_table;
  // Without a profile view the table is null, and entry_text turns that into empty edits in the
  // right column.
  const IonTraceTable* component =
      view_->profile_view != nullptr ? view_->profile_view->ion_table : nullptr;
  for (int line = 0; line < kSelectMzLines; ++line) {
    auto* label = new QLabel(QString::fromLatin1(platform::format_c("%d m/z", line + 1)), ions);
    set_control_id(label, kSelectMzLabels[line]);
    // A label paints no background of its own by default, so without this the grey Window colour
    // would not show.
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    // The text takes the pen colour of the line's ion, so the label doubles as the legend for its
    // trace.
    colours.setColor(QPalette::WindowText, ion_pen(*view_, line + 1).color());
    label->setPalette(colours);
    grid->addWidget(label, line + 1, 0);
    for (bool right : {false, true}) {
      auto* e =
          new QLineEdit(entry_text(right ? component : chromatogram, line + 1, d.mz_offset), ions);
      set_control_id(e, right ? kSelectMzRightEdits[line] : kSelectMzLeftEdits[line]);
      install_digits_filter(e);
      (right ? right_ : left_)[line] = e;
      grid->addWidget(e, line + 1, right ? 2 : 1);
      // Connected after the edit has its first text: comment_ is created further down, and a
      // textChanged fired before that would use a null label.
      connect(e, &QLineEdit::textChanged, this, [this, right, line] {
        comment_->setText(QString::fromLatin1(comment_for(right, line)));
      });
    }
  }
  auto* copy_right = add_control_button(ions, ">-All->", kCopyAllRight);
  auto* copy_left = add_control_button(ions, "<-All-<", kCopyAllLeft);
  auto* clear_left = add_control_button(ions, "<-Clear", kClearLeft);
  auto* clear_right = add_control_button(ions, "Clear->", kClearRight);
  grid->addWidget(copy_right, 1, 3);
  grid->addWidget(copy_left, 2, 3);
  grid->addWidget(clear_left, 3, 3);
  grid->addWidget(clear_right, 4, 3);
  layout->addWidget(ions);
  connect(copy_right, &QPushButton::clicked, this, [this] { copy_column(true); });
  connect(copy_left, &QPushButton::clicked, this, [this] { copy_column(false); });
  connect(clear_left, &QPushButton::clicked, this, [this] { clear_column(false); });
  connect(clear_right, &QPushButton::clicked, this, [this] { clear_column(true); });

  auto* window_group = new QGroupBox(QStringLiteral("Component window"), this);
  auto* window_row = new QGridLayout(window_group);
  window_row->addWidget(new QLabel(QStringLiteral("Number of major m/z:"), window_group), 0, 0);
  // A stored count of 0 is shown as 1, the lowest count accept() takes.
  major_ = new QLineEdit(QString::number(std::max(d.selected_ion_count, 1)), window_group);
  set_control_id(major_, kMajorMzEdit);
  install_digits_filter(major_);
  window_row->addWidget(major_, 0, 1);
  all_models_ = new QCheckBox(QStringLiteral("Show all models"), window_group);
  set_control_id(all_models_, kShowAllModelsCheck);
  // Set before toggled is connected, so opening the dialog does not write amps back. Later toggles
  // store 1 or 0 at once, without waiting for OK.
  all_models_->setChecked(d.amps != 0);
  all_models_->hide();
  window_row->addWidget(all_models_, 1, 0, 1, 2);
  layout->addWidget(window_group);
  connect(all_models_, &QCheckBox::toggled, this,
          [this](bool on) { view_->display->amps = on ? 1 : 0; });

  comment_ = new QLabel(QStringLiteral("Comments: "), this);
  set_control_id(comment_, kSelectMzComment);
  layout->addWidget(comment_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = add_control_button(this, "OK", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  QPushButton* help = add_control_button(this, "&Help", kSelectMzHelpButton);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(help, QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
  // Each button is wired through its own clicked signal; the button box's accepted and rejected
  // signals stay unconnected, so one click on OK runs accept() once.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kSelectMzHelpContext); });
}

int SelectMzDialog::value(bool right, int line) const {
  // Text of 1234567 is read as 123456, and six digits cannot overflow an int. Empty text reads as
  // 0, so callers test for it first.
  return std::atoi(edit(right, line)->text().left(kReadCharacters).toLatin1().constData());
}

// With earlier_only false a line is compared with the whole column, so both lines of an equal pair
// are Duplicate, which suits the comment. With it true only the lines above count, so the first of
// the pair stays Valid and accept() keeps exactly one.
MzLine SelectMzDialog::check_line(bool right, int line, bool earlier_only) const {
  if (edit(right, line)->text().isEmpty()) return MzLine::Empty;
  const int v = value(right, line);
  // A value equal to the offset is refused too: its relative value would be 0, which the tables
  // use for no ion.
  if (v <= view_->display->mz_offset) return MzLine::TooLow;
  if (v > highest_) return MzLine::TooHigh;
  // Only the component column needs a signal in the scans; the chromatogram column is checked for
  // range and duplicates alone.
  if (right && !scan_spectra_have_mz(*view_, v)) return MzLine::NoAbundance;
  for (int other = 0; other < (earlier_only ? line : kSelectMzLines); ++other) {
    // Numbers are compared, not text, so 073 and 73 are equal.
    if (other == line || edit(right, other)->text().isEmpty() || value(right, other) != v) continue;
    if (!earlier_only || check_line(right, other, true) == MzLine::Valid) return MzLine::Duplicate;
  }
  return MzLine::Valid;
}

std::string SelectMzDialog::comment_for(bool right, int line) const {
  const int n = line + 1;
  switch (check_line(right, line, false)) {
    case MzLine::TooLow:
      return platform::format_c("Comments: Mass is too low in line %d", n);
    case MzLine::TooHigh:
      return platform::format_c("Comments: Mass is too high in line %d", n);
    case MzLine::NoAbundance:
      return platform::format_c(
          "Comments: All abundances for mass in line %d are equal to 0. Mass %d will not be "
          "selected.",
          n, value(right, line));
    case MzLine::Duplicate:
      // Names the first equal line, using the same test by which check_line found the duplicate,
      // so the loop returns before the fallthrough.
      for (int other = 0; other < kSelectMzLines; ++other)
        if (other != line && !edit(right, other)->text().isEmpty() &&
            value(right, other) == value(right, line))
          return platform::format_c(
              "Comments: Mass in line %d is equal to mass in line %d and one of them will be "
              "ignored.",
              n, other + 1);
      [[fallthrough]];
    default:
      return "Comments: ";
  }
}

void SelectMzDialog::copy_column(bool to_right) {
  // Text is copied unchecked. Each edit that changes fires textChanged, so the comment left
  // standing is that of the last changed line, judged against the finished column.
  for (int line = 0; line < kSelectMzLines; ++line)
    edit(to_right, line)->setText(edit(!to_right, line)->text());
}

void SelectMzDialog::clear_column(bool right) {
  for (int line = 0; line < kSelectMzLines; ++line) edit(right, line)->clear();
}

// The tables are written only here, so Cancel leaves the ion picks and the count of major m/z as
// they were. Lines that fail their check are stored as no ion and do not keep the dialog open.
void SelectMzDialog::accept() {
  DisplayState& d = *view_->display;
  const int offset = d.mz_offset;
  PlotView* profile = view_->profile_view;
  // The right column goes to the profile view's table. With an offset of 30, lines holding 73 and
  // 73 store 43 and 0.
  if (profile != nullptr && profile->ion_table != nullptr)
    for (int line = 0; line < kSelectMzLines; ++line)
      profile->ion_table->entries[line + 1].selected_mz =
          check_line(true, line, true) == MzLine::Valid ? value(true, line) - offset : 0;
  if (view_->ion_table != nullptr)
    for (int line = 0; line < kSelectMzLines; ++line) {
      IonTableEntry& entry = view_->ion_table->entries[line + 1];
      const bool valid = check_line(false, line, true) == MzLine::Valid;
      // The chromatogram's entry holds the m/z twice: trace_mz as typed, with -1 for none, and
      // selected_mz relative to the offset, with 0 for none. Both must change together.
      entry.trace_mz = valid ? value(false, line) : -1;
      entry.selected_mz = valid ? value(false, line) - offset : 0;
    }
  const int major = major_->text().toInt();
  // Empty text converts to 0 and falls outside 1 to 9, so the old count stays. The traces are
  // chosen again only for a changed count, and the count is stored even when there is no spectrum
  // to choose from.
  if (major >= 1 && major < 10 && major != d.selected_ion_count) {
    d.selected_ion_count = major;
    if (const MzSpectrum* spectrum = view_->fixed_spectra[5])
      choose_component_traces(major, *spectrum, *view_);
  }
  if (profile != nullptr) {
    // Marked as changed on every OK, even when no line was edited.
    profile->component_traces.changed = 1;
    share_view_axes(profile, view_, 1);
  }
  // Comes last, so the tables and the count are already stored when the dialog closes with its
  // accepted result.
  QDialog::accept();
}
