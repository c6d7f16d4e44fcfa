// The column options of the result lists on screen.
#include "main/shell/dialogs/result_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/settings/settings_binding.h"
#include "main/shell/startup/startup.h"

namespace {

// Edits the column orders and the best-hit choice of the result lists, either as a page inside the
// results dialog or as a modal dialog; form_ tells the two apart. The constructor builds the
// controls, fills them and only then connects their signals. The best-hit and keep-result values
// live both in the INI file and in the engine context, so the handlers have to keep the two in
// step. Column orders wait for apply, which saves them and posts a rebuild command, while a click
// on the best-hit box takes effect at once.
constexpr const char* kKeepResultTexts[] = {"Never", "Ask User", "Always", "0", "1", "2"};
// The 3 counts the entries: three shown names come first, then their three stored values in the
// same order, so "Ask User" goes with "1".
constexpr ChoiceTable kKeepResultChoices{kKeepResultTexts, 3};
constexpr int kAskUser = 1;     // the entry chosen when KEEPRESULT holds no known value
constexpr int kPageMargin = 4;  // pixels around and between the rows of the tab page

AnalysisContext& master() {
  return engine_context();
}

QPushButton* add_button(QWidget* dialog, const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text), dialog);
  set_control_id(button, id);
  return button;
}

}  // namespace

ResultOptionsDialog::ResultOptionsDialog(QWidget* owner, int parameter, Form form,
                                         HitListRefill refill)
    : QDialog(owner), form_(form), refill_(std::move(refill)) {
  const bool modal = form == Form::Modal;
  setObjectName(modal ? QStringLiteral("VIEWOPTMOD") : QStringLiteral("VIEWOPT"));
  if (modal) {
    setWindowTitle(QStringLiteral("View Options"));
  } else {
    // Plain Qt::Widget takes away the window flag a QDialog starts with, so the page is embedded
    // in its parent instead of opening as a window.
    setWindowFlags(Qt::Widget);
  }
  auto* layout = new QGridLayout(this);
  editor_ = new ColumnOrderEditor(this, kScreenColumnKeys);
  if (!modal) {
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setVerticalSpacing(kPageMargin);
    editor_->fit_into_page();
  }
  layout->addWidget(editor_, 0, 0, 1, 3);
  auto* build_index = new QCheckBox(QStringLiteral("&Build Index"), this);
  set_control_id(build_index, kBuildIndexBox);
  // Hidden and disabled, yet created, because the INI helpers below address this box and the
  // keep-results list by their ids.
  build_index->setEnabled(false);
  build_index->hide();
  auto* keep_results = new QComboBox(this);
  set_control_id(keep_results, kKeepResultsCombo);
  keep_results->setEnabled(false);
  keep_results->hide();
  auto* show_best = new QCheckBox(QStringLiteral("Show Best Hit Only"), this);
  set_control_id(show_best, kShowBestHitBox);
  layout->addWidget(show_best, 1, 0);
  QPushButton* apply_button = add_button(this, modal ? "&Apply" : "Apply", kApplyColumns);
  layout->addWidget(apply_button, 1, 1);
  if (modal) {
    QPushButton* close = add_button(this, "&Close", kCloseViewOptions);
    layout->addWidget(close, 1, 2);
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
  }

  const char* ini = master().ini_file;
  // Set to 1 at each construction, so the read into the hidden box below does not bring back an
  // earlier value.
  write_int_setting(ini, kMainSection, "BUILDINDEX", 1);
  add_choice_names(this, kKeepResultsCombo, kKeepResultChoices);
  select_choice_from_ini(this, kMainSection, "KEEPRESULT", kKeepResultsCombo, kKeepResultChoices,
                         kAskUser);
  read_int_to_control(this, ini, kMainSection, "BUILDINDEX", kBuildIndexBox, 1);
  read_int_to_control(this, ini, kMainSection, "SHOWBEST", kShowBestHitBox, 0);
  // The running setting wins over the INI value just read; the two can differ, as
  // show_best_clicked leaves the INI alone when there is no parent.
  show_best->setChecked(master().settings.show_best != 0);
  editor_->load(ini, parameter == 1 ? kMatchColumns : kComponentColumns);
  editor_->follow_catalogue();

  connect(show_best, &QCheckBox::clicked, this,
          [this](bool checked) { show_best_clicked(checked); });
  connect(apply_button, &QPushButton::clicked, this, [this] { apply(); });
  // This signal also fires for changes made by code, so it is connected after the list has been
  // filled and preset; earlier, that would already write KEEPRESULT.
  connect(keep_results, &QComboBox::currentIndexChanged, this, [this] { keep_results_chosen(); });
}

void ResultOptionsDialog::customEvent(QEvent* event) {
  if (event->type() != kEventColumnOptions) return QDialog::customEvent(event);
  const char* ini = master().ini_file;
  const int request = static_cast<ColumnOptionsEvent*>(event)->request();
  if (request == kSaveColumnOptions) {
    editor_->save(ini);
    write_int_from_control(this, ini, kMainSection, "SHOWBEST", kShowBestHitBox);
    // Reads back the value just written, so that the running setting follows the INI.
    read_int_setting(ini, kMainSection, "SHOWBEST", &master().settings.show_best, 0);
  } else if (request == kShowDefaultColumns) {
    editor_->show_default_order();
  }
}

void ResultOptionsDialog::keyPressEvent(QKeyEvent* event) {
  // On a page, Escape and Enter belong to the results dialog around it, which must not lose the
  // page to them.
  if (form_ == Form::Page) return QWidget::keyPressEvent(event);
  QDialog::keyPressEvent(event);
}

// The running setting and the INI are both changed before the refill, so the refilled list can
// rely on the new value. Without a parent only the running setting changes.
void ResultOptionsDialog::show_best_clicked(bool checked) {
  master().settings.show_best = checked ? 1 : 0;
  if (parentWidget() == nullptr) return;
  write_int_setting(master().ini_file, kMainSection, "SHOWBEST", master().settings.show_best);
  // The page is made without a refill, and calling an empty std::function would throw.
  if (refill_) refill_();
}

void ResultOptionsDialog::apply() {
  editor_->save(master().ini_file);
  // The page lives in the results dialog; the modal dialog tells its owner.
  QWidget* lists = form_ == Form::Page ? window() : parentWidget();
  // For a page, window() climbs past whatever widgets lie between to the top-level dialog, where
  // parentWidget() could stop at a tab container. The orders are saved before the command is
  // posted, so the rebuild finds them.
  if (lists != nullptr) post_command(lists, kCommandRebuildResultLists, 1);
}

void ResultOptionsDialog::keep_results_chosen() {
  write_choice_to_ini(this, kMainSection, "KEEPRESULT", kKeepResultsCombo, kKeepResultChoices);
  // Reads the stored text back as a number: choosing "Always" stores "2" and keep_results becomes
  // 2.
  read_int_setting(master().ini_file, kMainSection, "KEEPRESULT", &master().keep_results, 1);
}

QWidget* make_view_options_page(QWidget* results_dialog) {
  return new ResultOptionsDialog(results_dialog, 0, ResultOptionsDialog::Form::Page);
}

int run_view_options_dialog(QWidget* owner, int parameter, HitListRefill refill) {
  ResultOptionsDialog dialog(owner, parameter, ResultOptionsDialog::Form::Modal, std::move(refill));
  // Close ends with done(0) and Escape with QDialog's own reject, so both return 0.
  return dialog.exec();
}
