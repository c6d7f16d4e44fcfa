// What an owner window of the text report gives its body at the highest security levels: the
// lines of its match list. An owner without such a list prints none.
#pragma once

#include <string>
#include <vector>

class ReportMatchLines {
 public:
  virtual ~ReportMatchLines() = default;
  virtual std::vector<std::string> report_match_lines() const = 0;
};
