// The results dialog's commands: its buttons, its lists' notifications and its context menus.
#include <QListWidget>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/pages/results_dialog.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/shell/dialogs/report_options_dialog.h"
#include "main/shell/dialogs/result_options_dialog.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/files/file_selection.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/window_placement.h"
#include "main/shell/services/help.h"
#include "main/shell/services/tab_host.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"

namespace {

// Carries out the dialog's commands, whether they come from a button, a list, a context menu or a
// posted event. `command` picks the handler; a handler changes `lists_`, `review_` or the engine
// context and then has the views redrawn from them. After a new result the order is reload, choose
// the compound, refresh the dependent pages. Ways out of the dialog lead through `end_with`, which
// hands the selection to the frame before closing.
constexpr const char* kAnalysisCaption = "KELVO Analysis";
constexpr int kNoResultToPrint = 77;
constexpr int kPreparePrinter = 55;
constexpr int kAreYouSure = 125;
constexpr int kConfirmLevel = 4;   // Confirm is refused from this security level on
constexpr int kPasswordLevel = 3;  // and asks the security gate from this one on

AnalysisContext& master() {
  return engine_context();
}

// Reads the level anew on each call. From `kScheduleCountLevel` on, list clicks are ignored and no
// compound is chosen after a load.
bool below_schedule_level() {
  return shell_state().security_level < kScheduleCountLevel;
}

}  // namespace

// Ids without a case are ignored. `parameter` matters for the lists, where it is the notification,
// and for the option commands, where it is the control under the menu.
void ResultsDialog::command(int id, std::intptr_t parameter) {
  switch (id) {
    case kResultsAnalyze:
      return analyze();
    case kConfirmButton:
      return confirm();
    case kResultsPrint:
      return print();
    case kResultsLoad:
      return load_results();
    case kResultsDone:
    case kResultsCancel:
      return leave(id);
    case kResultsHelp:
      current_help_context() = kResultsHelpContext;
      return show_help(this, nullptr, kHelpTopic, kResultsHelpContext);
    case kCommandBestHitsOnly:
    case kCommandAllHits:
      return show_hits(id == kCommandBestHitsOnly);
    case kCommandViewOptions:
    case kCommandPrintOptions:
      return open_options(id, parameter);
    case kRetentionTimeList:
    case kMatchList:
    case kIdentificationLines:
      return list_notification(id, parameter);
    default:
      return;
  }
}

// A retention-time row chooses the compound, a match or identification row chooses the hit. Double
// clicks toggle the hit lines in the retention-time and identification lists; in the match list
// they fall through to the test below and do nothing.
void ResultsDialog::list_notification(int list, std::intptr_t notification) {
  if (!below_schedule_level()) return;
  if (list == kRetentionTimeList) {
    if (notification == kListSelectionChange) {
      select_current_compound();
      refresh_page(kSpectraPage, 0);
    } else if (notification == kListDoubleClick) {
      toggle_hit_lines(lists_);
      show_identification_list();
    }
    return;
  }
  if (list == kIdentificationLines && notification == kListDoubleClick) {
    toggle_hit_lines(lists_);
    show_identification_list();
    return;
  }
  if (notification != kListSelectionChange) return;
  // The list that was clicked leads and the other follows. Both must agree before
  // `select_hit_in_results` works out the hit from them.
  if (list == kMatchList)
    sync_identification_selection(lists_);
  else
    sync_match_selection(lists_);
  const int entry = select_hit_in_results(lists_, review_);
  show_selections();
  if (pages_[kLibraryPage] != nullptr) show_library_page_record(pages_[kLibraryPage], entry);
  refresh_page(kSpectraPage, 0);
}

// Runs an analysis, writes its reports and shows the new result. Without automatic analysis the
// run dialog comes first, and any answer but `kRunAnswer` leaves everything as it was.
void ResultsDialog::analyze() {
  AnalysisContext& context = master();
  if (context.automatic_analysis == 0 && run_analysis_dialog(this) != kRunAnswer) return;
  // Blocks clicks and keys while the analysis runs, so no second command starts on the same
  // context. It is undone before the early return, or the dialog would stay dead when no analysis
  // ran.
  setEnabled(false);
  std::optional<int> code;
  if (is_auto_exit() != 0) {
    // Nobody is there to close the dialog: it ends also when no analysis could run.
    code = run_unattended_analysis(context, this, analyze_);
  } else {
    // In confirmation mode the analyst may not stop the run.
    code = run_automatic_analysis(context, this, analyze_, !review_.confirmation_mode);
  }
  setEnabled(true);
  raise();
  if (!code) return;
  analysis_code_ = code;
  ReportPrinting& printing = report_printing();
  // Reports and spectra are produced before the automatic exit is tested, so an unattended run
  // leaves its output before the dialog ends.
  printing.auto_generate_report(*code, this, &context);
  printing.auto_print_spectra(*code, this, nullptr);
  if (is_auto_exit() != 0) return end_with(-1, QDialog::Rejected);
  if (*code != 0) {
    show_error_message(this, kAnalysisCaption, *code);
  } else {
    review_.no_result = false;
    shell_state().no_data = false;
  }
  reload_result_views(0);
  int keep_no_gcms = 0;
  read_int_setting(context.ini_file, kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
  // Comes after the reload, which may have enabled Confirm. A missing setting counts as 0 and
  // changes nothing.
  if (keep_no_gcms == 1 && review_.selected_component == 0)
    find_control(this, kConfirmButton)->setEnabled(false);
  if (below_schedule_level()) select_current_compound();
  if (review_.confirmation_mode) {
    find_control(this, kResultsAnalyze)->setEnabled(false);
    // With no listed compound there is nothing to confirm, so 0 enables Done, while 3 enables
    // Confirm.
    find_control(this, review_.listed <= 0 ? kResultsDone : kConfirmButton)->setEnabled(true);
  }
  refresh_after_new_result();
  // Needs the QA/QC text of this run, hence its place after the page refresh.
  if (*code == 0) warn_missed_standards();
}

void ResultsDialog::confirm() {
  // From level 4 the notice alone; at level 3 the security gate decides.
  if (require_security_level(this, kConfirmLevel, 1, 0) != 0) return;
  if (shell_state().security_level >= kPasswordLevel &&
      require_security_level(this, kPasswordLevel, 0, kConfirmButton) != 0)
    return;
  master().settings.preprocessing_needed = 1;
  if (parentWidget() != nullptr)
    restore_window_placement(parentWidget(), master().ini_file, kFramePlacementName);
  // With no row selected, -1 becomes 0, because a negative component tells the frame to leave the
  // program.
  end_with(std::max(lists_.rt.selection, 0), QDialog::Accepted);
}

void ResultsDialog::print() {
  const AnalysisContext& context = master();
  // Checked at the moment of printing, since the result file may have disappeared after it was
  // loaded. The dialog then ends after the message.
  if (shell_state().no_data || !platform::regular_file_exists(context.results_path))
    review_.no_result = true;
  if (review_.no_result) {
    show_error_message(this, kAnalysisCaption, kNoResultToPrint);
    return end_with(-1, QDialog::Accepted);
  }
  ReportPrinting& printing = report_printing();
  const int answer =
      review_.confirmation_mode
          ? show_error_message(this, "KELVO Analysis: Printing of results", kPreparePrinter)
          : printing.run_print_dialog(this);
  // Both answers print. Afterwards the dialog closes in confirmation mode on OK; otherwise it
  // stays open.
  if (answer == platform::kAnswerOk || answer == kPrintAndKeepDialog)
    printing.print_text_report(this);
  if (!review_.confirmation_mode || answer != platform::kAnswerOk) return;
  end_with(-1, QDialog::Accepted);
}

void ResultsDialog::load_results() {
  // Any other answer returns before a change is made, and the result on screen remains.
  if (select_file_dialog(this, "Select Results Data", 9, &master(), nullptr, nullptr) != 1) return;
  review_.no_result = false;
  reload_result_views(0);
  if (below_schedule_level()) select_current_compound();
  refresh_after_new_result();
}

void ResultsDialog::leave(int id) {
  // An automatic exit asks nothing: show_error_message answers OK there.
  if (show_error_message(this, "Exit from Program?", kAreYouSure) == platform::kAnswerNo) return;
  // Both buttons pass -1 and differ just in the dialog's result code.
  end_with(-1, id == kResultsDone ? QDialog::Accepted : QDialog::Rejected);
}

// Stores the choice in memory and in the ini file, then rebuilds the list. The compound is
// selected again because its hits may now stand in other rows.
void ResultsDialog::show_hits(bool best_only) {
  AnalysisContext& context = master();
  context.settings.show_best = best_only ? 1 : 0;
  write_int_setting(context.ini_file, kMainSection, "SHOWBEST", context.settings.show_best);
  fill_identification_list(lists_, best_only);
  show_identification_list();
  select_current_compound();
}

void ResultsDialog::open_options(int id, std::intptr_t control) {
  const int parameter = control == kMatchBox ? 1 : 0;
  if (id == kCommandPrintOptions) {
    run_report_options_dialog(this, parameter);
    return;
  }
  if (review_.selected_component >= 0 &&
      review_.selected_component < static_cast<int>(lists_.rt.lines.size())) {
    lists_.rt.selection = review_.selected_component;
    show_selections();
    // `show_selections` suppresses the row signal, so the notification is posted by hand to bring
    // the hit, texts and pages back to the current compound.
    post_command(this, kRetentionTimeList, kListSelectionChange);
  }
  run_view_options_dialog(this, parameter, [this] {
    // Reads the setting when called, so a choice made in the options dialog is shown.
    fill_identification_list(lists_, master().settings.show_best != 0);
    show_identification_list();
  });
}

// The dialog ends with the master context's selected component and hit: the frame opens a data
// window on them, or leaves the program at -1.
void ResultsDialog::end_with(int selected_component, int result) {
  review_.selected_component = selected_component;
  master().selected_component = selected_component;
  master().selected_hit = selected_component < 0 ? 0 : review_.selected_hit;
  destroy_tab_host(tabs_);
  // The tab host is gone at this point, and null entries keep `refresh_page` from using its pages.
  pages_.fill(nullptr);
  done(result);
}
