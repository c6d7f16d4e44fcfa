// How the frame runs the results dialog.
#include "main/shell/frame/results_dialog_hook.h"

ResultsDialogRun& results_dialog_run() {
  static ResultsDialogRun run;
  return run;
}
