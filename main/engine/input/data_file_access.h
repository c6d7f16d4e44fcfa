// Opening and closing a data file by its type through the route that reads it: the engine's own
// readers, the gateway library or the data-file library.
#pragma once

#include <memory>

#include "main/engine/context/analysis_context.h"
#include "main/engine/input/view_data_header.h"
#include "outside/gateway/data_file_context.h"

constexpr int kErrorCannotOpenThroughReader = -3;  // the data file does not open through its reader

// The type of a data file as the data-file library detects it, or 1 for an .MSF file that the
// library takes for no data file or for netCDF; -1 when it is none.
int detect_file_format(const char* path);

// Opens the view's data file for the display: a context bound to the view's analysis context with
// its m/z range and the header values of the view. Null when the file does not open.
std::unique_ptr<DataFileContext> open_data_context(const ViewDataHeader* view);

// Closes what the route opened; the caller frees the context.
void close_data_context(DataFileContext* data);

// The run's open of `data` (type and file set, the rest cleared): reads the header by the route,
// fills the description, and for the library route opens the file there (`opened_by_library` 1).
// 0, or kErrorCannotOpenThroughReader.
int open_data_for_analysis(AnalysisContext* context, char* description, int capacity,
                           int* opened_by_library, int* reader_code, DataFileContext* data);

// Closes the view's gateway object when its type is read through the gateway.
void close_gcms_object(const ViewDataHeader* view);

// Opens a data file of the own readers for reading; a name inside a folder is found without regard
// to case. Null when it cannot be opened or is neither a regular file nor a data-set folder (a
// FIFO or a device is never opened).
std::FILE* open_own_data_file(const char* path);
