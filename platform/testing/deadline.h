// Ends the test program (SIGALRM) when the object outlives its time: a call that blocks, where it
// must answer at once, fails the test instead of hanging it.
#pragma once

#include <unistd.h>

namespace testing_support {

class Deadline {
 public:
  explicit Deadline(unsigned seconds) { alarm(seconds); }
  ~Deadline() { alarm(0); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

}  // namespace testing_support
