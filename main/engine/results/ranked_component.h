// One component of the .ELU file as the ranking examines it: the fields of its NAME line, its
// spectrum below the m/z limit, and what the ranking decides about it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kMaxRankedModelIons = 20;  // |MO ions a component keeps

// Why the ranking leaves a component out of the rewritten file.
enum RemovalMark : std::uint8_t {
  kKept = 0,
  kRemovedDuplicate = 1,  // a repeat of another component, or failed the quality filter
  kRemovedWeaker = 2,     // the weaker of two similar components in overlapping scans
};

struct RankedPeak {
  std::int32_t mz = 0;
  std::int32_t abundance = 0;  // 0..999 as the record lists it
  bool flagged = false;        // a letter code follows the abundance
};

struct RankedComponent {
  std::int32_t number = 0;  // |CN
  bool identified = false;
  std::int32_t identification = 0;  // place among the identified compounds, from 1; else 0
  std::int32_t model_count = 0;     // the digit before "-MOD" of |MP; 0 for a TIC model
  bool tic_model = false;           // |MPTIC
  std::int32_t first_scan = 0;      // |FR
  std::int32_t last_scan = 0;
  double signal_to_noise = 0;  // |SN
  double retention_time = 0;   // |RT, or the time it was aligned to
  bool retention_adjusted = false;
  double clean_fraction = 0;             // |FG
  double clean_share = 0;                // |TN
  double scaled_area = 0;                // |XN
  double profile_area = 0;               // |IS
  double noise_percent = 0;              // |MN
  std::vector<std::int32_t> model_ions;  // |MO, at most kMaxRankedModelIons
  double largest_model_abundance = 0;    // of the stored peaks that are model ions
  std::vector<RankedPeak> peaks;         // sorted by m/z, one per m/z, 'U' peaks left out
  RemovalMark removal = kKept;
  std::int32_t rank = 0;  // among the components at the same retention time, from 1
};

// Takes the tagged fields of a NAME line; a missing field reads as 0.
void parse_component_line(std::string_view line, RankedComponent& component);

// Reads peaks "(m/z,abundance note)" from `text` until `wanted` have been read and stores those
// below `mz_limit` whose note does not begin with "U". Returns the number of peaks read, or -1 when
// a peak cannot be read.
int parse_peak_text(std::string_view text, int wanted, int mz_limit, RankedComponent& component);

// Orders the stored peaks by m/z (the last peak of an m/z wins) and finds the largest abundance
// among the model ions.
void finish_peak_list(RankedComponent& component);
