// The Spectrum Editor "EDITSPECTRUM2": edits the current record of a library slot, its fields and
// its peaks one m/z at a time, and saves it back into the library in place.
#pragma once

#include <QDialog>
#include <string>

#include "main/libraries/files/library_slot.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct PlotView;

enum SpectrumEditorControl : int {
  kNameRadio = 1001,
  kSynonymRadio = 1003,
  kNameEdit = 1290,
  kSynonymEdit = 1292,
  kChemicalIdEdit = 1293,
  kFormulaEdit = 1296,
  kRtEdit = 1300,
  kRiEdit = 1299,
  kReferenceIonEdit = 1087,
  kRealConcentrationEdit = 1468,
  kResponseFactorEdit = 1469,
  kCommentEdit = 1298,
  kPeakList = 1282,
  kEditorMzEdit = 1286,
  kEditorAbundanceEdit = 1288,
  kReplaceAddButton = 10,
  kPeakDeleteButton = 11,
  kEditorHelpButton = 1131,
};

constexpr int kEditorHelpContext = 1074;
constexpr int kEditorPeakSlots = 2001;  // the editor sets slots 0 .. 2000

// The title of the editor for a library kind.
const char* spectrum_editor_title(int library_kind);

// The synonyms of a record text: every line after a line feed that begins "SYNON" (any case),
// its value behind the keyword's letters, colons and blanks, at most 520 characters; empty values
// are left out.
std::vector<std::string> record_synonyms(std::string_view record_text);

class SpectrumEditorDialog : public QDialog {
 public:
  // Edits the slot's current record, whose peaks `spectrum` holds (slot 0 at its m/z offset).
  // With a view, the editor has the view's spectrum popup for itself: it shows the spectrum as
  // it is edited, follows the editor's moves and shows and hides with it, and goes when the
  // editor ends.
  SpectrumEditorDialog(QWidget* owner, LibrarySlot& slot, MzSpectrum& spectrum,
                       PlotView* view = nullptr);
  ~SpectrumEditorDialog() override;

  // Save: for a calibration/standards library the RI calibration editor first (Cancel there
  // keeps the editor open); then the record is composed and rewritten. Ends with IDOK.
  void accept() override;
  void done(int result) override;
  // 2 when the save made a new CID entry (the caller offers the compound editor), else 0.
  int edit_result() const { return edit_result_; }

 private:
  void fill_peak_list();
  void peak_selected();
  void peak_edited();
  void set_peak();
  void delete_peak();
  int entered_slot() const;
  void show_name_or_synonyms();
  void refresh_popup();
  QWidget* popup() const;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  LibrarySlot& slot_;
  MzSpectrum& spectrum_;
  PlotView* view_;
  int kind_ = 0;
  LibraryRecordFields opening_fields_;
  int edit_result_ = 0;
  bool copying_peak_ = false;
  QRadioButton* name_radio_ = nullptr;
  QRadioButton* synonym_radio_ = nullptr;
  QPlainTextEdit* name_ = nullptr;
  QPlainTextEdit* synonyms_ = nullptr;
  QListWidget* peaks_ = nullptr;
  QLineEdit* mz_ = nullptr;
  QLineEdit* abundance_ = nullptr;
  QPushButton* replace_add_ = nullptr;
  QPushButton* delete_ = nullptr;
};
