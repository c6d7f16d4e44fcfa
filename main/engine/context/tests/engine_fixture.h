// A fresh engine state whose program INI file lies in a private temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "main/engine/context/analysis_context.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    platform::profile_clear_cache();
    set_context_path(context().ini_file, ini.c_str());
  }
  void TearDown() override { reset_engine_state(); }

  // Writes the INI with the lines given under "[DA-ZIDO PARMS]".
  void write_ini(const std::string& keys) { dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\n" + keys); }

  AnalysisContext& context() { return engine_context(); }
  AnalysisSettings& settings() { return engine_context().settings; }

  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
};
