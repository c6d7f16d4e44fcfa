// Hits-file (.RES) texts written by hand in the file's line format, for the final-results tests.
#pragma once

#include <string>
#include <vector>

#include "platform/c_locale.h"

namespace res_text {

// Builds the text of a hits file from a few values per component and hit, with fixed text for the
// fields that the tests do not vary. The functions work in layers: file_text joins the head lines
// and the blocks, and block_lines puts together the component line, the hits and the spectra. The
// line functions return text without line ends, which crlf adds at the very end. A test can thus
// build one line again and find it in the finished file.
struct Hit {
  int entry = 0;  // |LI
  double match = 90;
  double library_ri = 0;
  int slot = 0;
  int log = 0;
  int calib = 0;
  std::string cas;
  std::string name;
  std::string extra;  // fields between |MO and |WF, such as "|CT2.000000|RF0.500000"
};

// The hit count is not a field: component_line takes |NH from the size of hits, so the two cannot
// disagree.
struct Block {
  int scan = 100;
  double retention_time = 5;
  std::string model = "91 m/z";
  int number = 1;
  double signal_to_noise = 200;
  double integrated = 1000;  // |IS
  double amount = 500;       // |XN
  std::vector<Hit> hits;
};

// The last line gets its line end too, and an empty list gives an empty text.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::vector<std::string> head_lines() {
  return {
      "STATE:|F60|W3|S12|L35|M400|D1|TY0|RE1|DL1|PS1|RN0|FL/lib/target.msl"
      "|mI0|sH0|dL1|sS0|tH0|rB0",
      "|HDtest run|FI/data/run1.cdf",
      "NOISE: K=2.00 %1=3 MinAb=100 LoHi=35:400 Xnz=200 pk/u=0.500 SumAb=1.00e+06 Nulls=0",
      std::string(83, ' ')};
}

// Signal, integrated value and amount are printed without decimals, so a fractional amount would
// be rounded in the file; calculations that a test checks should start from whole numbers.
inline std::string component_line(const Block& b) {
  return platform::format_c(
      "|SC%d|RT%.4f|MP%s|PC50%%|MA999|CN%d|EW0-0|MN1.0%%|MX1000|TO900|NH%d|AM1000|SN%.0f"
      "|WD4.2 scans|TA1.2|RA0.250%%|IS%.0f|SA100|XN%.0f|FG0.933",
      b.scan, b.retention_time, b.model.c_str(), b.number, static_cast<int>(b.hits.size()),
      b.signal_to_noise, b.integrated, b.amount);
}

// One match value fills all four of |FN, |FM, |Fm and |FR. The extra text is inserted as it
// stands, so it must bring its own leading "|" for each field.
inline std::string score_line(const Hit& h) {
  return platform::format_c("|CO|LI%d|FN%.0f|FM%.0f|Fm%.0f|FR%.0f|EI%.2f|LT%d|LO%d|CC%d|MO1: 91",
                            h.entry, h.match, h.match, h.match, h.match, h.library_ri, h.slot,
                            h.log, h.calib) +
         h.extra + "|WF0.0|RC0.0|FP0.0|PU0.0|TF0.0|CS0.0|AP0.0|FC0.0";
}

// An empty cas leaves the |CA field in place without a value.
inline std::string name_line(const Hit& h) {
  return "|CA" + h.cas + "|FOC7H8|NA" + h.name;
}

// Both spectra hold a single peak at m/z 91, in agreement with their fixed peak counts of 1;
// whoever adds a peak must change the count as well.
inline std::vector<std::string> spectra_lines(const Block& b) {
  return {"EXTRACTED SPECTRUM",
          platform::format_c("NAME: |SC%d|CN%d|MP1-MODY:91(%%80.0)|AM1000", b.scan, b.number),
          "RE",
          "10 20 ",
          "NUM PEAKS: 1",
          "(91,999 )",
          "",
          "SCAN SPECTRA(1)",
          platform::format_c("CENTER=%d(RT=%.3f, INTERVAL=0.01000); FIRST=0 LAST=0", b.scan,
                             b.retention_time),
          platform::format_c("Scan #%d RT=%.3f Base m/z=91, 1000", b.scan, b.retention_time),
          "Num Peaks: 1",
          "  91      1000;",
          ""};
}

// Each hit takes three lines, the third empty. Without hits the spectra follow the component line
// directly.
inline std::vector<std::string> block_lines(const Block& b) {
  std::vector<std::string> lines = {std::string(68, '*'), component_line(b)};
  for (const Hit& h : b.hits) {
    lines.push_back(score_line(h));
    lines.push_back(name_line(h));
    lines.push_back("");
  }
  for (const std::string& line : spectra_lines(b)) lines.push_back(line);
  return lines;
}

// The whole file: head lines, an empty line and the blocks.
inline std::string file_text(const std::vector<Block>& blocks) {
  std::vector<std::string> lines = head_lines();
  // Separates the head from the first row of asterisks, and is there even when no blocks follow.
  lines.push_back("");
  for (const Block& b : blocks)
    for (const std::string& line : block_lines(b)) lines.push_back(line);
  return crlf(lines);
}

}  // namespace res_text
