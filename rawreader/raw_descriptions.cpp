// The description exports: the names of ion modes and data types and the text of an SIR or MRM
// channel, numbers written with "%e" in the C locale.
#include <cstring>
#include <iterator>
#include <string>

#include "mirell_exports.h"
#include "platform/c_locale.h"

using namespace rawreader;

namespace {

// Indexed by the ion mode, so the order is fixed. Even entries are positive and odd ones negative,
// which RawPolarityPage relies on when it takes mode % 2.
constexpr const char* kIonModeNames[] = {"EI+", "EI-", "CI+", "CI-", "FB+", "FB-", "TS+",
                                         "TS-", "ES+", "ES-", "AP+", "AP-", "LD+", "LD-"};
constexpr const char* kDataTypeNames[] = {"Compressed centroid",
                                          "Standard centroid",
                                          "SIR or MRM data",
                                          "Continuum",
                                          "MCA",
                                          "MCA with SD",
                                          "MCB",
                                          "MCB with SD",
                                          "Molecular weight",
                                          "Accurate Mass"};

// Copies the terminating zero too and knows no room: the caller's buffer must hold the longest
// text.
void copy_text(char* text, const std::string& value) {
  std::memcpy(text, value.c_str(), value.size() + 1);
}

}  // namespace

std::int32_t RawGetIonModeDesc(std::int32_t mode, char* text) {
  if (text == nullptr) return 0;
  text[0] = '\0';
  if (mode >= 0 && mode < static_cast<std::int32_t>(std::size(kIonModeNames)))
    copy_text(text, kIonModeNames[mode]);
  return 0;
}

// The answer is 1 from type 3 ("Continuum") upward and 0 below it; it does not depend on `text`,
// which may be null. A type past the table leaves `text` unwritten.
std::int32_t RawGetDataTypeDesc(const RawFuncInfo* info, char* text) {
  if (info == nullptr) return 0;
  int type = data_type(*info);
  if (text != nullptr && type < static_cast<int>(std::size(kDataTypeNames)))
    copy_text(text, kDataTypeNames[type]);
  return type >= 3 ? 1 : 0;
}

std::int32_t RawGetChannelDesc(const RawFuncInfo* info, std::int32_t channel, char* text) {
  if (text != nullptr) text[0] = '\0';
  if (info == nullptr || text == nullptr) return 0;
  int type = function_type(*info);
  // The channel count sits above the low byte: 0x0300 gives 3 channels. The cap bounds the index
  // used on the mass arrays below.
  int channels = info->energy_segments >> 8;
  if (channels > kMaxFunctionSegments) channels = kMaxFunctionSegments;
  // Only channels 0..count - 1 have masses; a negative one reads nothing.
  if ((type != 1 && type != 9) || channel < 0 || channel >= channels) return 0;
  double parent = info->start_mass[channel];
  // Type 1 writes one mass, type 9 a pair: 500 and 200 give "5.000000e+02 > 2.000000e+02".
  if (type == 1)
    copy_text(text, platform::format_c("%e", parent));
  else
    copy_text(text,
              platform::format_c("%e > %e", parent, static_cast<double>(info->end_mass[channel])));
  return 1;
}
