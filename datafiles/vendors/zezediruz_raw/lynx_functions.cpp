// Reading the function table of a ZezedIruz RAW folder.
#include "datafiles/vendors/zezediruz_raw/lynx_functions.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

namespace {

// Turns the stored function table into records, notes the coarsest mass step among them and finds
// the record that covers a given time. Parse must come before FunctionAt, whose answer points into
// `records` and lasts only as long as that vector is unchanged.
constexpr double kCompressedStep = 1.0 / 128;  // mass step of data type 0
constexpr double kStandardStep = 1.0 / 1024;   // mass step of data type 1

}  // namespace

void TLynxFunctsInfFile::Parse(std::istream& input) {
  parsed = true;
  vendor::BoundedReader reader;
  reader.Measure(input);
  const std::int64_t size = reader.size();
  constexpr auto kRecord = static_cast<std::int64_t>(rawreader::kFuncInfoSize);
  std::vector<char> bytes;
  // Two records take 832 bytes; a table of 840 is refused whole, not cut to two.
  if (size == 0 || size % kRecord != 0 ||
      reader.Read(input, 0, static_cast<std::size_t>(size), bytes) != kStatusOk) {
    status = kStatusReadFailure;
    return;
  }
  try {
    records.resize(static_cast<std::size_t>(size / kRecord));
  } catch (const std::bad_alloc&) {
    status = kStatusNoMemory;
    return;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i] = rawreader::RawFuncInfoFromBytes(
        reinterpret_cast<const unsigned char*>(bytes.data()) + i * rawreader::kFuncInfoSize);
    const int type = rawreader::data_type(records[i]);
    // The larger step wins, so a table with both types gives 1/128 whatever their order.
    if (type == 0) massPrecision = std::max(massPrecision, kCompressedStep);
    if (type == 1) massPrecision = std::max(massPrecision, kStandardStep);
  }
}

const rawreader::RawFuncInfo* TLynxFunctsInfFile::FunctionAt(float minutes) const {
  if (records.size() == 1) return &records.front();
  for (const rawreader::RawFuncInfo& record : records) {
    const float start = record.rt_start;  // copies: the record is packed
    const float end = record.rt_end;
    // Both ends are inclusive and table order breaks ties: with windows 0 to 5 and 5 to 10, a scan
    // at 5 gets the first.
    if (start <= minutes && (end == 0 || end >= minutes)) return &record;
  }
  return nullptr;
}

}  // namespace dorax
