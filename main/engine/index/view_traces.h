// The trace and scan buffers of a view set, which the engine fills for the display.
#pragma once

#include <cstdint>

// One trace of a pane: its m/z (0 for the total ion current) and `point_count` values.
struct IonTrace {
  std::int32_t mz = 0;
  std::int32_t point_count = 0;  // the capacity of `values`
  float* values = nullptr;
};

// The traces of one pane, as the display hands them to the engine.
struct TraceSet {
  std::int32_t traces_in_use = 0;
  std::int32_t first_point = 0;  // first scan
  std::int32_t last_point = 0;   // last scan, inclusive
  IonTrace** traces = nullptr;
  std::int32_t point_count = 0;
  float* time_axis = nullptr;
};

// One scan read for the display.
struct ScanBuffer {
  std::int32_t request = 0;
  std::int32_t scan = 0;
  std::int32_t capacity = 0;  // entries of each list
  std::int32_t point_count = 0;
  std::int32_t* mz_list = nullptr;
  std::int32_t* abundance_list = nullptr;
  char* mark_list = nullptr;
};
