// The program's run from start-up to shut-down, on the road its command line and display choose.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/automation/automatic_analysis.h"

constexpr int kExitAnalysisFailed = 1;  // an automatic run whose analysis failed
constexpr int kExitStartFailed = -1;    // start-up ended early

// What a run does between start-up and shut-down. A road sets the process locale from the
// environment (the Qt application of a road with windows does so), makes what else it needs (that
// application, its user-interface service) when it is made, and keeps it for its life.
class ProgramRoad {
 public:
  virtual ~ProgramRoad() = default;
  // Runs the results dialog and its analysis on the program-wide context after start-up; false
  // when the INI cannot be used. `code` gets the code of the analysis that ran, if one did.
  virtual bool run(const AnalysisRunner& analyze, std::optional<int>& code) = 0;
};

// Makes a road from the program's arguments, which outlive it.
using ProgramRoadMaker = std::function<std::unique_ptr<ProgramRoad>(int& argc, char** argv)>;

// Selects Qt's offscreen platform when there is no display (a platform the caller chose is kept)
// and answers whether the run needs no window: an unattended run ("/E", "/Z") on the offscreen
// platform shows nothing to anybody, unless it is to print ("/GP", "/GS").
bool runs_without_windows(const std::vector<std::string>& words);

// Runs the program with its command line on the road `make_road` makes: 0 after a normal run,
// kExitAnalysisFailed when an automatic analysis failed (its text on stderr), kExitStartFailed
// when start-up ended early.
int run_program(int argc, char** argv, const AnalysisRunner& analyze,
                const ProgramRoadMaker& make_road);
