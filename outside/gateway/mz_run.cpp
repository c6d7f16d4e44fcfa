// Streaming reader of mzXML (2.x, 3.x) and mzData runs through expat.
#include "outside/gateway/mz_run.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "outside/gateway/data_file_context.h"
#include "outside/gateway/peak_arrays.h"
#include "outside/gateway/scan_times.h"
#include "platform/files.h"

namespace {

// Turns an mzXML or mzData document into its list of MS level 1 scans without holding the whole
// file. The parser calls static handlers that forward to one MzRunReader, and the root element
// decides which pair of start and end methods handles the rest. Start methods note the attributes
// and switch text collection on; end methods decode the collected base64 and mark the scan
// readable or not. A damaged scan therefore spoils only itself, while a malformed document fails
// the read. Scan times are settled last, because filling a gap needs the scans on both sides of
// it.
constexpr std::size_t kReadChunk = 64 * 1024;  // bytes handed to the parser at a time
constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();  // a scan's time left out

// The parser is created without namespace handling, so a prefix stays in the name: "ns:scan" must
// be cut to "scan" before it is compared.
std::string_view local_name(const XML_Char* name) {
  std::string_view text(name);
  const std::size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// The value of attribute `key`, or nothing.
std::optional<std::string_view> attribute(const XML_Char** attributes, std::string_view key) {
  // expat passes names and values in turn and ends the list with a null, hence the step of two.
  // The returned view points into the parser's memory and must not be kept after the handler
  // returns.
  for (int i = 0; attributes[i] != nullptr; i += 2)
    if (local_name(attributes[i]) == key) return std::string_view(attributes[i + 1]);
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The whole trimmed text must be the number: "60 s" fails because the conversion stops before the
// end. std::from_chars takes no leading "+", so one is removed first. For a double, "nan" and
// "inf" do parse, so callers must check the range themselves.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// An integer attribute: `fallback` when absent, nothing when present but not an integer.
std::optional<long> integer_attribute(const XML_Char** attributes, std::string_view key,
                                      long fallback) {
  const auto text = attribute(attributes, key);
  if (!text) return fallback;
  long value = 0;
  if (!parse_number(*text, value)) return std::nullopt;
  return value;
}

// The precision attribute: 32 or 64, 0 for anything else.
int precision_attribute(const XML_Char** attributes, int fallback) {
  // The formats differ in the fallback: mzXML passes 32, while mzData passes 0, so that a missing
  // precision counts as unusable there.
  const auto value = integer_attribute(attributes, "precision", fallback);
  return value && (*value == 32 || *value == 64) ? static_cast<int>(*value) : 0;
}

// A scan whose peaks are still being read.
struct OpenScan {
  long level = 1;
  int slot = -1;   // index in the run's scans; -1 for a scan of another level
  long peaks = 0;  // the point count the scan states
  bool has_peaks = false;
};

// One binary array of an mzData spectrum.
struct SpectrumArray {
  bool present = false;
  bool encoding_known = false;
  ArrayEncoding encoding;
  long length = 0;
  std::string text;
};

// One object serves one parse, since the root, the refusal flag and the open scans are not reset
// by read().
class MzRunReader {
 public:
  explicit MzRunReader(MzRun& run) : run_(run) {}

  bool read(std::FILE* file) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        &XML_ParserFree);
    if (!parser) return false;
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(parser_, &MzRunReader::on_start, &MzRunReader::on_end);
    XML_SetCharacterDataHandler(parser_, &MzRunReader::on_text);
    XML_SetEntityDeclHandler(parser_, &MzRunReader::on_entity);
    std::vector<char> chunk(kReadChunk);
    for (;;) {
      const std::size_t got = std::fread(chunk.data(), 1, kReadChunk, file);
      // A short read means the end or an error. A file of exactly 131072 bytes gives reads of
      // 65536, 65536 and 0, and the empty last one still tells the parser that the document is
      // over, which is when unclosed elements are reported.
      const bool last = got < kReadChunk;
      if (last && std::ferror(file)) return false;
      if (XML_Parse(parser_, chunk.data(), static_cast<int>(got), last) != XML_STATUS_OK)
        return false;
      if (last) break;
    }
    return !refused_ && root_ != Root::none;
  }

 private:
  enum class Root { none, mzxml, mzdata };

  static void on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<MzRunReader*>(self)->start(local_name(name), attributes);
  }
  static void on_end(void* self, const XML_Char* name) {
    static_cast<MzRunReader*>(self)->end(local_name(name));
  }
  static void on_text(void* self, const XML_Char* text, int length) {
    auto* reader = static_cast<MzRunReader*>(self);
    // expat may deliver one stretch of text in several pieces, so they are appended.
    if (reader->collecting_) reader->text_.append(text, static_cast<std::size_t>(length));
  }
  static void on_entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
    // Declarations come in the DOCTYPE, ahead of the root element, so the parse stops before a
    // reference in the content could be expanded.
    static_cast<MzRunReader*>(self)->refuse();
  }

  void refuse() {
    refused_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  void start(std::string_view name, const XML_Char** attributes) {
    if (root_ == Root::none) {
      if (name == "mzXML")
        root_ = Root::mzxml;
      else if (name == "mzData")
        root_ = Root::mzdata;
      else
        refuse();
      return;
    }
    if (root_ == Root::mzxml)
      start_mzxml(name, attributes);
    else
      start_mzdata(name, attributes);
  }

  void end(std::string_view name) {
    // After a refused root the parser may still report the end of an empty element. The root is
    // then still none and nothing happens.
    if (root_ == Root::mzxml)
      end_mzxml(name);
    else if (root_ == Root::mzdata)
      end_mzdata(name);
  }

  void collect() {
    text_.clear();
    collecting_ = true;
  }

  // The slot of a new MS level 1 scan, in the order its element opens.
  int add_scan(double minutes, bool readable) {
    MzScan& scan = run_.scans.emplace_back();
    scan.minutes = minutes;
    scan.readable = readable;
    // An index is handed out because later scans can move the vector's storage and leave a
    // reference dangling.
    return static_cast<int>(run_.scans.size()) - 1;
  }

  // mzXML: scans, nested or not; a peaks element belongs to the innermost open scan.
  void start_mzxml(std::string_view name, const XML_Char** attributes) {
    if (name == "scan") {
      OpenScan scan;
      const auto level = integer_attribute(attributes, "msLevel", 1);
      const auto peaks = integer_attribute(attributes, "peaksCount", 0);
      // A level that is present but malformed is treated as level 1, so the scan keeps its place
      // in the run but is marked unreadable below.
      scan.level = level.value_or(1);
      scan.peaks = peaks.value_or(0);
      if (scan.level == 1) {
        double minutes = kNoTime;
        const auto time = attribute(attributes, "retentionTime");
        // A missing time stays NaN and is filled in later, but a stated time that does not parse,
        // such as "60 s", makes the scan unreadable.
        const bool timed = !time || parse_duration_minutes(*time, minutes);
        scan.slot = add_scan(minutes, level && peaks && timed && scan.peaks >= 0);
      }
      // Scans of other levels are pushed too, so that a nested MS/MS scan receives its own peaks
      // and its end tag does not pop the parent.
      scans_.push_back(scan);
    } else if (name == "peaks" && !scans_.empty() && scans_.back().slot >= 0) {
      peaks_encoding_ok_ = read_peaks_encoding(attributes);
      collect();
    }
  }

  // The encoding of an mzXML peaks element; false for one that is not m/z-intensity pairs of
  // network-order 32- or 64-bit floats, plain or zlib.
  bool read_peaks_encoding(const XML_Char** attributes) {
    // The reset also restores big_endian to true, which is the network order that the check below
    // demands.
    peaks_encoding_ = {};
    peaks_encoding_.precision = precision_attribute(attributes, 32);
    const auto order = attribute(attributes, "byteOrder");
    const auto pairs = attribute(attributes, "pairOrder");
    const auto content = attribute(attributes, "contentType");
    const auto compression = attribute(attributes, "compressionType");
    peaks_encoding_.compressed = compression && *compression == "zlib";
    return peaks_encoding_.precision != 0 && (!order || *order == "network") &&
           (!pairs || *pairs == "m/z-int") && (!content || *content == "m/z-int") &&
           (!compression || *compression == "none" || *compression == "zlib");
  }

  void end_mzxml(std::string_view name) {
    if (name == "peaks" && !scans_.empty() && scans_.back().slot >= 0) {
      collecting_ = false;
      OpenScan& open = scans_.back();
      MzScan& scan = run_.scans[static_cast<std::size_t>(open.slot)];
      if (open.has_peaks || !peaks_encoding_ok_) scan.readable = false;
      open.has_peaks = true;
      // A negative point count has already made the scan unreadable, so it does not get as far as
      // the decoding.
      if (scan.readable) scan.readable = split_pairs(scan, open.peaks);
    } else if (name == "scan" && !scans_.empty()) {
      const OpenScan& open = scans_.back();
      // A scan that states zero points may leave out its peaks element; with another count, the
      // missing element makes it unreadable.
      if (open.slot >= 0 && !open.has_peaks && open.peaks != 0)
        run_.scans[static_cast<std::size_t>(open.slot)].readable = false;
      scans_.pop_back();
    }
  }

  bool split_pairs(MzScan& scan, long pairs) {
    std::vector<double> values;
    // The bound is tested first so that doubling the pair count cannot overflow.
    if (pairs > kLongestArray / 2 || !decode_array(text_, peaks_encoding_, pairs * 2, values))
      return false;
    scan.masses.resize(static_cast<std::size_t>(pairs));
    scan.abundances.resize(static_cast<std::size_t>(pairs));
    for (std::size_t i = 0; i < scan.masses.size(); ++i) {
      // Masses and intensities alternate: 45.6, 10, 45.9, 20 becomes masses 45.6, 45.9 and
      // abundances 10, 20.
      scan.masses[i] = values[2 * i];
      scan.abundances[i] = values[2 * i + 1];
    }
    text_.clear();
    return true;
  }

  // mzData: spectra with their level and time in the spectrum instrument and their two arrays.
  void start_mzdata(std::string_view name, const XML_Char** attributes) {
    if (name == "sampleName") {
      collect();
    } else if (name == "spectrum") {
      // The spectrum members are reused, so they go back to their defaults here; otherwise a
      // spectrum without a time would inherit that of the one before.
      in_spectrum_ = true;
      spectrum_level_ = 1;
      spectrum_level_ok_ = true;
      spectrum_minutes_ = kNoTime;
      spectrum_time_ok_ = true;
      masses_ = {};
      abundances_ = {};
    } else if (!in_spectrum_) {
      return;
    } else if (name == "spectrumInstrument") {
      in_instrument_ = true;
      const auto level = integer_attribute(attributes, "msLevel", 1);
      spectrum_level_ok_ = level.has_value();
      spectrum_level_ = level.value_or(1);
    } else if (name == "cvParam" && in_instrument_) {
      read_time_parameter(attributes);
    } else if (name == "mzArrayBinary") {
      array_ = &masses_;
    } else if (name == "intenArrayBinary") {
      array_ = &abundances_;
    } else if (name == "data" && array_ != nullptr) {
      read_data_encoding(attributes, *array_);
      // Uses the level that spectrumInstrument has set by now, so the long base64 text of other
      // levels is not gathered.
      if (spectrum_level_ == 1) collect();
    }
  }

  void read_time_parameter(const XML_Char** attributes) {
    const auto name = attribute(attributes, "name");
    if (!name || (*name != "TimeInMinutes" && *name != "TimeInSeconds")) return;
    const auto value = attribute(attributes, "value");
    double time = 0;
    spectrum_time_ok_ = value && parse_number(*value, time);
    if (!spectrum_time_ok_) time = kNoTime;
    // "90" as TimeInSeconds becomes 1.5 minutes. Text that does not parse leaves NaN here and also
    // marks the spectrum's time as bad.
    spectrum_minutes_ = *name == "TimeInSeconds" ? time / 60 : time;
  }

  static void read_data_encoding(const XML_Char** attributes, SpectrumArray& array) {
    array.present = true;
    array.encoding.precision = precision_attribute(attributes, 0);
    const auto endian = attribute(attributes, "endian");
    array.encoding.big_endian = endian && *endian == "big";
    // A length that is absent or malformed ends up as -1, which the range check below turns into
    // an unknown encoding.
    const auto length = integer_attribute(attributes, "length", -1);
    array.length = length.value_or(-1);
    array.encoding_known = array.encoding.precision != 0 && endian &&
                           (*endian == "little" || *endian == "big") && array.length >= 0 &&
                           array.length <= kLongestArray;
  }

  void end_mzdata(std::string_view name) {
    if (name == "sampleName") {
      collecting_ = false;
      // The first sample name that is not blank is kept.
      if (run_.sample_name.empty()) run_.sample_name = std::string(trimmed(text_));
    } else if (name == "spectrumInstrument") {
      in_instrument_ = false;
    } else if (name == "data" && array_ != nullptr) {
      collecting_ = false;
      // The swap hands over the text without copying it; the next collect() clears whatever came
      // back in exchange.
      array_->text.swap(text_);
    } else if (name == "mzArrayBinary" || name == "intenArrayBinary") {
      array_ = nullptr;
    } else if (name == "spectrum" && in_spectrum_) {
      in_spectrum_ = false;
      if (spectrum_level_ != 1) return;
      const bool known = spectrum_level_ok_ && spectrum_time_ok_;
      // The scan is added when its spectrum closes, because level and time are stated by elements
      // inside it.
      MzScan& scan = run_.scans[static_cast<std::size_t>(add_scan(spectrum_minutes_, known))];
      if (scan.readable) scan.readable = decode_spectrum(scan);
    }
  }

  bool decode_spectrum(MzScan& scan) const {
    // The two lists are matched by index later, so their stated lengths must agree.
    if (!masses_.present || !abundances_.present || !masses_.encoding_known ||
        !abundances_.encoding_known || masses_.length != abundances_.length)
      return false;
    return decode_array(masses_.text, masses_.encoding, masses_.length, scan.masses) &&
           decode_array(abundances_.text, abundances_.encoding, abundances_.length,
                        scan.abundances);
  }

  static constexpr long kLongestArray = 1L << 28;  // values in one array, a bound no run nears

  MzRun& run_;
  XML_Parser parser_ = nullptr;
  Root root_ = Root::none;
  bool refused_ = false;
  bool collecting_ = false;
  std::string text_;
  // mzXML
  std::vector<OpenScan> scans_;
  ArrayEncoding peaks_encoding_;
  bool peaks_encoding_ok_ = false;
  // mzData
  bool in_spectrum_ = false;
  bool in_instrument_ = false;
  long spectrum_level_ = 1;
  bool spectrum_level_ok_ = true;
  double spectrum_minutes_ = kNoTime;
  bool spectrum_time_ok_ = true;
  SpectrumArray masses_;
  SpectrumArray abundances_;
  // Points to the array whose element is open and is null otherwise, so a data element outside
  // both arrays is ignored.
  SpectrumArray* array_ = nullptr;
};

// Reads one "<number><designator>" part of a duration; false at the end or on a bad part.
bool duration_part(std::string_view& text, double& value, char& designator) {
  std::size_t length = 0;
  while (length < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[length])) || text[length] == '.'))
    ++length;
  if (length == 0 || length == text.size()) return false;
  // For "1M30S" this gives 1 and 'M' and leaves "30S" for the next call. Digits such as "1.2.3"
  // get past the loop above and fail here.
  if (!parse_number(text.substr(0, length), value)) return false;
  designator = text[length];
  text.remove_prefix(length + 1);
  return true;
}

// A retention time the engine can place: not negative and before the end of its last scan set
// (almost a week, longer than any chromatographic run). False for a time that is no number.
bool is_scan_time(double minutes) {
  // Comparisons with NaN are false, so a time left out fails this test too.
  return minutes >= 0 && minutes < kOpenEndTime;
}

// Gives the scans without a usable time one from the scans around them, and makes a scan whose
// time lies before that of a scan ahead of it unreadable. False when no scan has a time.
bool settle_scan_times(MzRun& run) {
  std::vector<double> times;
  std::vector<bool> has_time;
  for (const MzScan& scan : run.scans) {
    times.push_back(scan.minutes);
    has_time.push_back(is_scan_time(scan.minutes));
  }
  // Also fails for a run without scans, so times.front() below has an element to read.
  if (!FillMissingTimes(times, has_time)) return false;
  double latest = times.front();
  for (std::size_t i = 0; i < times.size(); ++i) {
    run.scans[i].minutes = times[i];
    // With times 1, 1.5, 1.33 and 2.5 only the third scan is marked: the latest time stays 1.5 and
    // the fourth is compared with that. Equal times pass.
    if (times[i] < latest) run.scans[i].readable = false;
    latest = std::max(latest, times[i]);
  }
  return true;
}

}  // namespace

bool parse_duration_minutes(std::string_view text, double& minutes) {
  text = trimmed(text);
  if (text.empty() || text.front() != 'P') return false;
  text.remove_prefix(1);
  double total_seconds = 0;
  bool in_time = false;
  bool any = false;
  const std::string_view date_order = "D";
  const std::string_view time_order = "HMS";
  std::size_t next = 0;  // the next designator allowed in the current part
  while (!text.empty()) {
    if (text.front() == 'T') {
      if (in_time) return false;
      in_time = true;
      next = 0;
      text.remove_prefix(1);
      if (text.empty()) return false;
      continue;
    }
    double value = 0;
    char designator = 0;
    if (!duration_part(text, value, designator)) return false;
    const std::string_view order = in_time ? time_order : date_order;
    // Searching from `next` enforces order and forbids repeats. "PT1M30S" finds M at 1 and S at 2,
    // giving 90 seconds; in "PT30S1M" the search for M starts behind S and fails.
    const std::size_t at = order.find(designator, next);
    if (at == std::string_view::npos) return false;  // years and months have no fixed length
    if (designator != 'S' && value != std::trunc(value))
      return false;  // only seconds may have a fraction
    next = at + 1;
    static constexpr double kDay = 86400, kHour = 3600, kMinute = 60;
    total_seconds += value * (designator == 'D'   ? kDay
                              : designator == 'H' ? kHour
                              : designator == 'M' ? kMinute
                                                  : 1);
    any = true;
  }
  if (!any) return false;
  // Written only on success, so a caller's preset value survives a failure.
  minutes = total_seconds / 60;
  return true;
}

bool read_mz_run(const std::string& path, MzRun& run) {
  run = {};
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(platform::open_regular_file(path),
                                                          &std::fclose);
  if (!file) return false;
  MzRunReader reader(run);
  // Times are settled only after a complete parse. When false is returned, the run may still hold
  // the scans gathered so far.
  return reader.read(file.get()) && settle_scan_times(run);
}
