// The exports of the data-file library, by name, with their ordinals in the export list.
//
// Results are 16-bit status codes (DataFileStatus) unless said otherwise. Callers own every record
// they pass; texts and arrays handed back inside a record belong to the library until the next
// call. No export changes the caller's path, shows a message or throws.
#pragma once

#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/dorax_api.h"
#include "datafiles/core/records.h"

// 1: copies "Ver. 4.4" into `buffer` and returns it.
DORAX_API char* GetRevisionString(char* buffer);
// 2: row `index` of the format table: its name, its extension patterns (each ended by NUL) and its
// capability flags; any of the three may be null. 1 for an index 0..28, else 0 with nothing
// written.
DORAX_API std::int16_t GetSupportedFormatInfo(std::int16_t index, char* name, char* extension,
                                              std::int16_t* flags);
// 3: fills `info` for the open file, or for format `id` when no file is open (2: no such format).
DORAX_API std::int16_t GetFormatInfo(FormatInfo* info, std::int16_t id);
// 4: the format id of a file, 100 when it is no data file the library knows, 101..110 (with a
// non-zero flag) for a member file of a multi-file data set.
DORAX_API std::int16_t FindFileType(const char* path, std::int32_t flag);
// 5: opens a data file of format `id` for reading: 0, 1 cannot read, 5 unknown id or no memory.
// A file still open is closed first.
DORAX_API std::int16_t ReadFileOpen(const char* path, std::int16_t id);
// 6: as ReadFileOpen with the companion files named: path i at character 260 * i of `paths`.
DORAX_API std::int16_t ReadFileOpenWithPaths(const char* paths, std::int16_t id);
// 7: closes the file open for reading; 0, also when none is open.
DORAX_API std::int16_t ReadFileClose();
// 8: clears `header` and fills it (operation 1).
DORAX_API std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request);
// 9: reads the scan `request->number` (operation 3).
DORAX_API std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request);
// 10: reads the listed signal channels at point `request->number` (operation 2).
DORAX_API std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request);
// 11: reads the selected-ion windows of scan `request->number` (operation 4).
DORAX_API std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request);
// 12: reads the next point of the signal (operation 5).
DORAX_API std::int16_t ReadSignalSequential(SignalPoint* point, ReadRequest* request);
// 13: reads what the file holds for quantitation (operation 6).
DORAX_API std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request);
// 14: reads the peak `request->number` (operation 7).
DORAX_API std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request);
// 15: creates a data file of format `id`: 0, 5 unknown id or no memory, 10 cannot write. An output
// still open is closed first.
DORAX_API std::int16_t WriteFileOpen(const char* path, std::int16_t id);
// 16: closes the output: 0, or 10 when what it still held could not be written.
DORAX_API std::int16_t WriteFileClose();
// 17: hands the output header to the writer, which writes it with the first scan or point; a run
// the format cannot hold answers 10, and its output is closed and removed.
DORAX_API std::int16_t FillHeaderInfo(HeaderInfo* header);
// 18: writes one scan (times in milliseconds).
DORAX_API std::int16_t WriteRecord(ScanRecord* record);
// 19: writes one signal point (time in milliseconds).
DORAX_API std::int16_t WriteSignal(SignalPoint* point);
