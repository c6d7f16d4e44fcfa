// Describing an ANDI netCDF file by its name tables.
#include "datafiles/core/netcdf/andi_layout.h"

#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/netcdf_api.h"

namespace dorax {

namespace {

// Gathers what an open netCDF file holds of the ANDI names into one AndiLayout. DescribeLayout
// comes first and fills it; AndiFileType and Text then answer from the layout alone, while
// ReadDouble uses a variable's entry to fetch single values and turn missing ones away. The two
// attribute readers at the end take a variable id directly and need no layout. A name the file
// does not have is no error: its entry just keeps its defaults.
constexpr const char* kFillValueAttribute = "_FillValue";  // a variable's declared fill value

// The library's default fill of a type. Bytes have none that could tell data from fill: every
// byte value is a plausible count.
std::optional<double> DefaultFill(int type) {
  switch (type) {
    case kNcShort:
      return kNcFillShort;
    case kNcInt:
      return kNcFillInt;
    case kNcFloat:
      return static_cast<double>(kNcFillFloat);
    case kNcDouble:
      return kNcFillDouble;
    default:
      return std::nullopt;
  }
}

MissingValues MissingValuesOf(int ncid, int variable, int type) {
  MissingValues missing;
  missing.library_default = DefaultFill(type);
  NcType fill_type = kNcNat;
  std::size_t fill_length = 0;
  double fill = 0;
  // The length is checked before the read because netCDF writes all values of an attribute, and
  // there is room for one. Text is left out since netCDF does not convert it to numbers.
  if (NetCdf()->nc_inq_att(ncid, variable, kFillValueAttribute, &fill_type, &fill_length) ==
          kNcNoError &&
      fill_length == 1 && fill_type != kNcChar &&
      NetCdf()->nc_get_att_double(ncid, variable, kFillValueAttribute, &fill) == kNcNoError)
    missing.declared = fill;
  return missing;
}

// Reads a global attribute by its type: texts, 16-bit numbers, floats and doubles; any other type
// or a failed read leaves it out.
void ReadGlobalAttribute(int ncid, const char* name, AndiAttributeValue& value) {
  NcType type = kNcNat;
  std::size_t length = 0;
  // An empty attribute counts as absent, which also keeps numbers[0] below valid.
  if (NetCdf()->nc_inq_att(ncid, kNcGlobal, name, &type, &length) != kNcNoError || length == 0)
    return;
  value.type = type;
  value.length = length;
  if (type == kNcChar) {
    // netCDF does not terminate text attributes, so the extra zero byte ends the string.
    std::vector<char> text(length + 1, '\0');
    if (NetCdf()->nc_get_att_text(ncid, kNcGlobal, name, text.data()) != kNcNoError) return;
    value.text = text.data();  // ends at the first NUL, which some writers store
    value.present = true;
    return;
  }
  // A numeric attribute may hold several values; its first is kept.
  int status = kNcNoError;
  if (type == kNcShort) {
    std::vector<short> numbers(length);
    status = NetCdf()->nc_get_att_short(ncid, kNcGlobal, name, numbers.data());
    value.number = numbers[0];
  } else if (type == kNcFloat) {
    std::vector<float> numbers(length);
    status = NetCdf()->nc_get_att_float(ncid, kNcGlobal, name, numbers.data());
    value.number = numbers[0];
  } else if (type == kNcDouble) {
    std::vector<double> numbers(length);
    status = NetCdf()->nc_get_att_double(ncid, kNcGlobal, name, numbers.data());
    value.number = numbers[0];
  } else {
    return;
  }
  // The type, length and number may already be set when a read fails; only this flag says that
  // they can be used.
  value.present = status == kNcNoError;
}

}  // namespace

// Answers null for an absent, numeric or empty attribute. The pointer belongs to the layout and
// ends with it or with its next filling.
const char* AndiLayout::Text(AndiAttribute a) const {
  const AndiAttributeValue& value = (*this)[a];
  return value.present && value.type == kNcChar && !value.text.empty() ? value.text.c_str()
                                                                       : nullptr;
}

std::int16_t DescribeLayout(int ncid, AndiLayout& layout) {
  // Clears a reused layout, so that names missing from this file do not keep entries of an earlier
  // one.
  layout = AndiLayout{};
  if (NetCdf()->nc_inq(ncid, &layout.dimension_count, &layout.variable_count,
                       &layout.attribute_count, &layout.unlimited_dimension) != kNcNoError)
    return kStatusReadFailure;
  // The loop index is cast to the enumerator and also picks the table entry, so the enumerators
  // must run from 0 without gaps.
  for (std::size_t i = 0; i < kAndiDimensionCount; ++i) {
    AndiDimensionInfo& dimension = layout.dimensions[i];
    int id = kAbsent;
    if (NetCdf()->nc_inq_dimid(ncid, AndiName(static_cast<AndiDimension>(i)), &id) != kNcNoError)
      continue;
    std::size_t length = 0;
    if (NetCdf()->nc_inq_dimlen(ncid, id, &length) != kNcNoError) continue;
    // Stored only once both inquiries have succeeded, so an entry never has an id without its
    // length.
    dimension.id = id;
    dimension.length = length;
  }
  for (std::size_t i = 0; i < kAndiVariableCount; ++i) {
    AndiVariableInfo& variable = layout.variables[i];
    int id = kAbsent;
    if (NetCdf()->nc_inq_varid(ncid, AndiName(static_cast<AndiVariable>(i)), &id) != kNcNoError)
      continue;
    NcType type = kNcNat;
    int dimensions = 0;
    // Unlike a missing name, a variable that is found but cannot be described fails the whole call
    // and leaves the layout partly filled. The null arguments are results not wanted here.
    if (NetCdf()->nc_inq_var(ncid, id, nullptr, &type, &dimensions, nullptr, nullptr) != kNcNoError)
      return kStatusReadFailure;
    variable.id = id;
    variable.type = type;
    variable.dimension_count = dimensions;
    variable.missing = MissingValuesOf(ncid, id, type);
  }
  for (std::size_t i = 0; i < kAndiAttributeCount; ++i)
    ReadGlobalAttribute(ncid, AndiName(static_cast<AndiAttribute>(i)), layout.attributes[i]);
  return kStatusOk;
}

std::int16_t AndiFileType(const AndiLayout& layout) {
  // One of these variables is enough. They are tested before ordinate_values, so a file with both
  // kinds counts as a mass spectrum file.
  if (layout.Has(AndiVariable::mass_range_min) || layout.Has(AndiVariable::mass_range_max) ||
      layout.Has(AndiVariable::mass_values) || layout.Has(AndiVariable::scan_acquisition_time))
    return kFormatNetCdfMs;
  if (layout.Has(AndiVariable::ordinate_values)) return kFormatNetCdfGc;
  return kNotADataFile;
}

// Reads one element as a double. On false, be it an absent variable, a bad index, a failed read or
// a missing value, *value is left untouched.
bool ReadDouble(int ncid, const AndiVariableInfo& variable, std::size_t index, double* value) {
  if (variable.id == kAbsent) return false;
  double stored = 0;
  if (variable.dimension_count == 0) {
    // A variable without dimensions holds a single value, so only index 0 fits it.
    if (index != 0 || NetCdf()->nc_get_var_double(ncid, variable.id, &stored) != kNcNoError)
      return false;
  } else {
    // One coordinate addresses one-dimensional variables only; netCDF reads one per dimension.
    if (variable.dimension_count != 1 ||
        NetCdf()->nc_get_var1_double(ncid, variable.id, &index, &stored) != kNcNoError)
      return false;
  }
  if (variable.missing.IsMissing(stored)) return false;
  *value = stored;
  return true;
}

bool ReadNumericAttribute(int ncid, int variable_id, const char* name, double* value) {
  NcType type = kNcNat;
  std::size_t length = 0;
  if (NetCdf()->nc_inq_att(ncid, variable_id, name, &type, &length) != kNcNoError || length == 0)
    return false;
  // Text and the other number types, 16-bit ones among them, are refused here. Of several values
  // the first is answered, but the buffer must hold them all.
  if (type != kNcInt && type != kNcFloat && type != kNcDouble) return false;
  std::vector<double> numbers(length);
  if (NetCdf()->nc_get_att_double(ncid, variable_id, name, numbers.data()) != kNcNoError)
    return false;
  *value = numbers[0];
  return true;
}

bool ReadTextAttribute(int ncid, int variable_id, const char* name, std::size_t max_length,
                       std::string* text) {
  NcType type = kNcNat;
  std::size_t length = 0;
  if (NetCdf()->nc_inq_att(ncid, variable_id, name, &type, &length) != kNcNoError) return false;
  // The limit counts stored characters, including NULs. Longer text is refused, not shortened:
  // with a limit of 32, an attribute of 33 characters gives false.
  if (type != kNcChar || length == 0 || length > max_length) return false;
  std::vector<char> buffer(length + 1, '\0');
  if (NetCdf()->nc_get_att_text(ncid, variable_id, name, buffer.data()) != kNcNoError) return false;
  *text = buffer.data();
  return true;
}

}  // namespace dorax
