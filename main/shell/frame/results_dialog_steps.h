// The results dialog's steps that need no window: before it opens and after it ends. The frame
// runs them around the dialog; an unattended run without a display runs them without windows.
#pragma once

// Preprocessing is needed again; false when the security level keeps the dialog closed.
bool begin_results_dialog(void* owner);

// The dialog has ended: LASTMODE becomes 0 and the data file's results are deleted when the
// result options say so.
void end_results_dialog(void* owner);
