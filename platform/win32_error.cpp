// The thread-local last-error code.
#include "win32_error.h"

namespace {
thread_local DWORD last_error = NO_ERROR;
}

DWORD GetLastError() {
  return last_error;
}
void SetLastError(DWORD code) {
  last_error = code;
}
