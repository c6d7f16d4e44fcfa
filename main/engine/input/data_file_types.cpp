// The data-file type table.
#include "main/engine/input/data_file_types.h"

#include "jobs/services/format_from_type.h"

namespace {

// Links the engine's type code, which is the row index of one constant table, to a display name
// and a data-file library id, and picks the route a file is read through. The table is searched
// both ways, by type and by library id, while the route comes from FormatFromType's reader code.
// The rows must therefore stay in the order of the type codes.
struct TypeRow {
  const char* name;
  int library_id;  // -1: not read through the data-file library
};

constexpr TypeRow kTypes[kDataFileTypeCount] = {
    {"Agilent Files", -1},
    {"Bruker Files", -1},
    {"NetCDF Files", 10},
    {"Finnigan ITDS Files", 1},
    {"Finnigan GCQ Files", 3},
    {"Finnigan INCOS Files", 4},
    {"Shimadzu MS Files", 2},
    {"Varian MS Files", 3},
    {"PerkinElmer Files", -1},
    {"Micromass Files", -1},
    {"Agilent MS Engine Files", -1},
    {"MassLynx NT File", -1},
    {"Xcalibur Raw File", -1},
    {"INFICON Files", 16},
    {"Varian SMS File", 21},
    {"Shrader/GCMate File", 17},
    {"JEOL/Shrader File", 17},
    {"Kratos Mach3 File", 20},
    {"Varian XMS file", 26},
    {"mzXML/mzData", -1},
};

bool valid(int data_file_type) {
  return data_file_type >= 0 && data_file_type < kDataFileTypeCount;
}

}  // namespace

const char* data_file_type_name(int data_file_type) {
  return valid(data_file_type) ? kTypes[data_file_type].name : "";
}

DataRoute route_of_reader_code(int reader_code) {
  switch (reader_code) {
    case 0:
    case 10:
      return DataRoute::OwnMs;
    case 1:
      return DataRoute::OwnMsf;
    case 8:
    case 12:
    case 19:
      return DataRoute::Gateway;
    default:
      return DataRoute::Library;
  }
}

DataRoute data_file_route(int data_file_type) {
  return route_of_reader_code(FormatFromType(data_file_type));
}

int data_type_to_reader_type(int data_file_type) {
  return valid(data_file_type) ? kTypes[data_file_type].library_id : -1;
}

int reader_type_to_data_type(int reader_type) {
  // Rows without a library id hold -1, so a negative id must leave here or the loop would match
  // row 0.
  if (reader_type < 0) return -1;
  if (reader_type == 0) return kTypeAgilent;  // the library's own reader of the same files
  // Ids repeat in the table and the lowest type wins: 3 gives type 4, not 7.
  for (int type = 0; type < kDataFileTypeCount; ++type)
    if (kTypes[type].library_id == reader_type) return type;
  return -1;
}
