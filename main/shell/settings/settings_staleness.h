// Rereading the analysis keys into a context after the settings changed, and telling whether the
// results shown from it have gone stale.
#pragma once

struct AnalysisContext;

constexpr int kStaleReload = 1;    // the data and results must be reloaded
constexpr int kStaleAnalysis = 2;  // the analysis would give other results

// Takes the section's analysis keys into the context and its settings, an absent key as the
// engine's loader reads it; returns kStaleReload and kStaleAnalysis or'ed for the keys changed.
int read_analysis_settings(const char* section, AnalysisContext* context);
