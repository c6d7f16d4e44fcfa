// The compound of the real EI library whose eleven spectra the library-editing tests transfer, and
// its record as a CID file lists it.
#pragma once

#include <fstream>
#include <string>

#include "main/libraries/cid/cid_record.h"

namespace massbank_compound {

constexpr const char* kCompound = "110-17-8";
constexpr int kCompoundSpectra = 11;

inline CidRecord compound_of(const std::string& cid_path) {
  CidRecord record;
  std::ifstream file(cid_path, std::ios::binary);
  merge_cid_records(file, kCompound, record);
  return record;
}

}  // namespace massbank_compound
