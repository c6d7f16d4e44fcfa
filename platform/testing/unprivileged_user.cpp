// Giving up the super-user's rights.
#include "platform/testing/unprivileged_user.h"

#include <unistd.h>

namespace testing_support {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

bool become_unprivileged_user() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace testing_support
