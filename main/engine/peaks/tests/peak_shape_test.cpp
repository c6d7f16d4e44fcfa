// Cubic splines against the cubics they must reproduce, and the tailing of profiles whose spline
// is known in closed form.
#include "main/engine/peaks/peak_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// f(x) = a (x - c)^3 + x: its second derivative vanishes at c, so a spline with a natural end at c
// and the true slope at any other end reproduces it exactly.
struct ShiftedCubic {
  double a;
  double c;
  double operator()(double x) const { return a * std::pow(x - c, 3) + x; }
  double slope(double x) const { return 3.0 * a * (x - c) * (x - c) + 1.0; }
  double curvature(double x) const { return 6.0 * a * (x - c); }
};

TEST(PeakShapeSpline, ReproducesCubicsThatMeetTheBoundaryConditions) {
  const std::vector<double> x = {0.0, 0.7, 1.5, 2.0, 3.2, 4.0};
  const int n = static_cast<int>(x.size());
  struct Case {
    const char* name;
    bool natural_first;
    bool natural_last;
    ShiftedCubic f;
  };
  const Case cases[] = {
      {"slopes given at both ends", false, false, {0.8, 1.3}},
      {"natural first end", true, false, {-0.5, 0.0}},
      {"natural last end", false, true, {1.5, 4.0}},
      {"natural at both ends, straight line", true, true, {0.0, 0.0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<double> y;
    for (double knot : x) y.push_back(test.f(knot));
    const double first_slope = test.natural_first ? kNaturalSplineSlope : test.f.slope(x.front());
    const double last_slope = test.natural_last ? kNaturalSplineSlope : test.f.slope(x.back());
    std::vector<double> y2(x.size(), -1.0);
    ASSERT_EQ(spline_setup(x.data(), y.data(), n, first_slope, last_slope, y2.data()), 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], test.f.curvature(x[i]), 1e-9) << "knot " << i;
    // Inside, on the knots, and beyond both ends (the outer intervals' cubics go on).
    for (double t : {-0.3, 0.0, 0.35, 1.1, 2.0, 2.9, 4.0, 4.6}) {
      double value = 0.0;
      ASSERT_EQ(spline_value(x.data(), y.data(), y2.data(), n, t, &value), 1);
      EXPECT_NEAR(value, test.f(t), 1e-9) << "t = " << t;
    }
  }
}

TEST(PeakShapeSpline, NaturalSplineOfAThreePointPeak) {
  // On [0, 1] the spline is -x^3/2 + 3x/2; the peak is symmetric about 1.
  const double x[] = {0.0, 1.0, 2.0};
  const double y[] = {0.0, 1.0, 0.0};
  double y2[3] = {};
  ASSERT_EQ(spline_setup(x, y, 3, kNaturalSplineSlope, kNaturalSplineSlope, y2), 1);
  EXPECT_DOUBLE_EQ(y2[0], 0.0);
  EXPECT_DOUBLE_EQ(y2[1], -3.0);
  EXPECT_DOUBLE_EQ(y2[2], 0.0);
  for (double t : {0.5, 1.5}) {
    double value = 0.0;
    ASSERT_EQ(spline_value(x, y, y2, 3, t, &value), 1);
    EXPECT_DOUBLE_EQ(value, 0.6875) << "t = " << t;
  }
}

TEST(PeakShapeSpline, ValueFailsWithoutTwoDistinctKnots) {
  const double x[] = {2.0, 2.0};
  const double y[] = {1.0, 3.0};
  const double y2[] = {0.0, 0.0};
  double value = -7.0;
  EXPECT_EQ(spline_value(x, y, y2, 2, 2.0, &value), 0);
  EXPECT_EQ(spline_value(x, y, y2, 1, 2.0, &value), 0);
  EXPECT_EQ(value, -7.0);
}

TEST(PeakShapeTailing, ProfilesWithoutALeadingSide) {
  struct Case {
    const char* name;
    std::vector<double> profile;
    double expected;
  };
  const Case cases[] = {
      {"all zero", {0, 0, 0, 0, 0}, kNoLeadingSideTailing},
      {"maximum at the first position", {10, 6, 3, 1, 0}, kNoLeadingSideTailing},
      {"negative everywhere counts as zero", {-3, -1, -4}, kNoLeadingSideTailing},
      {"one point", {7}, kNoLeadingSideTailing},
      {"rising to the last sample: nothing after the apex", {1, 2, 3, 4}, 0.0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    double tailing = -1.0;
    ASSERT_EQ(measure_tailing(test.profile.data(), static_cast<int>(test.profile.size()), &tailing),
              1);
    EXPECT_EQ(tailing, test.expected);
  }
}

TEST(PeakShapeTailing, SymmetricPeakWhoseExtrapolationIsClippedGivesOne) {
  // The spline beyond the last knot falls below zero, so both sides hold the same samples.
  const double profile[] = {0, 4, 0};
  double tailing = 0.0;
  ASSERT_EQ(measure_tailing(profile, 3, &tailing), 1);
  EXPECT_NEAR(tailing, 1.0, 1e-12);
}

TEST(PeakShapeTailing, TailingPeakMatchesItsClosedFormSpline) {
  // The natural spline through (1, 0), (2, 4), (3, 2) has y2 = -9 at x = 2: on [1, 2] it is
  // 5.5t - 1.5t^3 (t = x - 1), from x = 2 on 4 - 2t - 1.5((1 - t)^3 - (1 - t)) (t = x - 2), which
  // peaks at x = 2.1 and stays above zero beyond the last knot up to x = 3.8.
  const auto spline = [](double x) {
    if (x <= 2.0) {
      const double t = x - 1.0;
      return 5.5 * t - 1.5 * t * t * t;
    }
    const double a = 1.0 - (x - 2.0);
    return 4.0 - 2.0 * (x - 2.0) - 1.5 * (a * a * a - a);
  };
  constexpr int kApexSample = 11;  // x = 2.1
  double before = 0.0;
  double after = 0.0;
  for (int i = 0; i < 30; ++i) {
    const double value = std::max(0.0, spline(1.0 + i / 10.0));
    if (i < kApexSample) before += std::sqrt(value);
    if (i > kApexSample) after += std::sqrt(value);
  }
  const double profile[] = {0, 4, 2};
  double tailing = 0.0;
  ASSERT_EQ(measure_tailing(profile, 3, &tailing), 1);
  EXPECT_NEAR(tailing, after / before, 1e-12);
  EXPECT_GT(tailing, 1.0);
}

}  // namespace
