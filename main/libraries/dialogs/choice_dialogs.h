// The small questions of library editing: what an Edit acts on (ADDINGCHOICE), how a component is
// added (ADDINGCHOICE1) and which spectrum goes to the library (WHATSPSAVE).
#pragma once

#include <QDialog>

class QRadioButton;

constexpr int kChoiceSpectrumButton = 1386;  // ADDINGCHOICE "&Spectrum...", ADDINGCHOICE1 replicate
constexpr int kChoiceCompoundButton = 1388;  // "&Compound...", "New Co&mpound and Spectrum"
constexpr int kExtractedSpectrumRadio = 1018;
constexpr int kLibrarySpectrumRadio = 1020;

// A dialog of buttons, each ending it with its own answer; Cancel and Esc answer 0.
class ChoiceDialog : public QDialog {
 public:
  ChoiceDialog(QWidget* owner, const char* resource, const char* title);
  // A button that ends the dialog with `answer`.
  void add_choice(const char* text, int id, int answer);
  int answer() const { return answer_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int answer_ = 0;
};

// ADDINGCHOICE, "Edit": 2 compound editor, 1 Spectrum Editor, 0 cancel.
int run_edit_choice_dialog(QWidget* owner);
// ADDINGCHOICE1, "Add Spectrum": 1 replicate (enabled only when `replicate_enabled`), 2 new
// compound and spectrum, 0 cancel.
int run_add_spectrum_choice_dialog(QWidget* owner, bool replicate_enabled);

// WHATSPSAVE, "Spectrum to Add": OK answers 2 with "&Spectrum from the VORN MS Library" set, else
// 1; Cancel and Esc 0.
class SpectrumChoiceDialog : public QDialog {
 public:
  explicit SpectrumChoiceDialog(QWidget* owner);
  int answer() const;

 private:
  QRadioButton* library_ = nullptr;
};
int run_spectrum_choice_dialog(QWidget* owner);

// The dialogs are made by these, so tests can look at them before they run.
ChoiceDialog* make_edit_choice_dialog(QWidget* owner);
ChoiceDialog* make_add_spectrum_choice_dialog(QWidget* owner, bool replicate_enabled);
