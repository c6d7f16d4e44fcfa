// The column options of the result lists on screen: the page "VIEWOPT" of the results dialog and
// the modal dialog "View Options" (VIEWOPTMOD), which keep ELUENTORDER, MATCHORDER, SHOWBEST
// and KEEPRESULT.
#pragma once

#include <QDialog>
#include <functional>

class ColumnOrderEditor;

constexpr int kBuildIndexBox = 1272;     // hidden; BUILDINDEX
constexpr int kShowBestHitBox = 1342;    // "Show Best Hit Only"
constexpr int kApplyColumns = 1336;      // "Apply": store the orders and rebuild the result lists
constexpr int kKeepResultsCombo = 1402;  // hidden; KEEPRESULT
constexpr int kCloseViewOptions = 2;     // "&Close" of VIEWOPTMOD
constexpr int kCommandRebuildResultLists = 1098;  // posted with notification 1 after Apply

// Refills the owner's identification list after the show-best-hit flag changed.
using HitListRefill = std::function<void()>;

class ResultOptionsDialog : public QDialog {
 public:
  enum class Form { Page, Modal };

  // `parameter` 1 shows the match columns first, any other value the component columns.
  ResultOptionsDialog(QWidget* owner, int parameter, Form form, HitListRefill refill = {});

  ColumnOrderEditor* editor() const { return editor_; }

 protected:
  void customEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void show_best_clicked(bool checked);
  void apply();
  void keep_results_chosen();

  Form form_;
  HitListRefill refill_;
  ColumnOrderEditor* editor_ = nullptr;
};

// The page "VIEWOPT" for the results dialog's tab "Options".
QWidget* make_view_options_page(QWidget* results_dialog);

// Runs "View Options" modally over the owner (the results dialog or a results panel); 0 when
// closed. `refill` refills the owner's identification list when the best-hit choice changes.
int run_view_options_dialog(QWidget* owner, int parameter, HitListRefill refill = {});
