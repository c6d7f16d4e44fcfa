// What the ANDI name tables find in an open netCDF file: dimensions, variables and global
// attributes, and whether the file holds chromatography or mass spectra.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "datafiles/core/netcdf/andi_names.h"

namespace dorax {

constexpr int kAbsent = -1;  // the id of a dimension or variable the file does not have
constexpr double kAndiNullValue = -9999.0;  // the ANDI "no value", which exporters store as data

// The stored values of a variable that stand for no value: the ANDI null value, the variable's
// declared fill value, the library's default fill of its type, and NaN.
struct MissingValues {
  std::optional<double> declared;
  std::optional<double> library_default;

  bool IsMissing(double raw) const {
    return std::isnan(raw) || raw == kAndiNullValue || (declared && raw == *declared) ||
           (library_default && raw == *library_default);
  }
};

struct AndiDimensionInfo {
  int id = kAbsent;
  std::size_t length = 0;
};

struct AndiVariableInfo {
  int id = kAbsent;
  int type = 0;  // nc_type
  int dimension_count = 0;
  MissingValues missing;
};

// A global attribute as the file stores it: a text, or the first value of a number.
struct AndiAttributeValue {
  bool present = false;
  int type = 0;  // nc_type
  std::size_t length = 0;
  std::string text;
  double number = 0;
};

struct AndiLayout {
  int dimension_count = 0;
  int variable_count = 0;
  int attribute_count = 0;
  int unlimited_dimension = kAbsent;
  std::array<AndiDimensionInfo, kAndiDimensionCount> dimensions;
  std::array<AndiVariableInfo, kAndiVariableCount> variables;
  std::array<AndiAttributeValue, kAndiAttributeCount> attributes;

  const AndiDimensionInfo& operator[](AndiDimension d) const {
    return dimensions[static_cast<std::size_t>(d)];
  }
  const AndiVariableInfo& operator[](AndiVariable v) const {
    return variables[static_cast<std::size_t>(v)];
  }
  const AndiAttributeValue& operator[](AndiAttribute a) const {
    return attributes[static_cast<std::size_t>(a)];
  }
  bool Has(AndiVariable v) const { return (*this)[v].id != kAbsent; }
  // The text of a present, non-empty text attribute; null otherwise.
  const char* Text(AndiAttribute a) const;
};

// Fills `layout` from the file `ncid`: 0, or 1 when the file summary or a variable cannot be
// inquired. Attributes that cannot be read are left out.
std::int16_t DescribeLayout(int ncid, AndiLayout& layout);

// 10 for mass-spectrometry data, 9 for a chromatogram, 100 for neither.
std::int16_t AndiFileType(const AndiLayout& layout);

// Element `index` of a scalar (index 0) or one-dimensional variable as a double: true when read
// and not a missing value.
bool ReadDouble(int ncid, const AndiVariableInfo& variable, std::size_t index, double* value);

// A numeric attribute of a variable (stored as int, float or double) as a double: true when read.
bool ReadNumericAttribute(int ncid, int variable_id, const char* name, double* value);

// A text attribute of a variable with 1..`max_length` characters: true when read.
bool ReadTextAttribute(int ncid, int variable_id, const char* name, std::size_t max_length,
                       std::string* text);

}  // namespace dorax
