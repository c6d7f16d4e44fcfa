// The two peak lists of the spectrum comparison: a component's extracted spectrum and one of
// its library hits, read from the final result text, drawn as bars and listed side by side.
#pragma once

#include <string>
#include <vector>

class QPainter;
struct TextMetrics;
struct ViewRect;

constexpr int kMarkOrdinary = 1;
constexpr int kMarkUncertain = -1;  // 'U': neither drawn nor listed
constexpr int kMarkOther = 2;       // listed with "   ?"

struct ComparisonPeak {
  int mz = 0;
  int abundance = 0;
  int mark = kMarkOrdinary;
};

struct ComparisonSpectrum {
  int lowest_mz = 32000;
  int highest_mz = -9999;
  int lowest_abundance = 32000;
  int largest_abundance = -9999;
  std::vector<ComparisonPeak> peaks;
};

// Kinds of the plot.
constexpr int kCompareLibrary = 1;
constexpr int kCompareComponent = 2;
constexpr int kCompareBoth = 3;

// Component n (0-based, compounds marked "|SC-1|" not counted) and its hit k of the result text
// at `path`: 1 with both lists set, 0 with both left as they were.
int read_comparison_spectra(const std::string& path, int n, int k, ComparisonSpectrum& library,
                            ComparisonSpectrum& extracted);

// The m/z range of the axes: both lists' extremes widened by 5, or 35-155 without lists.
void comparison_axis_range(const ComparisonSpectrum* library, const ComparisonSpectrum* extracted,
                           int& first_mz, int& last_mz);

// The first of 1, 5, 10, 25, 50, 100, 200 m/z whose length in whole pixels exceeds the label
// width; 200 when none does.
int comparison_label_step(int plot_width, int mz_count, int label_width);

// The lines of the side-by-side table, m/z by m/z.
std::vector<std::string> spectrum_table_lines(const ComparisonSpectrum* library,
                                              const ComparisonSpectrum* extracted);

// The plot into `rect` (which shrinks by one pixel on every side): kind 1 the library list, 2
// the extracted one, 3 both.
void draw_spectrum_comparison(QPainter& painter, const TextMetrics& metrics, ViewRect& rect,
                              int kind, const ComparisonSpectrum* library,
                              const ComparisonSpectrum* extracted);
