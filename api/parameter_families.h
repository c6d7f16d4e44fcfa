// The five parameter families: records of the caller read from and written to the context's INI
// keys, and copied into the context and its settings.
#pragma once

#include <cstdint>

#include "api/interface_context.h"

namespace kelvo2 {

constexpr int kIdentCount = 13;
constexpr int kInstrCount = 7;
constexpr int kDeconvCount = 14;
constexpr int kQaqcCount = 4;
constexpr int kLibsCount = 4;
constexpr int kLibsPathLength = 260;   // bytes of one LibsParams text
constexpr int kOmittedCountIndex = 5;  // DeconvParams: OMITMZ, then the values

using LibsRecord = char[kLibsPathLength];

// Get: the keys into the record, then the record into the context. Set: the record into the
// context, then into the keys. Default: the built-in values into the record.
void ident_get(InterfaceContext& context, std::int32_t* record);
void ident_set(InterfaceContext& context, std::int32_t* record);
void ident_default(std::int32_t* record);

void instr_get(InterfaceContext& context, std::int32_t* record);
void instr_set(InterfaceContext& context, std::int32_t* record);
// With a context, also INSTYPE 0 and NIONS 50000 into its settings.
void instr_default(InterfaceContext* context, std::int32_t* record);

void deconv_get(InterfaceContext& context, std::int32_t* record);
void deconv_set(InterfaceContext& context, std::int32_t* record);
// The five values and a count of 0; the omitted values stay as they are.
void deconv_default(std::int32_t* record);

// Without a record, only the context gets the paths.
void libs_get(InterfaceContext& context, LibsRecord* record);
void libs_set(InterfaceContext& context, const LibsRecord* record);

void qaqc_get(InterfaceContext& context, std::int32_t* record);
void qaqc_set(InterfaceContext& context, std::int32_t* record);
void qaqc_default(std::int32_t* record);

}  // namespace kelvo2
