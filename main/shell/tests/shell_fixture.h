// A fresh engine and shell state with a private program folder, INI file and WIN.INI.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/shell/startup/startup.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

// Resets global engine and shell state both before and after each test, so nothing leaks between
// tests, and records user interface calls for tests to inspect through `ui`. A derived SetUp must
// call this one first.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    shell_state() = ShellState{};
    platform::profile_clear_cache();
    qputenv("KELVO_WININI", QByteArray(win_ini.c_str()));
    auto recorder = std::make_unique<platform::RecordingUserInterface>();
    // Taken before the move, which leaves `recorder` empty; `ui` only observes and owns nothing.
    ui = recorder.get();
    platform::install_user_interface(std::move(recorder));
  }
  void TearDown() override {
    platform::install_user_interface(nullptr);
    reset_engine_state();
    shell_state() = ShellState{};
  }

  AnalysisContext& context() { return engine_context(); }

  std::string read_key(const std::string& file, const char* key) {
    return platform::profile_read_string(file, kMainSection, key, "<missing>");
  }

  testing_support::TempDir dir;
  // Must stay declared after `dir`: members initialise in declaration order.
  std::string win_ini = dir.file("win.ini");
  platform::RecordingUserInterface* ui = nullptr;
};
