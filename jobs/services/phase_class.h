// The table of column phases and their retention-index classes, read from a text file of lines
// "class|phase name"; lines beginning with "#" are comments.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace brenix {

constexpr int kNoPhaseClass = -1;            // no entry of the table agrees with the phase
constexpr std::size_t kPhaseQuerySize = 35;  // characters of a phase compared with the table
constexpr std::size_t kPhaseNameSize = 255;  // characters of an entry's phase name kept

// The class names of classes 0, 1 and 2, and of a phase that no entry agrees with.
std::string_view phase_class_name(int phase_class);

class Phase2Class {
 public:
  virtual ~Phase2Class() = default;

  // 1 when the table file opens, else 0.
  int Open(std::string_view path);

  // The class of the entry whose phase name agrees with the longest beginning of `phase` (cut to
  // kPhaseQuerySize), without regard to case: 0 "SP", 1 "SSNP", 2 "SNP"; the first entry wins
  // among equally long agreements; kNoPhaseClass when none agrees. The table is read from its
  // start for each lookup.
  int Lookup(std::string_view phase);

 private:
  std::ifstream table_;
};

}  // namespace brenix
