// Making an interface context: settings, paths and the five families.
#include "api/interface_context.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "api/parameter_families.h"
#include "main/engine/context/analysis_settings.h"
#include "platform/paths.h"

namespace kelvo2 {

InterfaceContext* interface_context(AnalysisContext* context) {
  // The downcast holds only for handles from create_context, which allocates the derived type;
  // null stays null.
  return static_cast<InterfaceContext*>(context);
}

std::string join_dir_file(const std::string& folder, const std::string& name) {
  return platform::join_path(folder, name);
}

void copy_path(char* out, const char* text) {
  // Looks at no more than the characters that fit, so a longer text is cut; out must have room for
  // kContextPathLength bytes.
  const std::size_t length = strnlen(text, kContextPathLength - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

AnalysisContext* create_context(const std::string& ini_file, const std::string& section,
                                const std::string& program_folder) {
  // Until release at the end the pointer owns the context, so an exception in any step below frees
  // it.
  std::unique_ptr<InterfaceContext> context(new (std::nothrow) InterfaceContext());
  if (context == nullptr) return nullptr;
  static std::atomic<std::uint64_t> serials{0};
  // Numbers start at 1, so the first context already differs from the 0 that run_engine starts
  // with. An address would not do, since a freed one can be reused.
  context->serial = ++serials;

  // Every field the families do not carry runs at the value the program has without an INI file.
  AnalysisSettings& s = context->settings;
  s = default_analysis_settings();
  s.scan_range_on = 0;
  s.range_start = 0;
  s.range_end = 0;
  s.preprocessing_needed = 1;  // the first run preprocesses

  // The paths and the section must be in place before the families are read below, because they
  // say where the INI keys are.
  copy_path(context->program_folder, program_folder.c_str());
  copy_path(context->ini_file, ini_file.c_str());
  context->ini_section = section;
  context->automatic_analysis = 1;

  std::int32_t ident[kIdentCount] = {}, instr[kInstrCount] = {}, deconv[kDeconvCount] = {},
               qaqc[kQaqcCount] = {};
  LibsRecord libs[kLibsCount] = {};
  ident_get(*context, ident);
  instr_get(*context, instr);
  deconv_get(*context, deconv);
  libs_get(*context, libs);
  qaqc_get(*context, qaqc);
  ident_set(*context, ident);
  instr_set(*context, instr);
  deconv_set(*context, deconv);
  libs_set(*context, libs);
  qaqc_set(*context, qaqc);
  return context.release();
}

}  // namespace kelvo2
