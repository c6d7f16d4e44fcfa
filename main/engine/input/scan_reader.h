// Reading one scan into a row indexed by integer m/z, with the abundance threshold subtracted and,
// for instruments that sweep their mass range, every ion moved to the middle of its scan by
// interpolating between the previous, the current and the next scan.
#pragma once

#include "main/engine/input/scan_rows.h"
#include "outside/gateway/data_file_context.h"

constexpr int kErrorCannotGetScan = -16;         // own .MS or gateway read failed
constexpr int kErrorCannotGetLibraryScan = -17;  // .MSF or data-file library read failed

constexpr int kCorrectionRowLength = 2000;

// The three-scan ring of the correction: scan s in row (s + 1) mod 3.
struct CorrectionRing {
  float rows[3][kCorrectionRowLength] = {};
  int fill = 0;             // scans put into the ring since it was cleared
  int last_scan = -1;       // the scan corrected last, so that a jump restarts the sequence
  double current_time = 0;  // saved times of the current and the next scan
  double next_time = 0;
};

// The program-wide ring of the scan correction.
CorrectionRing& engine_correction_ring();

// Reads the context's current scan into its m/z row: the point count of the last scan read, or a
// negative code. The first read of a pass sets `first_read`; scans then come in ascending order,
// and a scan out of that order restarts the sequence.
int read_scan(DataFileContext* data, int first_read);

// Reads scan `scan` through its route into the point lists, threshold applied: the point count or
// kErrorCannotGetScan / kErrorCannotGetLibraryScan. With a scan cache in the context, a scan it
// holds is taken from there and one read from the file is put there (not for the gateway route).
int read_scan_points(DataFileContext* data, int scan);

// Fills the context's m/z row: the points as read (direction 0 or scan 0), or the corrected scan
// before `scan` after putting `scan` into the ring. Returns the smallest non-zero abundance.
double correct_scan_row(DataFileContext* data, CorrectionRing& ring, int scan, int direction);
