// The data-file library adapter.
#include "main/engine/input/library_reader.h"

#include <cstring>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"
#include "main/engine/input/data_file_types.h"
#include "outside/gateway/scan_points.h"

namespace {

// Reads files through a replaceable table of library functions and moves their header and scans
// into the engine's context. No file handle passes between the calls, so a scan read applies to
// whatever file the library has open at that moment. read_library_header opens the file, takes the
// scan count and up to two scan times from it, and closes it again; later scan reads need a
// separate open.
DataLibraryCalls library_exports() {
  return {FindFileType, ReadFileOpen, ReadFileClose, ReadHeaderInfo, ReadRecord};
}

ReadRequest minutes_request(int number) {
  ReadRequest request{};
  request.relativeTime = 1;
  request.numberFromOne = 1;
  request.number = number;
  request.timeUnit = kTimeUnitMinutes;
  return request;
}

std::string text_or_empty(const char* text) {
  return text != nullptr ? text : "";
}

void build_description(const HeaderInfo& header, char* description, int capacity) {
  if (description == nullptr || capacity <= 0) return;
  std::string title = text_or_empty(header.title);
  std::string origin = text_or_empty(header.miscText);
  std::string date = text_or_empty(header.dateText);
  std::string text;
  std::size_t room = static_cast<std::size_t>(capacity);
  if (title.size() < room) text = title;
  // The tests on room keep the size_t subtractions from wrapping below zero. A part that does not
  // fit is left out whole: with capacity 20, a title of 3 and an origin of 7 characters make 14 of
  // the 15 allowed, while a date of 10 would then need 25 of 17 and is dropped.
  if (room >= 5 && text.size() + 4 + origin.size() <= room - 5) text += " :: " + origin;
  if (room >= 3 && text.size() + 1 + date.size() <= room - 3) text += " " + date;
  std::size_t length = std::min(text.size(), room - 1);
  std::memcpy(description, text.data(), length);
  description[length] = '\0';
}

}  // namespace

DataLibraryCalls& data_library_calls() {
  static DataLibraryCalls calls = library_exports();
  return calls;
}

void reset_data_library_calls() {
  data_library_calls() = library_exports();
}

int read_library_header(DataFileContext* data, char* description, int capacity) {
  if (data == nullptr || data->path == nullptr) return -1;
  const DataLibraryCalls& library = data_library_calls();
  ReadRequest request = minutes_request(0);
  HeaderInfo header{};
  auto id = static_cast<std::int16_t>(data_type_to_reader_type(data->type));
  if (library.read_file_open(data->path, id) != 0 ||
      library.read_header_info(&header, &request) != 0) {
    library.read_file_close();
    return -1;
  }
  // Every scan is analysed: with numbers from 1 the last number is the count.
  data->scan_count = header.lastScan > 0 ? header.lastScan : 0;
  int first = header.firstScan > 0 ? header.firstScan - 1 : 0;
  double first_time = 0;
  // These reads must come before the close, and they overwrite the context's scan time and points.
  if (data->scan_count > 0 && read_library_scan(data, first) == 0) first_time = data->scan_time;
  double last_time = first_time;
  if (data->scan_count > 0 && read_library_scan(data, data->scan_count - 1) == 0)
    last_time = data->scan_time;
  // With one scan or a failed last read the end is not after the start, so each scan counts as one
  // minute: a start of 2.0 with 10 scans ends at 12.0.
  if (!(last_time > first_time)) last_time = first_time + data->scan_count;
  data->first_time = first_time;
  data->last_time = last_time;
  build_description(header, description, capacity);
  library.read_file_close();
  return 0;
}

int read_library_scan(DataFileContext* data, int scan) {
  if (data == nullptr) return -1;
  // Scans count from 0 here but from 1 in the request.
  ReadRequest request = minutes_request(scan + 1);
  ScanRecord record{};
  if (data_library_calls().read_record(&record, &request) != 0) return -1;
  data->scan_time = record.absoluteTime;

  store_scan_points(*data, record.masses, record.abundances, record.pointCount);
  return 0;
}
