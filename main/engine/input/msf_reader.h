// The engine's own reader of .MSF files: length-prefixed little-endian records (a file header,
// one record per scan, an end record), indexed once at open and read by scan.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "outside/gateway/data_file_context.h"

constexpr std::uint8_t kMsfHeaderKind = 8;  // record kinds
constexpr std::uint8_t kMsfScanKind = 9;
constexpr std::uint8_t kMsfEndKind = 10;
constexpr int kMsfRecordHeadSize = 5;  // the length (int32) and the kind byte
constexpr int kMsfScanHeadSize = 48;   // the fields of a scan record before its points
constexpr int kMsfPointSize = 8;       // float m/z, float abundance

// What a record read found.
enum class MsfRecord {
  found,      // a whole record within the file
  end,        // the end of the file, or a record that runs past it
  malformed,  // a length below the record head, or a scan record whose fields do not fit
};

// Reads the record at the file's position into `record` (all its bytes, length and kind included)
// and leaves the file after it. `file_size` bounds the record (0: the file's end does).
MsfRecord read_msf_record(std::FILE* file, std::int64_t file_size,
                          std::vector<std::uint8_t>& record);

// 1 when the file's first record is a whole record head of kind 8, else 0.
int is_msf_header(std::FILE* file);

// 1 when the path's extension is "MSF" in any case and the file opens and passes is_msf_header.
int is_msf_file(const char* path);

// Indexes the records after the header record: the position of every scan record goes into
// `positions` (the context's table, sized to the records and bound to `data`); scan count, first
// and last time, mass range and abundance scale of the run into `data`. Every whole scan record
// counts; a record that runs past the end of the file ends the run. The number of scan records,
// or 0 when the file is no .MSF file, holds no scan, has a record of another kind or a malformed
// one, or a record beyond the table's 32-bit positions.
int read_msf_header(DataFileContext* data, std::vector<std::int32_t>& positions);

// Reads scan `scan` (from 0) into the point lists, and into the m/z row when the context has one:
// the number of points at or above the threshold, or -1 when the scan is not indexed or its record
// cannot be read or is malformed.
int read_msf_scan(DataFileContext* data, int scan);
