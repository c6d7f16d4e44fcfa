// The engine's adapter to the data-file library: header and scans of a file read through the
// library's exports, turned into the data-file context's integer m/z points.
#pragma once

#include <cstdint>

#include "datafiles/core/records.h"
#include "outside/gateway/data_file_context.h"

// The library exports the engine calls; the defaults are the data-file library's own. Tests put
// fakes in their place.
struct DataLibraryCalls {
  std::int16_t (*find_file_type)(const char* path, std::int32_t flag);
  std::int16_t (*read_file_open)(const char* path, std::int16_t id);
  std::int16_t (*read_file_close)();
  std::int16_t (*read_header_info)(HeaderInfo* header, ReadRequest* request);
  std::int16_t (*read_record)(ScanRecord* record, ReadRequest* request);
};

DataLibraryCalls& data_library_calls();
// Puts the data-file library's own exports back.
void reset_data_library_calls();

// Opens the file through the library, reads its header into the context (scan count, first and
// last time) and the description, and closes it again. 0, or -1 when the library cannot read it.
int read_library_header(DataFileContext* data, char* description, int capacity);

// Reads scan `scan` (from 0) of the file open in the library: 0, or -1.
int read_library_scan(DataFileContext* data, int scan);
