// Scan reading and scan-direction correction.
#include "main/engine/input/scan_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "jobs/services/format_from_type.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/library_reader.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/msf_reader.h"
#include "main/engine/input/scan_cache.h"
#include "main/engine/input/scan_prefetch.h"
#include "outside/gateway/gcms_gate.h"

namespace {

int row_bound(const DataFileContext& data) {
  // Rows are indexed up to this bound, so a high m/z beyond the row length or below 0 must not get
  // through.
  return std::clamp(data.high_mz, 0, kCorrectionRowLength);
}

void clear_row(float* row, int length) {
  if (row != nullptr && length > 0)
    std::memset(row, 0, sizeof(float) * static_cast<std::size_t>(length));
}

// Copies the points of the last scan read whose m/z lies in [low, high) into `row`; returns the
// smallest positive abundance copied (0 for none).
double copy_points(const DataFileContext& data, float* row) {
  double smallest = 0;
  int high = row_bound(data);
  for (int k = 0; k < data.point_count; ++k) {
    int mz = data.mz_list[k];
    if (mz < data.low_mz || mz >= high) continue;
    float value = data.abundance_list[k];
    row[mz] = value;
    if (value > 0 && (smallest == 0 || value < smallest)) smallest = value;
  }
  return smallest;
}

// The position of m/z i within the scan, from -0.5 to 0.5, for a sweep direction.
double sweep_position(int direction, int i, int span, int corrected, int points) {
  double s = span;
  // With a span of 500, direction 1 gives 0.5 at m/z 0 and -0.5 at 500; direction 2 is quadratic
  // and gives 0.5 at 0, -0.25 at 250 and -0.5 at 500. Directions -1 and -2 give the same with the
  // opposite sign.
  switch (direction) {
    case -1:
      return (i - span / 2) / s;
    case 2:
      return ((s - i) * (s - i) - s * s / 2) / (s * s);
    case -2:
      return (s * s / 2 - (s - i) * (s - i)) / (s * s);
    case 3:
      return (1.0 - corrected) / (points + 1);
    case -3:
      return (corrected + 1.0) / (points + 1);
    default:
      return (span / 2 - i) / s;  // 1 and anything outside -3..3
  }
}

// Reads scan `scan` into the point lists through its route: the point count or the route's code.
int read_route_points(DataFileContext* data, DataRoute route, int scan) {
  switch (route) {
    case DataRoute::OwnMs: {
      const int points = read_ms_scan_number(data, scan);
      return points < 0 ? kErrorCannotGetScan : points;
    }
    case DataRoute::OwnMsf:
      if (read_msf_scan(data, scan) < 0) return kErrorCannotGetLibraryScan;
      return data->point_count;
    case DataRoute::Gateway:
      if (read_gcmsObjScan(data, data->gateway_handle, scan) < 0) return kErrorCannotGetScan;
      return data->point_count;
    case DataRoute::Library: {
      int read = data->scan_prefetch != nullptr ? data->scan_prefetch->take(scan, data)
                                                : ScanPrefetch::kNotAhead;
      // A prefetch that answers kNotAhead has already stopped its thread and waited for it, so
      // this direct call does not meet another one in the library.
      if (read == ScanPrefetch::kNotAhead) read = read_library_scan(data, scan);
      if (read < 0) return kErrorCannotGetLibraryScan;
      return data->point_count;
    }
  }
  return kErrorCannotGetScan;
}

int read_and_correct(DataFileContext* data, CorrectionRing& ring, int scan, int direction,
                     double* smallest) {
  int points = read_scan_points(data, scan);
  if (points < 0) return points;
  *smallest = correct_scan_row(data, ring, scan, direction);
  return points;
}

}  // namespace

int read_scan_points(DataFileContext* data, int scan) {
  if (data == nullptr) return kErrorCannotGetScan;
  // Set before the cache is asked, since the offset is part of what its points are checked
  // against.
  data->mass_defect_offset = engine_mass_defect_offset();
  const DataRoute route = route_of_reader_code(FormatFromType(data->type));
  // The gateway may fill more of the context than the kept points and times restore.
  ScanCache* cache = route == DataRoute::Gateway ? nullptr : data->scan_cache;
  int points = 0;
  if (cache != nullptr && cache->take(scan, data)) {
    points = data->point_count;
  } else {
    points = read_route_points(data, route, scan);
    if (points < 0) return points;
    // Kept before the threshold is applied, so that a later pass with another threshold can still
    // start from the full abundances.
    if (cache != nullptr) cache->keep(scan, *data);
  }
  if (data->threshold != 0) {
    // Lowered by the whole part of the threshold; one beyond the float range (or not a number)
    // lies above every abundance.
    const double whole = std::trunc(data->threshold);
    // A threshold of 10.7 subtracts 10: an abundance of 25 becomes 15 and one of 8 becomes 0.
    // Points lowered to 0 stay in the list, so the count does not change.
    const float subtracted = std::fabs(whole) <= std::numeric_limits<float>::max()
                                 ? static_cast<float>(whole)
                                 : std::numeric_limits<float>::infinity();
    for (int k = 0; k < data->point_count; ++k)
      data->abundance_list[k] = std::max(0.0f, data->abundance_list[k] - subtracted);
  }
  return points;
}

double correct_scan_row(DataFileContext* data, CorrectionRing& ring, int scan, int direction) {
  float* out = data->mz_row;
  int high = row_bound(*data);
  clear_row(out, high);
  if (direction == 0 || scan <= 0) return copy_points(*data, out);

  // The scan just read goes into row (scan + 1) % 3, and the row written to `out` is that of the
  // scan before it. Scans 4, 5 and 6 go into rows 2, 0 and 1; at scan 6, cur is row 0 (scan 5) and
  // prev is row 2 (scan 4).
  float* next = ring.rows[(scan + 1) % 3];
  clear_row(next, kCorrectionRowLength);
  copy_points(*data, next);
  const float* cur = ring.rows[scan % 3];
  const float* prev = ring.rows[(scan - 1) % 3];

  engine_sim_mode() = (direction == 3 || direction == -3) ? 1 : 0;
  double smallest = 0;
  int corrected = 0;
  for (int i = 0; i < high; ++i) {
    double c = cur[i];
    if (c == 0) continue;
    if (smallest == 0 || c < smallest) smallest = c;
    // A peak absent from both neighbours has nothing to interpolate towards; it and a saturated
    // one pass unchanged and do not advance `corrected`.
    if ((prev[i] == 0 && next[i] == 0) || is_saturated(c)) {
      out[i] = static_cast<float>(c);
      continue;
    }
    double x = sweep_position(direction, i, data->mz_span, corrected++, data->point_count);
    // The parabola through prev at -1, c at 0 and next at 1, taken at x. With 100, 200 and 300 at
    // x = 0.5 it gives -12.5 + 150 + 112.5 = 250.
    double u = (x * x - x) / 2 * prev[i] + (1 - x * x) * c + (x * x + x) / 2 * next[i];
    // The parabola can dip below all three values: 800, 100 and 100 at x = 0.5 give 12.5, and the
    // measured 100 is used instead.
    if (prev[i] > u && c > u && next[i] > u) u = c;
    if (u >= 0) out[i] = static_cast<float>(u);
  }
  return smallest;
}

int read_scan(DataFileContext* data, int first_read) {
  if (data == nullptr) return kErrorCannotGetScan;
  CorrectionRing& ring = engine_correction_ring();
  const int a = data->scan;
  // Out of sequence: start again from an empty ring, since scan 0 never enters it.
  if (first_read || a != ring.last_scan + 1) {
    for (auto& row : ring.rows) clear_row(row, kCorrectionRowLength);
    ring.fill = 0;
  }

  double smallest = 0;
  int points = 0;
  const int direction = data->scan_direction;
  // The first and last scans lack a neighbour on one side, so they are copied uncorrected.
  if (direction == 0 || a == 0 || a == data->scan_count - 1) {
    points = read_and_correct(data, ring, a, 0, &smallest);
    if (points < 0) return points;
    ring.fill = 0;  // the ring no longer follows the sequence
  } else {
    // In sequence the ring already holds a - 1 and a from the call before, so only a + 1 is read;
    // an empty ring costs three reads.
    if (ring.fill == 0) {
      for (int scan : {a - 1, a}) {
        points = read_and_correct(data, ring, scan, direction, &smallest);
        if (points < 0) return points;
        ++ring.fill;
      }
      ring.current_time = data->scan_time;
    } else {
      ring.current_time = ring.next_time;
    }
    points = read_and_correct(data, ring, a + 1, direction, &smallest);
    if (points < 0) return points;
    ++ring.fill;
    ring.next_time = data->scan_time;
    // Reading a + 1 left its time in the context; the row is that of scan a, so its own time is
    // put back.
    data->scan_time = ring.current_time;
  }
  ring.last_scan = a;
  data->scan = a;
  data->smallest_abundance = smallest;
  return points;
}
