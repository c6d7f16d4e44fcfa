// Standards at the end of a run: amounts from the reference standard, the standards of the
// library that no component matched, and the CALIB, INTSTD and standards-summary sections of the
// final results file.
#pragma once

#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/search/best_hits.h"
#include "main/engine/support/result_text.h"

constexpr int kMaxStandards = 50;  // entries of the standards library that are checked

// Adds "|AC" amounts to the hit lines of the .RES file from the first best hit with a
// concentration: true when the file was read through (replaced when every line went through),
// false when there is no usable reference standard.
bool compute_amounts(const AnalysisParameters& parameters, const std::vector<BestHit>& hits);

// Appends a best hit for each of the first 50 entries of the standards library at `library_path`
// that no best hit identifies; `standards_read` gets the number of entries read. Returns the
// number appended.
int add_missed_standards(std::vector<BestHit>& hits, const AnalysisParameters& parameters,
                         const char* library_path, int* standards_read);

// A blank line, "CALIB:" and the calibration file's lines.
void write_calibration_section(ResultText& out, const char* calibration_path);
// A blank line, "INTSTD:" and one line per named record of the internal-standards library.
void write_internal_standards_section(ResultText& out, const char* library_path);
void write_internal_standard_line(ResultText& out, const std::string& name, const std::string& ri,
                                  const std::string& concentration,
                                  const std::string& response_factor,
                                  const std::string& retention_time);

// "Identified %d of %d ... Standards", the found ones and the missed ones. `hits` holds the
// `counted` best hits of the run followed by `missed` appended standards.
void write_standards_summary(ResultText& out, int analysis_type, const std::vector<BestHit>& hits,
                             int counted, int missed, int standards_read);
