// The display's request for the targeted re-analysis of a selected component: the chosen ions and
// scan window going in, the fitted spectrum, flags and profile coming back.
#pragma once

#include <cstdint>

constexpr int kTargetedIonSlots = 5;           // ion entries of the record
constexpr int kTargetedIonsUsed = 3;           // ions the engine fits at most
constexpr int kTargetedProfileScans = 108;     // values of a hand-drawn profile
constexpr int kTargetedProfileEntryWords = 5;  // 32-bit words per entry of the profile out table

struct TargetedRequest {
  std::int32_t ion_count = 0;
  std::int32_t ion_mz[kTargetedIonSlots] = {};
  std::int32_t hand_drawn[kTargetedIonSlots] = {};  // 1: the profile below stands for the ion
  float given_profiles[kTargetedIonSlots][kTargetedProfileScans] = {};  // index 0 = first scan
  std::int32_t first_scan = 0;
  std::int32_t last_scan = 0;
  std::int32_t* spectrum_out = nullptr;  // at m/z - 1: the component's abundance as float bits
  char* flags_out = nullptr;             // at m/z - 1: the fit's flag letter
  float* profile_out = nullptr;  // entry h (kTargetedProfileEntryWords values): scan first + h
};
