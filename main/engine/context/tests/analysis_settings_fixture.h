// A fresh engine whose analysis settings a test loads from an INI of keys it names.
#pragma once

#include <string>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/tests/engine_fixture.h"

class AnalysisSettingsTest : public EngineFixture {
 protected:
  // Loads the settings from an INI that holds `keys` alone, read afresh.
  void load_keys(const std::string& keys) {
    platform::profile_clear_cache();
    write_ini(keys);
    load_analysis_settings("DA-ZIDO PARMS");
  }
  // The same for a fresh engine, whose context names the test's INI again.
  void load_keys_fresh(const std::string& keys) {
    reset_engine_state();
    set_context_path(context().ini_file, ini.c_str());
    load_keys(keys);
  }
};
