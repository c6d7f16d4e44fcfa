// The table exchanged with the outside classifier: per classifier row a name, and per spectrum an
// answer, a value and a second value; one per view set, and the engine's own for whole files.
#pragma once

#include <cstdint>
#include <memory>

constexpr int kClassifierRows = 162;         // rows 0 to 161; rows 1 to 160 hold the classifiers
constexpr int kClassifierNameLength = 13;    // a name of up to 12 characters and its NUL
constexpr int kViewClassifierCount = 160;    // classifiers of a view's table
constexpr int kEngineClassifierCount = 161;  // classifiers of the engine's table
constexpr int kEngineSpectraPerRow = 100;    // spectra the engine classifies in one call
constexpr int kClassifierSpectrumLength = 2000;
constexpr int kSavedSelectionCapacity = 20;

struct ClassifierStorage;

struct ClassifierTable {
  std::int32_t class_capacity = 0;
  std::int32_t classes_in_use = 0;    // one more than the rows shown
  std::int32_t values_per_class = 0;  // spectra per row; each array has one entry more
  char* names[kClassifierRows] = {};
  std::int8_t* answers[kClassifierRows] = {};  // 1 yes, 0 uncertain, -1 no; element 0 unused
  float* values[kClassifierRows] = {};
  float* second_values[kClassifierRows] = {};
  std::int32_t saved_count = 0;
  std::int32_t saved_selection[kSavedSelectionCapacity] = {};
  std::int32_t spectrum_length = 0;
  std::int32_t threshold = 0;  // ROSKVIN_THRESHOLD: class-score threshold
  double min_sn = 0;           // POSTANAL_MINSN: minimum S/N of the comparison
  float* spectrum = nullptr;   // the view's spectrum by m/z, spectrum_length entries
  // The buffers the pointers above point into.
  std::unique_ptr<ClassifierStorage> storage;

  ClassifierTable();
  ~ClassifierTable();
  ClassifierTable(const ClassifierTable&) = delete;
  ClassifierTable& operator=(const ClassifierTable&) = delete;
};

// A zero-filled table of `classifiers` classifiers with room for `spectra` spectra per row; null
// when memory runs out.
std::unique_ptr<ClassifierTable> make_classifier_table(int classifiers, int spectra);

// The program-wide table of the engine's classification; empty until its first use makes it.
std::unique_ptr<ClassifierTable>& engine_classifier_slot();

// Mode 1: a view's table (160 classifiers, one spectrum), or null when memory runs out; mode 0:
// releases `table` and answers null.
ClassifierTable* create_classifier_table(ClassifierTable* table, int mode);
