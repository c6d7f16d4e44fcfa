// The "Select M/z" dialog (ENTERMASS): the ion traces of the chromatogram and of the component
// window, and the number of major m/z the component window traces.
#pragma once

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
struct PlotView;

constexpr int kSelectMzLines = 9;
constexpr int kMajorMzEdit = 1211;
constexpr int kShowAllModelsCheck = 1245;
constexpr int kSelectMzRangeText = 1176;
constexpr int kSelectMzComment = 1177;
constexpr int kCopyAllRight = 1206;  // ">-All->"
constexpr int kCopyAllLeft = 1207;   // "<-All-<"
constexpr int kClearLeft = 1209;     // "<-Clear"
constexpr int kClearRight = 1212;    // "Clear->"
constexpr int kSelectMzHelpButton = 38;
constexpr int kSelectMzHelpContext = 1166;
// Per line 1-9: its label, its chromatogram (left) edit and its component-window (right) edit.
constexpr int kSelectMzLabels[kSelectMzLines] = {1171, 1181, 1179, 1183, 1187,
                                                 1185, 1191, 1189, 1193};
constexpr int kSelectMzLeftEdits[kSelectMzLines] = {1195, 1196, 1197, 1198, 1199,
                                                    1200, 1201, 1202, 1203};
constexpr int kSelectMzRightEdits[kSelectMzLines] = {1194, 1178, 1180, 1182, 1184,
                                                     1186, 1188, 1190, 1192};

// What a line holds, in the order the checks run.
enum class MzLine { Empty, TooLow, TooHigh, NoAbundance, Duplicate, Valid };

// The highest m/z a line may hold: the data set's highest allowed m/z, but 1999 when that is 2000
// or more or not above the m/z offset.
int highest_selectable_mz(const PlotView& view);

// 1 when some scan spectrum of the component's range has abundance at the m/z.
bool scan_spectra_have_mz(const PlotView& view, int mz);

class SelectMzDialog : public QDialog {
 public:
  explicit SelectMzDialog(PlotView* view, QWidget* owner = nullptr);

  // The check of line `line` (0-8) of a column, against the other lines of that column.
  MzLine check_line(bool right, int line, bool earlier_only) const;
  // The comment text 1177 after a change of the line.
  std::string comment_for(bool right, int line) const;

  void accept() override;

 private:
  QLineEdit* edit(bool right, int line) const { return right ? right_[line] : left_[line]; }
  int value(bool right, int line) const;
  void copy_column(bool to_right);
  void clear_column(bool right);

  PlotView* view_;
  int highest_ = 1999;
  std::array<QLineEdit*, kSelectMzLines> left_{};
  std::array<QLineEdit*, kSelectMzLines> right_{};
  QLineEdit* major_ = nullptr;
  QCheckBox* all_models_ = nullptr;
  QLabel* comment_ = nullptr;
};
