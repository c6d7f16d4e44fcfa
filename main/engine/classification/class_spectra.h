// The components of a component (.ELU) file as classification reads them: retention time, amount,
// S/N and the used peaks.
#pragma once

#include <string>
#include <vector>

constexpr int kClassMaxMz = 2000;  // peaks from this m/z on are not read

struct ClassPeak {
  int mz = 0;
  int abundance = 0;
  char code = 0;  // letter code, 0 when none
};

// One component as read for classification.
struct ClassSpectrum {
  bool has_rt = false;  // without |RT the component gets no class
  double rt = 0;
  double am = 0;
  double sn = 0;
  int peak_count = 0;  // of its NUM PEAKS line
  int highest_mz = 0;
  std::vector<ClassPeak> peaks;  // used peaks below m/z 2,000, ascending m/z
};

// Every component of the file, in file order; false when the file cannot be read.
bool read_class_spectra(const std::string& path, std::vector<ClassSpectrum>* out);
