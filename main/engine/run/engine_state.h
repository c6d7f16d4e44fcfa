// The engine's program-wide state: the program-wide context (with its settings), the run
// parameters and every stage's program-wide piece, in one object so that tests and the interface
// library can start afresh. Each stage declares the accessor of its own piece; they are defined
// here with the object.
#pragma once

#include "main/engine/classification/classifier_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/deconvolution/component_records.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/library_jobs.h"
#include "main/engine/index/data_view.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "main/engine/peaks/scan_ring.h"
#include "main/engine/results/identified_components.h"
#include "main/engine/run/manual_deconv_request.h"
#include "main/engine/run/simulated_components.h"
#include "main/engine/search/library_cache.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/search_hit_list.h"

struct EngineState {
  AnalysisContext context;
  AnalysisParameters parameters;
  double mass_defect_offset = kDefaultMassDefectOffset;  // the run's copy of MASSDEFECTOFFSET
  int sim_mode = 0;                                      // 1 while a SIM scan direction is in use
  int use_local = 0;                                     // USELOCAL, kept for the shell
  ShellHooks shell;
  DisplayHooks display;
  ShellProgress progress;
  CorrectionRing correction_ring;
  ModelPeakWorkspace model_workspace;
  int component_counter = 1;           // the next component number of the .ELU file
  FittedComponents fitted_components;  // the fits of the resolution at hand
  ComponentRecords component_records;  // the .ELU file the components are appended to
  SearchHitList search_list;           // the query and hits of the current component's search
  LibraryStore library;
  LibraryCache library_cache;       // parsed library files, reused while their files are unchanged
  ScanRing scan_ring;               // the run's scan rows, model peaks and data-file context
  IdentifiedComponents identified;  // the compounds of the run's .FIN file
  ManualDeconvRequest* targeted_request = nullptr;  // the request of a targeted run, for that run
  const ViewDataHeader* targeted_view = nullptr;    // the view of that request
  SimulatedComponents simulated;  // the simulated components and their noise generator
  std::unique_ptr<ClassifierTable> classifier_table;  // 161 classifiers, made on first use
  // The loads and searches of a run's library, beside the scan pass during one. Last, so that it
  // is gone before the state its jobs use.
  LibraryJobs library_jobs;
};

EngineState& engine_state();
