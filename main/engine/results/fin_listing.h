// The body of the final results file (.FIN): the identified compounds with every distinct library
// hit of their components, the library spectra, the component spectra, and the closing sections.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/results/identified_components.h"
#include "main/engine/search/best_hits.h"
#include "main/engine/support/result_text.h"

constexpr int kMaxComponentHits = 500;   // distinct hits listed per component
constexpr int kMaxFinLineLength = 1039;  // a name line with its quality mark must fit

// The distinct hits of one component block, as listed in the final results file.
struct ComponentHit {
  double match_factor = 0;
  long position = 0;  // of the score line
  std::string score_line;
  std::string name_line;
};

// Everything after the four head lines. `hits` holds `counted` best hits followed by the missed
// standards; `standards_read` is 0 for analysis types without standards. 0, or -1 when the
// identified components cannot be kept.
int write_final_results(ResultText& fin, std::FILE* res, const std::vector<BestHit>& hits,
                        int counted, const AnalysisParameters& parameters, int missed,
                        int standards_read, IdentifiedComponents& identified,
                        const AnalysisContext& context);

// Re-reads the block of `entry` and gathers its hits of the entry's slot, one per CAS key, best
// match factor first.
std::vector<ComponentHit> collect_component_hits(std::FILE* res, const BestHit& entry);

// Match factor descending, then file position ascending.
bool compare_hits(const ComponentHit& a, const ComponentHit& b);

// The name line with "??? ", "?? " or "? " after its "|NA" for match factors below 60, 70 or 80.
std::string mark_hit_quality(const std::string& name_line, const std::string& score_line);

// "LIBRARY SPECTRUM" and the library entry's peaks scaled to 1000; nothing when the entry's
// spectrum cannot be had.
void write_library_spectrum(ResultText& fin, int entry, int slot,
                            const AnalysisParameters& parameters);
