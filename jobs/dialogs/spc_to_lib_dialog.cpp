// The Add All Spectra dialog over the copy of a result's spectra.
#include "jobs/dialogs/spc_to_lib_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Shows a spectra-to-library request in controls and writes the user's choices back into that same
// request, which does the counting, the threshold text and the copying. The constructor loads the
// stored settings, fills the controls and only then connects them. Radio buttons, the check box
// and the threshold field change the request at once, while the number of largest components waits
// for TakeFields(). accept() validates both number fields before it starts the copy; Cancel copies
// nothing but leaves the immediate changes in the request.
constexpr double kMaxThreshold = 100;
constexpr int kMaxLargest = 99999;

void warn(QWidget* owner, const std::string& text) {
  platform::user_interface().show_message(owner, job_application().title(), text,
                                          platform::MessageIcon::Warning);
}

// The field's text as a number in the C locale; nothing when it holds anything else.
std::optional<double> number_of(const QLineEdit& edit) {
  const std::string text = latin1(edit.text().trimmed());
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // The whole trimmed text has to be consumed: " 12.5 " gives 12.5, while "5%" stops at the
  // percent sign and gives nothing.
  const double value = platform::strtod_c(text.c_str(), &end);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

CSpcToLib::CSpcToLib(brenix::SpectraToLibrary& request, QWidget* parent)
    : QDialog(parent), m_request(request) {
  setObjectName("CSpcToLib");
  apply_template(*this, "Add All Spectra", 250, 200);
  add_static_text(*this, -1, "From:", QRect(7, 9, 30, 8));
  auto* from = add_edit(*this, kSpectraFromEdit, QRect(40, 7, 203, 12), true);
  m_class = new QButtonGroup(this);
  // The last argument is the button's id within its group, here 0 to 2, and the same value goes
  // into m_nClass on a click.
  add_radio(*this, m_class, kSpectraAllRadio, "All components", 14, 24, 200, 0);
  add_radio(*this, m_class, kSpectraUnidentifiedRadio, "Only unidentified components", 14, 36, 200,
            1);
  add_radio(*this, m_class, kSpectraIdentifiedRadio, "Only identified components", 14, 48, 200, 2);
  add_static_text(*this, -1, "Destination library:", QRect(7, 64, 80, 8));
  auto* library = add_edit(*this, kSpectraLibraryEdit, QRect(7, 74, 236, 12), true);
  m_mode = new QButtonGroup(this);
  // The ids are the values of m_bAdd, so "Add spectra" is 1 although it stands first.
  add_radio(*this, m_mode, kSpectraAddRadio, "Add spectra", 14, 90, 80, 1);
  add_radio(*this, m_mode, kSpectraReplaceRadio, "Replace library", 100, 90, 80, 0);
  add_group(*this, "Select", QRect(7, 104, 236, 58));
  m_filter = new QButtonGroup(this);
  add_radio(*this, m_filter, kSpectraLargestRadio, "Largest components:", 14, 116, 90, 0);
  add_radio(*this, m_filter, kSpectraThresholdRadio, "All above threshold", 14, 130, 90, 1);
  m_edLargest = add_edit(*this, kSpectraLargestEdit, QRect(108, 114, 40, 12));
  m_edThreshold = add_edit(*this, kSpectraThresholdEdit, QRect(108, 128, 40, 12));
  add_static_text(*this, -1, "% of total signal", QRect(152, 130, 70, 8));
  m_stThreshold = add_static_text(*this, kSpectraThresholdText, "", QRect(14, 144, 224, 16));
  m_btnUncertain = add_check_box(*this, kSpectraUncertainBox, "Use uncertain peaks", 7, 168, 100);
  m_btnOk = add_push_button(*this, 1, "Add Spectra", QRect(131, 180, 56, 14), true);
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(193, 180, 50, 14));

  brenix::SpectraToLibrary& r = m_request;
  // Comes before any control is filled, because the controls below show what it loads.
  r.LoadSettings();
  library->setText(job_text(r.m_strLibrary));
  m_edLargest->setText(QString::number(r.m_nLargest));
  // Any stored value but 1 selects "Replace library"; UpdateOkText() makes the same test, so
  // button and radio agree.
  m_mode->button(r.m_bAdd == 1 ? 1 : 0)->setChecked(true);
  m_btnUncertain->setChecked(r.m_bUncertain != 0);
  from->setText(job_text(r.ShowSource()));
  UpdateOkText();
  UpdateClassCounts();
  m_filter->button(r.m_bFilter == 1 ? 1 : 0)->setChecked(true);
  m_class->button(0)->setChecked(true);
  // The class starts at all components in each dialog, and is set before the threshold text is
  // computed for it.
  r.m_nClass = 0;
  UpdateThresholdText();
  m_edThreshold->setText(job_text(r.ThresholdText()));

  // idClicked comes from clicks and not from setChecked(), so code that checks a radio button has
  // to update the request itself.
  connect(m_mode, &QButtonGroup::idClicked, this, [this](int add) {
    m_request.m_bAdd = add;
    UpdateOkText();
  });
  connect(m_filter, &QButtonGroup::idClicked, this,
          [this](int filter) { m_request.m_bFilter = filter; });
  connect(m_class, &QButtonGroup::idClicked, this, [this](int component_class) {
    m_request.m_nClass = component_class;
    UpdateThresholdText();
  });
  // Connected after the field got its first text, since textChanged also fires for setText() and
  // would write the displayed number back over the loaded threshold.
  connect(m_edThreshold, &QLineEdit::textChanged, this, [this] {
    // Half-typed text counts as 0 without a message, and the range is left to TakeFields().
    const double value = number_of(*m_edThreshold).value_or(0);
    // Typing "5" and then "5.0" gives the same value, so the text below is not computed again.
    if (value == m_request.m_dThreshold) return;
    m_request.m_dThreshold = value;
    UpdateThresholdText();
  });
  connect(m_btnUncertain, &QCheckBox::clicked, this,
          [this](bool checked) { m_request.m_bUncertain = checked ? 1 : 0; });
  connect(m_btnOk, &QPushButton::clicked, this, &CSpcToLib::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSpcToLib::UpdateOkText() {
  // Both captions have the mnemonic A, so the same key presses the button in either mode.
  m_btnOk->setText(job_text(m_request.m_bAdd == 1 ? "&Add Spectra" : "Repl&ace Library"));
}

void CSpcToLib::UpdateClassCounts() {
  const brenix::SpectraClassCounts counts = m_request.UpdateClassCounts();
  const auto label = [this](int id, int string_id, int count) {
    // The control ids are consecutive, so the difference is the id in the group: 1083 - 1082 = 1
    // for the unidentified components. Each label string is a format that takes one count.
    m_class->button(id - kSpectraAllRadio)
        ->setText(job_text(platform::format_c(brenix::job_string(string_id).data(), count)));
  };
  label(kSpectraAllRadio, brenix::kAllComponentsLabel, counts.all);
  label(kSpectraUnidentifiedRadio, brenix::kUnidentifiedComponentsLabel, counts.unidentified);
  label(kSpectraIdentifiedRadio, brenix::kIdentifiedComponentsLabel, counts.identified);
  // With no identified component there is nothing to choose, so that radio button is disabled.
  m_class->button(kSpectraIdentifiedRadio - kSpectraAllRadio)->setEnabled(counts.identified != 0);
}

void CSpcToLib::UpdateThresholdText() {
  m_stThreshold->setText(job_text(m_request.UpdateThresholdText()));
}

bool CSpcToLib::TakeFields() {
  // Both fields are checked whichever filter is selected, and the limits themselves are allowed: 0
  // and 99999 pass, 100000 does not.
  const std::optional<int> largest = platform::profile_int_of_text(latin1(m_edLargest->text()));
  if (!largest || *largest < 0 || *largest > kMaxLargest) {
    warn(this, platform::format_c("Please enter an integer between 0 and %d.", kMaxLargest));
    m_edLargest->setFocus();
    return false;
  }
  const std::optional<double> threshold = number_of(*m_edThreshold);
  if (!threshold || *threshold < 0 || *threshold > kMaxThreshold) {
    warn(this, "Please enter a number between 0 and 100.");
    m_edThreshold->setFocus();
    return false;
  }
  // Stored after both checks have passed, so a refused entry leaves m_nLargest as it was.
  m_request.m_nLargest = *largest;
  m_request.m_dThreshold = *threshold;
  return true;
}

void CSpcToLib::accept() {
  // A refused field keeps the dialog open with the focus on it.
  if (!TakeFields()) return;
  m_request.AddSpectra();
  // A library that could not be opened was said in a message; the dialog ends all the same.
  QDialog::accept();
}

bool copy_spectra_to_library(brenix::SpectraToLibrary& request) {
  CSpcToLib dialog(request);
  center_dialog(&dialog);
  // The result tells that the user confirmed, not that spectra were written.
  return dialog.exec() == QDialog::Accepted;
}
