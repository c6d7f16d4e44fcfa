// The keys of the section "VORNMS" that say how the outside search asks for hits: the search mode
// letter and the hit mode with its limit, read alike by the job library and the program.
#pragma once

#include <string_view>

#include "outside/search/vornms32.h"

namespace brenix {

constexpr const char* kSearchKeysSection = "VORNMS";

// The hit mode (REPORTHITS, default 0) and the N the search library takes for it: MAXHITS for
// mode 0, MINMFACTOR times 10 for mode 1 and PROBABILITY times 100 for mode 2 (each default 10).
struct HitChoice {
  int mode = 0;
  int limit = 0;
};

HitChoice ReadHitChoice(std::string_view ini_file);

// The options block for one search: the first letter of SEARCHMODE (default "Q"; an empty value
// counts as "Q", since an empty letter would send no mode), 1, 0, the m/z limits and 1.
VornSearchOptions ReadSearchOptions(std::string_view ini_file, int low_mz, int high_mz);

}  // namespace brenix
