// The experiment records of a RAW data set ("_EXPMENT.INF"): the instrument model of the
// identification text and the resolution pages of a function.
#pragma once

#include <cstdint>

namespace rawreader {

constexpr int kExptIdRecord = 0;      // the instrument identification text
constexpr int kExptIdRoom = 81;       // room the identification text is read with
constexpr int kExptTunePage = 10;     // + polarity page 0..3
constexpr int kExptMs2TunePage = 60;  // + polarity page 0..3
constexpr int kExptPageSize = 104;    // a page of 26 floats
constexpr int kExptDefaultModel = 5;  // the model of a text none of the substrings matches

// The polarity page of an ion mode: 2 for CI+, 3 for CI-, else 0 for even and 1 for odd modes.
int RawPolarityPage(int ion_mode);
// Parameter `position` (0..25) of a page read from an experiment record; 0 outside the page.
float RawPageFloat(const unsigned char* page, int position);
// The model code of an identification text (the first substring of the model table found in it).
int RawInstrumentFromId(const char* text);
// Reads the resolution page of polarity page `page` for `model` and a calibration count into the
// outputs (each may be null): 1 when the page was read, 0 when it is missing or empty.
std::int32_t RawResolutionLookup(std::int32_t handle, int page, int model, int calib_count,
                                 float* lm_resolution, float* hm_resolution, float* ion_energy);

}  // namespace rawreader
