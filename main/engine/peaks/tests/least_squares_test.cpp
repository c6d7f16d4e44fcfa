// The Gauss-Jordan solver on systems with known inverses, the normal-equation fit against closed
// forms, and ion-profile fits of baseline plus model peaks with their refusals.
#include "main/engine/peaks/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;

// The column count comes from the first row, so there must be at least one row and the others must
// be no shorter.
Matrix matrix_of(const Rows& rows) {
  Matrix matrix(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (int r = 0; r < matrix.rows(); ++r) {
    for (int c = 0; c < matrix.columns(); ++c) matrix[r][c] = rows[r][c];
  }
  return matrix;
}

// Only the diagonal is written; the other elements rely on a new Matrix starting at zero.
Matrix identity(int n) {
  Matrix matrix(n, n);
  for (int i = 0; i < n; ++i) matrix[i][i] = 1.0;
  return matrix;
}

// The solver works in place: the right-hand side turns into the solution and the matrix into its
// inverse, so one call checks both. In the first case x = (1, 2, 3) gives 1 + 4 + 9 = 14, 2 + 12 =
// 14 and 5 + 12 = 17.
TEST(LeastSquaresGaussJordan, SolvesAndInvertsKnownSystems) {
  struct Case {
    const char* name;
    Rows matrix;
    std::vector<double> rhs;
    std::vector<double> solution;
    Rows inverse;
  };
  // The cases differ in where the pivots lie. The permutation reads x2 = 7, x3 = 8, x1 = 9, so the
  // solution is (9, 7, 8), and a solver that failed to undo its row swaps would return the right
  // numbers in the wrong places.
  const Case cases[] = {
      {"integer inverse",
       {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}},
       {14, 14, 17},
       {1, 2, 3},
       {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}},
      {"permutation: equal pivots, every row swapped",
       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
       {7, 8, 9},
       {9, 7, 8},
       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {"all magnitudes equal", {{1, 1}, {1, -1}}, {3, 1}, {2, 1}, {{0.5, 0.5}, {0.5, -0.5}}},
      {"largest element off the diagonal",
       {{1, 0, 2}, {0, 3, 0}, {8, 0, 1}},
       {7, 6, 11},
       {1, 2, 3},
       {{-1.0 / 15, 0, 2.0 / 15}, {0, 1.0 / 3, 0}, {8.0 / 15, 0, -1.0 / 15}}},
      {"one unknown", {{4}}, {2}, {0.5}, {{0.25}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Matrix matrix = matrix_of(test.matrix);
    std::vector<double> rhs = test.rhs;
    ASSERT_EQ(gauss_jordan(matrix, rhs.data()), 0);
    const int n = matrix.rows();
    for (int i = 0; i < n; ++i) EXPECT_NEAR(rhs[i], test.solution[i], 1e-12) << "x" << i;
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        EXPECT_NEAR(matrix[r][c], test.inverse[r][c], 1e-12) << "inverse " << r << "," << c;
      }
    }
  }
}

TEST(LeastSquaresGaussJordan, RefusesWhatItCannotSolve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Matrix matrix;
    int expected;
  };
  // Two refusals are told apart. A zero pivot, as in {1, 2}, {2, 4} where the second row is twice
  // the first, is singular. NaN compares false with everything, so a pass that finds only NaN has
  // no pivot to choose and gives the other code; in the last case the first pass still takes the
  // 2.
  const Case cases[] = {
      {"singular", matrix_of({{1, 2}, {2, 4}}), kLeastSquaresSingular},
      {"all zero", Matrix(3, 3), kLeastSquaresSingular},
      {"largest size", identity(kMaxSolverUnknowns), 0},
      {"one unknown too many", identity(kMaxSolverUnknowns + 1), kLeastSquaresSingular},
      {"not square", Matrix(2, 3), kLeastSquaresSingular},
      {"no pivot among NaN", matrix_of({{nan}}), kLeastSquaresPivotRepeated},
      {"no pivot left in the last pass", matrix_of({{2, 0}, {0, nan}}), kLeastSquaresPivotRepeated},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A copy, because the solver overwrites its matrix and the cases are const.
    Matrix matrix = test.matrix;
    std::vector<double> rhs(static_cast<std::size_t>(matrix.rows()), 1.0);
    EXPECT_EQ(gauss_jordan(matrix, rhs.data()), test.expected);
  }
}

// Basis 1, x, x^2, ... of `unknowns` terms.
BasisFunction polynomial(int unknowns) {
  // The count is captured by value because the returned function outlives this call. The power
  // starts at 1 and is multiplied after each store, so the first term is 1 even at x = 0.
  return [unknowns](double x, double* basis) {
    double power = 1.0;
    for (int j = 0; j < unknowns; ++j, power *= x) basis[j] = power;
  };
}

TEST(LeastSquaresLinearFit, LineThroughScatteredPointsAndItsCovariance) {
  // Normal matrix [[3, 3], [3, 5]]: intercept -1/6, slope 3/2; inverse [[5, -3], [-3, 3]] / 6.
  const double x[] = {0, 1, 2};
  // The right-hand side is (0 + 1 + 3, 0 + 1 + 6) = (4, 7), so the intercept is (5 × 4 - 3 × 7) /
  // 6 = -1/6 and the slope (-3 × 4 + 3 × 7) / 6 = 3/2.
  const double y[] = {0, 1, 3};
  double coefficients[2] = {};
  Matrix work(2, 2);
  ASSERT_EQ(general_linear_fit(x, y, 3, coefficients, work, polynomial(2)), 0);
  EXPECT_NEAR(coefficients[0], -1.0 / 6, 1e-12);
  EXPECT_NEAR(coefficients[1], 1.5, 1e-12);
  // After the fit the work matrix holds the inverse of the normal matrix, not scaled by the
  // scatter of the points.
  EXPECT_NEAR(work[0][0], 5.0 / 6, 1e-12);
  EXPECT_NEAR(work[0][1], -0.5, 1e-12);
  EXPECT_NEAR(work[1][0], -0.5, 1e-12);
  EXPECT_NEAR(work[1][1], 0.5, 1e-12);
}

TEST(LeastSquaresLinearFit, ExactQuadraticIsRecoveredFromADirtyWorkMatrix) {
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i < 12; ++i) {
    x.push_back(0.5 * i - 2.0);
    y.push_back(3.0 - 2.0 * x.back() + 0.25 * x.back() * x.back());
  }
  double coefficients[3] = {9, 9, 9};
  Matrix work(3, 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) work[r][c] = 42.0;  // left over from an earlier fit
  }
  // Neither the 9s in the coefficients nor the 42s in the work matrix may reach the result, so the
  // fit has to clear its sums before adding to them.
  ASSERT_EQ(general_linear_fit(x.data(), y.data(), 12, coefficients, work, polynomial(3)), 0);
  EXPECT_NEAR(coefficients[0], 3.0, 1e-10);
  EXPECT_NEAR(coefficients[1], -2.0, 1e-10);
  EXPECT_NEAR(coefficients[2], 0.25, 1e-10);
}

// Model-peak profiles long enough for the longest window.
class LeastSquaresIonFit : public ::testing::Test {
 protected:
  static std::vector<float> gaussian(double centre, double sigma, double height) {
    // One point more than the longest window, so that the over-long case can build its data
    // without reading past a profile.
    std::vector<float> profile(kMaxFitPoints + 1);
    for (std::size_t i = 0; i < profile.size(); ++i) {
      const double z = (static_cast<double>(i) - centre) / sigma;
      profile[i] = static_cast<float>(height * std::exp(-0.5 * z * z));
    }
    return profile;
  }

  // constant + slope × (i + 1) + Σ weights[k] × model k, over n points.
  std::vector<float> mixture(double constant, double slope, const std::vector<double>& weights,
                             int n) const {
    // Each value is summed in double and rounded to float once, on storing; that rounding limits
    // how closely a fit can recover the weights. There are four models, so no more than four
    // weights may be given.
    std::vector<float> data(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      double value = constant + slope * (i + 1);
      for (std::size_t k = 0; k < weights.size(); ++k) value += weights[k] * models[k][i];
      data[i] = static_cast<float>(value);
    }
    return data;
  }

  const std::vector<float> first = gaussian(12.0, 2.5, 1000.0);
  const std::vector<float> second = gaussian(15.0, 3.0, 600.0);
  const std::vector<float> third = gaussian(8.0, 2.0, 800.0);
  const std::vector<float> fourth = gaussian(18.0, 2.0, 500.0);
  // Declared after the four profiles because members are initialised in declaration order and
  // these pointers refer to the profiles' memory.
  const float* models[4] = {first.data(), second.data(), third.data(), fourth.data()};
};

TEST_F(LeastSquaresIonFit, RecoversBaselineAndModelWeights) {
  struct Case {
    const char* name;
    double constant;
    double slope;
    std::vector<double> weights;
    int n;
    double tolerance;  // the data are floats
  };
  // The first case can ask for 1e-9 because one model at weight 1 on a zero baseline is stored
  // without rounding; the others mix in terms that floats hold only approximately.
  const Case cases[] = {
      {"data equal to one model", 0.0, 0.0, {1.0}, 25, 1e-9},
      {"straight line alone", 40.0, -1.5, {}, 25, 1e-4},
      {"one model on a sloping baseline", 120.0, 2.0, {0.35}, 25, 1e-4},
      {"two models", 15.0, 0.5, {0.8, 1.7}, 30, 1e-4},
      {"three models", -5.0, 1.0, {0.2, 0.6, 1.1}, 30, 1e-4},
      {"three models over the longest window", 10.0, 0.1, {1.0, 0.5, 0.25}, kMaxFitPoints, 1e-4},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const int model_count = static_cast<int>(test.weights.size());
    const std::vector<float> data = mixture(test.constant, test.slope, test.weights, test.n);
    // Two baseline coefficients come before the model weights. The start value of 99 would show up
    // in any coefficient the fit left unwritten.
    std::vector<double> coefficients(static_cast<std::size_t>(model_count) + 2, 99.0);
    ASSERT_EQ(fit_ion_profile(model_count, models, data.data(), test.n, coefficients.data()), 0);
    EXPECT_NEAR(coefficients[0], test.constant, test.tolerance);
    EXPECT_NEAR(coefficients[1], test.slope, test.tolerance);
    for (int k = 0; k < model_count; ++k) {
      EXPECT_NEAR(coefficients[2 + k], test.weights[k], test.tolerance) << "model " << k;
    }
  }
}

TEST_F(LeastSquaresIonFit, RefusesUnsolvableAndOversizedFits) {
  const float* identical[2] = {first.data(), first.data()};
  const float* many[10] = {};
  // The loop variable is a reference to the pointer, so this fills the array itself. All ten
  // entries are valid, and a count of ten therefore stays within it.
  for (const float*& model : many) model = first.data();
  struct Case {
    const char* name;
    int model_count;
    const float* const* models;
    int n;
    int expected;
    bool refused_before_solving;  // the coefficients stay as they were
  };
  // Too many models has its own code from four to nine, whereas ten or a negative count is
  // reported as singular, as is a window that is too long. Identical models and an empty window
  // are refused only by the solver: the first gives equal columns in the normal matrix, the second
  // leaves its sums at zero.
  const Case cases[] = {
      {"two identical models", 2, identical, 25, kLeastSquaresSingular, false},
      {"four models", 4, models, 25, kLeastSquaresTooManyModels, true},
      {"nine models", 9, many, 25, kLeastSquaresTooManyModels, true},
      {"ten models", 10, many, 25, kLeastSquaresSingular, true},
      {"negative model count", -1, models, 25, kLeastSquaresSingular, true},
      {"108 points", 1, models, kMaxFitPoints + 1, kLeastSquaresSingular, true},
      {"no points", 1, models, 0, kLeastSquaresSingular, false},
  };
  const std::vector<float> data = mixture(5.0, 0.0, {1.0}, kMaxFitPoints + 1);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Twelve slots cover the largest count here, ten models and two baseline terms.
    std::vector<double> coefficients(12, 99.0);
    EXPECT_EQ(
        fit_ion_profile(test.model_count, test.models, data.data(), test.n, coefficients.data()),
        test.expected);
    // For refusals that come from the solver itself, nothing is promised about the coefficients,
    // so they are not checked.
    if (test.refused_before_solving) {
      EXPECT_EQ(coefficients[0], 99.0);
    }
  }
}

// One prepared fit used for many data profiles must give, for each, the coefficients and code of
// the normal equations solved afresh for that profile, bit for bit: the steps replayed on the
// right-hand side are the solver's own, and nothing of one fit may remain in the next.
TEST_F(LeastSquaresIonFit, PreparedFitGivesTheSolversCoefficientsBitForBit) {
  const float* identical[2] = {first.data(), first.data()};
  const float* three[3] = {second.data(), third.data(), fourth.data()};
  std::vector<float> noisy = mixture(30.0, -0.7, {0.9, 0.4}, kMaxFitPoints);
  for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] += static_cast<float>((i * 37 % 11) - 5);
  // A single non-zero scan makes each right-hand sum depend on one reading, so a replay step
  // applied to the wrong element is not averaged away.
  const std::vector<float> spike = [] {
    std::vector<float> values(kMaxFitPoints, 0.0f);
    values[7] = 5000.0f;
    return values;
  }();
  const std::vector<float> data_profiles[] = {mixture(15.0, 0.5, {0.8, 1.7, 0.3}, kMaxFitPoints),
                                              noisy, spike,
                                              std::vector<float>(kMaxFitPoints, 0.0f)};
  struct Case {
    const char* name;
    int model_count;
    const float* const* models;
    int n;
  };
  // Three points cannot determine five unknowns, but rounding may leave a tiny pivot instead of an
  // exact zero. No code is therefore written down for any case; the reference solver supplies it.
  const Case cases[] = {
      {"no model: a straight line", 0, models, 25},
      {"one model", 1, models, 25},
      {"two models over 30 points", 2, models, 30},
      {"three models, pivots off the diagonal", 3, three, 40},
      {"three models over the longest window", 3, models, kMaxFitPoints},
      {"two identical models: singular", 2, identical, 25},
      {"four models: refused", 4, models, 25},
      {"three points for five unknowns", 3, models, 3},
  };
  ProfileFit prepared;  // prepared again for each case
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Preparing sees only the models and the window length, never the data, so its code must hold
    // for all the profiles that follow.
    const int prepared_code = prepared.prepare(test.model_count, test.models, test.n);
    const int unknowns = test.model_count + 2;
    for (const std::vector<float>& data : data_profiles) {
      // The fit as its rules give it, through the general solver.
      std::vector<double> x, y;
      for (int i = 0; i < test.n; ++i) {
        x.push_back(i);
        y.push_back(data[static_cast<std::size_t>(i)]);
      }
      // This local hides the fixture's member of the same name, so the lambda below reads the
      // models of the case, some of which are other arrays.
      const float* const* models = test.models;
      const int model_count = test.model_count;
      std::vector<double> expected(12, 0.0);
      // Stays as it is for four models, where the general solver is not asked because the limit
      // belongs to the ion fit.
      int expected_code = kLeastSquaresTooManyModels;
      if (test.model_count <= kMaxFitModels) {
        Matrix work(unknowns, unknowns);
        expected_code = general_linear_fit(x.data(), y.data(), test.n, expected.data(), work,
                                           [models, model_count](double at, double* basis) {
                                             // The order of the basis sets the order of the
                                             // coefficients: constant, slope, then one weight per
                                             // model. The slope term counts scans from 1 while the
                                             // models are indexed from 0, so scan 7 gives 8 here
                                             // and reads element 7; the added 0.1 keeps the
                                             // truncation from falling to the index below.
                                             basis[0] = 1.0;
                                             basis[1] = at + 1.0;
                                             for (int k = 0; k < model_count; ++k)
                                               basis[2 + k] = models[k][static_cast<int>(at + 0.1)];
                                           });
      }
      std::vector<double> coefficients(12, 0.0);
      EXPECT_EQ(prepared_code, expected_code);
      ASSERT_EQ(prepared.fit(data.data(), coefficients.data()), expected_code);
      // After a refusal only the codes have to agree.
      if (expected_code != 0) continue;
      for (int j = 0; j < unknowns; ++j) {
        // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0, and it also lets a
        // NaN match an identical NaN.
        EXPECT_EQ(std::memcmp(&coefficients[j], &expected[j], sizeof(double)), 0)
            << "coefficient " << j << ": " << coefficients[j] << " against " << expected[j];
      }
    }
  }
}

}  // namespace
