// Cubic-spline interpolation of a chromatographic profile and the tailing measure built on it.
#include "main/engine/peaks/peak_shape.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kNaturalSlopeThreshold = 9.9e29;  // slopes above this select the natural end
constexpr int kSamplesPerScan = 10;

}  // namespace

// Solves for the second derivatives at the knots in one forward and one backward pass. The x
// values must strictly increase, since their differences are divisors.
int spline_setup(const double* x, const double* y, int n, double first_slope, double last_slope,
                 double* y2) {
  if (n < 2) {
    if (n == 1) y2[0] = 0.0;
    return 1;
  }
  // Forward sweep of the tridiagonal system; `reduced` holds the swept right-hand sides.
  std::vector<double> reduced(static_cast<std::size_t>(n));
  if (first_slope > kNaturalSlopeThreshold) {
    y2[0] = 0.0;
    reduced[0] = 0.0;
  } else {
    const double h = x[1] - x[0];
    // During the forward sweep y2 holds the elimination coefficients; the backward pass overwrites
    // them with the second derivatives.
    y2[0] = -0.5;
    reduced[0] = (3.0 / h) * ((y[1] - y[0]) / h - first_slope);
  }
  for (int i = 1; i < n - 1; ++i) {
    const double sigma = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double pivot = sigma * y2[i - 1] + 2.0;
    y2[i] = (sigma - 1.0) / pivot;
    const double slope_change =
        (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    reduced[i] = (6.0 * slope_change / (x[i + 1] - x[i - 1]) - sigma * reduced[i - 1]) / pivot;
  }
  double last_coefficient = 0.0;
  double last_rhs = 0.0;
  // A natural end keeps both terms at 0, which makes the last second derivative 0.
  if (last_slope <= kNaturalSlopeThreshold) {
    const double h = x[n - 1] - x[n - 2];
    last_coefficient = 0.5;
    last_rhs = (3.0 / h) * (last_slope - (y[n - 1] - y[n - 2]) / h);
  }
  y2[n - 1] = (last_rhs - last_coefficient * reduced[n - 2]) / (last_coefficient * y2[n - 2] + 1.0);
  // Must run from the end down, as each value needs the finished one after it.
  for (int i = n - 2; i >= 0; --i) y2[i] = y2[i] * y2[i + 1] + reduced[i];
  return 1;
}

int spline_value(const double* x, const double* y, const double* y2, int n, double t,
                 double* value) {
  if (n < 2) return 0;
  int low = 0;
  int high = n - 1;
  // Bisection narrows to the segment around t. A t outside the knots ends in the first or last
  // segment, whose cubic is then extended.
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    if (x[middle] > t) {
      high = middle;
    } else {
      low = middle;
    }
  }
  const double h = x[high] - x[low];
  // On coinciding knots the output is left unwritten, so the caller must check the result or
  // preset it.
  if (h == 0.0) return 0;
  const double a = (x[high] - t) / h;
  const double b = (t - x[low]) / h;
  *value = a * y[low] + b * y[high] +
           ((a * a * a - a) * y2[low] + (b * b * b - b) * y2[high]) * (h * h) / 6.0;
  return 1;
}

// Compares the two sides of the interpolated peak by their sums of square roots, which lessens the
// weight of tall samples near the apex. Sums of 12 before and 18 after give 1.5.
int measure_tailing(const double* profile, int n, double* tailing) {
  if (n < 2) {
    // One knot is a constant: its first sample is already the largest.
    *tailing = kNoLeadingSideTailing;
    return 1;
  }
  std::vector<double> knots(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) knots[i] = i + 1.0;
  std::vector<double> second_derivatives(static_cast<std::size_t>(n));
  spline_setup(knots.data(), profile, n, kNaturalSplineSlope, kNaturalSplineSlope,
               second_derivatives.data());

  // For n = 5 the 50 samples run from 1.0 to 5.9, so the last nine lie past the final knot and
  // come from the extended last segment.
  const int sample_count = kSamplesPerScan * n;
  std::vector<double> samples(static_cast<std::size_t>(sample_count));
  int apex = 0;
  for (int i = 0; i < sample_count; ++i) {
    double value = 0.0;
    spline_value(knots.data(), profile, second_derivatives.data(), n,
                 1.0 + static_cast<double>(i) / kSamplesPerScan, &value);
    // The spline can swing below zero between knots; clipping keeps the square roots below
    // defined.
    samples[i] = value > 0.0 ? value : 0.0;
    // Of equal samples the first stays the apex, and the apex itself enters neither sum.
    if (samples[i] > samples[apex]) apex = i;
  }
  double before = 0.0;
  for (int i = 0; i < apex; ++i) before += std::sqrt(samples[i]);
  double after = 0.0;
  for (int i = apex + 1; i < sample_count; ++i) after += std::sqrt(samples[i]);
  *tailing = before == 0.0 ? kNoLeadingSideTailing : after / before;
  return 1;
}
