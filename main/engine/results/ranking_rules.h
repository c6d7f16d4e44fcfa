// The rules of the component ranking: spectrum similarity, the pair comparison that removes repeats
// and weaker twins, the quality filter, retention-time alignment of TIC models and group ranks.
#pragma once

#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/results/ranked_component.h"

// 0..1: the least of three m/z-weighted and unweighted overlaps of the two spectra; 0 when a sum
// it divides by is 0.
double spectrum_similarity(const RankedComponent& a, const RankedComponent& b);

// Compares component q with a later component p whose scans it reaches: of two close, similar
// components the repeat is marked kRemovedDuplicate; of two similar ones further apart, the weaker
// is marked kRemovedWeaker. Identified components are never marked as the weaker one.
void compare_component_pair(RankedComponent& q, RankedComponent& p, double scan_interval);

// True when the weighted quality score of the component is below THRESHOLD_EX or one of the
// enabled kill rules removes it.
bool fails_component_filter(const RankedComponent& component, const AnalysisSettings& settings);

// Moves a TIC-model component that lies within half a scan interval of its ion-model neighbour
// onto the neighbour's retention time (an identified component keeps its time).
void align_tic_retention(RankedComponent& previous, RankedComponent& current, double scan_interval);

// Numbers each run of consecutive components with equal retention times by |FG| x |TN| x S/N,
// best first (a TIC model scores 0; ties keep file order).
void rank_retention_groups(std::vector<RankedComponent>& components);
