// The engine's own reader of ChemStation GC/MS files (DATA.MS, MSD1.MS): header, directory and
// scan records into the data-file context.
#pragma once

#include <cstdint>
#include <cstdio>

#include "outside/gateway/data_file_context.h"

// Reads the 512-byte head: directory position, scan count, first and last time, and the
// description. A file cut inside its directory keeps the scans of its whole entries: the count is
// cut to them, the last time is that of the last of them, and the user is warned. 1, or 0 when the
// head cannot be read or the directory lies outside the file.
int read_ms_header(DataFileContext* data, char* description, int capacity);

// The byte position of the scan's record, with its directory time (minutes) in `time`; 0 when the
// entry cannot be read.
std::int32_t read_ms_directory_entry(std::FILE* file, int scan, std::int32_t index_position,
                                     double* time);

// Reads the record at `record_position` into the context's point lists: the number of points
// stored, or -1 (the position lies in the header or beyond the file, or the seek failed), -2 (head
// unreadable, or its length word disagrees with its pair count), -4 or -5 (an m/z or abundance
// unreadable). Points of one integer m/z merge keeping the larger abundance.
int read_ms_scan(DataFileContext* data, std::int32_t record_position);

// Reads scan `scan` (from 0): its record position from the context's table or, when unknown, from
// the directory, which is then cached. Points stored, or a negative code.
int read_ms_scan_number(DataFileContext* data, int scan);

// A packed abundance: mantissa (bits 13-0) x 8^exponent (bits 15-14).
std::int32_t decode_abundance(std::uint16_t value);
