// The synthetic example run and its library written to a test folder with the program INI, and
// made the engine context's data file, for the tests that analyse it with the real engine.
#pragma once

#include <string>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace testing_support {

// Writes the library, the INI `ini_name` (the settings the result tests run with, then
// `more_settings`) and the run's DATA.MS to `dir`, reads the INI's settings and makes the run the
// context's data file. The context must already name that INI.
inline void prepare_example_run(const TempDir& dir, const std::string& ini_name,
                                const std::string& more_settings = {}) {
  const std::string library = dir.write("targets.msl", example_library_text(example_compounds()));
  dir.write(ini_name, "[DA-ZIDO PARMS]\r\nLIB=" + library +
                          "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\nMINMF=50\r\n" +
                          more_settings);
  platform::profile_clear_cache();
  load_analysis_settings("DA-ZIDO PARMS");
  dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
  AnalysisContext& context = engine_context();
  set_context_path(context.data_path, dir.file("EXAMPLE.D/DATA.MS").c_str());
  context.data_file_type = 0;
  context.settings.preprocessing_needed = 1;
}

}  // namespace testing_support
