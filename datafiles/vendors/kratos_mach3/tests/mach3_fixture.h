// Kratos Mach3 run families for tests, encoded from the byte layout (big-endian throughout).
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/kratos_mach3/mach3_ms_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace mach3_testing {

struct Peak {
  Peak(double m, std::uint32_t a, std::uint8_t f = 0) : mass(m), abundance(a), flag(f) {}
  double mass;
  std::uint32_t abundance;
  std::uint8_t flag;
};

struct Scan {
  Scan() = default;
  Scan(std::uint32_t t, std::vector<Peak> p, std::uint8_t o = 1)
      : time(t), peaks(std::move(p)), order(o) {}

  std::uint32_t time = 0;  // as stored in ".stats"
  std::vector<Peak> peaks;
  std::uint8_t order = 1;                 // 0: the peaks are stored last first
  std::optional<std::uint32_t> position;  // the stated peak-list position, when not the real one
  std::optional<std::uint32_t> tic;       // the ".tic" value; the sum of abundances when not given
  std::vector<std::uint32_t> nominal;     // intensities from the lowest m/z up, for ".nominal"
};

struct Family {
  std::uint32_t first = 1;
  std::optional<std::uint32_t> last;  // first + scans - 1 when not given
  std::uint16_t low = 50, high = 100;
  std::vector<Scan> scans;
  bool exact = true;
  bool tic = true;
  bool nominal = false;
  std::optional<std::size_t>
      statsRecords;  // records written to ".stats"; one a scan when not given
};

class BigBuilder : public vendor_testing::ByteBuilder {
 public:
  using ByteBuilder::ByteBuilder;
  BigBuilder& be16(std::size_t at, std::uint16_t v) {
    u8(at, static_cast<std::uint8_t>(v >> 8)).u8(at + 1, v & 0xFF);
    return *this;
  }
  BigBuilder& be32(std::size_t at, std::uint32_t v) {
    be16(at, static_cast<std::uint16_t>(v >> 16)).be16(at + 2, v & 0xFFFF);
    return *this;
  }
  BigBuilder& be64(std::size_t at, std::uint64_t v) {
    be32(at, static_cast<std::uint32_t>(v >> 32)).be32(at + 4, static_cast<std::uint32_t>(v));
    return *this;
  }
};

inline std::int64_t Groups(const Family& f) {
  return f.high > f.low ? (f.high - f.low + 31) / 32 : 0;
}

// The files of the family named `base` + ".run", ".stats", ".exact", ".tic" and ".nominal" (those
// asked for), each as its bytes.
inline std::map<std::string, std::string> BuildFamily(const Family& f,
                                                      const std::string& base = "0001") {
  std::map<std::string, std::string> files;
  const auto n = static_cast<std::uint32_t>(f.scans.size());
  BigBuilder run(1024);
  run.be32(0, f.first)
      .be32(4, f.last.value_or(f.first + n - 1))
      .be16(0x20, f.high)
      .be16(0x22, f.low)
      .text(0x58, "Kratos test run")
      .text(0x3DE, "free text of the run");
  files[base + ".run"] = run.bytes();

  BigBuilder exact;
  BigBuilder stats(64 * f.statsRecords.value_or(n));
  BigBuilder tic;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Scan& s = f.scans[i];
    const auto position = static_cast<std::uint32_t>(exact.size());
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < s.peaks.size(); ++k) {
      const Peak& p = s.peaks[s.order == 0 ? s.peaks.size() - 1 - k : k];
      const std::size_t at = position + 16 * k;
      exact.be64(at, std::bit_cast<std::uint64_t>(p.mass))
          .be32(at + 8, p.abundance)
          .u8(at + 12, p.flag);
      exact.resize(at + 16);
      sum += p.abundance;
    }
    if (64 * (i + 1) <= stats.size()) {
      stats.be32(64 * i, s.position.value_or(position))
          .be32(64 * i + 8, static_cast<std::uint32_t>(s.peaks.size()))
          .be32(64 * i + 40, s.time)
          .be16(64 * i + 44, 0x1234)
          .u8(64 * i + 46, s.order)
          .u8(64 * i + 63, 0x5A);
    }
    tic.be32(4 * i, s.tic.value_or(sum));
  }
  files[base + ".stats"] = stats.bytes();
  if (f.exact) files[base + ".exact"] = exact.bytes();
  if (f.tic) files[base + ".tic"] = tic.bytes();
  if (f.nominal) {
    const std::int64_t groups = Groups(f);
    const std::size_t blocks = (n + 63) / 64;
    BigBuilder nominal(static_cast<std::size_t>(blocks * groups * 8192));
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::vector<std::uint32_t>& values = f.scans[i].nominal;
      for (std::size_t v = 0; v < values.size() && v < static_cast<std::size_t>(groups * 32); ++v) {
        const std::size_t g = v / 32;
        nominal.be32(i / 64 * groups * 8192 + g * 8192 + i % 64 * 128 + 4 * (v % 32), values[v]);
      }
    }
    files[base + ".nominal"] = nominal.bytes();
  }
  return files;
}

// A family read from memory as the core drives it: the ".run" bytes as the main stream, the
// companions in their slots with their names as paths.
class FamilyReader : public vendor_testing::StreamReader<dorax::TMach3MSFile> {
 public:
  explicit FamilyReader(const std::map<std::string, std::string>& files,
                        const std::string& base = "0001")
      : StreamReader(files.at(base + ".run")) {
    const char* extensions[] = {"", ".stats", ".exact", ".nominal", ".tic"};
    for (int slot = 1; slot <= 4; ++slot) {
      const auto found = files.find(base + extensions[slot]);
      if (found == files.end()) continue;
      streams_[slot] = std::make_unique<std::istringstream>(found->second);
      file.inputs[static_cast<std::size_t>(slot)] = streams_[slot].get();
      file.paths[static_cast<std::size_t>(slot)] = found->first;
    }
  }

  std::int16_t Header(HeaderInfo& header, bool from_one = true,
                      std::uint16_t unit = kTimeUnitMilliseconds, bool relative = false) {
    Bind(kOperationHeader, 0, from_one, unit, relative);
    file.GetHeaderInfo(header);
    return file.status;
  }
  std::int16_t Record(std::int32_t number, ScanRecord& record, bool from_one = true,
                      std::uint16_t unit = kTimeUnitMilliseconds, bool relative = false) {
    Bind(kOperationRecord, number, from_one, unit, relative);
    file.GetRecord(record);
    return file.status;
  }
  // A signal read (operation 2) or, with windows set, a selected-ion read.
  std::int16_t Point(std::uint16_t operation, std::int32_t number, SignalPoint& point,
                     std::uint16_t unit = kTimeUnitMilliseconds, bool relative = false) {
    Bind(operation, number, true, unit, relative);
    file.GetSignal(point);
    return file.status;
  }

 private:
  std::unique_ptr<std::istringstream> streams_[5];
};

}  // namespace mach3_testing
