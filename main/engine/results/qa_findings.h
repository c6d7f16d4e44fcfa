// The QA/QC block of the final results file: plain-language findings on mass range, instrument,
// noise, detector, background, scan sets, solvent tailing and column bleed.
#pragma once

#include <string>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/support/result_text.h"

// A blank line, "QA/QC:" and the findings of the run.
void write_qaqc_report(ResultText& out, const AnalysisParameters& parameters,
                       const AnalysisContext& context);

// "never" for a negative time, "before run" below 0.00001, else "at %.2f min.".
std::string solvent_time_text(double time);
