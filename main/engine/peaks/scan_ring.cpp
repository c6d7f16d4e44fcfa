// The run's scan ring.
#include "main/engine/peaks/scan_ring.h"

#include <algorithm>
#include <new>

#include "main/engine/input/data_file_types.h"

// Any mode other than kRingFree takes the allocating path. The ring keeps plain pointers to the
// noise statistics and into the context's tables, so both must outlive its use, and resizing those
// tables afterwards leaves the ring's pointers stale.
int manage_scan_ring(ScanRing& ring, int row_length, int mode, NoiseStatistics* noise,
                     AnalysisContext& context, const DataFileContext& data) {
  if (mode == kRingFree) {
    ring = ScanRing{};
    return 0;
  }
  try {
    if (ring.row_length == row_length && !ring.rows.empty()) {
      for (auto& row : ring.storage) std::fill(row.begin(), row.end(), 0.0f);
    } else {
      // At least two slots are made even for a row length of 0 or 1, while the length asked for is
      // what gets recorded, so a repeated request still matches.
      ring.storage.assign(kScanRingRows,
                          std::vector<float>(static_cast<std::size_t>(std::max(row_length, 2))));
      ring.rows.clear();
      for (auto& row : ring.storage) ring.rows.push_back(row.data());
      ring.row_length = row_length;
    }
    ring.models.assign(kMaxModelPeaks, ModelPeak{});
    ring.data = data;
    if (ring.data.capacity == 0) ring.data.capacity = kMaxScanPoints;
    ring.noise = noise;
    if (context.settings.preprocessing_needed) {
      auto scans = static_cast<std::size_t>(std::max(data.scan_count, 0));
      if (context.retention_times.size() != scans) context.retention_times.assign(scans, 0.0f);
      if (data_file_route(data.type) != DataRoute::OwnMsf) {
        if (context.scan_positions.size() != scans)
          context.scan_positions.assign(scans, 0);
        else
          std::fill(context.scan_positions.begin(), context.scan_positions.end(), 0);
      }
    }
    // Taken only after the sizing above, since assign can move a table's memory.
    ring.data.scan_positions =
        context.scan_positions.empty() ? nullptr : context.scan_positions.data();
    ring.data.retention_times =
        context.retention_times.empty() ? nullptr : context.retention_times.data();
    ring.data.table_length = static_cast<std::int32_t>(
        std::min(context.scan_positions.size(), context.retention_times.size()));
    // Only a run that preprocesses reads its scans more than once.
    if (context.settings.preprocessing_needed)
      ring.scans.open(data.scan_count, ring.scan_cache_budget);
    else
      ring.scans.close();
    // This points into the ring itself, so a copied or moved ring would still refer to the old
    // object's cache.
    ring.data.scan_cache = &ring.scans;
  } catch (const std::bad_alloc&) {
    // Dropping the half-built ring puts row_length back to 0, so the next call allocates afresh.
    ring = ScanRing{};
    return -5;
  }
  return 0;
}
