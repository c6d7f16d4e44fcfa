// The heap's arenas, set through the C library's allocator options.
#include "platform/heap.h"

#include <malloc.h>

namespace platform {

void share_one_heap() {
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace platform
