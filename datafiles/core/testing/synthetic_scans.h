// Synthetic scan lists and the data files written from them: ChemStation DATA.MS and .MSF bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SyntheticScan {
  std::uint32_t time_ms;                       // retention time
  std::vector<std::pair<int, double>> points;  // integer m/z descending, counts
  double total;
};

// DATA.MS bytes of a scan list (the example's header texts).
std::string ms_data_file(const std::vector<SyntheticScan>& scans);

// A stored field of a scan record that a test can overwrite.
enum class MsfField { length, area_a, area_b };

// What msf_data_file writes besides the header record and the scan records. The defaults give a
// sound file; the others make the damaged files that the reader must refuse or cut short.
struct MsfWriteOptions {
  bool end_record = true;         // the kind-10 record after the last scan
  int foreign_before_scan = -1;   // scan before which a record of foreign_kind goes; -1 none
  std::uint8_t foreign_kind = 7;  // kind of that record
  int damaged_scan = -1;          // scan whose damaged_field is overwritten; -1 none
  MsfField damaged_field = MsfField::length;
  std::int32_t damaged_value = 0;  // the value stored instead
  float abundance_scale = 1.0f;    // every scan's scale; stored abundances are counts x scale
  float mz_offset = 0.0f;          // added to every stored m/z (and to the mass range)
};

// .MSF bytes of a scan list: a header record, one kind-9 record per scan, an end record.
std::string msf_data_file(const std::vector<SyntheticScan>& scans, const MsfWriteOptions& = {});
