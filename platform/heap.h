// How the process's heap serves its threads.
#pragma once

#include "platform_export.h"

namespace platform {

// Lets every thread allocate from the one heap that the main thread uses. A thread of its own
// heap grows it a page at a time, each step a system call: loading a large library on the library
// thread (a small block for each of 100,000 entries) spends more there than in the load itself.
// Called before the program starts any thread.
KELVO_PLATFORM_API void share_one_heap();

}  // namespace platform
