// What the host of the engine allows it: the program shows messages, asks questions, keeps what a
// run learns in its INI file and takes a default scan range from it; the interface library does
// none of these. Set once by the host, before its first run.
#pragma once

struct HostPolicy {
  bool shows_messages = true;       // messages and questions reach the user interface
  bool stores_run_findings = true;  // a run writes what it finds (a reset maximum m/z) into the INI
  bool ini_scan_range = true;       // RANGE_LOW and RANGE_HI give a run without a range its range
};

const HostPolicy& host_policy();
void set_host_policy(const HostPolicy& policy);
