// The offer to build a target library's missing CID file, made where a library is chosen and
// where a run finds the file missing.
#pragma once

#include <string>

class QWidget;

// Asks whether to build the CID file `cid` of the .MSL `library` and, on Yes, rebuilds it (with
// the library's older ".NSL" file as second source when there is one); a failed rebuild is shown.
// True when the file exists afterwards.
bool offer_cid_file(QWidget* owner, const std::string& library, const std::string& cid);
