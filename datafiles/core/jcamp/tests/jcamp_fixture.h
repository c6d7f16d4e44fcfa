// Reading in-code JCAMP-DX texts through the format objects, as the core drives them.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/jcamp/jcamp_gc_file.h"
#include "datafiles/core/jcamp/jcamp_ms_file.h"
#include "datafiles/core/tests/read_request.h"

namespace jcamp_testing {

// Label lines and data lines joined with the given line end.
inline std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// One stream read of `file` on `input`, as the core makes it.
template <typename Object, typename Record>
std::int16_t StreamRead(Object& file, std::istream& input, ReadRequest& request,
                        std::uint16_t operation, Record& record, Record& (Object::*get)(Record&)) {
  request.operation = operation;
  file.ClearRequestFailure();
  file.request = &request;
  file.BindInputStream(input);
  (file.*get)(record);
  return file.status;
}

struct Chromatogram {
  std::int16_t status = 0;
  std::int16_t kind = 0;  // GetFileType
  std::vector<double> times;
  std::vector<double> values;
};

// The header and every point of a chromatogram text, times in `unit`.
inline Chromatogram ReadChromatogram(const std::string& text,
                                     std::uint16_t unit = kTimeUnitMilliseconds) {
  dorax::TJCampGCFile file;
  std::istringstream input(text);
  ReadRequest request = testing_support::request_from_one(0, unit);
  HeaderInfo header{};
  Chromatogram out;
  out.status = StreamRead(file, input, request, kOperationHeader, header,
                          &dorax::TJCampGCFile::GetHeaderInfo);
  out.kind = file.GetFileType();
  if (out.status != 0) return out;
  for (int n = 1; n <= header.scanCount; ++n) {
    request.number = n;
    double value = 0;
    SignalPoint point{0, &value};
    out.status =
        StreamRead(file, input, request, kOperationSignal, point, &dorax::TJCampGCFile::GetSignal);
    if (out.status != 0) return out;
    out.times.push_back(point.time);
    out.values.push_back(value);
  }
  return out;
}

}  // namespace jcamp_testing
