// The "Analysis Information" of a printed report: the settings and noise figures of a result's
// STATE, NOISE and LAST lines as labelled lines.
#pragma once

#include <string>
#include <string_view>

// One "%-15s\t%s" line a setting or figure present in `source` (the joined lines), each ending in
// CR LF but the last; codes are named through their tables. The number of lines.
int format_analysis_information(std::string& out, std::string_view source);
