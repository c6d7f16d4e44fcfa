// A copy of a real run of the test data analysed by the engine with the MassBank library
// (HIGHMZAUTO 1), for the tests and benchmarks that open its result in a data window.
#pragma once

#include <optional>
#include <string>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace testing_support {

// Copies `source` of the test data to `copy` in `dir`, writes the MassBank library and the program
// INI there (data file type `type`) and makes the copy the engine context's data file with the
// INI's settings. False without the test data.
inline bool prepare_real_run(const TempDir& dir, const char* source, const char* copy, int type) {
  auto data = test_data_path(source);
  auto records = library_support::massbank_records();
  if (!data || !records) return false;
  const std::string library =
      dir.write("massbank.msl", library_support::library_text(*records, "\r\n"));
  std::string bytes;
  if (!platform::read_whole_file(*data, bytes)) return false;
  platform::make_folders(platform::parent_folder(dir.file(copy)));
  dir.write(copy, bytes);
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                              "\r\nLOMASS=50\r\nMXMASS=610\r\nHIGHMZAUTO=1\r\nINFILE=" +
                              std::to_string(type) + "\r\n");
  AnalysisContext& context = engine_context();
  set_context_path(context.ini_file, dir.file("dazido.ini").c_str());
  load_analysis_settings("DA-ZIDO PARMS");
  set_context_path(context.data_path, dir.file(copy).c_str());
  context.data_file_type = type;
  context.settings.preprocessing_needed = 1;
  return true;
}

// The copy prepared by prepare_real_run, analysed by the engine. The engine's answer; nothing
// without the test data.
inline std::optional<int> analyse_real_run(const TempDir& dir, const char* source, const char* copy,
                                           int type) {
  if (!prepare_real_run(dir, source, copy, type)) return std::nullopt;
  return analyze_data_file(&engine_context());
}

}  // namespace testing_support
