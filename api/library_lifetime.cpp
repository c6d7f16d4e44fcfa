// What loading and unloading the library do: the engine's host policy of the interface library
// (no window, message or question; nothing a run finds written into an INI file; no scan range
// from RANGE_LOW and RANGE_HI), and every result file closed at the end.
#include "api/result_registry.h"
#include "main/engine/support/host_policy.h"

namespace {

class LibraryLifetime {
 public:
  LibraryLifetime() {
    set_host_policy(
        HostPolicy{.shows_messages = false, .stores_run_findings = false, .ini_scan_range = false});
    kelvo2::result_file_registry();
  }
  ~LibraryLifetime() { kelvo2::result_file_registry().close_all(); }
  LibraryLifetime(const LibraryLifetime&) = delete;
  LibraryLifetime& operator=(const LibraryLifetime&) = delete;
};

const LibraryLifetime library_lifetime;

}  // namespace
