// Analysis types and context path fields.
#include "main/engine/context/analysis_context.h"

#include <cstring>

const char* analysis_type_name(int analysis_type) {
  // The analysis type is the index, so the names must stay in the order of the AnalysisType
  // values.
  static const char* const kNames[kAnalysisTypeCount] = {
      "Simple",
      "Use Retention Index Data",
      "Use Internal Standards for RI",
      "Use RI Calibr.Data + Internal Std.",
      "RI Calibration/Performance",
      "Performance Check for RI",
      "Use Retention Time",
  };
  // An unknown number, such as one from a damaged setting, is shown as "Simple".
  if (analysis_type < 0 || analysis_type >= kAnalysisTypeCount) return kNames[0];
  return kNames[analysis_type];
}

void set_context_path(char (&field)[kContextPathLength], const char* text) {
  std::size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > kContextPathLength - 1) length = kContextPathLength - 1;
  // memmove allows `text` to point into the field itself, for example to keep only its tail.
  if (length > 0) std::memmove(field, text, length);
  field[length] = '\0';
}

void clear_selection(AnalysisContext& context) {
  context.selected_component = 0;
  context.selected_hit = 0;
}
