// Scan times that a file leaves out, taken from the scans around them; shared by the gateway
// stand-in and the data-file library's netCDF reader.
#pragma once

#include <vector>

// Gives every scan i without a time (has_time[i] false) one from its neighbours: interpolated
// between the nearest scans with times, or continued from them at their mean spacing before the
// first and after the last. False, with the times untouched, when no scan has a time.
bool FillMissingTimes(std::vector<double>& times, const std::vector<bool>& has_time);
