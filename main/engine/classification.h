// Classifying the components of a component (.ELU) file: substructure classes of the outside
// classifier, rule-library classes, similarity groups and the comparison with a second file, each
// written after the "|CL" tag of the components' NAME lines.
#pragma once

#include <string>
#include <vector>

struct ClassifierTable;
struct ViewDataHeader;

// CLASSIDEN bits.
constexpr int kClassSubstructure = 1;
constexpr int kClassRules = 2;
constexpr int kClassSimilarity = 4;
constexpr int kClassComparison = 8;

constexpr int kClassMaxMz = 2000;     // peaks from this m/z on are not read
constexpr int kSuperClassCount = 85;  // named classes the classifier rows fold into
constexpr int kSimilarityThreshold = 80;
constexpr double kSimilaritySpread = 0.05;  // minutes a group must spread over to get a class
constexpr double kMatchScore = 0.6;         // a comparison score above this is a match
constexpr int kClassWriteFailed = -3;

struct ClassPeak {
  int mz = 0;
  int abundance = 0;
  char code = 0;  // letter code, 0 when none
};

// One component as read for classification.
struct ClassSpectrum {
  bool has_rt = false;  // without |RT the component gets no class
  double rt = 0;
  double am = 0;
  double sn = 0;
  int peak_count = 0;  // of its NUM PEAKS line
  int highest_mz = 0;
  std::vector<ClassPeak> peaks;  // used peaks below m/z 2,000, ascending m/z
};

// Every component of the file, in file order; false when the file cannot be read.
bool read_class_spectra(const std::string& path, std::vector<ClassSpectrum>* out);

// (sum sqrt(A B))^2 / (sum A * sum B) * 100, truncated; 0 when a sum is 0.
int class_spectrum_similarity(const ClassSpectrum& a, const ClassSpectrum& b);
// Similarity class numbers (from 1, 0 for none) per component.
std::vector<int> classify_by_similarity(const std::vector<ClassSpectrum>& spectra);

// The comparison score 5 / (|dRT| + 5) * max(V_all, V_clean) of two components.
double comparison_score(const ClassSpectrum& x, const ClassSpectrum& y);
// Per component of `file` its mark against `other` ("Match", "Match! Match/Larger",
// "Unique/Trace", "Unique/Significant"; empty without |RT).
std::vector<std::string> compare_with_other_result(const std::vector<ClassSpectrum>& file,
                                                   const std::vector<ClassSpectrum>& other,
                                                   double min_sn);

// Classifies the components of `elu_path` by the CLASSIDEN `bits`; the class and rule files lie
// in `class_folder` (the program folder when empty). Returns 0 when nothing was asked, -1 when the
// file cannot be read or the classifier table cannot be had, else the number of components.
int classify_elu_components(int bits, const char* elu_path, const char* class_folder,
                            const ClassifierTable* view_table, const char* second_path);

// Classifies the spectrum of the view's classifier table; the table then holds the 85 named
// classes. Returns the classifier's result, -1 without a table.
int classify_spectrum_ms_class(ViewDataHeader* view);

// The display's command: -1 unless the path ends in ".elu" (any case) after at least one
// character; else classifies it with the view's settings and table, comparing with the other data
// set's component file of the data window when there is one, and returns 0.
int classify_elu_file(ViewDataHeader* view, const char* path);
