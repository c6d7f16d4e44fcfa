// Synthetic runs: made-up compounds as scan lists, ChemStation DATA.MS bytes and target library
// text; the example run of six compounds that the build puts into the program folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/testing/synthetic_scans.h"

struct ExampleCompound {
  const char* name;
  std::vector<std::pair<int, int>> spectrum;  // m/z and relative abundance, largest 999
  double apex_scan;                           // scan number from 0, may lie between scans
  double height;                              // counts of the base peak at the apex
};

// The scans and m/z range of a synthetic run and the seed of its noise.
struct SyntheticRunShape {
  int scans = 300;  // one every 0.5 s from 1 minute on
  int low_mz = 40;  // every m/z of low..high carries the background
  int high_mz = 300;
  std::uint32_t seed = 20240611;  // fixed: the same bytes on every run
};

// The compounds of the example; two pairs co-elute 1.8 and 1.5 scans apart.
const std::vector<ExampleCompound>& example_compounds();

// The scans of a synthetic run of these compounds: elution profiles over the background, with
// counting noise from the shape's seed.
std::vector<SyntheticScan> example_scans(const std::vector<ExampleCompound>& compounds,
                                         const SyntheticRunShape& shape = {});

// The whole DATA.MS file of example_scans: header block, directory, scan records.
std::string example_data_file(const std::vector<ExampleCompound>& compounds,
                              const SyntheticRunShape& shape = {});

// The target library in the line form, with CR LF line ends and a blank line after each record.
std::string example_library_text(const std::vector<ExampleCompound>& compounds);
