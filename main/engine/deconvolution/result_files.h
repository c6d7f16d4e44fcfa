// The run's hit file (.RES: run header, noise line, one block per component with hits) and
// component file (.ELU: one record per component), written line by line in their fixed formats.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/deconvolution/resolved_component.h"
#include "main/engine/peaks/model_peak.h"
#include "main/engine/search/search_hit_list.h"

constexpr int kPlaceholderLength = 83;  // blanks of the line the LAST line later replaces

// Creates the .RES file with its STATE and header lines: 1, or 0 when it cannot be created.
int write_run_header(const AnalysisParameters& parameters, const char* header_text,
                     const AnalysisContext& context);

// Appends the NOISE line, the placeholder line and an empty line: 0, or -10 when the file cannot
// be opened or written.
int write_noise_line(const char* res_path, const NoiseStatistics& noise, int data_file_type);

// The program's counter: the next component number of the .ELU file.
int& engine_component_counter();

// Appends one component record to `file`, which is positioned at its end (opened with "a", not
// "a+", or set there): the component number used (from the program's counter when `number` is 0, the
// counter starting at 1 in an empty file), 0 without a file or when the record cannot be written.
// A hit count above 0 writes the record as it stands inside a .RES block.
int write_elu_component(std::FILE* file, ResolvedComponent& component, int hit_count,
                        const ModelPeak& key, int number, const NoiseStatistics& noise);

// Appends the component's block with its hits (those of its search, in their order), spectrum and
// scan spectra to the .RES file: 0, or -10 when it cannot be opened.
int write_search_hits(const char* res_path, ResolvedComponent& component,
                      std::span<const SearchHit> hits, float* const* rows,
                      const AnalysisParameters& parameters, int number, const ModelPeak& key,
                      const NoiseStatistics& noise);

// Appends the value with `digits` significant digits: its "%.6f" text cut (not rounded) after
// them once the decimal point has been passed, the integer part always kept; at most `most`
// characters.
void append_significant(std::string& text, double value, int digits, std::size_t most);
