// The six INI exports: integers, texts and integer lists in the context's INI file and section.
#include <cstring>
#include <string>

#include "api/context_ini.h"
#include "api/export_guard.h"
#include "api/kelvo2.h"

using kelvo2::guarded;
using kelvo2::guarded_void;
using kelvo2::interface_context;

KELVO2_API void KELVO_WriteIntInfo(AnalysisContext* context, const char* key, int value) {
  guarded_void([&] {
    // A null context makes the call do nothing; a null key is turned away inside write_int_info.
    if (auto* c = interface_context(context)) kelvo2::write_int_info(*c, key, value);
  });
}

KELVO2_API void KELVO_ReadIntInfo(AnalysisContext* context, const char* key, int* value,
                                  int default_value) {
  guarded_void([&] {
    // Checked first because every path below stores a result: without a context the caller still
    // gets default_value.
    if (value == nullptr) return;
    auto* c = interface_context(context);
    *value = c != nullptr ? kelvo2::read_int_info(*c, key, default_value) : default_value;
  });
}

KELVO2_API void KELVO_WriteStrInfo(AnalysisContext* context, const char* key, const char* text) {
  guarded_void([&] {
    if (auto* c = interface_context(context)) kelvo2::write_str_info(*c, key, text);
  });
}

KELVO2_API void KELVO_ReadStrInfo(AnalysisContext* context, const char* key, char* text,
                                  const char* default_text) {
  guarded_void([&] {
    if (text == nullptr) return;
    auto* c = interface_context(context);
    // The result is a string of its own, complete before text is written, so default_text may
    // point to the same buffer as text.
    std::string value = c != nullptr ? kelvo2::read_str_info(*c, key, default_text)
                                     : std::string(default_text != nullptr ? default_text : "");
    // Cuts the value to the path length and adds the zero; the caller's buffer must have room for
    // both, as no size is passed.
    kelvo2::copy_path(text, value.c_str());
  });
}

KELVO2_API int KELVO_ReadArrayINI(AnalysisContext* context, const char* key, int* values,
                                  int max_count) {
  return guarded(0, [&] {
    auto* c = interface_context(context);
    // An answer of 0 covers a null context, a missing key and a list without values alike; values
    // is then left unchanged.
    return c != nullptr ? kelvo2::read_array_info(*c, key, values, max_count) : 0;
  });
}

KELVO2_API void KELVO_WriteArrayINI(AnalysisContext* context, const char* key, const int* values,
                                    int count) {
  guarded_void([&] {
    // The count is passed on as it came, since write_array_info judges it together with the array
    // pointer.
    if (auto* c = interface_context(context)) kelvo2::write_array_info(*c, key, values, count);
  });
}
