// One deconvoluted component: its spectrum entries with their flags, its quality measures, its
// elution profile and areas.
#pragma once

#include <cstdint>

constexpr int kMaxComponentEntries = 2000;
constexpr int kMaxComponentModels = 3;
constexpr int kComponentProfileLength = 108;

// Entry flags; 0 is a clean m/z.
constexpr char kFlagNearNoise = 'N';
constexpr char kFlagBadShape = 'B';
constexpr char kFlagOtherModel = 'L';
constexpr char kFlagNotInComponent = 'U';

struct ResolvedComponent {
  std::int32_t entry_count = 0;
  std::int32_t mz[kMaxComponentEntries] = {};
  float abundance[kMaxComponentEntries] = {};  // a 'U' entry: the m/z's noise level
  char flag[kMaxComponentEntries] = {};
  float flag_value[kMaxComponentEntries] = {};
  double signal_to_noise = 0;
  double signal_fraction = 0;    // clean abundance / summed abundance of the apex scan
  double largest_abundance = 0;  // largest clean abundance
  double largest_fraction = 0;   // that abundance / the m/z's largest centre value
  double noise_level = 0;
  std::int32_t apex_scan = 0;  // 0-based
  double retention_time = 0;
  std::int32_t width_flag = 0;
  double width = 0;  // scans
  double tailing = 0;
  std::int32_t model_count = 0;
  std::int32_t model_mz[kMaxComponentModels] = {};
  std::int32_t left_extent = 0;
  std::int32_t right_extent = 0;
  std::int32_t model_abundance = 0;  // 0..999; 999 for a TIC model
  double profile[kComponentProfileLength] = {};
  double area = 0;                 // % of the run's summed abundance
  std::int32_t extension[2] = {};  // rise-limited minus window extent, left and right
  double settle_area = 0;
  double retention_index = 0;
  double key_share = 0;
  double clean_fraction = 0;  // the "FG" value of the component record
  std::int32_t base_mz = 0;
  double sharpness = 0;
};

// The sum of the profile over the window.
double profile_area(const ResolvedComponent& component);
