// Test and benchmark helpers for reference libraries: an MSP text (optionally gzip-compressed)
// turned into the library line form with integer m/z, the real MassBank library of the test data
// and perturbed copies of its spectra for libraries of any size.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/c_locale.h"
#include "platform/testing/test_data.h"

namespace library_support {

struct Peak {
  int mz;
  long abundance;
};

struct SpectrumRecord {
  std::string name;
  std::string cas;
  std::string formula;
  std::string ri;
  std::vector<Peak> peaks;     // integer m/z ascending, equal m/z summed
  bool fractional_mz = false;  // the text held a mass with a fraction
};

inline std::optional<std::string> read_gzip_file(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  bool good = got == 0;
  gzclose(file);
  if (!good) return std::nullopt;
  return text;
}

inline std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The records of an MSP text. A measured mass becomes an integer m/z as the engine makes it: the
// mass-defect offset added, then truncated; abundances of equal m/z are summed.
inline std::vector<SpectrumRecord> parse_msp(std::string_view text, double mass_defect_offset) {
  std::vector<SpectrumRecord> records;
  SpectrumRecord record;
  std::map<int, long> peaks;
  bool in_peaks = false;
  auto finish = [&] {
    if (!record.name.empty()) {
      for (auto [mz, abundance] : peaks) record.peaks.push_back({mz, abundance});
      records.push_back(record);
    }
    record = SpectrumRecord();
    peaks.clear();
    in_peaks = false;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) {
      finish();
      continue;
    }
    if (in_peaks) {
      std::string pair(line);
      char* rest = nullptr;
      double mass = platform::strtod_c(pair.c_str(), &rest);
      long abundance = std::lround(platform::strtod_c(rest, nullptr));
      if (mass != std::floor(mass)) record.fractional_mz = true;
      if (abundance > 0) peaks[static_cast<int>(mass + mass_defect_offset)] += abundance;
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    std::string value(trim(line.substr(colon + 1)));
    if (key == "Name")
      record.name = value;
    else if (key == "CAS#")
      record.cas = value;
    else if (key == "Formula")
      record.formula = value;
    else if (key == "RI")
      record.ri = value;
    else if (key == "Num Peaks")
      in_peaks = true;
  }
  finish();
  return records;
}

// The library line form: keyword lines, "NUM PEAKS:" and pairs "(m/z abundance)" five to a line,
// a blank line after each record; `line_end` is "\r\n" or "\n".
inline std::string library_text(const std::vector<SpectrumRecord>& records,
                                std::string_view line_end) {
  std::string text;
  auto line = [&](const std::string& content) {
    text += content;
    text += line_end;
  };
  for (const SpectrumRecord& record : records) {
    line("NAME:" + record.name);
    if (!record.formula.empty()) line("FORM:" + record.formula);
    if (!record.cas.empty()) line("CASNO:" + record.cas);
    if (!record.ri.empty()) line("RI:" + record.ri);
    line("NUM PEAKS:" + std::to_string(record.peaks.size()));
    std::string pairs;
    for (std::size_t i = 0; i < record.peaks.size(); ++i) {
      if (i > 0) pairs += i % 5 == 0 ? std::string(line_end) : std::string(" ");
      pairs += "(" + std::to_string(record.peaks[i].mz) + " " +
               std::to_string(record.peaks[i].abundance) + ")";
    }
    line(pairs);
    line("");
  }
  return text;
}

// The records of the MassBank EI library of the test data with integer m/z by the mass-defect
// offset; nothing when the test data is absent.
inline std::optional<std::vector<SpectrumRecord>> massbank_records(double mass_defect_offset) {
  auto source = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  auto text = source ? read_gzip_file(*source) : std::nullopt;
  if (!text) return std::nullopt;
  return parse_msp(*text, mass_defect_offset);
}

// `count` records made of the source records for library sizes beyond the real one: the source
// records first, then copies with every abundance shifted by up to half of itself, about one peak
// in seven dropped and up to three peaks added. Every 50th copy is exact (ties with its source) and
// every 101st lies 1000 m/z higher (outside most search ranges). The same seed gives the same
// records on every machine.
inline std::vector<SpectrumRecord> perturbed_records(const std::vector<SpectrumRecord>& source,
                                                     std::size_t count, std::uint32_t seed = 1) {
  std::vector<SpectrumRecord> records;
  if (source.empty()) return records;
  records.reserve(count);
  std::uint64_t state = seed;
  auto next = [&state](std::uint32_t bound) {  // 0 <= value < bound
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  };
  for (std::size_t i = 0; i < count; ++i) {
    SpectrumRecord record = source[i % source.size()];
    if (i >= source.size()) {
      std::size_t copy = i / source.size();
      record.name += " #" + std::to_string(copy);
      if (i % 50 != 0) {
        std::map<int, long> peaks;
        for (const Peak& peak : record.peaks) {
          if (next(7) == 0) continue;
          long shift = static_cast<long>(next(101)) - 50;  // percent
          peaks[peak.mz] = std::max(1L, peak.abundance + peak.abundance * shift / 100);
        }
        int high = record.peaks.empty() ? 100 : record.peaks.back().mz + 20;
        for (std::uint32_t added = next(4); added > 0; --added)
          peaks[30 + static_cast<int>(next(static_cast<std::uint32_t>(std::max(high - 30, 1))))] +=
              1 + static_cast<long>(next(300));
        record.peaks.clear();
        for (auto [mz, abundance] : peaks) record.peaks.push_back({mz, abundance});
      }
      if (i % 101 == 0)
        for (Peak& peak : record.peaks) peak.mz += 1000;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The number of records of a library or component text: its "NAME:" lines.
inline int record_count(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find("NAME:"); at != std::string_view::npos;
       at = text.find("NAME:", at + 1))
    ++count;
  return count;
}

}  // namespace library_support
