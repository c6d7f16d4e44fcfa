// EluSpectrum: one component record of a component file (.ELU) parsed into its fields, its profile
// and its peaks.
#pragma once

#include <cstdint>

namespace brenix {

constexpr int kEluProfileCapacity = 100;      // profile values kept of the "RE" block
constexpr int kEluPeakCapacity = 800;         // peaks kept of a component record
constexpr int kEluModelPeakTextLength = 255;  // characters kept of |MP
constexpr int kEluFieldTextLength = 79;       // characters kept of |PC, |WD, |MN, |RA and |CL
constexpr int kEluModelOrderTextLength = 4;   // characters kept of |MO

// Every text holds at most its length in characters and a terminating zero. Zeroed before each
// parse, so a field the record lacks reads 0 or "".
struct EluSpectrum {
  std::int32_t scan;                                    // |SC
  std::int32_t component;                               // |CN
  char model_peaks[kEluModelPeakTextLength + 1];        // |MP
  std::int32_t amount;                                  // |AM
  char purity[kEluFieldTextLength + 1];                 // |PC
  double signal_to_noise;                               // |SN
  char width[kEluFieldTextLength + 1];                  // |WD
  double tailing;                                       // |TA
  double tr;                                            // |TR
  std::int32_t first_scan;                              // |FR, before the hyphen
  std::int32_t last_scan;                               // |FR, behind the hyphen
  double retention_time;                                // |RT
  char mn[kEluFieldTextLength + 1];                     // |MN
  char relative_amount[kEluFieldTextLength + 1];        // |RA
  double retention_index;                               // |RI
  char class_text[kEluFieldTextLength + 1];             // |CL
  std::int32_t has_profile;                             // 1 once an "RE" line was read
  double profile[kEluProfileCapacity];                  // the values of the "RE" block
  char peak_flags[kEluPeakCapacity];                    // note letter of each peak, 0 for none
  double peak_flag_values[kEluPeakCapacity];            // note value of each peak
  std::int32_t peak_count;                              // peaks held, at most kEluPeakCapacity
  std::int32_t mz[kEluPeakCapacity];                    // m/z of each peak
  std::int32_t abundance[kEluPeakCapacity];             // abundance of each peak, cut to an integer
  double fg;                                            // |FG
  double xn;                                            // |XN
  std::int32_t model_order;                             // the number of the |MO text
  char model_order_text[kEluModelOrderTextLength + 1];  // |MO
};

}  // namespace brenix
