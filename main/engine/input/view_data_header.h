// The data file of a view set, as the engine fills it when it opens the file for the display.
#pragma once

#include <cstdint>

struct AnalysisContext;
struct ClassifierTable;

constexpr int kViewHeaderTextLength = 170;
constexpr int kViewIndexNameLength = 120;

struct ViewDataHeader {
  std::int32_t data_file_type = 0;
  char* data_path = nullptr;        // the analysis context's data path
  char* program_folder = nullptr;   // the analysis context's program folder
  std::int32_t scan_direction = 0;  // SCANDIR
  std::int32_t scan_count = 0;
  std::int32_t reader_scan_value = 0;  // handed back to the reader when the file is opened again
  float first_scan_time = 0;           // minutes
  float last_scan_time = 0;            // minutes
  std::int32_t lowest_mz = 0;
  std::int32_t highest_mz = 0;
  std::int32_t lowest_mz_found = 0;
  std::int32_t highest_mz_found = 0;
  char header_text[kViewHeaderTextLength] = {};
  char index_file_name[kViewIndexNameLength] = {};  // empty: no mass index
  AnalysisContext* context = nullptr;
  ClassifierTable* classifier_table = nullptr;
  std::int32_t gateway_handle = 0;
  // .MSF: the run's divisor of the stored abundances, found when the header is read; handed back
  // to the reader whenever the file is opened again, which reads no header. 0 before.
  double abundance_scale = 0;
};
