// The real EI library written the given number of times over into one temporary .MSL, with an
// INI beside it; made once per count for all the benchmarks that ask. An empty path means no
// test data.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace library_bench {

struct MassBankCopies {
  explicit MassBankCopies(int copies) {
    auto gz = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
    if (!gz) return;
    auto text = library_support::read_gzip_file(*gz);
    if (!text) return;
    std::string library;
    for (int i = 0; i < copies; ++i) library += *text;
    path = dir.write("massbank.MSL", library);
    ini = dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n");
  }
  testing_support::TempDir dir;
  std::string path;
  std::string ini;
};

inline const MassBankCopies& massbank_copies(int copies) {
  static std::map<int, std::unique_ptr<MassBankCopies>> libraries;
  auto& library = libraries[copies];
  if (!library) library = std::make_unique<MassBankCopies>(copies);
  return *library;
}

}  // namespace library_bench
