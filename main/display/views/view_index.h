// Loading a data file into a view set through the engine, with the mass index of its window and
// data-set slot, and releasing it again.
#pragma once

#include <string>

#include "main/display/views/view_records.h"
#include "main/shell/files/data_file_choice.h"  // kAnalysisCaption

constexpr const char* kLoadCaption = "Load GC/MS Data File";
constexpr const char* kLoadText = "Preparing to Build Index File...";
constexpr int kLoadTraceCount = 32;

// The folder of the data sets' index and search-list files: the display's work folder, else the
// program folder's work folder.
std::string work_folder_for(const AnalysisContext& context);

// 0 when the view has its data buffers; -4 without a view, -1 without a data header (unless it
// draws points only), -2 without traces, -3 without their array, -4 when one of the 32 traces has
// no values, -5, -6, -7 when a scan buffer lacks its m/z, abundance or mark list.
int check_view_data(const PlotView* view);

// The data header takes the working context's data path, program folder, the context itself, the
// SCANDIR of its INI and the index file "MS<window>_<data set>.IDX" of the work folder; the
// display's index key becomes "MS<window>_<data set>". 0, or -1 without header or context, or
// when the index path does not fit the header.
int set_index_request_paths(PlotView* view);

// Mode 1 opens the working context's data file into the view set and builds its traces: with
// BUILDINDEX on the engine checks the index of the slot and builds it again, under the progress
// window "Load GC/MS Data File", whenever it does not match the file; the slot's key in
// BUILTINDEXFOR is recorded after a successful open. Mode 0 releases the traces, buffers and the
// file. 0, or the negative code (shown in the central message, and then all is released).
int load_data_into_view(int mode, PlotView* master);

// Brings the view set in line with its switches, under the wait cursor: the data is loaded when
// the TIC chart turned on (unless the view holds it already) and released when it turned off,
// with the result's component shown then, both only while no analysis runs (a failed load leaves
// the data-loaded flag off); with data the component list follows the target switch, without it
// the target switch and the components-loaded flag go off. The library popup is repainted.
void refresh_view_data(PlotView* master);

// The data header points back at the backup context and its data path, and a gateway file is
// closed. 0.
int release_view_file(PlotView* master);

// The working context, the backup context and the data header's context take the view's time
// array where theirs differs.
void link_view_contexts(PlotView* view);
