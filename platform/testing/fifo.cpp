// Creating FIFOs for tests.
#include "platform/testing/fifo.h"

#include <sys/stat.h>

namespace testing_support {

bool make_fifo(const std::string& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace testing_support
