// Lines, labels, time units and number texts of JCAMP-DX files.
#include "datafiles/core/jcamp/jcamp_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dorax {

const char* const kJcampLabels[kJcampLabelCount] = {
    "##TITLE=",
    "##JCAMPDX=",
    "##DATATYPE=",
    "##BLOCKS=",
    "##END=",
    "##SPECTROMETERDATASYSTEM=",
    "##INSTRUMENTPARAMETERS=",
    "##SAMPLEDESCRIPTION=",
    "##CASNAME=",
    "##NAMES=",
    "##MOLFORM=",
    "##CASREGISTRYNO=",
    "##WISWESSER=",
    "##BEILSTEINLAWSONNO=",
    "##MP",
    "##BP",
    "##REFRACTIVEINDEX=",
    "##DENSITY=",
    "##MW=",
    "##CONCENTRATIONS=",
    "##SAMPLINGPROCEDURE=",
    "##STATE=",
    "##PATHLENGTH=",
    "##PRESSURE=",
    "##TEMPERATURE=",
    "##DATAPROCESSING=",
    "##=",
    "$$",
    "##XLABEL=",
    "##YLABEL=",
    "##XUNITS=",
    "##YUNITS=",
    "##FIRSTX=",
    "##LASTX=",
    "##MAXX=",
    "##MINX=",
    "##MAXY=",
    "##MINY=",
    "##XFACTOR=",
    "##YFACTOR=",
    "##NPOINTS=",
    "##FIRSTY=",
    "##RESOLUTION=",
    "##DELTAX=",
    "##XYDATA=",
    "##XYPOINTS=",
    "##PEAKTABLE=",
    "##PEAKASSIGNMENTS=",
    "##CLASS",
    "##ORIGIN=",
    "##OWNER=",
    "##DATE=",
    "##TIME=",
    "##SOURCEREFERENCE=",
    "##CROSSREFERENCE=",
    "##RUNITS=",
    "##AUNITS=",
    "##FIRSTR=",
    "##LASTR=",
    "##DELTAR=",
    "##MAXA=",
    "##MINA=",
    "##RFACTOR=",
    "##AFACTOR=",
    "##FIRSTA=",
    "##ALIAS=",
    "##ZPD=",
    "##RADATA=",
    "##.NOMINALMASS=",
    "##.INLET=",
    "##.INLETTEMPERATURE=",
    "##.SOURCETEMPERATURE=",
    "##.IONIZATIONMODE=",
    "##.IONIZATIONENERGY=",
    "##.ACCELERATINGVOLTAGE=",
    "##.TOTALIONCURRENT=",
    "##.ACQUISITIONRANGE=",
    "##.SCANRATE=",
    "##.DETECTOR=",
    "##.SCANNUMBER=",
    "##.RETENTIONTIME=",
    "##.BASEPEAK=",
    "##.BASEPEAKINTENSITY=",
    "##.RIC=",
    "##NTUPLES=",
    "##VAR=",
    "##VARNAME=",
    "##VARTYPE=",
    "##VARFORM=",
    "##VARDIM=",
    "##DATATABLE",
    "##PAGE",
    "##ENDNTUPLES=",
    "##SYMBOL=",
    "##UNITS=",
};

std::int64_t ReadJcampLine(std::istream& input, std::int64_t position, char* line) {
  line[0] = '\0';
  // Nothing left, or a line that does not fit the buffer (getline fails the stream then).
  if (!input.getline(line, kJcampLineSize)) {
    line[0] = '\0';
    return -1;
  }
  const std::int64_t after = position + input.gcount();
  const std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  return after;
}

void CutJcampComment(char* line) {
  if (char* comment = std::strstr(line, "$$")) *comment = '\0';
}

std::string NormalizeLabelText(std::string_view text, NormalizeMode mode, std::size_t limit) {
  std::string out;
  const std::size_t length = std::min(text.size(), limit);
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (mode == NormalizeMode::kNumber) {
      if (std::strchr("+-0123456789Ee.", c) != nullptr && c != '\0') out += c;
      continue;
    }
    if (c == '$' && i + 1 < length && text[i + 1] == '$') break;
    if (c == '\0') break;
    if (std::strchr("\\/_ -\t", c) != nullptr) continue;
    if (c == '<') {
      out += '(';
    } else if (c == '>') {
      out += ')';
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else {
      out += c;
    }
  }
  return out;
}

std::int16_t ParseTimeUnit(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto has = [&upper](const char* word) { return upper.find(word) != std::string::npos; };
  if (has("MSEC") || has("MILLISECONDS")) return 0;
  if (has("SECONDS") || has("SEC")) return 1;
  if (has("MINUTES") || has("MIN")) return 2;
  return -1;
}

std::size_t ReadJcampNumber(std::string_view text, double* value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t begin = i;
  if (begin < text.size() && text[begin] == '+') ++begin;
  const char* first = text.data() + begin;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), *value);
  if (error != std::errc{}) return 0;
  return static_cast<std::size_t>(end - text.data());
}

std::string FormatJcampNumber(double value) {
  char text[40];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text - 3, value, std::chars_format::general, 8);
  if (error != std::errc{}) return "0.0";
  std::string out(text, end);
  if (std::isfinite(value) && out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

}  // namespace dorax
