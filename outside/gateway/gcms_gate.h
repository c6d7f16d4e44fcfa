// The gateway library's entry points, through which the engine reads vendor data that it has no
// reader of its own for, and the job library probes Xcalibur and mzXML/mzData files.
//
// Export list (undecorated name: the decorated Windows name):
//   read_gcmsObjHeader: _read_gcmsObjHeader@16
//   open_gcmsObj: _open_gcmsObj@12
//   read_gcmsObjScan: _read_gcmsObjScan@12
//   close_gcmsObj: _close_gcmsObj@4
//   CleanOnexitXclbr: _CleanOnexitXclbr@0
//   IsXclbr: _IsXclbr@8
//   IsMZXML: _IsMZXML@8
#pragma once

#include "outside/gateway/data_file_context.h"

#define GCMSGATE_API extern "C" __attribute__((visibility("default")))

// Fills the context's scan count, first and last retention time and the description; -1 on failure.
GCMSGATE_API int read_gcmsObjHeader(DataFileContext* data, int data_file_type, char* description,
                                    int capacity);
// Opens the file as an object whose handle goes to `handle`; -1 on failure.
GCMSGATE_API int open_gcmsObj(int* handle, int data_file_type, const char* path);
// Fills the context's current scan (time, points) for the 0-based scan; negative on failure.
GCMSGATE_API int read_gcmsObjScan(DataFileContext* data, int handle, int scan);
GCMSGATE_API int close_gcmsObj(int handle);
GCMSGATE_API int CleanOnexitXclbr();
// Non-zero when the path is an Xcalibur raw file.
GCMSGATE_API int IsXclbr(const char* path, int name_only);
// Non-zero when the path is an mzXML or mzData file.
GCMSGATE_API int IsMZXML(const char* path, int name_only);
