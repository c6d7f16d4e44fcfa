// Making and releasing classifier tables.
#include "main/engine/classification/classifier_table.h"

#include <new>
#include <vector>

// One block per kind of data, which make_classifier_table divides into the rows the table points
// to.
struct ClassifierStorage {
  std::vector<char> names;
  std::vector<std::int8_t> answers;
  std::vector<float> values;
  std::vector<float> second_values;
  std::vector<float> spectrum;
};

// Defined here because destroying the table deletes its ClassifierStorage, which needs the
// complete type.
ClassifierTable::ClassifierTable() = default;
ClassifierTable::~ClassifierTable() = default;

std::unique_ptr<ClassifierTable> make_classifier_table(int classifiers, int spectra) {
  try {
    auto table = std::make_unique<ClassifierTable>();
    auto storage = std::make_unique<ClassifierStorage>();
    // Spectra count from 1, so each row has an unused element 0: with 100 spectra a row takes 101
    // entries and row 2 begins at entry 202.
    const std::size_t per_row = static_cast<std::size_t>(spectra) + 1;
    storage->names.assign(kClassifierRows * kClassifierNameLength, '\0');
    storage->answers.assign(kClassifierRows * per_row, 0);
    storage->values.assign(kClassifierRows * per_row, 0.0f);
    storage->second_values.assign(kClassifierRows * per_row, 0.0f);
    storage->spectrum.assign(kClassifierSpectrumLength, 0.0f);
    for (int row = 0; row < kClassifierRows; ++row) {
      table->names[row] = storage->names.data() + row * kClassifierNameLength;
      table->answers[row] = storage->answers.data() + row * per_row;
      table->values[row] = storage->values.data() + row * per_row;
      table->second_values[row] = storage->second_values.data() + row * per_row;
    }
    table->class_capacity = classifiers;
    table->classes_in_use = classifiers;
    table->values_per_class = spectra;
    table->spectrum_length = kClassifierSpectrumLength;
    table->spectrum = storage->spectrum.data();
    // Moving the owner does not move the vectors' data, so the pointers set above stay valid.
    table->storage = std::move(storage);
    return table;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ClassifierTable* create_classifier_table(ClassifierTable* table, int mode) {
  if (mode == 0) {
    // Takes ownership, so the table is deleted on return; null is accepted.
    std::unique_ptr<ClassifierTable> released(table);
    return nullptr;
  }
  // Ownership passes to the caller, who gives the table back with mode 0.
  return make_classifier_table(kViewClassifierCount, 1).release();
}
