// Batch job files run line by line on the program-wide context, with their log "lastjob.log".
#pragma once

#include <string>

#include "main/shell/automation/automatic_analysis.h"

class QWidget;
class RecentFiles;

constexpr const char* kJobLogName = "lastjob.log";
constexpr const char* kLastJobKey = "LASTBATCHJOB";

// The job log in the work folder.
std::string job_log_path();

// Runs every line of the job file on the context, with `frame` disabled while a line runs, and
// logs each: the resolved data path, or "%s   Error: %d" with the line's code (-15 when its data
// path names no data file). A stop by the user or a missing progress window ends the job. The
// settings file of the context is in force again afterwards. Then the log dialog is shown over
// `owner`; answers 0, or 1 when the job file is not readable (nothing is run or logged).
int run_batch_job_file(QWidget* owner, const std::string& job_path, AnalysisContext& context,
                       const AnalysisRunner& analyze, RecentFiles* recent);
