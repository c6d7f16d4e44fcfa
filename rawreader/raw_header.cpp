// The header tags, the tag state machine, the storing of values and the reading of the header.
#include "raw_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mirell_exports.h"
#include "platform/c_locale.h"
#include "raw_errors.h"
#include "raw_files.h"
#include "raw_handles.h"

namespace rawreader {
namespace {

// An entry's place is its tag number, and the switch statements of store_header_text and
// store_calib go by it, so a tag inserted or moved here shifts the numbers they expect. Each
// string is both the writing format and the pattern for RawHeaderParser::match, which stops at the
// colon.
constexpr const char* kFixedTags[] = {
    "$$ Version: %2.2i.%2.2i\r\n",
    "$$ Acquired Name: %s\r\n",
    "$$ Acquired Date: %s\r\n",
    "$$ Acquired Time: %s\r\n",
    "$$ Job Code: %s\r\n",
    "$$ Task Code: %s\r\n",
    "$$ User Name: %s\r\n",
    "$$ Instrument: %s\r\n",
    "$$ Conditions: %s\r\n",
    "$$ Laboratory Name: %s\r\n",
    "$$ Sample Description: %s\r\n",
    "$$ Solvent Delay: %1li.%4.4li\r\n",
    "$$ Submitter: %s\r\n",
    "$$ SampleID: %s\r\n",
    "$$ Bottle Number: %s\r\n",
    "$$ Plate Desc: %s\r\n",
    "$$ Cal MS1 Lag: %1i\r\n",
    "$$ Cal MS1 Static: %s\r\n",
    "$$ Cal MS1 Dynamic: %s\r\n",
    "$$ Cal MS2 Lag: %1i\r\n",
    "$$ Cal MS2 Static: %s\r\n",
    "$$ Cal MS2 Dynamic: %s\r\n",
    "$$ Resolved: \r\n",
    "$$ Associated Datafile: %s\r\n",
    "$$ Cal MS1 Static Params: %s\r\n",
    "$$ Cal MS1 Dynamic Params: %s\r\n",
    "$$ Cal MS1 Fast Params: %s\r\n",
    "$$ Cal MS2 Static Params: %s\r\n",
    "$$ Cal MS2 Dynamic Params: %s\r\n",
    "$$ Cal MS2 Fast Params: %s\r\n",
    "$$ Cal Time: %s\r\n",
    "$$ Cal Date: %s\r\n",
    "$$ Processed: %s\r\n",
};
// The numbered tags follow the 33 fixed ones without a gap: 33 + 8 = 41, 41 + 8 = 49, 49 + 12 =
// 61, which is kHeaderTagCount.
constexpr int kFirstFunctionTag = 33;      // Cal Function 1..8
constexpr int kFirstModificationTag = 41;  // Cal Modification 1..8
constexpr int kFirstSegmentTag = 49;       // Cal Segment 1..12

constexpr char kBackspace = 8;
constexpr std::size_t kChunk = 512;  // the header is read in chunks of this size
constexpr std::uint32_t kAnalogDescriptorSize = 85;
constexpr int kMaxAnalogChannels = 32;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Cuts a value that is too long: a field of 9 bytes keeps 8 characters and the zero. room must be
// at least 1.
void copy_text(char* field, std::size_t room, const char* value) {
  std::size_t length = std::strlen(value);
  std::size_t kept = length < room ? length : room - 1;
  std::memcpy(field, value, kept);
  field[kept] = '\0';
}

template <std::size_t N>
void copy_field(char (&field)[N], const char* value) {
  copy_text(field, N, value);
}

std::int32_t decimal(const char* text) {
  return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

void store_header_text(RawHeaderInfo* h, int index, const char* value) {
  switch (index) {
    case 0: {
      h->version_major = static_cast<std::int16_t>(decimal(value));
      // The minor part is read as a whole number, not as a fraction: "1.50" gives 1 and 50, "1.5"
      // gives 1 and 5. Without a point it is 0.
      const char* point = std::strchr(value, '.');
      h->version_minor = static_cast<std::int16_t>(point == nullptr ? 0 : decimal(point + 1));
      break;
    }
    case 1:
      copy_field(h->acquired_name, value);
      break;
    case 2:
      copy_field(h->acquired_date, value);
      break;
    case 3:
      copy_field(h->acquired_time, value);
      break;
    case 4:
      copy_field(h->job_code, value);
      break;
    case 5:
      copy_field(h->task_code, value);
      break;
    case 6:
      copy_field(h->user_name, value);
      break;
    case 7:
      copy_field(h->instrument, value);
      break;
    case 8:
      copy_field(h->conditions, value);
      break;
    case 9:
      copy_field(h->laboratory_name, value);
      break;
    case 10:
      copy_field(h->sample_description, value);
      break;
    case 11:
      h->solvent_delay = platform::atof_c(value);
      break;
    case 12:
      copy_field(h->submitter, value);
      break;
    case 13:
      copy_field(h->sample_id, value);
      break;
    case 14:
      copy_field(h->bottle_number, value);
      break;
    case 15:
      copy_field(h->plate_description, value);
      break;
    case 22:
      h->resolved = 1;
      break;
    case 23:
      copy_field(h->associated_datafile, value);
      break;
    case 32:
      copy_field(h->processed, value);
      break;
    default:
      break;
  }
}

void store_calib(RawCalibInfo* c, int index, const char* value) {
  RawFuncCalib calib;
  switch (index) {
    case 16:
      c->ms1_lag = decimal(value);
      return;
    case 17:
      RawParseCaliCoeffs(&c->ms1_static, value);
      return;
    case 18:
      RawParseCaliCoeffs(&c->ms1_dynamic, value);
      return;
    case 19:
      c->ms2_lag = decimal(value);
      return;
    case 20:
      RawParseCaliCoeffs(&c->ms2_static, value);
      return;
    case 21:
      RawParseCaliCoeffs(&c->ms2_dynamic, value);
      return;
    case 24:
      RawParseStaticParamSet(&c->ms1_static_params, value);
      return;
    case 25:
      RawParseParamSet(&c->ms1_dynamic_params, value);
      return;
    case 26:
      RawParseParamSet(&c->ms1_fast_params, value);
      return;
    case 27:
      RawParseStaticParamSet(&c->ms2_static_params, value);
      return;
    case 28:
      RawParseParamSet(&c->ms2_dynamic_params, value);
      return;
    case 29:
      RawParseParamSet(&c->ms2_fast_params, value);
      return;
    case 30:
      copy_field(c->cal_time, value);
      return;
    case 31:
      copy_field(c->cal_date, value);
      return;
    default:
      break;
  }
  int n;
  if (index >= kFirstSegmentTag) {
    n = index - kFirstSegmentTag + 1;
    // Segment tags belong to function 1. Its calibration is read, one segment replaced and the
    // whole written back, so earlier segments remain. Tag 58 gives n = 58 - 49 + 1 = 10 and fills
    // segments[9]; n then becomes 1 because the count below is of functions.
    RawGetFuncCalib(c, 1, &calib);
    RawParseCaliCoeffs(&calib.segments[n - 1], value);
    if (calib.segment_count < n) calib.segment_count = n;
    RawSetFuncCalib(c, 1, &calib);
    n = 1;
  } else if (index >= kFirstModificationTag) {
    n = index - kFirstModificationTag + 1;
    RawGetFuncCalib(c, n, &calib);
    calib.modified = 1;
    RawParseCaliCoeffs(&calib.modification, value);
    RawSetFuncCalib(c, n, &calib);
  } else if (index >= kFirstFunctionTag) {
    n = index - kFirstFunctionTag + 1;
    // Starts from a reset calibration instead of the stored one: a Cal Function line replaces
    // segments and a modification that came before it for the same function, so the order of lines
    // in the header matters.
    RawFuncCalibReset(&calib);
    calib.segment_count = 1;
    RawParseCaliCoeffs(&calib.segments[0], value);
    RawSetFuncCalib(c, n, &calib);
  } else {
    return;
  }
  // Holds the highest function number seen, not the number of lines. count_functions gives
  // defaults only to functions above it.
  if (c->function_calib_count < n) c->function_calib_count = n;
}

}  // namespace

std::string RawHeaderTagFormat(int index) {
  char text[64];
  if (index < 0 || index >= kHeaderTagCount) return {};
  if (index < kFirstFunctionTag) return kFixedTags[index];
  if (index < kFirstModificationTag)
    std::snprintf(text, sizeof text, "$$ Cal Function %d: %%s\r\n", index - kFirstFunctionTag + 1);
  else if (index < kFirstSegmentTag)
    std::snprintf(text, sizeof text, "$$ Cal Modification %d: %%s\r\n",
                  index - kFirstModificationTag + 1);
  else
    std::snprintf(text, sizeof text, "$$ Cal Segment %d: %%s\r\n", index - kFirstSegmentTag + 1);
  return text;
}

RawHeaderParser::RawHeaderParser() {
  for (int i = 0; i < kHeaderTagCount; ++i) formats_[i] = RawHeaderTagFormat(i);
  value_.reserve(kHeaderValueRoom);
}

void RawHeaderParser::set_receiver(Receiver receiver, void* context) {
  receiver_ = receiver;
  context_ = context;
}

// State, positions and the partial value live in the object, so a tag or value may be split
// anywhere between two calls.
void RawHeaderParser::feed(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    char c = bytes[i];
    switch (state_) {
      case 0:
        if (c == '$') state_ = 1;
        break;
      case 1:
        if (c == '$') {
          state_ = 2;
          // Each tag becomes a candidate again. Position 2 skips the two dollar signs of the
          // format, already read by states 0 and 1, and leaves 0 free to mark a candidate that has
          // dropped out.
          positions_.fill(2);
        }
        break;
      case 2:
        match(c);
        break;
      default:
        // Either character ends the value. Of a CR LF pair the CR stores it and returns to state
        // 0, where the LF is passed over, so nothing is stored twice.
        if (c == '\r' || c == '\n') {
          store();
        } else if (!(value_.empty() && (c == ' ' || c == kBackspace)) &&
                   value_.size() < kHeaderValueRoom - 1) {
          // Blanks and backspaces are dropped only in front of a value. Characters past the 255th
          // are discarded until the line ends.
          value_ += c;
        }
        break;
    }
  }
}

// Runs the candidate tags in parallel, one input character at a time. Case, blanks, underscores
// and backspaces do not count, so "$$ACQUIRED_NAME:" finds the tag written "$$ Acquired Name:".
void RawHeaderParser::match(char c) {
  if (c == kBackspace || c == ' ' || c == '_') return;
  bool matched = false;
  for (int i = 0; i < kHeaderTagCount; ++i) {
    std::size_t& position = positions_[i];
    if (position == 0) continue;
    const std::string& format = formats_[i];
    while (position < format.size() && format[position] == ' ') ++position;
    if (position < format.size() && upper(c) == upper(format[position])) {
      matched = true;
      ++position;
      // A colon matches only where a format has its own, so the whole name has been read. That
      // separates tags that begin alike: at the colon of "Cal Segment 1:" tag 49 matches, while
      // "Cal Segment 10" expects a 0 there.
      if (c == ':') {
        found_ = i;
        state_ = 3;
        value_.clear();
        return;
      }
    } else {
      position = 0;
    }
  }
  if (!matched) state_ = 0;
}

void RawHeaderParser::store() {
  // The pointer leads into value_, which is cleared right after, so a receiver must copy what it
  // wants to keep.
  if (receiver_ != nullptr) receiver_(context_, found_, value_.c_str());
  value_.clear();
  state_ = 0;
}

void RawHeaderParser::finish() {
  if (state_ == 3) store();
  state_ = 0;
}

void RawHeaderStoreValue(RawHeaderInfo* header, RawCalibInfo* calib, int index, const char* value) {
  if (header != nullptr) store_header_text(header, index, value);
  if (calib != nullptr) store_calib(calib, index, value);
}

}  // namespace rawreader

using namespace rawreader;

namespace {

struct Records {
  RawHeaderInfo* header;
  RawCalibInfo* calib;
};

void receive(void* context, int index, const char* value) {
  auto* records = static_cast<Records*>(context);
  RawHeaderStoreValue(records->header, records->calib, index, value);
}

// Reads the open header slot through the parser; the file is closed in every case.
std::int32_t parse_header_file(std::int32_t handle, int code, Records& records) {
  RawHeaderParser parser;
  parser.set_receiver(receive, &records);
  char chunk[kChunk];
  std::uint32_t got = 0;
  // A successful read of zero bytes marks the end of the file. Values stored before a failed read
  // stay in the records.
  do {
    if (std::int32_t result = RawCompFileRead(handle, code, 0, chunk, kChunk, &got)) {
      RawCompFileClose(handle, code, 0);
      return result;
    }
    parser.feed(chunk, got);
  } while (got > 0);
  parser.finish();
  RawCompFileClose(handle, code, 0);
  return kRawOk;
}

// Counts the full descriptors of "_FUNCTNS.INF" and gives each function without a calibration
// from the header its default one.
std::int32_t count_functions(std::int32_t handle, RawCalibInfo* calib, std::uint32_t& count) {
  count = 0;
  if (std::int32_t result = RawCompFileOpen(handle, kFunctions, 0, kOpenRead)) return result;
  unsigned char bytes[kFuncInfoSize];
  for (;;) {
    std::uint32_t got = 0;
    if (std::int32_t result = RawCompFileRead(handle, kFunctions, 0, bytes, sizeof bytes, &got)) {
      RawCompFileClose(handle, kFunctions, 0);
      return result;
    }
    if (got < sizeof bytes) break;
    ++count;
    // With calibrations from the header for functions 1 and 2 and four descriptors in the file,
    // functions 3 and 4 get defaults and the count ends at 4. Without calib the descriptors are
    // merely counted.
    if (calib != nullptr && calib->function_calib_count < static_cast<std::int32_t>(count)) {
      calib->function_calib_count = static_cast<std::int32_t>(count);
      RawFuncInfo info = RawFuncInfoFromBytes(bytes);
      RawFuncCalib defaults;
      RawFuncDefaultCalib(calib, &info, &defaults);
      RawSetFuncCalib(calib, static_cast<std::int32_t>(count), &defaults);
    }
  }
  RawCompFileClose(handle, kFunctions, 0);
  return kRawOk;
}

// Unlike count_functions, this reports no error: a file that cannot be opened counts as 0
// channels, and a failed or short read ends the count where it stands, at 32 at the latest.
std::uint16_t count_analog_channels(std::int32_t handle) {
  if (RawCompFileOpen(handle, kAnalogs, 0, kOpenRead) != kRawOk) return 0;
  std::uint16_t count = 0;
  unsigned char bytes[kAnalogDescriptorSize];
  std::uint32_t got = 0;
  while (count < kMaxAnalogChannels &&
         RawCompFileRead(handle, kAnalogs, 0, bytes, sizeof bytes, &got) == kRawOk &&
         got == sizeof bytes)
    ++count;
  RawCompFileClose(handle, kAnalogs, 0);
  return count;
}

}  // namespace

std::int32_t RawReadHeader(std::int32_t handle, RawHeaderInfo* header, RawCalibInfo* calib,
                           std::uint16_t* function_count, std::uint16_t* analog_count) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (header != nullptr) std::memset(header, 0, sizeof *header);
  int code = kHeaderInf;
  // Any failure to open the first file leads to the text header; only the error of the second open
  // reaches the caller.
  if (RawCompFileOpen(handle, kHeaderInf, 0, kOpenRead) == kRawOk) {
    if (header != nullptr) header->encrypted = 1;
  } else {
    code = kHeaderText;
    if (std::int32_t result = RawCompFileOpen(handle, kHeaderText, 0, kOpenRead)) return result;
  }
  // Sets what holds when a tag is absent, so it must come before parsing: identity coefficients
  // for the four sets, reset function calibrations and zero for the rest.
  if (calib != nullptr) {
    std::memset(calib, 0, sizeof *calib);
    for (RawSegCoeffs* set :
         {&calib->ms1_static, &calib->ms1_dynamic, &calib->ms2_static, &calib->ms2_dynamic})
      RawIdentityCoeffs(set);
    for (RawFuncCalib& function : calib->functions) RawFuncCalibReset(&function);
  }
  Records records{header, calib};
  // The header goes first because count_functions relies on the function_calib_count it leaves.
  // The function file is required even when function_count is null, whereas the analog file is
  // opened only on request and may be absent.
  if (std::int32_t result = parse_header_file(handle, code, records)) return result;
  std::uint32_t functions = 0;
  if (std::int32_t result = count_functions(handle, calib, functions)) return result;
  if (function_count != nullptr) *function_count = static_cast<std::uint16_t>(functions);
  if (analog_count != nullptr) *analog_count = count_analog_channels(handle);
  return kRawOk;
}

std::int32_t RawGetHeaderTag(std::int32_t index, char* text) {
  if (index == kHeaderTagCount) return 1;
  if (index < 0 || index > kHeaderTagCount || text == nullptr) return 0;
  std::string format = RawHeaderTagFormat(index);
  // text must have room for 32 bytes: the longest formats, such as the one for Solvent Delay, have
  // 31 characters and a terminating zero.
  std::memcpy(text, format.c_str(), format.size() + 1);
  return 1;
}
