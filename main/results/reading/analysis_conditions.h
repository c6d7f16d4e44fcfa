// What a result file says about the run that made it, as the texts of the Settings page
// ("CONDITION") and the S/N page ("STATISTIC"): data file, header, libraries, analysis settings,
// signal and noise statistics.
#pragma once

#include <array>
#include <string>

struct AnalysisContext;

// Controls of the Settings page.
enum ConditionControl : int {
  kLibraryValue1 = 1310,
  kAnalysisTypeText = 1311,
  kDataFileText = 1312,
  kLibraryValue2 = 1320,
  kLibraryValue3 = 1321,
  kHeaderText = 1338,
  kLibraryLabel1 = 1339,
  kLibraryLabel2 = 1340,
  kLibraryLabel3 = 1341,
  kSampleText = 1054,
  kMethodText = 1056,
  kConditionsText = 1356,
  kDataGroup = 1105,  // the host dialog's group that names the data file
};

// Controls of the S/N page.
enum StatisticControl : int {
  kNoiseText = 1358,
  kLowestMzText = 1360,
  kHighestMzText = 1362,
  kThresholdText = 1364,
  kSpectraText = 1366,
  kComponentsText = 1368,
  kTotalSignalText = 1370,
};

constexpr int kLibraryRows = 3;

// The code words of the run's settings, each a table of words then the codes they stand for.
extern const std::array<const char*, 8> kThresholdWords;
extern const std::array<const char*, 14> kInstrumentScanWords;
extern const std::array<const char*, 6> kAdjacentPeakWords;
extern const std::array<const char*, 6> kResolutionWords;
extern const std::array<const char*, 10> kSensitivityWords;
extern const std::array<const char*, 6> kShapeWords;

struct LibraryRow {
  std::string label;
  std::string path;  // shown fitted to its control
};

struct AnalysisConditions {
  int result = 0;  // 0, or kResultNotReadable / kResultNotOpened with every text empty
  // The Settings page.
  std::string header;
  std::string data_file;   // "Data: <data file>", shown fitted
  std::string data_group;  // the data file for the host dialog's group
  std::string host_title;  // the results title the main frame took, for the host dialog
  std::string analysis_type;
  std::array<LibraryRow, kLibraryRows> libraries;  // filled in the order found
  std::string conditions;
  std::string sample;
  std::string method;
  // The S/N page.
  std::string noise;
  std::string lowest_mz;
  std::string highest_mz;
  std::string threshold;
  std::string total_signal;
  std::string spectra;
  std::string components;
};

// Reads the first lines of the result up to its count of identified compounds. The result's data
// file becomes the context's data path and names the results title of the main frame. The S/N texts
// are read only `with_statistics`; the sample and method lines show only with a sample name.
AnalysisConditions show_analysis_conditions(const std::string& result_path, bool with_statistics,
                                            AnalysisContext& context,
                                            const std::string& sample_name,
                                            const std::string& method);
