// The colour dialog CONFIRMCOLOR: choosing the current colour scheme and editing the colours of
// its screen elements.
#pragma once

#include <QDialog>

#include "main/display/views/color_schemes.h"
#include "main/display/views/view_records.h"

class QComboBox;
class QLineEdit;

constexpr int kSchemeCombo = 1210;   // "Color Schema:"
constexpr int kElementCombo = 1208;  // "Screen Elements:"
constexpr int kRedEdit = 706;
constexpr int kGreenEdit = 707;
constexpr int kBlueEdit = 708;
constexpr int kApplyButton = 1111;
constexpr int kColorHelpButton = 1038;
constexpr int kColorHelpTopic = 1169;

class ColorDialog : public QDialog {
 public:
  ColorDialog(PlotView* view, QWidget* owner);

 private:
  void show_selected_color();
  void take_component(int component, const QString& text);
  int selected_scheme() const;
  void apply_selected();
  void confirm();

  PlotView* view_;
  QComboBox* schemes_;
  QComboBox* elements_;
  QLineEdit* components_[3];
  bool showing_ = false;  // the edits are being filled from the table
};

// Applies the current scheme to the view's pens and repaints its data window.
void apply_scheme_to_view(PlotView* view);

// The colour dialog over `owner` for the view's data set: the table is read again from the INI
// first, so that unsaved edits are dropped; OK applies the chosen scheme and repaints. The
// dialog's result.
int choose_colors(QWidget* owner, PlotView* view);
