// Linear least squares for ion profiles: normal equations solved by Gauss-Jordan elimination with
// full pivoting, and the fit of one ion's profile as a baseline plus model-peak profiles.
#include "main/engine/peaks/least_squares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kBaselineTerms = ProfileFit::kUnknowns - kMaxFitModels;  // constant and slope first
constexpr int kModelCountLimit = 10;  // model counts from here on are refused as singular

struct PivotPass {
  int row = 0;
  int column = 0;
};

}  // namespace

Matrix::Matrix(int rows, int columns)
    : rows_(rows > 0 ? rows : 0),
      columns_(columns > 0 ? columns : 0),
      values_(static_cast<std::size_t>(rows_) * columns_, 0.0) {}

namespace {

// The right-hand side of gauss_jordan, changed in place.
struct DirectRightSide {
  double* values;
  void swap(int a, int b) { std::swap(values[a], values[b]); }
  void scale(int row, double factor) { values[row] *= factor; }
  void subtract(int row, int pivot, double factor) { values[row] -= values[pivot] * factor; }
};

// Gauss-Jordan elimination with full pivoting of `matrix`, with `rhs` told every step on the
// right-hand side in its order. The steps depend on the matrix alone.
template <typename RightSide>
int eliminate(Matrix& matrix, RightSide& rhs) {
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
      rhs.swap(pivot_row, pivot_column);
    }
    passes[pass] = {pivot_row, pivot_column};

    double* pivot_line = matrix[pivot_column];
    const double pivot = pivot_line[pivot_column];
    if (pivot == 0.0) return kLeastSquaresSingular;
    const double inverse_pivot = 1.0 / pivot;
    pivot_line[pivot_column] = 1.0;
    for (int column = 0; column < n; ++column) pivot_line[column] *= inverse_pivot;
    rhs.scale(pivot_column, inverse_pivot);

    for (int row = 0; row < n; ++row) {
      if (row == pivot_column) continue;
      double* line = matrix[row];
      const double factor = line[pivot_column];
      line[pivot_column] = 0.0;
      for (int column = 0; column < n; ++column) line[column] -= pivot_line[column] * factor;
      rhs.subtract(row, pivot_column, factor);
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

}  // namespace

int gauss_jordan(Matrix& matrix, double* rhs) {
  DirectRightSide right_side{rhs};
  return eliminate(matrix, right_side);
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

// The work matrices of the profile fits, one per number of unknowns, made once a thread and
// reused: the deconvolution fits every m/z of a window, and resolutions fit on several threads.
Matrix& profile_fit_work(int unknowns) {
  thread_local std::vector<Matrix> matrices = [] {
    std::vector<Matrix> made;
    for (int u = kBaselineTerms; u <= kBaselineTerms + kMaxFitModels; ++u) made.emplace_back(u, u);
    return made;
  }();
  return matrices[static_cast<std::size_t>(unknowns - kBaselineTerms)];
}

}  // namespace

// Keeps the elimination's steps on the right-hand side, to be replayed on each data profile.
struct ProfileFit::Recorder {
  ProfileFit& fit;
  void add(Step::Kind kind, int a, int b, double value) {
    fit.steps_[static_cast<std::size_t>(fit.step_count_++)] = {kind, a, b, value};
  }
  void swap(int a, int b) { add(Step::Kind::Swap, a, b, 0); }
  void scale(int row, double factor) { add(Step::Kind::Scale, row, 0, factor); }
  void subtract(int row, int pivot, double factor) {
    add(Step::Kind::Subtract, row, pivot, factor);
  }
};

int ProfileFit::prepare(int model_count, const float* const* models, int n) {
  step_count_ = 0;
  code_ = kLeastSquaresSingular;
  if (n > kMaxFitPoints || model_count < 0 || model_count >= kModelCountLimit) return code_;
  if (model_count > kMaxFitModels) return code_ = kLeastSquaresTooManyModels;
  model_count_ = model_count;
  n_ = n;
  std::copy(models, models + model_count, models_.begin());
  // The normal matrix of the basis 1, x + 1 and the models at x, summed as general_linear_fit
  // sums it.
  const int unknowns = model_count + kBaselineTerms;
  Matrix& work = profile_fit_work(unknowns);
  for (int j = 0; j < unknowns; ++j)
    for (int k = 0; k < unknowns; ++k) work[j][k] = 0.0;
  std::array<double, ProfileFit::kUnknowns> basis{};
  for (int i = 0; i < n; ++i) {
    basis_at(i, basis.data());
    for (int j = 0; j < unknowns; ++j)
      for (int k = 0; k <= j; ++k) work[j][k] += basis[j] * basis[k];
  }
  for (int j = 1; j < unknowns; ++j)
    for (int k = 0; k < j; ++k) work[k][j] = work[j][k];
  Recorder recorder{*this};
  return code_ = eliminate(work, recorder);
}

int ProfileFit::fit(const float* data, double* coefficients) const {
  if (code_ != 0) return code_;
  const int unknowns = model_count_ + kBaselineTerms;
  std::array<double, ProfileFit::kUnknowns> basis{};
  for (int j = 0; j < unknowns; ++j) coefficients[j] = 0.0;
  for (int i = 0; i < n_; ++i) {
    basis_at(i, basis.data());
    const double y = data[i];
    for (int j = 0; j < unknowns; ++j) coefficients[j] += y * basis[j];
  }
  DirectRightSide right_side{coefficients};
  for (int s = 0; s < step_count_; ++s) {
    const Step& step = steps_[static_cast<std::size_t>(s)];
    switch (step.kind) {
      case Step::Kind::Swap:
        right_side.swap(step.a, step.b);
        break;
      case Step::Kind::Scale:
        right_side.scale(step.a, step.value);
        break;
      case Step::Kind::Subtract:
        right_side.subtract(step.a, step.b, step.value);
        break;
    }
  }
  return 0;
}

void ProfileFit::basis_at(int i, double* basis) const {
  // The basis of fit_ion_profile at x = i: the model index int(x + 0.1) is i.
  basis[0] = 1.0;
  basis[1] = i + 1.0;
  for (int k = 0; k < model_count_; ++k) basis[kBaselineTerms + k] = models_[k][i];
}

int fit_ion_profile(int model_count, const float* const* models, const float* data, int n,
                    double* coefficients) {
  ProfileFit fit;
  const int code = fit.prepare(model_count, models, n);
  return code != 0 ? code : fit.fit(data, coefficients);
}
