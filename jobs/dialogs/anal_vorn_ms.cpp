// The search parameters dialog over the search parameters of one result.
#include "jobs/dialogs/anal_vorn_ms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <optional>
#include <string>

#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/float_edit.h"
#include "jobs/dialogs/folder_chooser.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/sel_usr_libs.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/c_locale.h"
#include "platform/common_dialogs.h"
#include "platform/user_interface.h"

namespace {

constexpr std::size_t kSeparatorRuleLength = 4;  // folder texts this long lose their separator
constexpr unsigned kMaxProbability = 100;

QString shown(const std::string& text) {
  return job_text(text);
}

// The field's text as an unsigned number; nothing when it is none.
std::optional<unsigned> unsigned_value(const QLineEdit& edit) {
  const std::string text = latin1(edit.text().trimmed());
  // Ten digits are enough for 4294967295, the largest 32-bit value, and keep the 64-bit sum below
  // from overflowing. Longer text is refused even when it only has leading zeros.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Ten digits can still be too large: 9999999999 passes the loop and is turned away here.
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned>(value);
}

QLineEdit* add_number_edit(QDialog& dialog, int id, int x, int y, int width) {
  auto* edit = new CFloatEdit(&dialog);
  place_control(edit, id, x, y, width, 12);
  return edit;
}

void warn(QWidget* owner, std::string_view text) {
  platform::user_interface().show_message(owner, job_application().title(), text,
                                          platform::MessageIcon::Warning);
}

}  // namespace

// The dialog keeps a reference, so the parameters must outlive it. Clicks on radio buttons and
// check boxes, and edits of the threshold, are stored at once. The four whole numbers are stored
// only by accept().
AnalVornMS::AnalVornMS(brenix::SearchParameters& parameters, QWidget* parent)
    : QDialog(parent), parameters_(parameters) {
  setObjectName("AnalVornMS");
  apply_template(*this, "Search VORN Library - Parameters", 300, 262);
  brenix::SearchParameters& p = parameters_;

  add_static_text(*this, -1, "GC/MS data:", QRect(7, 7, 60, 8));
  auto* data_name = add_static_text(*this, kDataNameText, "", QRect(7, 17, 226, 12));
  data_name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  data_name->setWordWrap(false);

  add_group(*this, "Report", QRect(7, 33, 140, 54));
  hit_mode_ = new QButtonGroup(this);
  // The button ids 0 to 2 are the values of hit_mode and also the indexes into hit_edits_, so the
  // three lists must stay in the same order.
  add_radio(*this, hit_mode_, kMaxHitsRadio, "Max. # of hits:", 13, 45, 80, 0);
  add_radio(*this, hit_mode_, kMinMatchRadio, "Min. match factor:", 13, 58, 80, 1);
  add_radio(*this, hit_mode_, kMinProbabilityRadio, "Min. probability %:", 13, 71, 80, 2);
  hit_edits_[0] = add_number_edit(*this, kMaxHitsEdit, 100, 44, 40);
  hit_edits_[1] = add_number_edit(*this, kMinMatchEdit, 100, 57, 40);
  hit_edits_[2] = add_number_edit(*this, kMinProbabilityEdit, 100, 70, 40);

  add_group(*this, "Search", QRect(153, 33, 80, 54));
  search_mode_ = new QButtonGroup(this);
  // The button ids of this group are the letters stored in search_mode, so a clicked id can be
  // compared with them directly.
  add_radio(*this, search_mode_, kNormalIdentityRadio, "Normal identity", 159, 45, 70, 'I');
  add_radio(*this, search_mode_, kQuickIdentityRadio, "Quick identity", 159, 58, 70, 'Q');
  QRadioButton* similarity =
      add_radio(*this, search_mode_, kSimilarityRadio, "Similarity", 159, 71, 70, 'S');
  // The button stays in the group but can be neither seen nor clicked, so 'S' cannot come from the
  // user.
  similarity->hide();
  similarity->setEnabled(false);

  mz_limits_ = add_check_box(*this, kMzLimitsBox, "Use instrument m/z limits", 7, 91, 110);
  combine_ = add_check_box(*this, kCombineResultBox, "Build combined result", 123, 91, 110);

  add_static_text(*this, -1, "VORN MS directory:", QRect(7, 105, 80, 8));
  folder_ = new QLineEdit(this);
  folder_->setReadOnly(true);
  place_control(folder_, kLibraryFolderEdit, 7, 115, 208, 12);
  auto* choose = add_push_button(*this, kChooseFolderButton, "...", QRect(217, 115, 16, 12));

  add_static_text(*this, -1, "Libraries:", QRect(7, 131, 60, 8));
  library_names_ = new QComboBox(this);
  place_drop_down_list(library_names_, kLibraryNamesList, 7, 141, 170);
  auto* select =
      add_push_button(*this, kSelectLibrariesButton, "Select ...", QRect(183, 140, 50, 14));

  add_group(*this, "Components", QRect(7, 158, 286, 98));
  component_class_ = new QButtonGroup(this);
  // The three labels start empty because they contain counts. label_class_radios() fills them once
  // the component files are open.
  add_radio(*this, component_class_, kAllComponentsRadio, "", 13, 170, 145, 0);
  add_radio(*this, component_class_, kUnidentifiedRadio, "", 13, 182, 145, 1);
  add_radio(*this, component_class_, kIdentifiedRadio, "", 13, 194, 145, 2);
  all_models_ = add_check_box(*this, kAllModelsBox, "Consider all models", 170, 170, 100);
  component_choice_ = new QButtonGroup(this);
  add_radio(*this, component_choice_, kLargestRadio, "Largest components:", 13, 208, 90, 0);
  add_radio(*this, component_choice_, kAboveThresholdRadio, "All above threshold", 13, 220, 90, 1);
  largest_ = add_number_edit(*this, kLargestEdit, 106, 207, 40);
  threshold_ = add_number_edit(*this, kThresholdEdit, 106, 219, 40);
  add_static_text(*this, -1, "% of total signal", QRect(150, 221, 70, 8));
  summary_ = add_static_text(*this, kSummaryText, "", QRect(13, 234, 274, 18));

  analyze_ = add_push_button(*this, 1, "&Analyze", QRect(243, 7, 50, 14), true);
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(243, 24, 50, 14));
  auto* help = add_push_button(*this, kSearchHelpButton, "&Help", QRect(243, 41, 50, 14));

  // Initialisation, in the order the choices depend on each other.
  mz_limits_->setChecked(p.mz_limits != 0);
  combine_->setChecked(p.combine != 0);
  // The folder is opened before its text is shown and before the library names are loaded, since
  // the combo box is filled from what that load leaves in the parameters.
  p.open_library_folder();
  folder_->setText(shown(p.library_folder));
  p.load_library_names();
  fill_library_names();
  data_name->setText(shown(p.data_name));
  // Any stored letter other than 'I' selects the quick search, including 'S', whose button is
  // hidden.
  search_mode_->button(p.search_mode == 'I' ? 'I' : 'Q')->setChecked(true);
  all_models_->setChecked(p.all_models != 0);
  // A value outside 0 to 2 has no button, and button() would return null. The same correction is
  // made for component_choice and component_class before their buttons are used.
  if (p.hit_mode < 0 || p.hit_mode > 2) p.hit_mode = 0;
  hit_mode_->button(p.hit_mode)->setChecked(true);
  enable_hit_edit();
  if (p.component_choice != 0 && p.component_choice != 1) p.component_choice = 0;
  component_choice_->button(p.component_choice)->setChecked(true);
  // Has to come before the labels and the summary, which are built from the component counts.
  p.open_component_files();
  label_class_radios();
  if (p.component_class < 0 || p.component_class > 2) p.component_class = 0;
  component_class_->button(p.component_class)->setChecked(true);
  update_summary();
  // Set before textChanged is connected below, so showing the stored threshold does not parse its
  // rounded text back into the parameters.
  threshold_->setText(shown(p.threshold_text()));
  hit_edits_[0]->setText(QString::number(p.max_hits));
  hit_edits_[1]->setText(QString::number(p.min_match));
  hit_edits_[2]->setText(QString::number(p.min_probability));
  largest_->setText(QString::number(p.largest_count));

  // idClicked fires only for clicks by the user, not for setChecked(), so later changes from code
  // do not come back through these handlers.
  connect(search_mode_, &QButtonGroup::idClicked, this,
          [this](int letter) { parameters_.search_mode = letter == 'I' ? 'I' : 'Q'; });
  connect(hit_mode_, &QButtonGroup::idClicked, this, [this](int mode) {
    parameters_.hit_mode = mode;
    enable_hit_edit();
  });
  connect(component_choice_, &QButtonGroup::idClicked, this,
          [this](int choice) { parameters_.component_choice = choice; });
  connect(component_class_, &QButtonGroup::idClicked, this, [this](int component_class) {
    parameters_.component_class = component_class;
    update_summary();
  });
  connect(all_models_, &QCheckBox::clicked, this, [this](bool checked) {
    // Stored first, because the labels and the summary are both worked out from the parameters.
    parameters_.all_models = checked ? 1 : 0;
    label_class_radios();
    update_summary();
  });
  connect(threshold_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The value is narrowed to single precision before it is compared and stored, so "0.1" becomes
    // about 0.10000000149. Text that does not start with a number counts as 0.
    const double value = static_cast<float>(platform::atof_c(latin1(text).c_str()));
    // Edits that leave the value alone, such as "5" becoming "5.0", do not recompute the summary.
    if (value == parameters_.threshold) return;
    parameters_.threshold = value;
    update_summary();
  });
  connect(mz_limits_, &QCheckBox::clicked, this,
          [this](bool checked) { parameters_.mz_limits = checked ? 1 : 0; });
  connect(combine_, &QCheckBox::clicked, this,
          [this](bool checked) { parameters_.combine = checked ? 1 : 0; });
  connect(choose, &QPushButton::clicked, this, &AnalVornMS::choose_folder);
  connect(select, &QPushButton::clicked, this, &AnalVornMS::select_libraries);
  connect(analyze_, &QPushButton::clicked, this, &AnalVornMS::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &AnalVornMS::show_help);
}

void AnalVornMS::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again, and the chooser should offer itself
  // only the first time.
  if (shown_once_) return;
  shown_once_ = true;
  // The folder chooser opens by itself once the dialog is up, when no library folder was found.
  if (!parameters_.folder_valid)
    QTimer::singleShot(0, this, [this] {
      // The timer fires only when control is back in the event loop, and the dialog may have been
      // closed by then.
      if (isVisible()) choose_folder();
    });
}

void AnalVornMS::fill_library_names() {
  library_names_->clear();
  for (int i = 0; i < parameters_.library_count; ++i)
    library_names_->addItem(shown(parameters_.libraries[i]));
  // Selects the first library. An empty list gets -1, which is Qt's value for no selection.
  library_names_->setCurrentIndex(library_names_->count() > 0 ? 0 : -1);
}

void AnalVornMS::label_class_radios() {
  const brenix::ComponentCounts counts = parameters_.component_counts();
  const auto label = [this](int id, int text, int count) {
    // Subtracting the first control id turns a control id into the button id 0 to 2, so the three
    // control ids must be consecutive. The text from job_string() is a format that takes the
    // count.
    component_class_->button(id - kAllComponentsRadio)
        ->setText(shown(platform::format_c(brenix::job_string(text).data(), count)));
  };
  label(kAllComponentsRadio, brenix::kAllComponentsLabel, counts.all);
  label(kUnidentifiedRadio, brenix::kUnidentifiedComponentsLabel, counts.unidentified);
  label(kIdentifiedRadio, brenix::kIdentifiedComponentsLabel, counts.identified);
  // With no identified components there is nothing to choose, so that button is greyed out. It is
  // set again on every call because the counts are fetched anew.
  component_class_->button(2)->setEnabled(counts.identified != 0);
}

void AnalVornMS::update_summary() {
  // The call works the summary out again from the current choices and returns its text, so it has
  // to run after each change to them.
  summary_->setText(shown(parameters_.update_summary()));
}

void AnalVornMS::enable_hit_edit() {
  // Only the field that belongs to the chosen mode can be edited. The other two keep their
  // numbers, and accept() still checks and stores them.
  for (int mode = 0; mode < 3; ++mode) hit_edits_[mode]->setEnabled(mode == parameters_.hit_mode);
}

void AnalVornMS::choose_folder() {
  std::string folder = latin1(folder_->text());
  // The chooser gets the folder without its final separator, but short texts keep theirs: "/ab/"
  // has 4 characters and becomes "/ab", while "/a/" has 3 and stays, as does the root "/".
  if (folder.size() >= kSeparatorRuleLength && folder.back() == '/') folder.pop_back();
  // Any answer but 1 leaves the folder, the field and the Analyze button as they were.
  if (ChooseFolder(folder, "Select VORN MS Directory", nullptr) != 1) return;
  const bool valid = parameters_.take_library_folder(folder);
  // Shows the folder the parameters now hold, not the chosen text, since take_library_folder()
  // decides what is kept.
  folder_->setText(shown(parameters_.library_folder));
  // A folder that is not valid blocks the search until another choice succeeds. Cancel and the
  // folder button remain usable.
  analyze_->setEnabled(valid);
  if (!valid) warn(this, brenix::job_string(brenix::kSearchNotFound));
}

void AnalVornMS::select_libraries() {
  CSelUsrLibs chooser(parameters_.shelf());
  chooser.m_strLibDir = parameters_.library_folder;
  chooser.m_strIniFile = parameters_.ini_file();
  chooser.exec();
  // The names are loaded again whatever way the chooser was closed, because its result is not
  // looked at. The combo box then starts again at the first library.
  parameters_.load_library_names();
  fill_library_names();
}

void AnalVornMS::show_help() {
  if (parameters_.help_path.empty()) return;
  platform::common_dialogs().show_help(static_cast<QWidget*>(this), parameters_.help_path,
                                       kSearchHelpContext);
}

void AnalVornMS::accept() {
  brenix::SearchParameters& p = parameters_;
  // The targets and the edits below run in parallel, with index 2 being the probability that is
  // checked against its upper limit.
  unsigned* const numbers[] = {&p.max_hits, &p.min_match, &p.min_probability, &p.largest_count};
  QLineEdit* const edits[] = {hit_edits_[0], hit_edits_[1], hit_edits_[2], largest_};
  unsigned values[4] = {};
  // All four fields are checked before any is stored, so a bad entry in the last one does not
  // leave the first three half taken over. The focus goes to the field that failed.
  for (int i = 0; i < 4; ++i) {
    const std::optional<unsigned> value = unsigned_value(*edits[i]);
    if (!value) {
      warn(this, "Please enter a whole number of 0 or more.");
      edits[i]->setFocus();
      return;
    }
    values[i] = *value;
  }
  // Zero is allowed, and 100 is the largest value accepted. The other three numbers have no limit
  // beyond 32 bits.
  if (values[2] > kMaxProbability) {
    warn(this, "Please enter a number between 0 and 100.");
    edits[2]->setFocus();
    return;
  }
  for (int i = 0; i < 4; ++i) *numbers[i] = values[i];
  std::string folder = latin1(folder_->text());
  // Puts back the separator that choose_folder() may have removed, so the stored folder ends in
  // one unless it is empty.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  p.library_folder = folder;
  if (p.library_count == 0) {
    // The dialog stays open so that libraries can be selected. The numbers and the folder have
    // already been stored at this point.
    warn(this, brenix::job_string(brenix::kNoLibrariesChosen));
    return;
  }
  // Runs last, only when every check has passed, so the components are marked for a search that
  // will be started.
  p.mark_chosen_components();
  // The base class is named because a plain accept() would call this method again without end.
  QDialog::accept();
}

// Blocks until the dialog closes and returns 1 for Analyze and 2 for anything else, the same
// numbers as the ids of the two buttons. The parent must have been a QWidget pointer when it was
// turned into void, since the cast back does not check it.
int choose_search_parameters(brenix::SearchParameters& parameters, void* parent) {
  AnalVornMS dialog(parameters, static_cast<QWidget*>(parent));
  center_dialog(&dialog);
  return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
