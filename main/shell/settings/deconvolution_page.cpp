// The "Deconv." page: sensitivity, adjacent peak subtraction, resolution, shape requirements,
// the component width and the m/z values left out.
#include <QCheckBox>
#include <QLineEdit>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/field_checks.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

// Builds the deconvolution settings page and moves its values between the controls and a settings
// section. A single table ties the settings keys to control ids, and both load and save go through
// it. The constructor creates the controls, fills the combo boxes, loads the main section and only
// then attaches the input filters, the click handler and the focus check. The omit check box
// decides whether the m/z text and field can be seen and used.
constexpr int kComponentWidth = 1120;
constexpr int kOmitMz = 1479;
constexpr int kOmittedMz[] = {1480, 1481};  // the text and the field of the m/z values

// Each id here must also be given to a control in the constructor. A new setting needs both its
// row and its control.
const PageKey kKeys[] = {
    {"SENSIT", 1040, KeyKind::Choice, 7, "", &kSensitivityChoices},
    {"DECLEVEL", 1155, KeyKind::Choice, 1, "", &kPeakSubtractionChoices},
    {"RESOLUTION", 1156, KeyKind::Choice, 1, "", &kResolutionChoices},
    {"PEAKSHAPE", 1158, KeyKind::Choice, 1, "", &kShapeRequirementChoices},
    {"PEAKWIDTH", kComponentWidth, KeyKind::Int, 12},
    {"OMITMZ", kOmitMz, KeyKind::Int, 0},
    {"OMITEDMZ", 1481, KeyKind::Text, 0, ""},
};

class DeconvolutionPage : public SettingsPage {
 public:
  explicit DeconvolutionPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("ANALYSIS"));
    add_label(this, "Sensitivity:", {10, 12, 180, 20});
    add_combo(this, 1040, {200, 12, 150, 22});
    add_label(this, "Adjacent peak subtraction:", {10, 42, 180, 20});
    add_combo(this, 1155, {200, 42, 150, 22});
    add_label(this, "Resolution:", {10, 72, 180, 20});
    add_combo(this, 1156, {200, 72, 150, 22});
    add_label(this, "Shape requirements:", {10, 102, 180, 20});
    add_combo(this, 1158, {200, 102, 150, 22});
    add_label(this, "Component width", {10, 136, 180, 20});
    add_edit(this, kComponentWidth, {200, 136, 60, 20});
    // Kept in a member because load reads it through show_omitted, so it must be set before the
    // first load.
    omit_ = add_check(this, kOmitMz, "Omit m/z", {10, 170, 180, 20});
    // This label gets an id, unlike the others, so that it can be hidden together with its field.
    add_label(this, "m/z (0 for TIC):", {10, 196, 180, 20}, 1480);
    add_edit(this, 1481, {200, 196, 200, 20});
    // The combo boxes get their entries before load, which has to select one of them.
    add_choice_names(this, 1040, kSensitivityChoices);
    add_choice_names(this, 1155, kPeakSubtractionChoices);
    add_choice_names(this, 1156, kResolutionChoices);
    add_choice_names(this, 1158, kShapeRequirementChoices);
    // A virtual call in a constructor reaches this class's own load, never one of a class derived
    // from it.
    load(kMainSection);
    install_decimal_filter(find_control_as<QLineEdit>(this, kComponentWidth));
    install_digits_blank_filter(find_control_as<QLineEdit>(this, 1481));
    // Qt sends clicked for a user's click but not for setChecked, which is why load calls
    // show_omitted itself.
    connect(omit_, &QCheckBox::clicked, this, [this] { show_omitted(); });
    // Widths from 1 to 32 pass. An entry of 40 is refused with a warning, and the field gets the
    // width in the engine's settings at that moment, not the text it held before.
    watch_field(find_control_as<QLineEdit>(this, kComponentWidth), &guard_, [this] {
      return check_int_field(this, kComponentWidth, 1, 32,
                             engine_context().settings.peak_width,
                             "Error in Eluent Width") != 0;
    });
  }

  void load(const char* section) override {
    load_page_keys(this, section, kKeys);
    show_omitted();
  }
  void save(const char* section) override { save_page_keys(this, section, kKeys); }

 private:
  // The check box state is passed twice, so the two controls are shown and enabled together or
  // hidden and disabled together.
  void show_omitted() { show_controls(this, kOmittedMz, omit_->isChecked(), omit_->isChecked()); }

  QCheckBox* omit_ = nullptr;
  // Set while a check runs, so that the focus moving to the warning box does not start another
  // check.
  bool guard_ = false;
};

}  // namespace

SettingsPage* make_deconvolution_page(QWidget* dialog) {
  return new DeconvolutionPage(dialog);
}
