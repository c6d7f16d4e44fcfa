// The Print Spectra dialog and the automatic spectra print.
#include "main/window/print_spectra_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/printing/spectra_printout.h"
#include "main/results/reading/fin_targets.h"
#include "main/shell/automation/automatic_report.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/services/help.h"
#include "platform/user_interface.h"

namespace {

// Lets the user pick the plots of a spectra printout, or prints at once when the settings ask for
// it. Two flag sets work together: the chosen ones come from the settings file and follow the
// boxes, the offered ones come from the state of the view. Their product is put into the shared
// print flags before the printout starts. The automatic print takes the same path: it sends the
// print command through the frame, and the dialog object is then built but not shown. The key that
// asks for it is cleared only after that command has returned.
constexpr const char* kFlagsKey = "PRINT_FLAGS";
constexpr const char* kAllTargetsKey = "PRINT_ALL_TARGETS";
constexpr const char* kBestHitsKey = "PRINT_ALL_TARGETSBESTHITS";
constexpr const char* kDefaultFlags = "1 1 1 1 1 0";
constexpr int kTargetProbeCapacity = 2;  // enough to learn whether the result lists a target

// Ties an index into the flag arrays to the control number and label of its box.
struct PlotBox {
  int pane;
  int id;
  const char* text;
};
// The order here is the order of the rows in the dialog; the ampersand marks the shortcut letter.
constexpr PlotBox kPlotBoxes[] = {
    {kPrintChromatogram, kPrintChromatogramBox, "Ion &Chromatogram"},
    {kPrintProfile, kPrintProfileBox, "&Profile"},
    {kPrintScanSpectrum, kPrintScanBox, "&Scan Spectrum"},
    {kPrintExtractedSpectrum, kPrintExtractedBox, "&Extracted Spectrum"},
    {kPrintLibrarySpectrum, kPrintLibraryBox, "&Library Spectrum"},
};

const char* ini() {
  return engine_context().ini_file;
}

// The value is 0 when the key is absent, so a switch that was never saved counts as off.
int setting(const char* key) {
  int value = 0;
  read_int_setting(ini(), kMainSection, key, &value, 0);
  return value;
}

bool has_targets(const PlotView& view) {
  if (view.context == nullptr) return false;
  std::vector<TargetPair> targets;
  return list_fin_targets(view.context->results_path, targets, kTargetProbeCapacity, 1) > 0;
}

// A null spectrum has no peak, and neither has one whose abundances are all 0.
bool has_peak(const MzSpectrum* spectrum) {
  return spectrum != nullptr &&
         std::any_of(std::begin(spectrum->abundance), std::end(spectrum->abundance),
                     [](float abundance) { return abundance > 0; });
}

// The frame that owns the window, if any.
MainFrame* frame_of(QWidget* window) {
  for (QWidget* widget = window; widget != nullptr; widget = widget->parentWidget())
    if (auto* frame = dynamic_cast<MainFrame*>(widget)) return frame;
  return nullptr;
}

}  // namespace

SpectraPrintFlags offered_print_flags(const PlotView& view) {
  SpectraPrintFlags offered{};
  std::fill(offered.begin(), offered.begin() + kPrintLibrarySpectrum + 1, 1);
  // The extracted spectrum is judged by the first source spectrum of the lower view, not of the
  // view passed in.
  const PlotView* spectrum_pane = view.lower_view;
  if (spectrum_pane == nullptr || !has_peak(spectrum_pane->source_spectra[0]))
    offered[kPrintExtractedSpectrum] = 0;
  const DisplayState* d = view.display;
  // Without a display state the remaining rules cannot be checked, and those plots stay offered.
  if (d == nullptr) return offered;
  if (d->toolbar_window == nullptr) offered[kPrintChromatogram] = 0;
  if (d->manual_mode != 0) {
    offered[kPrintProfile] = 0;
    offered[kPrintLibrarySpectrum] = 0;
  }
  if (d->tic_chart != 0 && d->target != 0) offered[kPrintLibrarySpectrum] = 0;
  return offered;
}

PrintSpectraDialog::PrintSpectraDialog(QWidget* owner, PlotView& view)
    : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("PRINTSPSET"));
  setWindowTitle(QStringLiteral("Print Spectra"));
  auto* layout = new QGridLayout(this);
  // The saved choice must be read before the boxes are made, as they take their check marks from
  // it.
  read_int_list_setting(ini(), kMainSection, kFlagsKey, chosen_.data(), kSpectraPrintFlagCount,
                        kDefaultFlags);
  offered_ = offered_print_flags(view);
  // Manual mode (and with it a manual component) has no profile to allow.
  profile_allowed_ = offered_[kPrintProfile] != 0;
  int row = 0;
  for (const PlotBox& plot : kPlotBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(plot.text), this);
    set_control_id(box, plot.id);
    // A box that is not offered still shows its saved choice, so saving the flags later does not
    // lose it.
    box->setChecked(chosen_[plot.pane] != 0);
    box->setEnabled(offered_[plot.pane] != 0);
    boxes_[plot.pane] = box;
    // clicked comes from a click and not from setChecked(), so flip() can set the box without
    // calling itself. The pane is captured by value because the loop variable is gone by then.
    connect(box, &QCheckBox::clicked, this, [this, pane = plot.pane] { flip(pane); });
    layout->addWidget(box, row++, 0);
  }
  all_targets_ = new QCheckBox(QStringLiteral("Print &all targets"), this);
  set_control_id(all_targets_, kPrintAllTargetsBox);
  best_hits_ = new QCheckBox(QStringLiteral("Print &only best hits"), this);
  set_control_id(best_hits_, kPrintBestHitsOnlyBox);
  layout->addWidget(all_targets_, row++, 0);
  layout->addWidget(best_hits_, row++, 0);
  best_hits_->setChecked(setting(kBestHitsKey) != 0);
  const bool targets = has_targets(view);
  // Without targets the box is off and disabled, but the saved setting is left as it was.
  all_targets_->setChecked(targets && setting(kAllTargetsKey) != 0);
  all_targets_->setEnabled(targets);
  // The enabling is done here by hand, as set_all_targets() runs only on a click and would also
  // write the setting.
  const bool all_on = all_targets_->isChecked();
  best_hits_->setEnabled(all_on);
  if (all_on) boxes_[kPrintProfile]->setEnabled(false);
  connect(all_targets_, &QCheckBox::clicked, this, &PrintSpectraDialog::set_all_targets);
  connect(best_hits_, &QCheckBox::clicked, this, &PrintSpectraDialog::set_best_hits);

  QPushButton* print = add_control_button(this, "&Print", 1);
  print->setDefault(true);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  QPushButton* help = add_control_button(this, "&Help", kPrintSpectraHelp);
  layout->addWidget(print, 0, 1);
  layout->addWidget(cancel, 1, 1);
  layout->addWidget(help, 2, 1);
  connect(print, &QPushButton::clicked, this, &PrintSpectraDialog::print_clicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kPrintSpectraHelpTopic); });
  adjustSize();
  center_dialog(this);
  print->setFocus();
}

// A plot prints only when both flags are set: Profile chosen in manual mode gives 1 * 0 = 0, while
// the choice itself stays 1 for the next time.
SpectraPrintFlags PrintSpectraDialog::effective_flags() const {
  SpectraPrintFlags effective{};
  for (int pane = 0; pane < kSpectraPrintFlagCount; ++pane)
    effective[pane] = chosen_[pane] * offered_[pane];
  return effective;
}

bool PrintSpectraDialog::print_chosen() {
  const SpectraPrintFlags effective = effective_flags();
  if (std::none_of(effective.begin(), effective.end(), [](int flag) { return flag != 0; }))
    return false;
  // print_results() is given no flags, so the shared ones must be set before the call.
  spectra_print_flags() = effective;
  print_results(this, view_);
  return true;
}

void PrintSpectraDialog::flip(int pane) {
  // Any nonzero value from the settings counts as on and turns to 0; the box is then set from the
  // flag, so the two cannot drift apart.
  chosen_[pane] = chosen_[pane] == 0 ? 1 : 0;
  boxes_[pane]->setChecked(chosen_[pane] != 0);
}

// Written at the click, unlike the plot flags, so Cancel does not take it back. Profile comes back
// only if the view offered it when the dialog was built.
void PrintSpectraDialog::set_all_targets(bool on) {
  write_int_setting(ini(), kMainSection, kAllTargetsKey, on ? 1 : 0);
  boxes_[kPrintProfile]->setEnabled(!on && profile_allowed_);
  best_hits_->setEnabled(on);
}

void PrintSpectraDialog::set_best_hits(bool on) {
  write_int_setting(ini(), kMainSection, kBestHitsKey, on ? 1 : 0);
}

// The flags are saved before printing, even when none of them leads to a plot. In that case the
// message appears and the dialog stays open for another choice.
void PrintSpectraDialog::print_clicked() {
  write_int_list_setting(ini(), kMainSection, kFlagsKey, chosen_.data(), kSpectraPrintFlagCount);
  if (print_chosen()) return done(1);
  platform::user_interface().show_message(this, "Warning", "No selection was made !",
                                          platform::MessageIcon::Question);
}

int run_print_spectra_dialog(QWidget* owner, void* shown) {
  auto* view = static_cast<PlotView*>(shown);
  if (view == nullptr) return 0;
  // The automatic print needs the dialog object too, as its constructor loads the chosen and
  // offered flags.
  PrintSpectraDialog dialog(owner, *view);
  if (automatic_spectra_print_asked(ini())) return dialog.print_chosen() ? 1 : 0;
  return dialog.exec() == 1 ? 1 : 0;
}

int auto_print_spectra(int, QWidget* owner, void* shown) {
  if (!automatic_spectra_print_asked(ini())) return auto_print_spectra_without_view(ini());
  MainFrame* frame = frame_of(owner);
  if (frame == nullptr || !frame->has_data_windows()) return auto_print_spectra_without_view(ini());
  auto* view = static_cast<PlotView*>(shown);
  // The old value is kept and put back after the command, so a view that was busy with 1 is at 0
  // only while the command runs.
  const int busy = view != nullptr ? view->busy : 0;
  if (view != nullptr) view->busy = 0;
  frame->dispatch_command(kCommandPrintSpectra);
  if (view != nullptr) view->busy = busy;
  // Cleared last, because run_print_spectra_dialog() reads the same setting to decide whether to
  // print without showing the dialog.
  write_string_setting(ini(), kMainSection, kAutoPrintSpectraKey, "");
  return 1;
}
