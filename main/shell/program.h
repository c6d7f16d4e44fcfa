// The program's run from start-up to shut-down.
#pragma once

#include "main/shell/automatic_analysis.h"

constexpr int kExitAnalysisFailed = 1;  // an automatic run whose analysis failed
constexpr int kExitStartFailed = -1;    // start-up ended early

// Runs the program with its command line: 0 after a normal run, kExitAnalysisFailed when an
// automatic analysis failed (its text on stderr), kExitStartFailed when start-up ended early.
int run_program(int argc, char** argv, const AnalysisRunner& analyze);
