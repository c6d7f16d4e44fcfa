// Targeted re-analysis of a selected component: the display's request names up to three models
// (an m/z or a drawn profile each) and a scan range; the engine walks only that range and fits the
// models there, writing the main model's spectrum, marks and profile back into the request. No
// result file is written.
#pragma once

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/run/manual_deconv_request.h"

constexpr int kTargetedRequestRefused = -1;  // the request or its range cannot be analysed
constexpr int kTargetedNotFitted = -1;       // no usable model, or no component came out

// Re-analyses the view's data file over the request's range with the request's models and leaves
// the fit in the request: 0 once the run is done, whatever it gave (a failed run leaves the
// outputs untouched). kTargetedRequestRefused, before anything is renamed or run, when the request,
// the view, its context or the main model's result arrays are missing or the range is empty,
// starts below 0, reaches the view's scan count or spans more than kManualRangeScans scans.
int analyze_selected_component(ManualDeconvRequest* request, const ViewDataHeader* view);

// The fit of the targeted run over the scans range_start .. range_end - 1 now in the ring rows,
// for the request analyze_selected_component remembered: fit_selected_ions's answer, or
// kTargetedNotFitted when no request is remembered or the range is not the request's.
int run_targeted_fit(float* const* rows, int row_length, AnalysisParameters* parameters,
                     int range_start, int range_end);

// Fits the first kManualModelsUsed models of the request around the centre of its range, over
// at most kMaxFitPoints of its scans (a range of 108 leaves its last scan out): the number of
// clean ions of the main model's component, or kTargetedNotFitted. Only a model that
// uses a drawn row 0..kManualModelSlots - 1, or whose m/z lies in 1 .. row_length - 1, is used;
// each used model keeps its own data. The scans read lie in 1 .. the view's scan count - 1, the
// others count as 0.
int fit_selected_ions(ManualDeconvRequest* request, const ViewDataHeader* view, float* const* rows,
                      int row_length, AnalysisParameters* parameters);
