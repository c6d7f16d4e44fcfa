// Linear least squares for ion profiles: normal equations solved by Gauss-Jordan elimination with
// full pivoting, and the fit of one ion's profile as a baseline plus model-peak profiles.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

constexpr int kMaxSolverUnknowns = 100;  // largest system gauss_jordan takes
constexpr int kMaxFitModels = 3;         // model profiles one ion fit takes
constexpr int kMaxFitPoints = 107;       // longest profile a fit takes

// Result codes of the solver and the fits.
constexpr int kLeastSquaresSingular = -1;       // zero pivot, or too many points or unknowns
constexpr int kLeastSquaresPivotRepeated = -2;  // no unpivoted column left to pivot on
constexpr int kLeastSquaresTooManyModels = -2;  // more than kMaxFitModels model profiles

// A dense row-major matrix of doubles, zero-filled, with row access.
class Matrix {
 public:
  Matrix(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  double* operator[](int row) { return values_.data() + static_cast<std::size_t>(row) * columns_; }
  const double* operator[](int row) const {
    return values_.data() + static_cast<std::size_t>(row) * columns_;
  }

 private:
  int rows_;
  int columns_;
  std::vector<double> values_;
};

// Fills the u basis values of the fit at one x.
using BasisFunction = std::function<void(double x, double* basis)>;

// Solves `matrix` × s = `rhs` in place: on success `rhs` holds s and `matrix` (square, n × n)
// its inverse. 0; kLeastSquaresSingular for a zero pivot, more than kMaxSolverUnknowns rows or a
// matrix that is not square; kLeastSquaresPivotRepeated when a pass finds no pivot (NaN entries).
int gauss_jordan(Matrix& matrix, double* rhs);

// Unit-weight least squares of the `count` points (x, y) on the u = work.rows() basis functions:
// the normal equations in `work` (u × u), solved by gauss_jordan, whose result this is. On
// success `coefficients` (u values) holds the fit and `work` the inverse of the normal matrix.
int general_linear_fit(const double* x, const double* y, int count, double* coefficients,
                       Matrix& work, const BasisFunction& basis);

// Fits `data` (n points) as constant + slope × (i + 1) + Σ c_k × models[k][i] over the
// `model_count` model profiles; `coefficients` gets the constant, the slope and c_0 .. c_(m-1).
// 0; kLeastSquaresSingular when n > kMaxFitPoints, model_count is negative or at least 10, or
// the system is singular; kLeastSquaresTooManyModels for 4 to 9 models; or the solver's code.
int fit_ion_profile(int model_count, const float* const* models, const float* data, int n,
                    double* coefficients);

// fit_ion_profile for many data profiles over the same model profiles. The normal matrix and its
// elimination depend on the models alone: they are made once, and the elimination's steps on the
// right-hand side are replayed on each data profile's sums, which gives the coefficients
// fit_ion_profile gives, bit for bit.
class ProfileFit {
 public:
  static constexpr int kUnknowns = kMaxFitModels + 2;  // the constant, the slope and the models

  // Prepares the fits of n points over the models, which must stay as they are while it is used:
  // 0, or the code each fit then gives.
  int prepare(int model_count, const float* const* models, int n);
  // fit_ion_profile(model_count, models, data, n, coefficients) with the prepared models and n.
  int fit(const float* data, double* coefficients) const;

 private:
  struct Step {
    enum class Kind { Swap, Scale, Subtract } kind;
    int a;
    int b;
    double value;
  };
  struct Recorder;

  void basis_at(int i, double* basis) const;

  int code_ = kLeastSquaresSingular;
  int model_count_ = 0;
  int n_ = 0;
  std::array<const float*, kMaxFitModels> models_{};
  std::array<Step, kUnknowns*(kUnknowns + 1)> steps_{};  // per pass a swap, a scale, the others
  int step_count_ = 0;
};
