// A fresh engine and shell state for tests of widgets: the suite runs the test application, and
// the working context reads a private INI file.
#pragma once

#include <string>
#include <utility>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/tests/shell_fixture.h"

class ShellWidgetFixture : public ShellFixture {
 protected:
  explicit ShellWidgetFixture(std::string ini_name = "my.ini")
      : ini_name_(std::move(ini_name)), ini(dir.file(ini_name_)) {}

  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    ShellFixture::SetUp();
    set_context_path(context().ini_file, ini.c_str());
  }

  // The INI file anew: the main section with `lines`, read afresh.
  void store(const std::string& lines) {
    dir.write(ini_name_, "[DA-ZIDO PARMS]\r\n" + lines);
    platform::profile_clear_cache();
  }
  // One key of the main section.
  void write(const char* key, const char* value) {
    write_string_setting(ini.c_str(), kMainSection, key, value);
  }

 private:
  std::string ini_name_;

 protected:
  std::string ini;
};
