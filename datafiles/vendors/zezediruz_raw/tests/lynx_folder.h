// ZezedIruz RAW folders for tests: the header text, function table, index and data file built
// from their byte layouts, written into a folder and read through the library.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "platform/testing/temp_dir.h"

namespace lynx_testing {

// A data type 0 record: exponent, 8-bit mantissa and mass times 128.
inline std::uint32_t CompressedWord(unsigned exponent, unsigned mantissa, std::uint32_t mass128) {
  return (exponent & 7) | (mantissa & 0xFF) << 3 | (mass128 & 0x1FFFFF) << 11;
}

// One point of a data type 1 record: exponent, 13-bit mantissa and mass times 1024.
struct StandardPoint {
  unsigned exponent = 0;
  unsigned mantissa = 0;
  std::uint32_t mass1024 = 0;
};

// Records as stored, appended one after another.
class Records {
 public:
  Records& compressed(std::uint32_t word) {
    bytes_.le32(bytes_.size(), word);
    return *this;
  }
  Records& standard(StandardPoint first, StandardPoint second = {}) {
    const std::size_t at = bytes_.size();
    bytes_.le16(at, static_cast<std::uint16_t>((first.exponent & 7) | first.mantissa << 3))
        .le16(at + 2, static_cast<std::uint16_t>((second.exponent & 7) | second.mantissa << 3))
        .le16(at + 4, static_cast<std::uint16_t>(first.mass1024 & 0xFFFF))
        .u8(at + 6, static_cast<std::uint8_t>(first.mass1024 >> 16))
        .le16(at + 7, static_cast<std::uint16_t>(second.mass1024 & 0xFFFF))
        .u8(at + 9, static_cast<std::uint8_t>(second.mass1024 >> 16));
    return *this;
  }
  const std::string& bytes() const { return bytes_.bytes(); }

 private:
  vendor_testing::ByteBuilder bytes_;
};

struct Function {
  int dataType = 0;
  float start = 0;  // retention window, minutes
  float end = 0;
};

struct Scan {
  float minutes = 0;
  float tic = 0;
  std::uint32_t points = 0;  // the index entry's point count
  std::string records;       // the scan's records as stored
  std::int64_t offset = -1;  // -1: where the records are placed in the data file
};

struct Folder {
  std::string header = "$$ Version: 4.0\r\n$$ Instrument: QT\r\n";
  std::vector<Function> functions{{}};
  std::vector<Scan> scans;
  int number = 1;  // the function number of the index and data file

  std::string FunctionTable() const {
    vendor_testing::ByteBuilder b;
    for (std::size_t i = 0; i < functions.size(); ++i) {
      const std::size_t at = i * 416;
      b.resize(at + 416)
          .le16(at, static_cast<std::uint16_t>(functions[i].dataType << 10))
          .le32(at + 10, std::bit_cast<std::uint32_t>(functions[i].start))
          .le32(at + 14, std::bit_cast<std::uint32_t>(functions[i].end));
    }
    return b.bytes();
  }
  std::string Data() const {
    std::string data;
    for (const Scan& s : scans) data += s.records;
    return data;
  }
  std::string Index() const {
    vendor_testing::ByteBuilder b;
    std::int64_t placed = 0;
    for (std::size_t i = 0; i < scans.size(); ++i) {
      const Scan& s = scans[i];
      const std::size_t at = i * 22;
      b.resize(at + 22)
          .le32(at, static_cast<std::uint32_t>(s.offset >= 0 ? s.offset : placed))
          .le32(at + 4, s.points)
          .le32(at + 8, std::bit_cast<std::uint32_t>(s.tic))
          .le32(at + 12, std::bit_cast<std::uint32_t>(s.minutes));
      placed += static_cast<std::int64_t>(s.records.size());
    }
    return b.bytes();
  }
  std::string Name(const char* extension) const {
    std::string digits = std::to_string(number);
    return "_func" + std::string(3 - digits.size(), '0') + digits + extension;
  }
  // Every file of the folder by name.
  std::map<std::string, std::string> Files() const {
    return {{"_header.txt", header},
            {"_functns.inf", FunctionTable()},
            {Name(".idx"), Index()},
            {Name(".dat"), Data()}};
  }
};

// A folder written into a private folder and opened through the library.
class OpenFolder {
 public:
  explicit OpenFolder(const Folder& folder) {
    for (const auto& [name, bytes] : folder.Files()) temp_.write(name, bytes);
    opened = library.ReadFileOpen(temp_.file("_header.txt").c_str(), kFormatZezedIruz);
    request.numberFromOne = 1;
  }
  ~OpenFolder() { library.ReadFileClose(); }

  std::int16_t Header(HeaderInfo& header) { return library.ReadHeaderInfo(&header, &request); }
  std::int16_t Record(std::int32_t number, ScanRecord& record) {
    request.number = number;
    return library.ReadRecord(&record, &request);
  }
  std::int16_t Signal(std::int32_t number, SignalPoint& point) {
    request.number = number;
    return library.ReadSignal(&point, &request);
  }
  // Selected-ion (or, when `sequential`, sequential-signal) sums over the windows `low`/`high`.
  std::int16_t Windows(std::int32_t number, double* low, double* high, double* values,
                       bool sequential = false) {
    request.number = number;
    request.lowMasses = low;
    request.highMasses = high;
    SignalPoint point{0, values};
    const std::int16_t answer = sequential ? library.ReadSignalSequential(&point, &request)
                                           : library.ReadSEL(&point, &request);
    request.lowMasses = request.highMasses = nullptr;
    return answer;
  }
  std::string path(const char* name) const { return temp_.file(name); }

  dorax::DataFileLibrary library;
  ReadRequest request{};
  std::int16_t opened = -1;

 private:
  testing_support::TempDir temp_;
};

}  // namespace lynx_testing
