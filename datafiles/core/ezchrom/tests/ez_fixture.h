// EZChrom data files and results companions built by byte offset, as the tests need them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/tests/byte_fixture.h"

namespace ez_testing {

using testing_support::Get;
using testing_support::Put;
using testing_support::PutText;

struct Channel {
  Channel() = default;
  Channel(float interval_seconds, double unit, std::vector<std::int32_t> stored)
      : interval(interval_seconds), scale(unit), samples(std::move(stored)) {}

  float interval = 0;  // seconds
  double scale = 1;
  std::vector<std::int32_t> samples;
  std::optional<std::int32_t> stated_count;  // the number of samples unless set
};

// A data file: block A at 0, block B at `block_b` (bytes in between are zero), the samples of
// the channels one after the other behind block B.
struct DataFixture {
  std::uint16_t signature = 0xAA55;
  std::int32_t block_b = 174;
  std::vector<Channel> channels;  // up to four
  std::string origin = "  lab 2  ";
  std::string date = "16 Dec 2026 ";
  std::string recorded_name = "RUN1.DAT";
  std::string operator_name = "ezra";
  std::string title = "FID front";
  std::uint16_t code2 = 3;
  std::size_t cut_to = std::string::npos;

  std::string bytes() const {
    std::string file(static_cast<std::size_t>(block_b) + 574, '\0');
    Put(file, 0, signature);
    Put(file, 54, block_b);
    PutText(file, 74, origin);
    const std::size_t b = static_cast<std::size_t>(block_b);
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const Channel& c = channels[i];
      Put(file, b + 4 + 4 * i,
          c.stated_count.value_or(static_cast<std::int32_t>(c.samples.size())));
      Put(file, b + 20 + 4 * i, c.interval);
      Put(file, b + 252 + 8 * i, c.scale);
    }
    PutText(file, b + 36, date);
    PutText(file, b + 284, recorded_name);
    Put(file, b + 450, code2);
    PutText(file, b + 456, operator_name);
    PutText(file, b + 544, title);
    for (const Channel& c : channels)
      file.append(reinterpret_cast<const char*>(c.samples.data()), 4 * c.samples.size());
    if (cut_to != std::string::npos) file.resize(cut_to);
    return file;
  }
};

struct Peak {
  std::string name;
  float start, end, retention;  // seconds
  float baseline_start, baseline_end, area, height;
};

// A results companion: the data file's name at 73, peak records of 180 bytes from 373, and
// `tail` bytes after the last record.
struct ResultsFixture {
  std::string data_name = "run1.dat";
  std::vector<Peak> peaks;
  std::size_t tail = 180;

  std::string bytes() const {
    std::string file(373 + 180 * peaks.size() + tail, '\0');
    PutText(file, 73, data_name);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
      const Peak& p = peaks[k];
      const std::size_t r = 373 + 180 * k;
      PutText(file, r, p.name);
      Put(file, r + 30, p.start);
      Put(file, r + 34, p.end);
      Put(file, r + 38, p.retention);
      Put(file, r + 50, p.baseline_start);
      Put(file, r + 54, p.baseline_end);
      Put(file, r + 58, p.area);
      Put(file, r + 62, p.height);
      Put(file, r + 66, 12345.0f);  // beyond the part that is read
    }
    return file;
  }
};

}  // namespace ez_testing
