// The reader of the outside search's mode and hit keys.
#include "jobs/services/search_keys.h"

#include <string>

#include "jobs/services/fin_entry_writer.h"
#include "platform/profile.h"

namespace brenix {

// Turns the settings of the outside search into the values its commands take, reading the INI file
// anew on each call. The mode is returned as read, and a value that is neither match nor
// probability uses MAXHITS unscaled. MINMFACTOR 75 becomes 750 and PROBABILITY 50 becomes 5000.
HitChoice ReadHitChoice(std::string_view ini_file) {
  const std::string ini(ini_file);
  HitChoice choice;
  choice.mode = platform::profile_read_int(ini, kSearchKeysSection, "REPORTHITS", 0);
  if (choice.mode == kHitModeMatch)
    choice.limit = platform::profile_read_int(ini, kSearchKeysSection, "MINMFACTOR", 10) * 10;
  else if (choice.mode == kHitModeProbability)
    choice.limit = platform::profile_read_int(ini, kSearchKeysSection, "PROBABILITY", 10) * 100;
  else
    choice.limit = platform::profile_read_int(ini, kSearchKeysSection, "MAXHITS", 10);
  return choice;
}

VornSearchOptions ReadSearchOptions(std::string_view ini_file, int low_mz, int high_mz) {
  const std::string mode =
      platform::profile_read_string(std::string(ini_file), kSearchKeysSection, "SEARCHMODE", "Q");
  VornSearchOptions options{};
  // Only the first character counts and its case is kept, so "quick" gives 'q'. The test for empty
  // must come before mode[0] is used as the letter.
  options.mode_letter = static_cast<signed char>(mode.empty() ? 'Q' : mode[0]);
  options.one_a = 1;
  options.rank_by_second = 0;
  options.low_mz = low_mz;
  options.high_mz = high_mz;
  options.one_b = 1;
  return options;
}

}  // namespace brenix
