// Giving up the super-user's rights, for a test child process that must meet a refused permission.
#pragma once

namespace testing_support {

// From here on the process runs as the unprivileged user "nobody" when it runs as root (who may
// read every file); true when it already was an ordinary user or the change worked. Call it only
// in a child process of the test.
bool become_unprivileged_user();

}  // namespace testing_support
