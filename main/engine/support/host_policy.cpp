// The engine's host policy, process-wide.
#include "main/engine/support/host_policy.h"

namespace {

HostPolicy& policy() {
  static HostPolicy instance;
  return instance;
}

}  // namespace

const HostPolicy& host_policy() {
  return policy();
}

void set_host_policy(const HostPolicy& policy_of_host) {
  policy() = policy_of_host;
}
