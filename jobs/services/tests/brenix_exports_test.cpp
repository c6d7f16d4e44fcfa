// The shared library's export surface: every built export is visible by its name, the inner code
// is not.
#include "jobs/services/brenix_exports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/testing/built_program.h"

namespace {

// Loads the built shared library at run time and looks its functions up by name, as a foreign
// program would. The exports must be found under their plain names, an inner C++ function must not
// be found, and one export is called to show that a looked-up address works. The library stays
// loaded until the last use of such an address.
TEST(BrenixExportsTest, BuiltExportsAreVisibleAndHelpersHidden) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  // Without the built program there is nothing to load, so the test is skipped rather than failed.
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  platform::ModuleHandle library = platform::load_module(platform::join_path(*bin, "brenix32.dll"));
  ASSERT_NE(library, nullptr) << platform::module_error();
  // An export added to the library has to be entered here by hand; a name missing from this list
  // goes unnoticed.
  const char* const exports[] = {"GetJobName",
                                 "BuildReportForJob",
                                 "GenerateReport",
                                 "CopySpec2Lib",
                                 "CreateReport",
                                 "AutoFix",
                                 "YesNo",
                                 "IsFileGood",
                                 "GetFileAtrib",
                                 "BuildOutputFileName",
                                 "SettingDeleteResults",
                                 "DeleteResults",
                                 "BuildFileName",
                                 "OpenMailSlotForHP",
                                 "CheckMailSlotForHP",
                                 "GetParentDir",
                                 "FormatFromType",
                                 "GetPathVORNMSLib",
                                 "FreeNMLibs",
                                 "IsPerkinElmer",
                                 "OptionsUpdateParameter",
                                 "BuildAndSearchVORN",
                                 "MergeFINs",
                                 "RenameResult",
                                 "BuildPerformanceDataBase",
                                 "GetLibRecord",
                                 "GetSpecFromString",
                                 "MyMessage",
                                 "ExtractOptionsCommandEx",
                                 "GetInstMethodRI",
                                 "ReplaceExtension",
                                 "free_vornms_io",
                                 "get_elu_handle",
                                 "init_vornms_io",
                                 "release_elu_handle",
                                 "set_max_ncomp",
                                 "write_vornms_final_result"};
  for (const char* name : exports)
    EXPECT_NE(platform::module_symbol(library, name), nullptr) << name;
  // This is the mangled form of brenix::probe_data_file(std::string_view, int, bool). A changed
  // name or parameter list changes the symbol too, and the lookup would then give null even if the
  // function were visible, so the string must follow the declaration.
  EXPECT_EQ(
      platform::module_symbol(
          library, "_ZN6brenix15probe_data_fileESt17basic_string_viewIcSt11char_traitsIcEEib"),
      nullptr);
  // The lookup knows no types; the cast must repeat the export's real signature.
  auto format_from_type =
      reinterpret_cast<int (*)(int)>(platform::module_symbol(library, "FormatFromType"));
  ASSERT_NE(format_from_type, nullptr);
  EXPECT_EQ(format_from_type(9), 12);
  platform::free_module(library);
}

}  // namespace
