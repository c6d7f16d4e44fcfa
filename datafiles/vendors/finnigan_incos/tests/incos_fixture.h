// Finnigan INCOS runs for tests: a data file and its index built from the byte layout, an
// encoder of spectra into abundance words and floating mass steps, and a reader of both files
// from memory.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vendors/finnigan_incos/incos_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace incos_testing {

// The big-endian IBM hexadecimal float closest below `v`.
inline std::uint32_t IbmWord(double v) {
  if (v == 0) return 0;
  const std::uint32_t sign = v < 0 ? 0x80000000u : 0;
  double a = std::fabs(v);
  int exponent = 64;
  while (a >= 1) {
    a /= 16;
    ++exponent;
  }
  while (a < 1.0 / 16) {
    a *= 16;
    --exponent;
  }
  return sign | static_cast<std::uint32_t>(exponent) << 24 |
         static_cast<std::uint32_t>(a * 16777216.0);
}

// An abundance word (bit 15 clear) and the abundance it codes: 9-bit mantissa below 512, else
// (m + 512) x 2^(x - 1).
inline std::pair<std::uint16_t, double> AbundanceWord(double abundance) {
  const double a = std::floor(abundance + 0.5);
  if (a < 512) return {static_cast<std::uint16_t>(a), a};
  int x = 1;
  while (x < 15 && a / std::ldexp(1.0, x - 1) >= 1024) ++x;
  double m = std::floor(a / std::ldexp(1.0, x - 1) + 0.5) - 512;
  if (m >= 512 && x < 15) {
    ++x;
    m = std::floor(a / std::ldexp(1.0, x - 1) + 0.5) - 512;
  }
  if (m > 511) m = 511;
  const auto word = static_cast<std::uint16_t>(x << 9 | static_cast<int>(m));
  return {word, std::ldexp(m + 512, x - 1)};
}

// A floating mass step as coding c stores it: c = 4 (16 bits: 3-bit exponent, 13-bit mantissa, 2^8
// steps to a unit), c = 3 (24 bits: 3, 21, 2^16). Answers the stored word and the step it decodes
// to.
inline std::pair<std::uint32_t, double> FloatStep(double step, int coding) {
  const int mantissa_bits = coding == 3 ? 21 : 13;
  const int fraction_bits = coding == 3 ? 16 : 8;
  const double top = std::ldexp(1.0, mantissa_bits);
  const double units = std::ldexp(step, fraction_bits);
  double m = std::floor(units + 0.5);
  int x = 0;
  if (m >= top) {
    x = 1;
    while (x < 7 && units / std::ldexp(1.0, x - 1) >= 2 * top) ++x;
    m = std::floor(units / std::ldexp(1.0, x - 1) + 0.5) - top;
    if (m >= top && x < 7) {
      ++x;
      m = std::floor(units / std::ldexp(1.0, x - 1) + 0.5) - top;
    }
    if (m >= top) m = top - 1;
  }
  const auto word = static_cast<std::uint32_t>(x) << mantissa_bits | static_cast<std::uint32_t>(m);
  const double decoded =
      x == 0 ? std::ldexp(m, -fraction_bits) : std::ldexp(m + top, x - 1 - fraction_bits);
  return {word, decoded};
}

// One scan as stored: its number, mass-step coding, entry bytes (before the end mark) and the
// trailer's first word.
struct StoredScan {
  std::uint16_t number = 1;
  int coding = 0;
  std::vector<int> entries;
  std::uint16_t totalWord = 0;
};

struct RunLayout {
  std::uint32_t durations[4] = {0x40400000, 0x40400000, 0, 0};  // IBM 0.25 + 0.25: 2 scans/s
  std::uint8_t flags[2] = {0, 0};
  std::uint16_t firstScan = 1;
  std::uint16_t lowMass = 35, highMass = 450;
};

struct RunFiles {
  std::string data;   // ".mi"
  std::string index;  // ".mx"
};

inline RunFiles BuildRun(const std::vector<StoredScan>& scans, const RunLayout& layout = {}) {
  vendor_testing::ByteBuilder d(380);
  auto be16 = [&](std::size_t at, std::uint32_t v) {
    d.u8(at, static_cast<std::uint8_t>(v >> 8)).u8(at + 1, static_cast<std::uint8_t>(v));
  };
  auto be32 = [&](std::size_t at, std::uint32_t v) {
    be16(at, v >> 16);
    be16(at + 2, v & 0xFFFF);
  };
  be16(22, layout.lowMass);
  be16(24, layout.highMass);
  for (int i = 0; i < 4; ++i) be32(26 + 4 * i, layout.durations[i]);
  d.u8(84, layout.flags[0]).u8(85, layout.flags[1]);
  d.text(90, "12/05/26").text(108, "Title of the run").text(172, "free text");
  d.text(244, "oprtor").text(250, "a comment!");
  be16(102, layout.firstScan);
  const int trailer = 2 * (std::popcount(layout.flags[0]) + std::popcount(layout.flags[1]));
  const std::uint32_t first = layout.firstScan == 0 ? 1 : layout.firstScan;
  std::vector<std::uint32_t> positions(first, 380);
  std::size_t at = 380;
  for (const StoredScan& s : scans) {
    be16(at, s.number);
    d.u8(at + 3, static_cast<std::uint8_t>(s.coding << 1));
    at += 4;
    for (int v : s.entries) d.u8(at++, static_cast<std::uint8_t>(v));
    be16(at, 0xFFFF);
    at += 2;
    for (int i = 0; i < trailer; i += 2, at += 2) be16(at, i == 0 ? s.totalWord : 0);
    positions.push_back(static_cast<std::uint32_t>(at));
  }
  d.resize(at);
  vendor_testing::ByteBuilder x(positions.size() * 4);
  for (std::size_t i = 0; i < positions.size(); ++i)
    x.raw(4 * i,
          {static_cast<int>(positions[i] >> 24), static_cast<int>(positions[i] >> 16 & 0xFF),
           static_cast<int>(positions[i] >> 8 & 0xFF), static_cast<int>(positions[i] & 0xFF)});
  return {d.bytes(), x.bytes()};
}

// A spectrum as entries of coding 4 (2-byte steps) or 3 (4-byte steps holding 24 bits), each
// step taken from the mass decoded so far; `decoded` receives the masses and abundances a reader
// gives back (points of abundance 0 dropped).
inline std::vector<int> EncodeSpectrum(const std::vector<double>& masses,
                                       const std::vector<double>& abundances, int coding,
                                       std::vector<double>* decoded_masses = nullptr,
                                       std::vector<double>* decoded_abundances = nullptr) {
  std::vector<int> out;
  double running = 0;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    const auto [step_word, step] = FloatStep(masses[i] - running, coding);
    auto [word, abundance] = AbundanceWord(abundances[i]);
    if (step == 0) continue;  // a reader skips an entry of no step
    running += step;
    if (coding == 3) word |= 0x8000;
    out.push_back(word >> 8);
    out.push_back(word & 0xFF);
    if (coding == 3) {
      out.push_back(static_cast<int>(step_word >> 16));
      out.push_back(static_cast<int>(step_word >> 8 & 0xFF));
      out.push_back(static_cast<int>(step_word & 0xFF));
      out.push_back(0);
    } else {
      out.push_back(static_cast<int>(step_word >> 8));
      out.push_back(static_cast<int>(step_word & 0xFF));
    }
    if (abundance == 0) continue;
    if (decoded_masses != nullptr) decoded_masses->push_back(running);
    if (decoded_abundances != nullptr) decoded_abundances->push_back(abundance);
  }
  return out;
}

// What a reader gives back of an encoded scan.
struct EncodedScan {
  std::vector<double> masses, abundances;
  double total = 0;  // the stored total, coded as an abundance
};

// The scans of `source` (the reference run) as a run of mass-step coding `coding`, its total
// intensities stored after each end mark when asked, and the one scan time the durations give
// their mean distance; `decoded` receives what each scan holds as encoded.
inline RunFiles EncodeReferenceRun(const std::vector<vendor_testing::ReferenceScan>& source,
                                   int coding, bool stored_totals,
                                   std::vector<EncodedScan>* decoded = nullptr) {
  RunLayout layout;
  const double seconds =
      source.size() < 2 ? 1
                        : (source.back().time - source.front().time) / 1000 / (source.size() - 1);
  layout.durations[0] = IbmWord(seconds);
  layout.durations[1] = 0;
  layout.flags[0] = stored_totals ? 0x80 : 0;
  std::vector<StoredScan> scans;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const vendor_testing::ReferenceScan& s = source[i];
    EncodedScan e;
    const auto [total_word, total] = AbundanceWord(s.totalIntensity);
    e.total = total;
    scans.push_back({static_cast<std::uint16_t>(i + 1), coding,
                     EncodeSpectrum(s.masses, s.abundances, coding, &e.masses, &e.abundances),
                     total_word});
    if (decoded != nullptr) decoded->push_back(std::move(e));
  }
  return BuildRun(scans, layout);
}

// A run read from memory, its index given as the core gives its companion.
class RunReader : public vendor_testing::StreamReader<dorax::TIncFile> {
 public:
  explicit RunReader(const RunFiles& run)
      : vendor_testing::StreamReader<dorax::TIncFile>(run.data), index_(run.index) {
    file.inputs[1] = &index_;
    file.paths[1] = "run.mx";
  }

 private:
  std::istringstream index_;
};

}  // namespace incos_testing
