// The modal notice an analysis from a data window shows when it left no readable result while
// the program keeps no GC/MS display modes.
#pragma once

class QWidget;

constexpr const char* kNoIdentificationText = "No Negotiated Chemicals Found";

// Shows "NOIDENTTIF" centred over the owner until OK, Cancel or Escape ends it.
void run_no_identification_notice(QWidget* owner);
