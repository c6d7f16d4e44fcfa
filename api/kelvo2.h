/* The interface library's exports for other programs, in C: analysis contexts and their parameter
 * families, the data file and its runs with a progress callback, and result files by handle.
 *
 * Export list (ordinal: name; each takes the given number of arguments; 33-99 are not used):
 *    1: KELVO_InitDLL (0)               19: KELVO_FilesSet (2)
 *    2: KELVO_CloseDLL (1)              20: KELVO_GCMSFileGet (2)
 *    3: KELVOAnalyze (3)                21: KELVO_GCMSFileSet (2)
 *    4: KELVOAnalyzeGCMS (2)            22: KELVODeconvolute (3)
 *    5: KELVO_IdentGet (2)              23: KELVO_SetCallback (3)
 *    6: KELVO_IdentSet (2)              24: KELVO_SetScanRegion (3)
 *    7: KELVO_IdentGetDefault (2)       25: KELVO_GetComponentName (2)
 *    8: KELVO_InstrGet (2)              26: KELVO_InitDLLEx (2)
 *    9: KELVO_InstrSet (2)              27: KELVO_CloseAllOpenedResult (0)
 *   10: KELVO_InstrGetDefault (2)       28: KELVO_OpenResFile (2)
 *   11: KELVO_DeconvGet (2)             29: KELVO_CloseResFile (1)
 *   12: KELVO_DeconvSet (2)             30: KELVO_ReadResFileSpec (3)
 *   13: KELVO_DeconvGetDefault (2)      31: KELVO_BuildReport (6)
 *   14: KELVO_LibsGet (2)               32: KELVO_SearchVORN (3)
 *   15: KELVO_LibsSet (2)              100: KELVO_WriteIntInfo (3)
 *   16: KELVO_QAQCGet (2)              101: KELVO_ReadIntInfo (4)
 *   17: KELVO_QAQCSet (2)              102: KELVO_WriteStrInfo (3)
 *   18: KELVO_QAQCGetDefault (2)       103: KELVO_ReadStrInfo (4)
 *                                      104: KELVO_ReadArrayINI (4)
 *                                      105: KELVO_WriteArrayINI (4)
 */
#ifndef KELVO2_H
#define KELVO2_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KELVO2_API extern "C" __attribute__((visibility("default")))
#else
#define KELVO2_API extern __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define KELVO2_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define KELVO2_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* An analysis context: made by KELVO_InitDLL or KELVO_InitDLLEx, freed by KELVO_CloseDLL. */
typedef struct AnalysisContext AnalysisContext;

/* The caller's progress function: its user value, a percent 0-100 and a status text; a zero
 * return stops the run. */
typedef int (*ProgressCallback)(intptr_t user_value, int percent, const char* text);

#define KELVO_PATH_LENGTH 260       /* characters of a path, without its zero */
#define KELVO_PATH_BUFFER 261       /* bytes of a path buffer, with its zero */
#define KELVO_IDENT_COUNT 13        /* integers of IdentParams */
#define KELVO_INSTR_COUNT 7         /* integers of InstrParams */
#define KELVO_DECONV_COUNT 14       /* integers of DeconvParams */
#define KELVO_QAQC_COUNT 4          /* integers of QaqcParams */
#define KELVO_LIBS_COUNT 4          /* paths of LibsParams */
#define KELVO_MAX_OMITTED_MZ 8      /* omitted m/z values of DeconvParams */
#define KELVO_MAX_RESULT_VALUES 64  /* values after a record's "RE" line */
#define KELVO_MAX_RESULT_PEAKS 2000 /* peaks of a record */

/* IdentParams: ANALMODE, MINMF, MINNETMF, MULTIDEN, SHOWSTD, RETWIN, CURRENT_RI_NUMBER, RIMINABS,
 * RIMINPCT, RILEVEL, RIMAX, RINOLIB, ONLYREVERSE. */
typedef int32_t IdentParams[KELVO_IDENT_COUNT];
/* InstrParams: LOWMZAUTO, LOMASS, HIGHMZAUTO, MXMASS, SCANDIR, THRESHOLD, INFILE. */
typedef int32_t InstrParams[KELVO_INSTR_COUNT];
/* DeconvParams: PEAKWIDTH, DECLEVEL, RESOLUTION, SENSIT, PEAKSHAPE, OMITMZ (the count), then the
 * omitted m/z values of OMITEDMZ. */
typedef int32_t DeconvParams[KELVO_DECONV_COUNT];
/* QaqcParams: USESTAIL, STAILMZ, USECOLUMNBLEED, BLEEDMZ. */
typedef int32_t QaqcParams[KELVO_QAQC_COUNT];
/* LibsParams: LIB, INTERNRI, EXTERNRI, CALIBLIB. */
typedef char LibsParams[KELVO_LIBS_COUNT][KELVO_PATH_LENGTH];

#pragma pack(push, 1)

/* The data file of KELVO_FilesSet and KELVOAnalyzeGCMS and what the library derives from it. */
typedef struct FilesParams {
  int32_t reserved;
  int32_t file_type;                    /* out: the data file's type */
  char data_path[KELVO_PATH_LENGTH];    /* in: the data file or instrument folder */
  char results_path[KELVO_PATH_LENGTH]; /* out: the results (.FIN) path */
} FilesParams;

/* One component record of a result file; a value is 0 (a text empty) when its tag is missing. */
typedef struct ResFileSpec {
  int32_t scan;                   /* |SC */
  double retention_time;          /* |RT, minutes */
  double purity;                  /* |PC, percent */
  double minimum_abundance;       /* |MN, percent */
  double signal_to_noise;         /* |SN */
  double width;                   /* |WD */
  double amount;                  /* |RA, percent */
  double tailing;                 /* |TA */
  double retention_index;         /* |RI */
  double base_peak;               /* |AM */
  int32_t component_number;       /* |CN */
  double tr_value;                /* |TR */
  int32_t fr_pair[2];             /* |FR, "%d-%d" */
  int32_t extra_width[2];         /* |EW, "%d-%d" */
  int32_t or_value;               /* |OR */
  char model[KELVO_PATH_BUFFER];  /* |MP */
  char models[KELVO_PATH_BUFFER]; /* |MO */
  int32_t value_count;            /* values after the "RE" line */
  double values[KELVO_MAX_RESULT_VALUES];
  uint8_t reserved[352];
  int32_t peak_count;
  uint16_t mz[KELVO_MAX_RESULT_PEAKS];
  double abundance[KELVO_MAX_RESULT_PEAKS];
  uint8_t peak_flag[KELVO_MAX_RESULT_PEAKS]; /* the flag character, 0 when none */
  double flag_value[KELVO_MAX_RESULT_PEAKS]; /* the number behind it, 0 when none */
} ResFileSpec;

#pragma pack(pop)

KELVO2_STATIC_ASSERT(sizeof(FilesParams) == 528, "FilesParams is 528 bytes");
KELVO2_STATIC_ASSERT(offsetof(FilesParams, file_type) == 4, "FilesParams.file_type");
KELVO2_STATIC_ASSERT(offsetof(FilesParams, data_path) == 8, "FilesParams.data_path");
KELVO2_STATIC_ASSERT(offsetof(FilesParams, results_path) == 268, "FilesParams.results_path");

KELVO2_STATIC_ASSERT(sizeof(ResFileSpec) == 39502, "ResFileSpec is 39,502 bytes");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, retention_time) == 4, "ResFileSpec.retention_time");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, component_number) == 76, "ResFileSpec.component_number");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, tr_value) == 80, "ResFileSpec.tr_value");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, fr_pair) == 88, "ResFileSpec.fr_pair");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, extra_width) == 96, "ResFileSpec.extra_width");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, or_value) == 104, "ResFileSpec.or_value");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, model) == 108, "ResFileSpec.model");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, models) == 369, "ResFileSpec.models");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, value_count) == 630, "ResFileSpec.value_count");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, values) == 634, "ResFileSpec.values");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, reserved) == 1146, "ResFileSpec.reserved");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, peak_count) == 1498, "ResFileSpec.peak_count");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, mz) == 1502, "ResFileSpec.mz");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, abundance) == 5502, "ResFileSpec.abundance");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, peak_flag) == 21502, "ResFileSpec.peak_flag");
KELVO2_STATIC_ASSERT(offsetof(ResFileSpec, flag_value) == 23502, "ResFileSpec.flag_value");

/* Contexts. A context holds its INI file and section ("KELVO.INI" in the host program's folder,
 * "KELVO-DLL", for KELVO_InitDLL); creation writes every key of the five families into it. */
KELVO2_API AnalysisContext* KELVO_InitDLL(void);
KELVO2_API AnalysisContext* KELVO_InitDLLEx(const char* ini_file, const char* section);
KELVO2_API void KELVO_CloseDLL(AnalysisContext* context);

/* The parameter families: 1, or 0 when the context or the record is missing. GetDefault takes a
 * context that may be null; KELVO_LibsGet a record that may be null. */
KELVO2_API int KELVO_IdentGet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_IdentSet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_IdentGetDefault(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_InstrGet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_InstrSet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_InstrGetDefault(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_DeconvGet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_DeconvSet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_DeconvGetDefault(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_LibsGet(AnalysisContext* context, char (*params)[KELVO_PATH_LENGTH]);
KELVO2_API int KELVO_LibsSet(AnalysisContext* context, char (*params)[KELVO_PATH_LENGTH]);
KELVO2_API int KELVO_QAQCGet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_QAQCSet(AnalysisContext* context, int32_t* params);
KELVO2_API int KELVO_QAQCGetDefault(AnalysisContext* context, int32_t* params);

/* The context's INI file and section. */
KELVO2_API void KELVO_WriteIntInfo(AnalysisContext* context, const char* key, int value);
KELVO2_API void KELVO_ReadIntInfo(AnalysisContext* context, const char* key, int* value,
                                  int default_value);
KELVO2_API void KELVO_WriteStrInfo(AnalysisContext* context, const char* key, const char* text);
/* `text` holds 261 bytes. */
KELVO2_API void KELVO_ReadStrInfo(AnalysisContext* context, const char* key, char* text,
                                  const char* default_text);
KELVO2_API int KELVO_ReadArrayINI(AnalysisContext* context, const char* key, int* values,
                                  int max_count);
KELVO2_API void KELVO_WriteArrayINI(AnalysisContext* context, const char* key, const int* values,
                                    int count);

/* The data file and its runs. A run answers 0 or a negative code (-14: stopped by the callback). */
KELVO2_API int KELVO_GCMSFileSet(AnalysisContext* context, const char* data_path);
KELVO2_API int KELVO_FilesSet(AnalysisContext* context, FilesParams* files);
/* `buffer` holds 261 bytes. */
KELVO2_API int KELVO_GCMSFileGet(AnalysisContext* context, char* buffer);
KELVO2_API int KELVO_GetComponentName(AnalysisContext* context, char* buffer);
KELVO2_API int KELVOAnalyze(AnalysisContext* context, int first_scan, int last_scan);
KELVO2_API int KELVODeconvolute(AnalysisContext* context, int first_scan, int last_scan);
KELVO2_API int KELVOAnalyzeGCMS(AnalysisContext* context, FilesParams* files);
KELVO2_API int KELVO_SetCallback(AnalysisContext* context, intptr_t user_value,
                                 ProgressCallback callback);
KELVO2_API int KELVO_SetScanRegion(AnalysisContext* context, int first_scan, int last_scan);
KELVO2_API int KELVO_BuildReport(const char* report_file, const char* result_path,
                                 const char* ini_file, int append, int all_hits, int reserved);
KELVO2_API int KELVO_SearchVORN(const char* result_path, const char* ini_file, const char* section);

/* Result files by handle, shared by every context of the process. */
KELVO2_API int KELVO_OpenResFile(int* handle, const char* path);
KELVO2_API int KELVO_CloseResFile(int handle);
KELVO2_API int KELVO_ReadResFileSpec(int handle, int index, ResFileSpec* component);
KELVO2_API void KELVO_CloseAllOpenedResult(void);

#endif /* KELVO2_H */
