/* kelvo2_example: analyses one data file through the interface library and lists its components.
 *   kelvo2_example DATA [LIBRARY [INI]]
 * LIBRARY defaults to dazido.msl in the folder of this program, INI to ./KELVO.INI. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/kelvo2.h"

/* Prints each progress report on stderr and lets the run go on. */
static int print_progress(intptr_t user_value, int percent, const char* text) {
  (void)user_value;
  fprintf(stderr, "%3d%% %s\n", percent, text != NULL ? text : "");
  return 1;
}

/* The folder of the program's path, "." for a bare name. */
static void program_folder(const char* argv0, char* folder, size_t size) {
  const char* slash = strrchr(argv0, '/');
  if (slash == NULL) {
    snprintf(folder, size, ".");
    return;
  }
  snprintf(folder, size, "%.*s", (int)(slash - argv0), argv0);
}

static int fail(AnalysisContext* context, const char* text, int code) {
  fprintf(stderr, "kelvo2_example: %s (code %d)\n", text, code);
  KELVO_CloseAllOpenedResult();
  KELVO_CloseDLL(context);
  return 1;
}

/* Prints scan, retention time, model and peak count of every component of the .ELU file. */
static int list_components(AnalysisContext* context, const char* elu) {
  int handle = 0;
  int count = KELVO_OpenResFile(&handle, elu);
  if (count < 0) return fail(context, "cannot open the component file", count);
  printf("Components: %d\n", count);
  ResFileSpec* component = malloc(sizeof *component);
  if (component == NULL) return fail(context, "out of memory", -5);
  for (int i = 0; i < count; ++i) {
    if (KELVO_ReadResFileSpec(handle, i, component) != 1) {
      free(component);
      return fail(context, "cannot read a component", i);
    }
    printf("%d\t%.4f\t%s\t%d\n", component->scan, component->retention_time, component->model,
           component->peak_count);
  }
  free(component);
  KELVO_CloseResFile(handle);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    fputs("Usage: kelvo2_example DATA [LIBRARY [INI]]\n", stderr);
    return 2;
  }
  char library[KELVO_PATH_BUFFER];
  if (argc >= 3) {
    snprintf(library, sizeof library, "%s", argv[2]);
  } else {
    char folder[KELVO_PATH_BUFFER];
    program_folder(argv[0], folder, sizeof folder);
    snprintf(library, sizeof library, "%s/dazido.msl", folder);
  }
  const char* ini = argc >= 4 ? argv[3] : "./KELVO.INI";

  AnalysisContext* context = KELVO_InitDLLEx(ini, "KELVO-DLL");
  if (context == NULL) {
    fputs("kelvo2_example: no analysis context\n", stderr);
    return 1;
  }
  char libs[KELVO_LIBS_COUNT][KELVO_PATH_LENGTH];
  KELVO_LibsGet(context, libs);
  snprintf(libs[0], sizeof libs[0], "%s", library);
  KELVO_LibsSet(context, libs);
  KELVO_SetCallback(context, 0, print_progress);

  if (KELVO_GCMSFileSet(context, argv[1]) != 1) return fail(context, "cannot use the data file", 0);
  int code = KELVOAnalyze(context, -1, -1);
  if (code != 0) return fail(context, "the analysis failed", code);

  char fin[KELVO_PATH_BUFFER], elu[KELVO_PATH_BUFFER];
  KELVO_GCMSFileGet(context, fin);
  KELVO_GetComponentName(context, elu);
  printf("FIN: %s\nELU: %s\n", fin, elu);
  if (list_components(context, elu) != 0) return 1;

  KELVO_CloseAllOpenedResult();
  KELVO_CloseDLL(context);
  return 0;
}
