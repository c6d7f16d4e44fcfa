// The data-file type codes, the route each is read through, and the maps between the engine's type
// code and the data-file library's format id.
#pragma once

constexpr int kDataFileTypeCount = 20;
constexpr int kDataFileTypeAny = 99;

enum DataFileTypeCode : int {
  kTypeAgilent = 0,
  kTypeBruker = 1,
  kTypeNetCdf = 2,
  kTypeFinniganItds = 3,
  kTypeFinniganGcq = 4,
  kTypeFinniganIncos = 5,
  kTypeShimadzu = 6,
  kTypeVarianMs = 7,
  kTypePerkinElmer = 8,
  kTypeMicromass = 9,
  kTypeAgilentMsEngine = 10,
  kTypeMassLynx = 11,
  kTypeXcalibur = 12,
  kTypeInficon = 13,
  kTypeVarianSms = 14,
  kTypeShrader = 15,
  kTypeJeolShrader = 16,
  kTypeKratosMach3 = 17,
  kTypeVarianXms = 18,
  kTypeMzXml = 19,
};

enum class DataRoute { OwnMs, OwnMsf, Gateway, Library };

// The name the settings page shows; "" outside 0..19.
const char* data_file_type_name(int data_file_type);
// The route of a reader code (the job library's FormatFromType of the type).
DataRoute route_of_reader_code(int reader_code);
// The route of a data-file type.
DataRoute data_file_route(int data_file_type);
// The data-file library's format id of a type; -1 for types read elsewhere.
int data_type_to_reader_type(int data_file_type);
// The type of a data-file library format id; -1 for ids without one.
int reader_type_to_data_type(int reader_type);
