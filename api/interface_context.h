// The interface library's analysis context: the engine's record with the INI section the context
// keeps its parameters in, and the number that tells contexts apart between runs.
#pragma once

#include <cstdint>
#include <string>

#include "main/engine/context/analysis_context.h"

namespace kelvo2 {

constexpr const char* kDefaultIniName = "KELVO.INI";
constexpr const char* kDefaultSection = "KELVO-DLL";
constexpr int kRunFlagAnalyze = 2;  // a full analysis; with kRunFlagDeconvolutionOnly added, 6

struct InterfaceContext : AnalysisContext {
  std::string ini_section;
  std::uint64_t serial = 0;  // unique within the process
};

// The context behind a caller's handle; null for null.
InterfaceContext* interface_context(AnalysisContext* context);

// A new context on `ini_file` and `section` whose default library paths lie in `program_folder`:
// the settings at the loader's values without an INI file, then every family read from the INI
// and written back. Null when memory is short.
AnalysisContext* create_context(const std::string& ini_file, const std::string& section,
                                const std::string& program_folder);

// The folder joined with the name by exactly one "/" (the name alone for an empty folder).
std::string join_dir_file(const std::string& folder, const std::string& name);

// Copies at most kContextPathLength - 1 characters of `text` and a zero into `out`.
void copy_path(char* out, const char* text);

}  // namespace kelvo2
