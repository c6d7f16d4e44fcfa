// The best hit of each component block of the hits file (.RES): reading the blocks, merging hits
// that name the same compound, ordering, and merging neighbours that are one compound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxBestHits = 2000;    // entries the final-results step reads from the hits file
constexpr int kStandardsSlot = 1;     // library slot of the internal-standards library
constexpr int kMaxCasKeyLength = 39;  // characters of a best hit's CAS number

struct BestHit {
  double match_factor = 0;  // |FN, lowered for TIC-model components while merging
  std::int32_t library_entry = 0;
  std::int32_t slot = 0;  // 0 target library, 1 internal standards
  std::int32_t calibration_compound = 0;
  std::int32_t tic_model = 0;
  double retention_time = 0;  // minutes
  double signal_to_noise = 0;
  double library_ri = 0;
  double library_rt = 0;
  long after_name_position = 0;  // file position just after the chosen hit's name line
  long component_position = 0;   // file position of the component line
  double integrated_signal = 0;  // |IS of the component line
  std::string cas;               // dashes removed
  // The lines without their line ends.
  std::string component_line;
  std::string name_line;
  std::string score_line;
};

// Reads the next component block of the file and takes its best hit of library slot `slot` into
// `hits`, merging it with an entry that names the same compound unless `multiple` is set (and the
// slot is not the standards slot). 1 when a block was read, 0 at the end of the file.
int read_component_block(std::FILE* res, std::vector<BestHit>& hits, int slot, int multiple);

// Reads blocks until the end of the file or until `hits` holds kMaxBestHits entries, pumping
// messages before each block; returns the count.
int read_best_hits(std::FILE* res, std::vector<BestHit>& hits, int slot, int multiple);

// The hit of a score line and its name line.
BestHit parse_hit(std::string_view score_line, std::string_view name_line);

// Slot ascending, then retention time ascending.
bool compare_best_hits(const BestHit& a, const BestHit& b);
void sort_best_hits(std::vector<BestHit>& hits);

// Removes, of two neighbours of the sorted array with the same slot and library entry whose
// retention times lie at most 0.3 scan intervals apart, the one with the lower match factor (a TIC
// model counting 2 less), until no such pair is left.
void merge_near_duplicates(std::vector<BestHit>& hits, double scan_interval);

// The text after |NA of a name line, or the whole line without it.
std::string_view hit_name(std::string_view name_line);
