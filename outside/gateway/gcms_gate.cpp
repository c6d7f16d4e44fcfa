// The gateway stand-in. The vendor readers behind the gateway (PerkinElmer, Micromass/MassLynx,
// Xcalibur) are not available on this platform, so every open answers failure and the probes
// answer "not such a file", which is what callers expect of a missing component.
#include "outside/gateway/gcms_gate.h"

namespace {
constexpr int kFailure = -1;
}

int read_gcmsObjHeader(DataFileContext*, int, char* description, int capacity) {
  if (description != nullptr && capacity > 0) description[0] = '\0';
  return kFailure;
}

int open_gcmsObj(int* handle, int, const char*) {
  if (handle != nullptr) *handle = 0;
  return kFailure;
}

int read_gcmsObjScan(DataFileContext*, int, int) {
  return kFailure;
}

int close_gcmsObj(int) {
  return 0;
}

int CleanOnexitXclbr() {
  return 0;
}

int IsXclbr(const char*, int) {
  return 0;
}

int IsMZXML(const char*, int) {
  return 0;
}
