// "Search VORN Library - Parameters": how many hits, which library folder and libraries, which
// components and the search mode of the outside search of one result.
#pragma once

#include <QDialog>

#include "jobs/dialogs/search_parameters.h"

// Declares a parameter dialog that edits a brenix::SearchParameters object owned by the caller.
// The dialog keeps a reference to it rather than a copy, so the object must outlive the dialog.
// Four button groups hold its choices and plain edits hold the numbers that go with them, while
// private methods fill the library names, relabel the radios and refresh the summary. Callers can
// use choose_search_parameters at the end, which returns 1 or 2 instead of a Qt result type.
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Control ids of template 145.
constexpr int kDataNameText = 1036;
constexpr int kMaxHitsRadio = 1049;
constexpr int kMinMatchRadio = 1050;
constexpr int kMinProbabilityRadio = 1051;
// The edit ids do not run parallel to the radio ids: 1049 goes with 1035, 1050 with 1034 and 1051
// with 1038. Pair them by name, not by adding an offset.
constexpr int kMaxHitsEdit = 1035;
constexpr int kMinMatchEdit = 1034;
constexpr int kMinProbabilityEdit = 1038;
constexpr int kMzLimitsBox = 1086;
constexpr int kCombineResultBox = 1087;
constexpr int kLibraryFolderEdit = 1016;
constexpr int kChooseFolderButton = 1042;
constexpr int kLibraryNamesList = 1081;
constexpr int kSelectLibrariesButton = 1077;
constexpr int kAllComponentsRadio = 1082;
constexpr int kUnidentifiedRadio = 1083;
constexpr int kIdentifiedRadio = 1084;
constexpr int kAllModelsBox = 1039;
constexpr int kLargestRadio = 1052;
constexpr int kAboveThresholdRadio = 1053;
constexpr int kLargestEdit = 1044;
constexpr int kThresholdEdit = 1040;
constexpr int kSummaryText = 1041;
constexpr int kNormalIdentityRadio = 1026;
constexpr int kQuickIdentityRadio = 1025;
constexpr int kSimilarityRadio = 1027;
constexpr int kSearchHelpButton = 1092;
constexpr int kSearchHelpContext = 1140;

class AnalVornMS : public QDialog {
 public:
  explicit AnalVornMS(brenix::SearchParameters& parameters, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void accept() override;
  void choose_folder();
  void select_libraries();
  void fill_library_names();
  void label_class_radios();
  void update_summary();
  void enable_hit_edit();
  void show_help();

  brenix::SearchParameters& parameters_;
  // Qt can deliver a show event more than once in a dialog's life, so this flag tells the first
  // one from the later ones.
  bool shown_once_ = false;
  QButtonGroup* hit_mode_;
  QButtonGroup* component_class_;
  QButtonGroup* component_choice_;
  QButtonGroup* search_mode_;
  QLineEdit* hit_edits_[3];
  QLineEdit* largest_;
  QLineEdit* threshold_;
  QLineEdit* folder_;
  QComboBox* library_names_;
  QCheckBox* all_models_;
  QCheckBox* mz_limits_;
  QCheckBox* combine_;
  QLabel* summary_;
  QPushButton* analyze_;
};

// The dialog over `parent` (a QWidget or null): 1 after "&Analyze", 2 after Cancel.
int choose_search_parameters(brenix::SearchParameters& parameters, void* parent);
