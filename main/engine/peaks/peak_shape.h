// Cubic-spline interpolation of a chromatographic profile and the tailing measure built on it.
#pragma once

constexpr double kNaturalSplineSlope = 1e30;  // boundary slope that asks for a natural end
// The tailing of a profile with nothing above 0 before its apex.
constexpr double kNoLeadingSideTailing = 999.0;

// Second derivatives `y2` of the cubic spline through the n knots (`x` strictly ascending). A
// boundary slope above 9.9e29 gives that end a zero second derivative (natural end); any other
// value fixes the first derivative there. Returns 1.
int spline_setup(const double* x, const double* y, int n, double first_slope, double last_slope,
                 double* y2);

// The spline of `spline_setup` at `t` into `value`; beyond the last knot the last interval's
// cubic goes on. Returns 1, or 0 when the two knots around `t` coincide (also for n < 2).
int spline_value(const double* x, const double* y, const double* y2, int n, double t,
                 double* value);

// How much the profile's peak tails: the natural spline through profile[i] at x = i + 1, sampled at
// tenths of a scan from x = 1 over 10 n positions with negative values taken as 0, gives the sum
// of square roots after the first largest sample divided by that before it;
// kNoLeadingSideTailing when nothing before it is above 0. Returns 1.
int measure_tailing(const double* profile, int n, double* tailing);
