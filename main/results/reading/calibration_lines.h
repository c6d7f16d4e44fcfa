// The lines of an RI calibration, as a .CAL file and a result's CALIB: section hold them: the
// retention time, the retention index, two numbers and the name, separated by blanks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The list line of a calibration line: "%9s\t%8s\t%s" of its retention time, its retention index
// and its name (the words from the fifth on); nothing for a line of fewer than five words.
std::optional<std::string> calibration_list_line(std::string_view line);
