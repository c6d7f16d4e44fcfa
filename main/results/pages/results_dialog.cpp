// The results dialog: its controls, its start and the views of the current result.
#include "main/results/pages/results_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/site_record.h"
#include "main/results/pages/qaqc_page.h"
#include "main/results/pages/tabbed_list.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/dialogs/result_options_dialog.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/files/path_parts.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/results_dialog_hook.h"
#include "main/shell/services/tab_host.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/startup/startup.h"

namespace {

// Builds the dialog's widgets in code, starts it for one of several entry states and shows the
// current result. The constructor fills `review_`, creates the controls and then runs
// `initialise`, which finds those controls by id, so that order must hold. `lists_` holds the
// texts and selections, and the widgets mirror it: the loading functions change `lists_`, then
// `show_lists`, `show_identification_list` or `show_selections` copies it to the screen.
// `showing_` is true during such copying, so that the row signals it causes are not taken for
// clicks. User actions and posted events meet in `command`, which the handlers here call with a
// control id.
constexpr int kWidthUnits = 340;  // the dialog in dialog units
constexpr int kHeightUnits = 258;
constexpr int kTabCapacity = 8;
constexpr int kDatabaseMessage = 40;  // the da-zido database could not be initialised
constexpr const char* kAnalysisCaption = "KELVO Analysis";

struct PageEntry {
  const char* template_name;
  const char* label;
};

// The order must match `ResultsPage`: `add_pages` stores the page made from entry i in
// `pages_[i]`, and other code finds it there by enum value. A swapped pair would send a refresh to
// the wrong page without any error.
constexpr PageEntry kPages[kResultsPageCount] = {
    {kLibraryPageTemplate, "Library"},
    {kSpectraPageTemplate, "Spectra"},
    {kSettingsPageTemplate, "Settings"},
    {kStandardsPageTemplate, "Standards"},
    {kQaqcPageTemplate, "QA/QC"},
    {kStatisticsPageTemplate, "S/N"},
    {"VIEWOPT", "Options"},
};

// Converts dialog units into pixels of the dialog's font.
class DialogUnits {
 public:
  // Four horizontal units make one average character width and eight vertical units one font
  // height. `std::max` keeps both at 1 or more, so a font that reports zero cannot collapse the
  // layout to nothing.
  explicit DialogUnits(const QWidget* dialog)
      : width_(std::max(1, dialog->fontMetrics().averageCharWidth())),
        height_(std::max(1, dialog->fontMetrics().height())) {}
  QRect rect(int x, int y, int w, int h) const {
    // Multiplying before dividing keeps the fraction as long as possible: with a width of 7, x =
    // 10 gives 70 / 4 = 17, where 10 / 4 * 7 would give 14. With width 7 and height 16, the box
    // {4, 2, 268, 142} becomes 7, 4, 469, 284 pixels.
    return {x * width_ / 4, y * height_ / 8, w * width_ / 4, h * height_ / 8};
  }

 private:
  int width_;
  int height_;
};

// Gives a new control its id and position and returns it with its own type, so creation and
// placing fit in one expression. `at` is in dialog units. An id of 0 means the control gets none,
// as for labels that are not looked up later.
template <typename T>
T* place(T* control, int id, const DialogUnits& units, QRect at) {
  if (id != 0) set_control_id(control, id);
  control->setGeometry(units.rect(at.x(), at.y(), at.width(), at.height()));
  return control;
}

QListWidget* make_list(QWidget* parent) {
  auto* list = new QListWidget(parent);
  // Lets Qt measure one row and use its size for the others, which keeps long lists quick; it
  // requires rows of equal height.
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPlainTextEdit* make_text_box(QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  return box;
}

QString latin1(const std::string& text) {
  // The explicit length keeps bytes after an embedded null. Removing the carriage returns turns
  // "a\r\nb" into "a\nb", so the text boxes see one line break per line.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.remove(QLatin1Char('\r'));
  return shown;
}

// Replaces the rows but leaves the selection to `show_selection`. Clearing a list that has a
// current row emits a row change, so callers set `showing_` first.
void fill_widget(QListWidget* widget, const ResultList& list) {
  widget->clear();
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(list.lines.size()));
  for (const ResultLine& line : list.lines) texts.append(latin1(line.text));
  widget->addItems(texts);
}

// A selection of -1, or one at or past the row count, leaves nothing selected: with 5 rows, 4 is
// the last row accepted. The widget's count decides, so the list must have been filled before.
void show_selection(QListWidget* widget, const ResultList& list) {
  if (list.selection < 0 || list.selection >= widget->count()) {
    widget->setCurrentRow(-1);
    widget->clearSelection();
    return;
  }
  widget->setCurrentRow(list.selection);
  // Done after the current row is set, because that can scroll the list by itself. `item` returns
  // null for a `top` outside the list, and the scroll position then stays as it is.
  if (QListWidgetItem* top = widget->item(list.top))
    widget->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

// Analysis types that count internal standards.
bool internal_standards_run(int analysis_type) {
  return analysis_type == kAnalysisInternalStandards ||
         analysis_type == kAnalysisRiAndInternalStandards;
}

}  // namespace

ResultsDialog::ResultsDialog(QWidget* frame, int parameter, AnalysisRunner analyze)
    : QDialog(frame), analyze_(std::move(analyze)) {
  setObjectName(QStringLiteral("MAINRESULT1"));
  setWindowTitle(QStringLiteral("Site Information"));
  review_.context = &engine_context();
  review_.owner = this;
  // Starts from the component last stored in the engine context, so a dialog reopened from a data
  // window can return to the same compound.
  review_.selected_component = engine_context().selected_component;
  build_controls();
  initialise(parameter);
}

void ResultsDialog::build_controls() {
  // The units are taken from the dialog's font at this moment; a later font change does not move
  // the controls.
  const DialogUnits units(this);
  setFixedSize(units.rect(0, 0, kWidthUnits, kHeightUnits).size());
  auto* group = place(new QGroupBox(QStringLiteral("Results"), this), kResultsDataGroup, units,
                      {4, 2, 268, 142});
  place(new QLabel(QStringLiteral("RT (min):"), this), 0, units, {10, 12, 52, 8});
  rt_list_ = place(make_list(this), kRetentionTimeList, units, {10, 21, 56, 74});
  auto* count = place(new QLabel(QStringLiteral("&Identifications:"), this), kCountLabel, units,
                      {70, 12, 196, 8});
  identification_list_ = place(make_list(this), kIdentificationLines, units, {70, 21, 196, 74});
  count->setBuddy(identification_list_);
  // Shares its rectangle with the identification list, and is hidden and disabled, so the two
  // never compete for clicks. It is still filled and kept in step, because its selection and lines
  // are used elsewhere.
  match_list_ = place(make_list(this), kMatchList, units, {70, 21, 196, 74});
  match_list_->setEnabled(false);
  match_list_->hide();
  auto* component_label =
      place(new QLabel(QStringLiteral("Compon&ent:"), this), 0, units, {10, 98, 125, 8});
  component_box_ = place(make_text_box(this), kComponentBox, units, {10, 107, 125, 34});
  component_label->setBuddy(component_box_);
  auto* match_label =
      place(new QLabel(QStringLiteral("&Match:"), this), 0, units, {141, 98, 125, 8});
  match_box_ = place(make_text_box(this), kMatchBox, units, {141, 107, 125, 34});
  match_label->setBuddy(match_box_);
  // The group box is a sibling of the controls drawn inside it, not their parent, so it has to lie
  // beneath them or it would cover them and take their clicks.
  group->lower();

  struct Button {
    const char* text;
    int id;
  };
  constexpr Button kButtons[] = {
      {"&Analyze...", kResultsAnalyze}, {"&Confirm", kConfirmButton},
      {"&Print...", kResultsPrint},     {"&Load Results...", kResultsLoad},
      {"&Help", kResultsHelp},          {"&Done", kResultsDone}};
  int y = 7;
  for (const Button& b : kButtons) {
    auto* button =
        place(new QPushButton(QString::fromLatin1(b.text), this), b.id, units, {276, y, 60, 14});
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // list would then trigger one of them.
    button->setAutoDefault(false);
    // The id is copied into the handler because `kButtons` is gone once this function returns.
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { command(id); });
    y += 19;
  }

  tabs_ = place(new QTabWidget(this), kResultsTabs, units, {4, 147, 332, 108});

  const auto notify = [this](QListWidget* list, int id) {
    // The row is stored in `lists_` before the command runs, since the handlers work from `lists_`
    // and not from the widget. A row of -1 is passed on as "nothing selected". Double clicks need
    // no `showing_` test, as filling a list does not produce them.
    connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
      if (showing_) return;
      ResultList& shown = id == kRetentionTimeList ? lists_.rt
                          : id == kMatchList       ? lists_.match
                                                   : lists_.identification;
      shown.selection = row;
      command(id, kListSelectionChange);
    });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, id] { command(id, kListDoubleClick); });
  };
  notify(rt_list_, kRetentionTimeList);
  notify(match_list_, kMatchList);
  notify(identification_list_, kIdentificationLines);
}

// The forms are registered and the tab host created before the first page is added, because pages
// are made by template name inside that host. The page widgets are then kept in `pages_` for
// direct access.
void ResultsDialog::add_pages() {
  register_result_pages();
  register_form("VIEWOPT", make_view_options_page);
  create_tab_host(this, kResultsTabs, kTabCapacity);
  for (int i = 0; i < kResultsPageCount; ++i) {
    const int index = add_tab_page(this, tabs_, kPages[i].template_name, -1,
                                   QString::fromLatin1(kPages[i].label));
    pages_[i] = get_tab_page(tabs_, index);
  }
  select_tab_page(tabs_, kLibraryPage);
  // Connected last, so the tab changes caused by adding pages and choosing the first one do not
  // reach the handler while the dialog is still being put together.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { show_selected_tab_page(tabs_); });
}

// Brings the dialog into its starting state. A parameter of 1 shows the existing result again; 0
// loads it too, unless automatic analysis is on, in which case Analyze is posted and loads the
// result after the run. An automatic exit also skips the load for 0.
void ResultsDialog::initialise(int parameter) {
  AnalysisContext& context = engine_context();
  ShellState& shell = shell_state();
  // Stays true unless one of the branches below loads a result; the last lines of this method test
  // it before refreshing the result-dependent pages.
  review_.no_result = true;
  for (int id : {kRetentionTimeList, kIdentificationLines})
    subclass_control(this, id, result_list_subclass_proc);
  for (int id : {kComponentBox, kMatchBox}) subclass_control(this, id, result_text_subclass_proc);
  add_pages();
  const bool has_data = !shell.no_data;
  if (has_data) show_data_name();
  // Tab stops, in multiples of the base width: 5 and 1 in the retention-time list, 2 and 1 in the
  // match and identification lists.
  const int base = dialog_base_width(rt_list_);
  // With a base width of 6, the retention-time list gets stops at 30 and 6, the other two at 12
  // and 6.
  const int rt_stops[] = {5 * base, base};
  const int hit_stops[] = {2 * base, base};
  set_list_tab_stops(rt_list_, rt_stops);
  set_list_tab_stops(match_list_, hit_stops);
  set_list_tab_stops(identification_list_, hit_stops);
  if (ReadData(this, kRetentionTimeList, kIdentificationLines, kReadDataOpenResults,
               shell.paths.site_record) < 0)
    show_error_message(this, kAnalysisCaption, kDatabaseMessage);
  // Taken after `ReadData` has run and before the level tests below. A failed read is reported,
  // but the dialog still opens.
  shell.security_level = site_record().security_level;

  const bool automatic = context.automatic_analysis != 0;
  QWidget* analyze_button = find_control(this, kResultsAnalyze);
  QWidget* confirm_button = find_control(this, kConfirmButton);
  if (review_.confirmation_mode) {
    analyze_button->setEnabled(true);
    confirm_button->setEnabled(false);
  } else {
    for (int id : {kResultsAnalyze, int{kConfirmButton}, kResultsDone})
      find_control(this, id)->setEnabled(true);
    // A parameter of 1 is left to the next block, so the result is not loaded twice. With
    // automatic analysis on and parameter 0 the test fails as well, because the posted Analyze
    // replaces the result anyway.
    if (is_auto_exit() == 0 && has_data && parameter != 1 && (!automatic || parameter != 0)) {
      reload_result_views(kResultNotReadable);
      if (shell.security_level < kScheduleCountLevel) select_current_compound();
    }
  }
  if (parameter == 1) {
    reload_result_views(0);
    if (shell.security_level < kScheduleCountLevel) select_current_compound();
    // Must follow the reload, which can enable Confirm again.
    if (review_.confirmation_mode) {
      analyze_button->setEnabled(false);
      confirm_button->setEnabled(false);
    }
  }
  center_window_on_screen(this);
  if (!has_data) {
    if (review_.confirmation_mode) {
      analyze_button->setEnabled(false);
      confirm_button->setEnabled(false);
    } else {
      // Posted rather than called: the constructor is still running, and the file dialog should
      // open once this dialog can handle events.
      post_command(this, kResultsLoad);
    }
  }
  if (automatic && parameter == 0) post_command(this, kCommandAnalyze);
  // The Spectra page read the selection when `add_pages` made it. Parameter 0 reloads it just when
  // the component or hit has changed since then.
  refresh_page(kSpectraPage, 0);
  if (!review_.no_result) {
    refresh_page(kQaqcPage, 0);
    refresh_page(kStandardsPage, 0);
  }
}

// "Data: <name>": a folder format names its folder, every other format its file.
void ResultsDialog::show_data_name() {
  const AnalysisContext& context = engine_context();
  std::string name = context.data_path;
  const int offset =
      context.display_name_offset >= 0 ? context.display_name_offset : parent_name_offset(name);
  // Drops the leading folders: "C:/gc/run1/data.ms" with offset 6 becomes "run1/data.ms". For the
  // types tested below, the last part is cut too, leaving "run1". An offset of 0 or beyond the
  // text keeps the whole path.
  if (offset > 0 && offset < static_cast<int>(name.size())) name.erase(0, offset);
  const int type = context.data_file_type;
  if (type == 0 || type == 8 || type == 9 || type == 11) {
    const std::size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name.erase(cut);
  }
  if (auto* group = find_control_as<QGroupBox>(this, kResultsDataGroup))
    group->setTitle(QStringLiteral("Data: ") + QString::fromLatin1(name.c_str()));
}

// Loads the result and rebuilds the lists and pages from it. The order matters: the identification
// list is derived from the loaded lists, and the widgets are filled last. No compound is chosen
// here; callers follow with `select_current_compound` when the security level allows it.
void ResultsDialog::reload_result_views(int quiet_code) {
  review_.security_level = shell_state().security_level;
  lists_.confirm_enabled = false;
  // A result that loads can be printed; the loading marks one that does not.
  review_.no_result = false;
  load_results_lists(lists_, quiet_code, review_);
  fill_identification_list(lists_, engine_context().settings.show_best != 0);
  // `confirm_enabled` was cleared above, so true comes from this load. When it stays false, the
  // button is turned off in confirmation mode and otherwise keeps its state.
  if (lists_.confirm_enabled)
    find_control(this, kConfirmButton)->setEnabled(true);
  else if (review_.confirmation_mode)
    find_control(this, kConfirmButton)->setEnabled(false);
  fill_condition_pages(engine_context().results_path, pages_[kSettingsPage],
                       pages_[kStatisticsPage]);
  if (pages_[kLibraryPage] != nullptr) fill_library_page(pages_[kLibraryPage]);
  show_lists();
}

void ResultsDialog::select_current_compound() {
  const int entry = select_component_in_results(lists_, review_);
  show_selections();
  if (pages_[kLibraryPage] != nullptr) show_library_page_record(pages_[kLibraryPage], entry);
}

void ResultsDialog::show_identification_list() {
  showing_ = true;
  fill_widget(identification_list_, lists_.identification);
  showing_ = false;
  show_selections();
}

void ResultsDialog::show_lists() {
  showing_ = true;
  fill_widget(rt_list_, lists_.rt);
  fill_widget(match_list_, lists_.match);
  fill_widget(identification_list_, lists_.identification);
  // An empty count text leaves the label as it was.
  if (auto* count = find_control_as<QLabel>(this, kCountLabel); count && !lists_.count_text.empty())
    count->setText(latin1(lists_.count_text));
  showing_ = false;
  show_selections();
}

// Setting a row emits a row change; without the guard that would run the list command, which calls
// this method again. The flag does not nest: this method ends by clearing it, so callers finish
// their own guarded part first.
void ResultsDialog::show_selections() {
  showing_ = true;
  show_selection(rt_list_, lists_.rt);
  show_selection(match_list_, lists_.match);
  show_selection(identification_list_, lists_.identification);
  component_box_->setPlainText(latin1(lists_.component_text));
  match_box_->setPlainText(latin1(lists_.match_text));
  showing_ = false;
}

void ResultsDialog::refresh_page(ResultsPage index, int parameter) {
  // Pages are null until `add_pages` has run and again after `end_with`; a refresh then does
  // nothing.
  if (pages_[index] != nullptr) refresh_result_page(pages_[index], parameter);
}

// After an analysis or a newly loaded result: the Spectra page reloads, Standards and QA/QC
// follow the result.
void ResultsDialog::refresh_after_new_result() {
  // The 1 forces the reload. If component 0 and hit 0 were selected before and after the run, the
  // page would otherwise see no change and keep the old spectra.
  refresh_page(kSpectraPage, 1);
  refresh_page(kStandardsPage, 0);
  refresh_page(kQaqcPage, 0);
}

void ResultsDialog::clear_list_selections() {
  lists_.rt.selection = -1;
  lists_.match.selection = -1;
  // The identification selection is derived from the match selection, so this comes after the
  // match list is cleared. `review_` is untouched, and `selected_component` still gives the same
  // answer.
  sync_identification_selection(lists_);
  show_selections();
}

void ResultsDialog::customEvent(QEvent* event) {
  // The type is tested before the cast, since other custom events may arrive here; those go to the
  // base class.
  if (event->type() != CommandEvent::type()) return QDialog::customEvent(event);
  const auto* posted = static_cast<CommandEvent*>(event);
  command(posted->id(), posted->parameter());
}

void ResultsDialog::reject() {
  // Sends Escape and the window's close button through the same exit question as Cancel.
  // `end_with` closes through `done`, so this does not call itself, and an answer of No leaves the
  // dialog open.
  command(kResultsCancel);
}

// A missed internal standard after a run that uses them is told, line by line.
void ResultsDialog::warn_missed_standards() {
  if (!internal_standards_run(engine_context().analysis_type)) return;
  QWidget* page = pages_[kQaqcPage];
  if (page == nullptr) return;
  QString text;
  if (auto* edit = find_control_as<QPlainTextEdit>(page, kQaqcText)) text = edit->toPlainText();
  constexpr int kLineCapacity = 260;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // Keeps at most 259 characters of the line before the hint is added. "Missed X" is shown as
    // "Missed X see QA/QC for details", in one message per matching line.
    const QString shown = line.left(kLineCapacity - 1).remove(QLatin1Char('\r'));
    if (!shown.startsWith(QLatin1String("Missed "))) continue;
    const QByteArray warning = (shown + QStringLiteral(" see QA/QC for details")).toLatin1();
    platform::user_interface().show_message(this, "QA/QC: Internal Standards",
                                            warning.toStdString(), platform::MessageIcon::Warning);
  }
}

void install_results_dialog() {
  // `exec` blocks until the dialog ends. The code is copied out before the dialog is destroyed,
  // and is empty when no analysis returned one.
  results_dialog_run() = [](QWidget* frame, int parameter, const AnalysisRunner& analyze) {
    ResultsDialog dialog(frame, parameter, analyze);
    dialog.exec();
    return dialog.analysis_code();
  };
}

// Returns copies of the stored texts, not the widget's rows, so carriage returns removed for
// display are still in them.
std::vector<std::string> ResultsDialog::report_match_lines() const {
  std::vector<std::string> lines;
  lines.reserve(lists_.match.lines.size());
  for (const ResultLine& line : lists_.match.lines) lines.push_back(line.text);
  return lines;
}
