// The Spectrum Editor "EDITSPECTRUM2".
#include "main/libraries/dialogs/spectrum_editor_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <fstream>
#include <optional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/dialogs/calibration_editor_dialog.h"
#include "main/libraries/records/spectrum_record_edit.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/services/help.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Edits one library record with its peaks and writes them back. The constructor fills the boxes
// from the slot's fields and the record text. Peak changes go straight into the caller's spectrum,
// while the record's text boxes are gathered only in accept(). The peak list and the two peak
// boxes drive each other: peak_selected copies a row into the boxes, peak_edited finds the row of
// the typed m/z, and a flag and signal blockers keep the two from answering each other. Peaks are
// addressed by slot, the m/z less the spectrum's offset.
QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size())).trimmed();
}

std::string text_of(const QLineEdit* edit) {
  return edit->text().toLatin1().toStdString();
}
std::string text_of(const QPlainTextEdit* edit) {
  return edit->toPlainText().toLatin1().toStdString();
}

// Takes two grid columns, the label in `column` and the edit in the next one, so callers step by
// two. The control id is what accept() later finds the edit by.
QLineEdit* line_edit(QWidget* owner, QGridLayout* layout, int row, int column, const char* label,
                     int id, const std::string& value) {
  layout->addWidget(new QLabel(QString::fromLatin1(label), owner), row, column);
  auto* edit = new QLineEdit(latin1(value), owner);
  set_control_id(edit, id);
  layout->addWidget(edit, row, column + 1);
  return edit;
}

// Unlike line_edit, this leaves the placing in the layout to the caller.
QPlainTextEdit* multi_line_edit(QWidget* owner, int id, const QString& text) {
  auto* edit = new QPlainTextEdit(text, owner);
  set_control_id(edit, id);
  edit->setFixedHeight(52);
  return edit;
}

// The record is located by the slot's own positions and current record, so these must match the
// file on disk. Nothing is returned when the file cannot be opened.
std::optional<std::string> current_record_text(const LibrarySlot& slot) {
  std::ifstream file;
  if (!platform::open_regular_file(slot.path, file)) return std::nullopt;
  return read_record_text(file, slot.positions, slot.record_count, slot.current_record);
}

}  // namespace

const char* spectrum_editor_title(int library_kind) {
  switch (library_kind) {
    case kLibraryCsl:
      return "Spectrum Editor (Calibration/Standards Library)";
    case kLibraryMsl:
      return "Spectrum Editor (Target Library)";
    case kLibraryIsl:
      return "Spectrum Editor (Internal Standards Library)";
    case kLibraryMsp:
      return "Spectrum Editor (Simple MS File)";
    default:
      return "Spectrum Editor";
  }
}

std::vector<std::string> record_synonyms(std::string_view record_text) {
  std::vector<std::string> synonyms;
  // The search starts behind the first line feed, so the first line of the record is never looked
  // at.
  std::size_t at = record_text.find('\n');
  while (at != std::string_view::npos) {
    std::string_view line = record_text.substr(at + 1);
    line = line.substr(0, line.find_first_of("\r\n"));
    if (platform::istarts_with(line, "synon")) {
      // 5 is the length of "synon". The letters after it belong to the keyword, so "SYNONYM:
      // benzol" skips "YM", then the colon and the blank, and yields "benzol".
      std::size_t start = 5;
      while (start < line.size() && std::isalpha(static_cast<unsigned char>(line[start]))) ++start;
      while (start < line.size() && (line[start] == ':' || platform::is_blank(line[start])))
        ++start;
      // `start` is at most the line's length, where substr gives an empty view instead of
      // throwing. Blanks are trimmed only for the test below; the value itself keeps its trailing
      // ones.
      const std::string_view value = line.substr(start, kRecordNameLimit);
      if (!platform::trim_blanks(value).empty()) synonyms.emplace_back(value);
    }
    at = record_text.find('\n', at + 1);
  }
  return synonyms;
}

SpectrumEditorDialog::SpectrumEditorDialog(QWidget* owner, LibrarySlot& slot, MzSpectrum& spectrum,
                                           PlotView* view)
    : QDialog(owner), slot_(slot), spectrum_(spectrum), view_(view) {
  setObjectName(QStringLiteral("EDITSPECTRUM2"));
  kind_ = library_type_from_extension(slot.path.c_str());
  setWindowTitle(QString::fromLatin1(spectrum_editor_title(kind_)));
  // Copied before anything changes the slot's fields: accept() passes the chemical ID as it was at
  // opening to the save, along with the edited one.
  opening_fields_ = slot.fields;
  LibraryRecordFields& f = slot.fields;
  // `f` is a reference, so this changes the slot's own fields, and the RC and RF boxes below show
  // the normalized values.
  normalize_rc_rf(f.rc, f.rf);

  auto* layout = new QGridLayout(this);
  name_radio_ = new QRadioButton(QStringLiteral("Name"), this);
  set_control_id(name_radio_, kNameRadio);
  synonym_radio_ = new QRadioButton(QStringLiteral("Synonym"), this);
  set_control_id(synonym_radio_, kSynonymRadio);
  layout->addWidget(name_radio_, 0, 0);
  layout->addWidget(synonym_radio_, 0, 1);
  name_ = multi_line_edit(this, kNameEdit, latin1(f.name));
  QString synonyms;
  // Without a record text the synonym box just starts empty. Each synonym gets its own line, as
  // accept() splits the box at line feeds.
  if (std::optional<std::string> text = current_record_text(slot))
    for (const std::string& synonym : record_synonyms(*text))
      synonyms += QString::fromLatin1(synonym.c_str()) + QLatin1Char('\n');
  synonyms_ = multi_line_edit(this, kSynonymEdit, synonyms);
  synonyms_->moveCursor(QTextCursor::Start);
  // Hidden by hand because the radio's signal is connected only further down, so checking "Name"
  // does not run show_name_or_synonyms.
  synonyms_->hide();
  layout->addWidget(name_, 1, 0, 1, 4);
  layout->addWidget(synonyms_, 2, 0, 1, 4);
  QLineEdit* cas = line_edit(this, layout, 3, 0, "Chemical ID:", kChemicalIdEdit, f.cas);
  QLineEdit* formula = line_edit(this, layout, 3, 2, "Formula:", kFormulaEdit, f.formula);
  QLineEdit* rt = line_edit(this, layout, 4, 0, "RT:", kRtEdit, f.rt);
  QLineEdit* ri = line_edit(this, layout, 4, 2, "RI:", kRiEdit, f.ri);
  QLineEdit* rsn = line_edit(this, layout, 5, 0, "Ref. Ion:", kReferenceIonEdit, f.rsn);
  QLineEdit* rc = line_edit(this, layout, 5, 2, "Real conc:", kRealConcentrationEdit, f.rc);
  QLineEdit* rf = line_edit(this, layout, 6, 2, "RF:", kResponseFactorEdit, f.rf);
  QLineEdit* comment = line_edit(this, layout, 7, 0, "Comments:", kCommentEdit, f.comment);
  // line_edit has put the comment into a single cell; adding it again moves it to one that spans
  // three columns.
  layout->addWidget(comment, 7, 1, 1, 3);
  for (QLineEdit* edit : {rt, ri, rc, rf}) install_decimal_filter(edit);
  install_digits_filter(rsn);

  peaks_ = new QListWidget(this);
  set_control_id(peaks_, kPeakList);
  layout->addWidget(peaks_, 0, 4, 7, 2);
  mz_ = line_edit(this, layout, 7, 4, "M/z:", kEditorMzEdit, "");
  install_digits_filter(mz_);
  abundance_ = line_edit(this, layout, 8, 4, "Abundance:", kEditorAbundanceEdit, "");
  install_decimal_filter(abundance_);
  replace_add_ = add_control_button(this, "&Replace", kReplaceAddButton);
  delete_ = add_control_button(this, "&Delete", kPeakDeleteButton);
  layout->addWidget(replace_add_, 9, 4);
  layout->addWidget(delete_, 9, 5);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = add_control_button(this, "&Save", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  QPushButton* help = add_control_button(this, "&Help", kEditorHelpButton);
  save->setDefault(true);
  buttons->addButton(save, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(help, QDialogButtonBox::HelpRole);
  layout->addWidget(buttons, 10, 0, 1, 6);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kEditorHelpContext); });

  // The starting state is set before the signals are connected, so none of the handlers below runs
  // on a half-built dialog. No peak is chosen yet, hence both peak buttons are off.
  fill_peak_list();
  delete_->setEnabled(false);
  replace_add_->setEnabled(false);
  rc->setEnabled(false);
  name_radio_->setChecked(true);
  // In a target library the names, formula, retention and concentration fields are locked; the
  // chemical ID, the comment and the peaks stay editable.
  if (kind_ == kLibraryMsl)
    for (QWidget* w : std::initializer_list<QWidget*>{name_radio_, synonym_radio_, name_, synonyms_,
                                                      formula, ri, rsn, rt, rc, rf})
      w->setEnabled(false);
  // The real concentration, switched off above for the other kinds, can be edited only in an
  // internal standards library.
  if (kind_ == kLibraryIsl) {
    rc->setEnabled(true);
    rf->setEnabled(true);
  }
  // Synonyms can be edited only in a simple MS file. For other kinds the hidden box still holds
  // the record's synonyms, and accept() passes them on to the save.
  if (kind_ != kLibraryMsp) {
    synonym_radio_->setEnabled(false);
    synonym_radio_->hide();
    synonyms_->setEnabled(false);
  }
  // One connection serves both radios: they exclude each other under the same parent, so choosing
  // "Synonym" also toggles "Name".
  connect(name_radio_, &QRadioButton::toggled, this, [this] { show_name_or_synonyms(); });
  connect(peaks_, &QListWidget::currentRowChanged, this, [this] { peak_selected(); });
  connect(mz_, &QLineEdit::textChanged, this, [this] { peak_edited(); });
  connect(abundance_, &QLineEdit::textChanged, this, [this] { peak_edited(); });
  connect(replace_add_, &QPushButton::clicked, this, [this] { set_peak(); });
  connect(delete_, &QPushButton::clicked, this, [this] { delete_peak(); });
  if (view_ != nullptr) {
    center_dialog(this);
    create_spectrum_popup(this, 3, *view_);
    refresh_popup();
  }
}

// Covers an editor destroyed without passing through done(). popup() is asked again, so a popup
// that belongs to another dialog is left alone.
SpectrumEditorDialog::~SpectrumEditorDialog() {
  if (popup() != nullptr) create_spectrum_popup(this, 1, *view_);
}

// The view has one popup pointer that other dialogs may use too, so it counts as this editor's
// only while its dialog() is this one. Null without a view, which is why callers may use *view_
// after a non-null answer.
QWidget* SpectrumEditorDialog::popup() const {
  if (view_ == nullptr) return nullptr;
  auto* shown = static_cast<SpectrumPopup*>(view_->library_popup);
  return shown != nullptr && shown->dialog() == this ? shown : nullptr;
}

void SpectrumEditorDialog::refresh_popup() {
  // The caption is the name in the slot's fields, not the text being typed into the name box.
  if (auto* shown = static_cast<SpectrumPopup*>(popup()))
    shown->show_spectrum(&spectrum_, slot_.fields.name);
}

// QDialog's accept() and reject() both end here, so the popup goes whichever way the editor is
// closed.
void SpectrumEditorDialog::done(int result) {
  if (popup() != nullptr) create_spectrum_popup(this, 1, *view_);
  QDialog::done(result);
}

void SpectrumEditorDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (QWidget* shown = popup()) {
    place_window_beside(shown, this,
                        view_->display != nullptr ? view_->display->library_view_kind : 0);
    shown->show();
  }
}

void SpectrumEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* shown = popup()) shown->show();
}

void SpectrumEditorDialog::hideEvent(QHideEvent* event) {
  if (QWidget* shown = popup()) shown->hide();
  QDialog::hideEvent(event);
}

void SpectrumEditorDialog::show_name_or_synonyms() {
  name_->setVisible(name_radio_->isChecked());
  synonyms_->setVisible(!name_radio_->isChecked());
}

// Lists only slots with a positive abundance, so a row number is a count of peaks and not a slot:
// with offset 40 and peaks in slots 0 and 3, the rows read 40 and 43, and row 1 is slot 3. The
// signals are blocked because clearing and refilling would otherwise run peak_selected and
// overwrite the peak boxes.
void SpectrumEditorDialog::fill_peak_list() {
  const QSignalBlocker blocker(peaks_);
  peaks_->clear();
  const int first_mz = static_cast<int>(spectrum_.mz_offset);
  for (int slot = 0; slot < kEditorPeakSlots; ++slot)
    if (spectrum_.abundance[slot] > 0)
      peaks_->addItem(
          QString::fromLatin1(platform::format_c("% 3d \t %4.0f", first_mz + slot,
                                                 static_cast<double>(spectrum_.abundance[slot]))
                                  .c_str()));
}

// With offset 40, "43" gives slot 3 and an empty box, read as 0, gives -40. Callers must check the
// range before indexing. With offset 0 an empty box gives slot 0, which is why peak_edited and
// set_peak also ask for an m/z above 0.
int SpectrumEditorDialog::entered_slot() const {
  return static_cast<int>(platform::strtod_c(text_of(mz_).c_str(), nullptr)) -
         static_cast<int>(spectrum_.mz_offset);
}

void SpectrumEditorDialog::peak_selected() {
  const int row = peaks_->currentRow();
  if (row < 0) return;
  int seen = -1;
  for (int slot = 0; slot < kEditorPeakSlots; ++slot) {
    // The count goes up only for positive slots, as the first condition cuts the second off. With
    // peaks in slots 0, 3 and 5, row 1 is reached at slot 3.
    if (spectrum_.abundance[slot] <= 0 || ++seen != row) continue;
    // Each setText below reports a change. Without the flag, peak_edited would run between them
    // and judge the new m/z with the old abundance.
    copying_peak_ = true;
    replace_add_->setEnabled(false);
    mz_->setText(QString::number(static_cast<int>(spectrum_.mz_offset) + slot));
    abundance_->setText(QString::fromLatin1(
        platform::format_c("%4.0f", static_cast<double>(spectrum_.abundance[slot])).c_str()));
    copying_peak_ = false;
    delete_->setEnabled(true);
    return;
  }
}

void SpectrumEditorDialog::peak_edited() {
  if (copying_peak_) return;
  const double mz = platform::strtod_c(text_of(mz_).c_str(), nullptr);
  const double abundance = platform::strtod_c(text_of(abundance_).c_str(), nullptr);
  replace_add_->setEnabled(mz > 0);
  const int slot = entered_slot();
  // Setting the row would otherwise run peak_selected, which would rewrite the boxes while the
  // user is typing in them.
  const QSignalBlocker blocker(peaks_);
  if (slot < 0 || slot >= kEditorPeakSlots) {
    peaks_->setCurrentRow(-1);
    replace_add_->setEnabled(false);
    delete_->setEnabled(false);
    return;
  }
  const float held = spectrum_.abundance[slot];
  // Compared as float, the type the spectrum stores. If the slot holds 300, typing 300 offers only
  // Delete and 250 offers Replace; in an empty slot 250 offers Add.
  if (held > 0 && held == static_cast<float>(abundance)) {
    delete_->setEnabled(true);
    replace_add_->setEnabled(false);
  } else {
    delete_->setEnabled(false);
    replace_add_->setEnabled(abundance > 0 && mz > 0);
    replace_add_->setText(held > 0 ? QStringLiteral("&Replace") : QStringLiteral("&Add"));
  }
  if (held <= 0) {
    peaks_->setCurrentRow(-1);
    return;
  }
  int position = -1;
  // Counts the positive slots up to and including this one, starting from -1, which gives the row
  // in fill_peak_list's order: for peaks in slots 0, 3 and 5, slot 3 gives row 1.
  for (int s = 0; s <= slot; ++s) position += spectrum_.abundance[s] > 0;
  peaks_->setCurrentRow(position);
}

void SpectrumEditorDialog::set_peak() {
  const int mz = static_cast<int>(platform::strtod_c(text_of(mz_).c_str(), nullptr));
  // Fractions are cut off, so "12.7" is stored as 12.
  const int abundance = static_cast<int>(platform::strtod_c(text_of(abundance_).c_str(), nullptr));
  const int slot = entered_slot();
  if (mz > 0 && slot >= 0 && slot < kEditorPeakSlots) {
    spectrum_.abundance[slot] = static_cast<float>(abundance);
    fill_peak_list();
    // A peak stored as 0 is not listed, so there is no row to select.
    if (abundance > 0) {
      int position = -1;
      for (int s = 0; s <= slot; ++s) position += spectrum_.abundance[s] > 0;
      const QSignalBlocker blocker(peaks_);
      peaks_->setCurrentRow(position);
      delete_->setEnabled(true);
    }
    refresh_popup();
  }
  setFocus();
}

void SpectrumEditorDialog::delete_peak() {
  const int slot = entered_slot();
  if (slot >= 0 && slot < kEditorPeakSlots) {
    // An abundance of 0 is how the spectrum marks a slot without a peak; no other slot moves.
    spectrum_.abundance[slot] = 0;
    fill_peak_list();
    refresh_popup();
  }
  delete_->setEnabled(false);
}

// Saves in steps that can each keep the editor open: a calibration editor not ended with 1, or a
// save answering below 0, returns before QDialog::accept.
void SpectrumEditorDialog::accept() {
  auto value = [this](int id) { return text_of(find_control_as<QLineEdit>(this, id)); };
  if (kind_ == kLibraryCsl) {
    slot_.fields.ri = value(kRiEdit);
    if (run_calibration_editor(this, slot_.fields) != 1) return;
    // The box must take the calibrated RI, because values.ri is read from it below; otherwise the
    // earlier RI would be saved.
    find_control_as<QLineEdit>(this, kRiEdit)
        ->setText(QString::fromLatin1(slot_.fields.ri.c_str()));
  }
  EditedRecordValues values;
  values.name = text_of(name_);
  // An empty box still gives one empty entry, and the line feed behind the last synonym gives
  // another, so compose_record_text is handed empty strings too.
  const QStringList lines = synonyms_->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) values.synonyms.push_back(line.toLatin1().toStdString());
  values.formula = value(kFormulaEdit);
  values.cas = value(kChemicalIdEdit);
  values.ri = value(kRiEdit);
  values.rt = value(kRtEdit);
  values.rc = value(kRealConcentrationEdit);
  values.rf = value(kResponseFactorEdit);
  values.rsn = value(kReferenceIonEdit);
  values.comment = value(kCommentEdit);
  const std::string text = compose_record_text(values, slot_.fields);
  const int saved = save_edited_record(this, slot_, spectrum_, spectrum_.mz_offset,
                                       opening_fields_.cas, slot_.fields, text);
  if (saved < 0) return;
  edit_result_ = saved == kSavedNewCidEntry ? 2 : 0;
  QDialog::accept();
}
