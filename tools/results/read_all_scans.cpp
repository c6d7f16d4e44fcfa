// read_all_scans: opens a data file through the data-file library and reads every scan, the least
// an analysis of the file must do; its run time is the floor the analysis is measured against.
#include <cstdio>
#include <string_view>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/file_type_detection.h"
#include "datafiles/core/records.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fputs(
        "Usage: read_all_scans DATA_FILE\n"
        "Reads every scan of the file and prints the scan and point counts.\n",
        argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  const std::int16_t format = dorax::DetectFileType(argv[1], false);
  dorax::DataFileLibrary library;
  if (format == kNotADataFile || library.ReadFileOpen(argv[1], format) != 0) {
    std::fprintf(stderr, "read_all_scans: cannot open %s\n", argv[1]);
    return 1;
  }
  ReadRequest request{};
  request.numberFromOne = 1;
  request.timeUnit = kTimeUnitMinutes;
  HeaderInfo header{};
  if (library.ReadHeaderInfo(&header, &request) != 0) {
    std::fprintf(stderr, "read_all_scans: cannot read the header of %s\n", argv[1]);
    return 1;
  }
  long points = 0;
  int failed = 0;
  for (int number = 1; number <= header.scanCount; ++number) {
    ScanRecord record{};
    request.number = number;
    if (library.ReadRecord(&record, &request) == 0)
      points += record.pointCount;
    else
      ++failed;
  }
  library.ReadFileClose();
  std::printf("%d scans, %ld points, %d unreadable\n", header.scanCount, points, failed);
  return failed == 0 ? 0 : 1;
}
