// Linear least squares for ion profiles: normal equations solved by Gauss-Jordan elimination with
// full pivoting, and the fit of one ion's profile as a baseline plus model-peak profiles.
#include "main/engine/least_squares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kBaselineTerms = 2;       // the constant and the slope come first
constexpr int kModelCountLimit = 10;    // model counts from here on are refused as singular
constexpr double kIndexRounding = 0.1;  // guards the truncation of x back to a profile index

struct PivotPass {
  int row = 0;
  int column = 0;
};

}  // namespace

Matrix::Matrix(int rows, int columns)
    : rows_(rows > 0 ? rows : 0),
      columns_(columns > 0 ? columns : 0),
      values_(static_cast<std::size_t>(rows_) * columns_, 0.0) {}

int gauss_jordan(Matrix& matrix, double* rhs) {
  const int n = matrix.rows();
  if (n > kMaxSolverUnknowns || matrix.columns() != n) return kLeastSquaresSingular;
  // Only the first n places are used: the arrays are not cleared beyond them.
  std::array<bool, kMaxSolverUnknowns> pivoted;
  std::fill_n(pivoted.begin(), n, false);
  std::array<PivotPass, kMaxSolverUnknowns> passes;  // each pass writes its own before it is read
  for (int pass = 0; pass < n; ++pass) {
    // The largest element among unpivoted rows and columns; on equal values the later one wins.
    double largest = 0.0;
    int pivot_row = -1;
    int pivot_column = -1;
    for (int row = 0; row < n; ++row) {
      if (pivoted[row]) continue;
      for (int column = 0; column < n; ++column) {
        if (pivoted[column]) continue;
        const double magnitude = std::fabs(matrix[row][column]);
        if (magnitude >= largest) {
          largest = magnitude;
          pivot_row = row;
          pivot_column = column;
        }
      }
    }
    if (pivot_column < 0) return kLeastSquaresPivotRepeated;
    pivoted[pivot_column] = true;
    // The pivot moves onto the diagonal: row pivot_column holds it from here on.
    if (pivot_row != pivot_column) {
      for (int column = 0; column < n; ++column) {
        std::swap(matrix[pivot_row][column], matrix[pivot_column][column]);
      }
      std::swap(rhs[pivot_row], rhs[pivot_column]);
    }
    passes[pass] = {pivot_row, pivot_column};

    double* pivot_line = matrix[pivot_column];
    const double pivot = pivot_line[pivot_column];
    if (pivot == 0.0) return kLeastSquaresSingular;
    const double inverse_pivot = 1.0 / pivot;
    pivot_line[pivot_column] = 1.0;
    for (int column = 0; column < n; ++column) pivot_line[column] *= inverse_pivot;
    rhs[pivot_column] *= inverse_pivot;

    for (int row = 0; row < n; ++row) {
      if (row == pivot_column) continue;
      double* line = matrix[row];
      const double factor = line[pivot_column];
      line[pivot_column] = 0.0;
      for (int column = 0; column < n; ++column) line[column] -= pivot_line[column] * factor;
      rhs[row] -= rhs[pivot_column] * factor;
    }
  }
  // The row swaps permuted the inverse's columns; swap them back, last pass first.
  for (int pass = n - 1; pass >= 0; --pass) {
    const PivotPass& swap = passes[pass];
    if (swap.row == swap.column) continue;
    for (int row = 0; row < n; ++row) std::swap(matrix[row][swap.row], matrix[row][swap.column]);
  }
  return 0;
}

int general_linear_fit(const double* x, const double* y, int count, double* coefficients,
                       Matrix& work, const BasisFunction& basis) {
  const int unknowns = work.rows();
  if (unknowns > kMaxSolverUnknowns || work.columns() != unknowns) return kLeastSquaresSingular;
  for (int j = 0; j < unknowns; ++j) {
    coefficients[j] = 0.0;
    for (int k = 0; k < unknowns; ++k) work[j][k] = 0.0;
  }
  std::array<double, kMaxSolverUnknowns> values{};
  for (int i = 0; i < count; ++i) {
    basis(x[i], values.data());
    for (int j = 0; j < unknowns; ++j) {
      for (int k = 0; k <= j; ++k) work[j][k] += values[j] * values[k];
      coefficients[j] += y[i] * values[j];
    }
  }
  for (int j = 1; j < unknowns; ++j) {
    for (int k = 0; k < j; ++k) work[k][j] = work[j][k];
  }
  return gauss_jordan(work, coefficients);
}

namespace {

// The work matrices of the profile fits, one per number of unknowns, made once and reused: the
// deconvolution fits every m/z of a window, and the engine runs on one thread.
Matrix& profile_fit_work(int unknowns) {
  static std::vector<Matrix> matrices = [] {
    std::vector<Matrix> made;
    for (int u = kBaselineTerms; u <= kBaselineTerms + kMaxFitModels; ++u) made.emplace_back(u, u);
    return made;
  }();
  return matrices[static_cast<std::size_t>(unknowns - kBaselineTerms)];
}

}  // namespace

int fit_ion_profile(int model_count, const float* const* models, const float* data, int n,
                    double* coefficients) {
  if (n > kMaxFitPoints || model_count < 0 || model_count >= kModelCountLimit) {
    return kLeastSquaresSingular;
  }
  if (model_count > kMaxFitModels) return kLeastSquaresTooManyModels;
  std::array<double, kMaxFitPoints> x;  // the first n points only
  std::array<double, kMaxFitPoints> y;
  for (int i = 0; i < n; ++i) {
    x[i] = i;
    y[i] = data[i];
  }
  const BasisFunction baseline_and_models = [models, model_count](double at, double* basis) {
    basis[0] = 1.0;
    basis[1] = at + 1.0;
    const int index = static_cast<int>(at + kIndexRounding);
    for (int k = 0; k < model_count; ++k) basis[kBaselineTerms + k] = models[k][index];
  };
  return general_linear_fit(x.data(), y.data(), n, coefficients,
                            profile_fit_work(model_count + kBaselineTerms), baseline_and_models);
}
