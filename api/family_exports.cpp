// The exports of the five parameter families: 1, or 0 when a required argument is missing.
#include "api/export_guard.h"
#include "api/kelvo2.h"
#include "api/parameter_families.h"

namespace {

using kelvo2::InterfaceContext;

// A Get or Set: both the context and the record are required.
template <typename Record, typename Action>
int with_both(AnalysisContext* context, Record* record, Action action) {
  // The lambda's answer becomes the export's answer. An exception from the action gives 0 as well,
  // so 0 does not prove that an argument was missing, nor that the action changed nothing.
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    // Both checks come before the action, which receives the context by reference and so needs a
    // real one.
    if (c == nullptr || record == nullptr) return 0;
    action(*c, record);
    return 1;
  });
}

// A GetDefault: the record is required.
template <typename Action>
int with_record(int32_t* record, Action action) {
  // Has no context to check, which is why the GetDefault exports work before any context exists.
  return kelvo2::guarded(0, [&] {
    if (record == nullptr) return 0;
    action(record);
    return 1;
  });
}

}  // namespace

KELVO2_API int KELVO_IdentGet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::ident_get);
}
KELVO2_API int KELVO_IdentSet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::ident_set);
}
// The context parameter is unnamed because these defaults do not depend on it; it is there to give
// the three functions of a family the same call form.
KELVO2_API int KELVO_IdentGetDefault(AnalysisContext*, int32_t* params) {
  return with_record(params, kelvo2::ident_default);
}

KELVO2_API int KELVO_InstrGet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::instr_get);
}
KELVO2_API int KELVO_InstrSet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::instr_set);
}
// Unlike the other defaults, these are computed with the context at hand. It is passed on as a
// pointer, null included, so instr_default must cope with null.
KELVO2_API int KELVO_InstrGetDefault(AnalysisContext* context, int32_t* params) {
  return with_record(params, [&](int32_t* record) {
    kelvo2::instr_default(kelvo2::interface_context(context), record);
  });
}

KELVO2_API int KELVO_DeconvGet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::deconv_get);
}
KELVO2_API int KELVO_DeconvSet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::deconv_set);
}
KELVO2_API int KELVO_DeconvGetDefault(AnalysisContext*, int32_t* params) {
  return with_record(params, kelvo2::deconv_default);
}

// Does not use with_both, since that would refuse a null record; here only the context is required
// and a null record goes on to libs_get.
KELVO2_API int KELVO_LibsGet(AnalysisContext* context, char (*params)[KELVO_PATH_LENGTH]) {
  return kelvo2::guarded(0, [&] {
    InterfaceContext* c = kelvo2::interface_context(context);
    if (c == nullptr) return 0;
    kelvo2::libs_get(*c, params);
    return 1;
  });
}
KELVO2_API int KELVO_LibsSet(AnalysisContext* context, char (*params)[KELVO_PATH_LENGTH]) {
  // Record is deduced as an array of 260 characters, so the pointer addresses the first of the
  // family's four paths and libs_set can step from one to the next.
  return with_both(context, params, [](InterfaceContext& c, char(*record)[KELVO_PATH_LENGTH]) {
    kelvo2::libs_set(c, record);
  });
}

KELVO2_API int KELVO_QAQCGet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::qaqc_get);
}
KELVO2_API int KELVO_QAQCSet(AnalysisContext* context, int32_t* params) {
  return with_both(context, params, kelvo2::qaqc_set);
}
KELVO2_API int KELVO_QAQCGetDefault(AnalysisContext*, int32_t* params) {
  return with_record(params, kelvo2::qaqc_default);
}
