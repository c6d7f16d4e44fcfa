// Library kinds by extension.
#include "main/engine/support/library_type.h"

#include "platform/ascii_text.h"
#include "platform/paths.h"

// Looks the path's extension up in a fixed table; a null path or no match gives kLibraryOther. The
// table entries have no dot, so they match only an extension passed without one.
int library_type_from_extension(const char* library_path) {
  if (library_path == nullptr) return kLibraryOther;
  std::string_view extension = platform::path_extension(library_path);
  struct Kind {
    const char* extension;
    LibraryType type;
  };
  static constexpr Kind kKinds[] = {
      {"CSL", kLibraryCsl}, {"MSL", kLibraryMsl}, {"ISL", kLibraryIsl}, {"MSP", kLibraryMsp}};
  for (const Kind& kind : kKinds)
    if (platform::iequals(extension, kind.extension)) return kind.type;
  return kLibraryOther;
}
