// Data-file type to format code.
#include "jobs/services/format_from_type.h"

int FormatFromType(int data_file_type) {
  constexpr int kGatewayFormat = 12;  // instrument folders read through the gateway library
  if (data_file_type < 0 || data_file_type > 19) return 0;
  if (data_file_type == 8 || data_file_type == 9 || data_file_type == 11) return kGatewayFormat;
  return data_file_type;
}
