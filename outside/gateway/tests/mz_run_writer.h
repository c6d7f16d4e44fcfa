// Writes small mzXML and mzData documents for the gateway tests.
#pragma once

#include <string>
#include <vector>

struct WrittenScan {
  int level = 1;
  double seconds = 0;
  // The time as written in place of the seconds when not empty: the whole retentionTime value of
  // mzXML, the value of the TimeInSeconds parameter of mzData.
  std::string time_text;
  bool timed = true;  // false: the scan states no time
  std::vector<double> masses;
  std::vector<double> abundances;
  long stated_count = -1;  // the point count the file states; -1 for the real one
  bool nested = false;     // written inside the scan before it (an MS/MS scan in its parent)
};

// How the mzXML peaks are stored.
struct MzXmlPeaks {
  int precision = 32;
  bool zlib = false;
};

// Base64 text of `bytes`, in lines of 76 characters.
std::string base64_text(const std::string& bytes);
// `values` as 32- or 64-bit floats in either byte order.
std::string value_bytes(const std::vector<double>& values, int precision, bool big_endian);
// The zlib stream of `bytes`.
std::string zlib_bytes(const std::string& bytes);

// An mzXML 3.0 document of the scans, with `prologue` (a DOCTYPE, say) after the XML declaration
// and `run_extra` as the first content of msRun.
std::string mzxml_document(const std::vector<WrittenScan>& scans, const MzXmlPeaks& peaks,
                           const std::string& prologue = "", const std::string& run_extra = "");

// An mzData 1.05 document of the scans with the given sample name (none when empty).
std::string mzdata_document(const std::vector<WrittenScan>& scans, int precision, bool big_endian,
                            const std::string& sample_name = "");
