// The synthetic example run: Gaussian elution profiles over a flat background with counting noise,
// written record by record with the ChemStation codec.
#include "tools/example/example_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "datafiles/core/chemstation/ms_format.h"

namespace {

// Simulates a GC/MS run in memory and serialises it as the bytes of a ChemStation data file, and
// lists the same compounds as library text. example_scans draws the noisy counts;
// example_data_file then writes the header, reserves the directory, and fills one directory entry
// before append_record adds that scan's record to the end of the same buffer. The draws of a run
// share one generator seeded from the shape, so changing the loop order or the number of draws
// changes the bytes that follow.
constexpr double kBackgroundCounts = 20.0;  // mean counts of every m/z in every scan
constexpr double kPeakSigmaScans = 1.5;     // width of the elution profiles
constexpr std::uint32_t kFirstScanMs = 60000;
constexpr std::uint32_t kScanIntervalMs = 500;
constexpr int kRecordWordsBeyondPairs = 14;  // record length in words is 2 n + this

// Counting noise drawn from the raw numbers of a fixed generator, so that the output does not
// depend on how a standard library implements its distributions: Poisson by multiplication for
// small means, its normal approximation (Box-Muller) above.
class CountingNoise {
 public:
  explicit CountingNoise(std::uint32_t seed) : generator_(seed) {}

  double draw(double mean) {
    if (mean < 30) {
      // Uniform draws are multiplied until the product falls to exp(-mean) or below; the count is
      // the number of factors after the first. With mean 1 the limit is 0.368, and draws 0.8, 0.6,
      // 0.5 give products 0.8, 0.48, 0.24, so the result is 2.
      const double limit = std::exp(-mean);
      double product = uniform();
      int count = 0;
      while (product > limit) {
        product *= uniform();
        ++count;
      }
      return count;
    }
    // Two uniform draws make one standard normal value, scaled by the Poisson deviation
    // sqrt(mean): at mean 100 a value of 1 gives 110 counts. The result is rounded to whole counts
    // and cannot go below 0.
    const double gauss =
        std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * std::numbers::pi * uniform());
    return std::max(0.0, std::round(mean + gauss * std::sqrt(mean)));
  }

 private:
  // The added 0.5 keeps the result strictly between 0 and 1 for every 32-bit draw, so the
  // logarithm in draw stays finite.
  double uniform() { return (static_cast<double>(generator_()) + 0.5) / 4294967296.0; }

  std::mt19937 generator_;
};

// One simulated scan. An m/z whose draw was zero has no point, so the number of points varies from
// scan to scan; total is the sum of the counts in points.
struct Scan {
  std::uint32_t time_ms;
  std::vector<std::pair<int, double>> points;  // m/z descending, as the files store them
  double total;
};

std::vector<Scan> example_scans(const std::vector<ExampleCompound>& compounds,
                                const SyntheticRunShape& shape) {
  CountingNoise noise(shape.seed);
  std::vector<Scan> scans;
  for (int s = 0; s < shape.scans; ++s) {
    Scan scan{kFirstScanMs + kScanIntervalMs * static_cast<std::uint32_t>(s), {}, 0};
    // Counting down produces the descending order directly; append_record writes the points as
    // they come and does not sort.
    for (int mz = shape.high_mz; mz >= shape.low_mz; --mz) {
      double mean = kBackgroundCounts;
      for (const ExampleCompound& c : compounds) {
        // Distance from the apex in units of the profile width. For an apex at 81.8, scan 80 gives
        // z = -1.2 and a factor of about 0.487, so a height of 1.5e5 adds about 73,000 counts at
        // the base peak. Compounds that share an m/z add up in the same mean before noise is
        // drawn.
        const double z = (s - c.apex_scan) / kPeakSigmaScans;
        for (auto [peak, relative] : c.spectrum)
          if (peak == mz) mean += c.height * relative / 999.0 * std::exp(-0.5 * z * z);
      }
      const double counts = noise.draw(mean);
      if (counts <= 0) continue;
      scan.points.push_back({mz, counts});
      scan.total += counts;
    }
    scans.push_back(std::move(scan));
  }
  return scans;
}

void append_record(const Scan& scan, std::vector<std::uint8_t>& file) {
  const std::size_t n = scan.points.size();
  const std::size_t start = file.size();
  // The new bytes are zeroed, so fields not set below read as zero. The resize may move the
  // buffer, which is why head is taken only afterwards.
  file.resize(start + kMsRecordHeadSize + kMsPairSize * n + kMsRecordTailSize, 0);
  std::uint8_t* head = &file[start];
  // The length field has 16 bits: 200 pairs give 414 words, and the largest number of pairs that
  // fits is 32760.
  WriteBE16(static_cast<std::uint16_t>(2 * n + kRecordWordsBeyondPairs), head);
  WriteBE32(scan.time_ms, head + kMsRecordTimeOffset);
  WriteBE16(static_cast<std::uint16_t>(n), head + kMsRecordPairCountOffset);
  // Among equal abundances the first point wins, which is the highest m/z. A scan without points
  // has no maximum, and its base peak fields stay zero.
  auto base = std::max_element(scan.points.begin(), scan.points.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  if (base != scan.points.end()) {
    WriteMzBE16(base->first * kMsMzUnitsPerMass, head + kMsRecordBaseMzOffset);
    EncodeAbundance(base->second, head + kMsRecordBaseAbundanceOffset);
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::uint8_t* pair = head + kMsRecordHeadSize + kMsPairSize * k;
    WriteMzBE16(scan.points[k].first * kMsMzUnitsPerMass, pair);
    EncodeAbundance(scan.points[k].second, pair + 2);
  }
  std::uint8_t* tail = head + kMsRecordHeadSize + kMsPairSize * n;
  std::copy(std::begin(kMsRecordTailMarker), std::end(kMsRecordTailMarker), tail);
  WriteDoubleBE32(scan.total, tail + sizeof kMsRecordTailMarker);
}

}  // namespace

const std::vector<ExampleCompound>& example_compounds() {
  // Built once on the first call; later calls return a reference to the same list.
  static const std::vector<ExampleCompound> compounds = {
      {"Synthetic example compound A",
       {{57, 999}, {71, 640}, {85, 420}, {43, 380}, {99, 150}, {142, 60}},
       80.0,
       2.0e5},
      {"Synthetic example compound B",
       {{105, 999}, {77, 520}, {120, 330}, {51, 210}, {106, 90}},
       81.8,
       1.5e5},
      {"Synthetic example compound C",
       {{149, 999}, {121, 450}, {65, 300}, {164, 240}, {93, 180}},
       130.0,
       1.8e5},
      {"Synthetic example compound D",
       {{128, 999}, {102, 180}, {127, 140}, {64, 90}, {51, 70}},
       180.0,
       2.0e5},
      {"Synthetic example compound E",
       {{83, 999}, {55, 610}, {41, 480}, {98, 260}, {69, 120}, {166, 45}},
       181.5,
       1.6e5},
      {"Synthetic example compound F",
       {{207, 999}, {281, 620}, {73, 540}, {133, 210}, {191, 150}, {295, 80}},
       240.0,
       1.2e5},
  };
  return compounds;
}

std::string example_data_file(const std::vector<ExampleCompound>& compounds,
                              const SyntheticRunShape& shape) {
  const std::vector<Scan> scans = example_scans(compounds, shape);
  // The buffer holds only the header block at first. The header pointer is valid until the resize
  // further down, so all header fields are written before it.
  std::vector<std::uint8_t> file(kMsLibraryHeaderSize, 0);
  std::uint8_t* header = file.data();
  WriteBE32(static_cast<std::uint32_t>(kMsGcMsKindCode) << 16, header + kMsKindOffset);
  TextToSlot("GC / MS Data File", kMsKindTextMax, header + kMsKindTextOffset);
  TextToSlot("Synthetic example run", kMsSampleNameMax, header + kMsSampleNameOffset);
  TextToSlot("made-up spectra, not measured", kMsSampleInfoMax, header + kMsSampleInfoOffset);
  TextToSlot("synthetic", kMsOperatorMax, header + kMsOperatorOffset);
  TextToSlot("01 Jan 2024", kMsDateMax, header + kMsDateOffset);
  TextToSlot("none", kMsInstrumentMax, header + kMsInstrumentOffset);
  TextToSlot("GC", kMsInletMax, header + kMsInletOffset);
  WriteBE32(MsOffsetToWord(kMsLibraryHeaderSize), header + kMsDirectoryWordOffset);
  // The directory has one fixed-size entry per scan, so the position of the first record is known
  // before any record exists.
  const std::size_t directory_end = kMsLibraryHeaderSize + kMsDirectoryEntrySize * scans.size();
  WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(directory_end)),
            header + kMsFirstRecordWordOffset);
  WriteBE32(static_cast<std::uint32_t>(scans.size()), header + kMsScanCountOffset);
  // Without scans the time and total-count fields keep their zeros; front, back and the minmax
  // iterators may not be dereferenced on an empty list.
  if (!scans.empty()) {
    WriteBE32(scans.front().time_ms, header + kMsFirstTimeOffset);
    WriteBE32(scans.back().time_ms, header + kMsLastTimeOffset);
    auto [smallest, largest] = std::minmax_element(
        scans.begin(), scans.end(), [](const Scan& a, const Scan& b) { return a.total < b.total; });
    WriteDoubleBE32(largest->total, header + kMsMaxTicOffset);
    WriteDoubleBE32(smallest->total, header + kMsMinTicOffset);
  }

  // Space for the whole directory is reserved first, so that append_record can simply add records
  // behind it.
  file.resize(directory_end, 0);
  for (std::size_t s = 0; s < scans.size(); ++s) {
    std::uint8_t* entry = &file[kMsLibraryHeaderSize + kMsDirectoryEntrySize * s];
    // The current file size is the offset at which the next record will start. The entry must be
    // complete before append_record runs, because growing the buffer can invalidate the pointer.
    WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(file.size())), entry);
    WriteBE32(scans[s].time_ms, entry + 4);
    WriteDoubleBE32(scans[s].total, entry + 8);
    append_record(scans[s], file);
  }
  return std::string(file.begin(), file.end());
}

std::string example_library_text(const std::vector<ExampleCompound>& compounds) {
  std::string text =
      "COMMENT: Synthetic example library of made-up spectra, not measured; written by "
      "make_example_run for the synthetic example run EXAMPLE.D.\r\n\r\n";
  for (const ExampleCompound& c : compounds) {
    text += std::string("NAME:") + c.name + "\r\nNUM PEAKS:" + std::to_string(c.spectrum.size()) +
            "\r\n";
    // Pairs follow each other on one line in the order of the spectrum, for example "(57 999)(71
    // 640)", and their number matches the NUM PEAKS line above them.
    for (auto [mz, relative] : c.spectrum)
      text += "(" + std::to_string(mz) + " " + std::to_string(relative) + ")";
    text += "\r\n\r\n";
  }
  return text;
}
