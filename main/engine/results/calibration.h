// Retention-index calibration at the end of a run: the calibration file (.CAL) a calibration run
// writes and reads back, RI interpolation, and the RIs that a new calibration or the internal
// standards give the hits.
#pragma once

#include <string>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/search/best_hits.h"

constexpr int kMaxCalibrationPoints = 50;  // points a calibration table takes from its source

struct CalibrationPoint {
  double retention_time = 0;  // minutes
  double retention_index = 0;
};

// The RI of a retention time from a table sorted by retention time: linear between the points
// around it, on the line through the last two beyond the last; one point gives the line through
// the origin; no point gives 0.
double interpolate_ri(double retention_time, const std::vector<CalibrationPoint>& table);

bool compare_calibration_points(const CalibrationPoint& a, const CalibrationPoint& b);

// The points with (0, 0) added, sorted by retention time.
std::vector<CalibrationPoint> finishing_table(std::vector<CalibrationPoint> points);

// Writes one line per calibration compound of the best hits, after dropping of two neighbours in
// falling RI order the weaker one: the number of lines written, or kErrorCalibrationFileMissing
// when the file cannot be created or written.
int write_calibration_file(const char* path, const std::vector<BestHit>& hits);

// The calibration points of a file just written: at most `max_lines` lines (and 50); a line whose
// first number is not above 0 ends the reading, a line whose RI is not a non-zero whole number is
// left out.
std::vector<CalibrationPoint> read_new_calibration(const char* path, int max_lines);

// The RI penalty (<= 0) of an RI against a library RI, with the run's RI window settings.
double ri_penalty(const AnalysisParameters& parameters, double retention_index, double library_ri);

// Gives the first `count` best hits their RI from the calibration file just written, in their
// component and score lines.
void apply_new_calibration(const AnalysisParameters& parameters, std::vector<BestHit>& hits,
                           int count);

// Rewrites the hit lines of the .RES file with RIs from the internal standards among the best hits:
// the number of calibration points (0: nothing done). The file is replaced only when every line
// went through.
int apply_internal_standard_ri(const AnalysisParameters& parameters,
                               const std::vector<BestHit>& hits);
