// The automatic analysis of the results dialog.
#include "main/shell/automation/automatic_analysis.h"

#include "jobs/services/result_variants.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "platform/c_locale.h"

// Runs one analysis behind a progress window. The caption comes from the context's analysis type,
// and the context carries the window and its callback to the runner. The unattended form takes the
// same path and only turns the missing window into an error code, so its callers have a plain
// number to test.
std::string format_analysis_caption(const AnalysisContext& context) {
  if (context.analysis_type < 0 || context.analysis_type >= kAnalysisTypeCount)
    return " Analysis of GC/MS Data";
  return std::string("KELVO: ") + analysis_type_name(context.analysis_type);
}

std::optional<int> run_automatic_analysis(AnalysisContext& context, void* owner,
                                          const AnalysisRunner& analyze, bool cancellable) {
  context.automatic_analysis = 0;
  const std::string caption = format_analysis_caption(context);
  ProgressUserValue window = create_progress_dialog(owner, caption.c_str(), " ");
  // Leaving here comes before RenameResult and before the lists are cleared, so the previous
  // result and the stored times stay. The automatic flag is already 0 by then.
  if (window == 0) return std::nullopt;
  context.progress_user_value = window;
  context.progress_callback = update_progress;
  enable_progress_cancel(window, cancellable ? 1 : 0);
  context.retention_times.clear();
  context.scan_positions.clear();

  RenameResult(context.results_path, 0);
  const int code = analyze(&context);
  update_progress(window, kProgressDone, "Done");
  context.progress_user_value = 0;
  // The scan range serves one run, whatever its code; left on, it would carry over to the next run
  // on this context.
  context.settings.scan_range_on = 0;
  context.settings.range_start = 0;
  context.settings.range_end = 0;
  return code;
}

int run_unattended_analysis(AnalysisContext& context, void* owner, const AnalysisRunner& analyze) {
  return run_automatic_analysis(context, owner, analyze).value_or(kErrorNoProgressWindow);
}

std::string analysis_failure_text(int code) {
  std::string message = error_message_text(code);
  // Each line break becomes one blank, so that the failure stays a single line.
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  return platform::format_c("KELVO: the analysis failed with code %d: %s", code, message.c_str());
}
