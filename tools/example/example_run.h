// The synthetic example run: six made-up compounds, their ChemStation DATA.MS bytes and their
// target library text.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ExampleCompound {
  const char* name;
  std::vector<std::pair<int, int>> spectrum;  // m/z and relative abundance, largest 999
  double apex_scan;                           // scan number from 0, may lie between scans
  double height;                              // counts of the base peak at the apex
};

// The compounds of the example; two pairs co-elute 1.8 and 1.5 scans apart.
const std::vector<ExampleCompound>& example_compounds();

// The whole DATA.MS file: header block, directory, scan records.
std::string example_data_file(const std::vector<ExampleCompound>& compounds);

// The target library in the line form, with CR LF line ends and a blank line after each record.
std::string example_library_text(const std::vector<ExampleCompound>& compounds);
