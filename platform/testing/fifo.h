// Named pipes (FIFOs) for tests of code that must refuse them rather than block on them.
#pragma once

#include <string>

namespace testing_support {

// Creates a FIFO with mode 0600 at `path`; false when it cannot.
bool make_fifo(const std::string& path);

}  // namespace testing_support
