// The caller's progress function: called with the caller's user value, a percent 0-100 and a status
// text; a zero return stops the run.
#pragma once

#include <cstdint>

using ProgressUserValue = std::intptr_t;  // in the main program: the progress window
using ProgressCallback = int (*)(ProgressUserValue user_value, int percent, const char* text);
