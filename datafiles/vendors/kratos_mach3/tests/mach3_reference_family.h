// The scans of the reference run encoded as Kratos Mach3 families: exact masses with or without
// the TIC trace, or unit masses in nominal groups.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datafiles/vendors/kratos_mach3/tests/mach3_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"

namespace mach3_testing {

enum class Encoding { kExactWithTic, kExactAlone, kNominal };

// A stored abundance: the reference's, rounded to the 32-bit field.
inline std::uint32_t StoredAbundance(double a) {
  return static_cast<std::uint32_t>(std::lround(std::max(a, 0.0)));
}

// The reference scans as a family; nominal intensities are the abundances summed at their
// rounded masses, the range the run's rounded lowest to highest mass.
inline Family ReferenceFamily(const std::vector<vendor_testing::ReferenceScan>& scans,
                              Encoding encoding) {
  Family f;
  f.exact = encoding != Encoding::kNominal;
  f.tic = encoding == Encoding::kExactWithTic;
  f.nominal = encoding == Encoding::kNominal;
  double low = 1e9, high = 0;
  for (const auto& scan : scans)
    for (double m : scan.masses) {
      low = std::min(low, std::round(m));
      high = std::max(high, std::round(m));
    }
  f.low = static_cast<std::uint16_t>(low);
  f.high = static_cast<std::uint16_t>(high);
  for (const auto& scan : scans) {
    Scan s;
    s.time = static_cast<std::uint32_t>(std::lround(scan.time));
    if (f.exact) {
      for (std::size_t i = 0; i < scan.masses.size(); ++i)
        s.peaks.push_back({scan.masses[i], StoredAbundance(scan.abundances[i])});
      s.tic = StoredAbundance(scan.totalIntensity);
    } else {
      s.nominal.assign(static_cast<std::size_t>(f.high - f.low + 1), 0);
      for (std::size_t i = 0; i < scan.masses.size(); ++i)
        s.nominal[static_cast<std::size_t>(std::round(scan.masses[i]) - f.low)] +=
            StoredAbundance(scan.abundances[i]);
    }
    f.scans.push_back(std::move(s));
  }
  return f;
}

}  // namespace mach3_testing
