// The engine's program-wide state and the accessors of its pieces.
#include "main/engine/run/engine_state.h"

#include <memory>

#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/result_files.h"

namespace {

// Holds the engine's one program-wide state object and hands out references into it. The object is
// built on first use, and each accessor below goes through the slot again on every call, so it
// reaches whichever state is current. A reset swaps the whole object, which renews every piece
// together.
std::unique_ptr<EngineState>& state_slot() {
  static std::unique_ptr<EngineState> state = std::make_unique<EngineState>();
  return state;
}

}  // namespace

EngineState& engine_state() {
  return *state_slot();
}

// The new state is complete before the old one is destroyed, and destruction ends the old state's
// pieces, so references taken from any accessor before this call dangle afterwards and must be
// fetched again.
void reset_engine_state() {
  state_slot() = std::make_unique<EngineState>();
}

AnalysisContext& engine_context() {
  return engine_state().context;
}

AnalysisParameters& engine_parameters() {
  return engine_state().parameters;
}

double& engine_mass_defect_offset() {
  return engine_state().mass_defect_offset;
}

int& engine_sim_mode() {
  return engine_state().sim_mode;
}

int& engine_use_local() {
  return engine_state().use_local;
}

ShellHooks& shell_hooks() {
  return engine_state().shell;
}

ShellProgress& shell_progress() {
  return engine_state().progress;
}

DisplayHooks& display_hooks() {
  return engine_state().display;
}

CorrectionRing& engine_correction_ring() {
  return engine_state().correction_ring;
}

ScanRing& engine_scan_ring() {
  return engine_state().scan_ring;
}

ModelPeakWorkspace& engine_model_workspace() {
  return engine_state().model_workspace;
}

LibraryStore& engine_library() {
  return engine_state().library;
}

LibraryCache& engine_library_cache() {
  return engine_state().library_cache;
}

FittedComponents& engine_fitted_components() {
  return engine_state().fitted_components;
}

SearchHitList& engine_search_list() {
  return engine_state().search_list;
}

int& engine_component_counter() {
  return engine_state().component_counter;
}

ComponentRecords& engine_component_records() {
  return engine_state().component_records;
}

LibraryJobs& engine_library_jobs() {
  return engine_state().library_jobs;
}

// Gives the owning pointer itself, so a caller can fill it; it is null again after a reset.
std::unique_ptr<ClassifierTable>& engine_classifier_slot() {
  return engine_state().classifier_table;
}
