// Final-results texts laid out as the engine writes them: four head lines, the count line, one
// block per component (component line, hits, library spectrum, extracted spectrum, scan spectra)
// and the QA/QC section, with CR LF or LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/c_locale.h"

namespace fin_text {

struct Component {
  std::string name;  // of its one hit, tells the blocks apart
  double retention_time;
  int scan;
  int number;
};

inline std::string format_number(double value) {
  return platform::format_c("%.4f", value);
}

// The component line and its hit, up to the library spectrum, with "\n" line ends.
inline std::string block_head(const Component& c) {
  const std::string scan = std::to_string(c.scan);
  return "************************\n|SC" + scan + "|RT" + format_number(c.retention_time) +
         "|MP57 m/z (105)|PC74%|MA999|CN" + std::to_string(c.number) +
         "|EW1-1|MN0.0066%|MX192234|TO2614|NH1|AM192234|SN968|WD3.6 scans|TA1.0|Nh1\n"
         "|CA|FO|NA" +
         c.name +
         "\n"
         "|CO|LI0|FN98|FM100|Fm98|FR100|EI0.00|LT0|LO0|CC0|MO5: 57 71 85 43 99\n"
         "\n"
         "LIBRARY SPECTRUM\n"
         "NAME: Library Entry #0\n"
         "NUM PEAKS: 2\n"
         "( 43 380) ( 57 1000) \n"
         "\n";
}

// The extracted spectrum that follows the library spectrum.
inline std::string extracted_spectrum(const Component& c) {
  return "EXTRACTED SPECTRUM\n"
         "NAME: |SC" +
         std::to_string(c.scan) + "|CN" + std::to_string(c.number) + "|RT" +
         format_number(c.retention_time) +
         "\n"
         "NUM PEAKS: 2\n"
         "(43,373 )(57,999 )\n"
         "\n";
}

// What a block holds after its extracted spectrum.
inline std::string scan_spectra(const Component& c) {
  return "SCAN SPECTRA(2)\n"
         "CENTER=" +
         std::to_string(c.scan) +
         "(RT=1.667, INTERVAL=0.00833); FIRST=4 LAST=4\n"
         "Scan #77 RT=1.633 Base m/z=57, 192234\n"
         "Num Peaks: 2\n"
         "  43       865;  57      2512;\n"
         "\n";
}

// The whole block of a component as the engine writes it.
inline std::string block(const Component& c) {
  return block_head(c) + extracted_spectrum(c) + scan_spectra(c);
}

// The four head lines as a reader of the header takes them: blank lines and trailing blanks gone.
inline std::string head_text(std::string_view run) {
  return "STATE:|F80|W10|S12|L40|M300|D-1|TY0|RE1|FL/lib/dazido.msl|mI0\n"
         "|HD" +
         std::string(run) + "::made-up spectra::none::01 Jan 2024|FI/data/" + std::string(run) +
         ".D/DATA.MS\n"
         "NOISE: K=0.73 %1=0 MinAb=5 LoHi=40:300 Xnz=13 pk/u=0.993 SumAb=1.00e+07 Nulls=0\n"
         "LAST: |EL14|NC8  ^ITotTM=3.5\n";
}

// The head lines as the engine writes them: the LAST line padded with blanks, a blank line after.
inline std::string head(std::string_view run) {
  std::string text = head_text(run);
  return text.insert(text.size() - 1, "                            ") + "\n";
}

inline const char kQaQc[] =
    "\n"
    "QA/QC:\n"
    "Instrument type: Quadrupole\n"
    "Column Bleed (m/z 207):\n"
    "  median low RT S/N=6, high RT S/N=6\n";

// A whole final-results text with "\n" line ends.
inline std::string text(std::string_view run, const std::vector<Component>& components) {
  std::string out = head(run) + std::to_string(components.size()) + " Identified Compounds\n\n";
  for (const Component& c : components) out += block(c);
  return out + kQaQc;
}

// `text` with every "\n" turned into "\r\n".
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace fin_text
