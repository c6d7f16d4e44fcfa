// The acquisition facts of a RAW data set's header text, its 61 tags and the tag state machine
// that reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "raw_calib.h"

constexpr int kHeaderTagCount = 61;    // tags 0..60
constexpr int kHeaderValueRoom = 256;  // a value with its terminating zero

#pragma pack(push, 1)
struct RawHeaderInfo {
  std::int16_t version_major;
  std::int16_t version_minor;
  char acquired_name[9];
  char acquired_date[12];
  char acquired_time[9];
  char job_code[9];
  char task_code[9];
  char user_name[17];
  char laboratory_name[33];
  char instrument[31];
  char conditions[41];
  char sample_description[121];
  char submitter[19];
  char sample_id[15];
  char bottle_number[20];
  double solvent_delay;
  std::int32_t resolved;  // 1 when the tag is present
  char associated_datafile[81];
  char processed[81];
  std::int32_t encrypted;  // 1 when the header came from "_HEADER.INF"
  char reserved[54];
  char plate_description[121];
};
#pragma pack(pop)
static_assert(sizeof(RawHeaderInfo) == 702);

namespace rawreader {

// The writing format of tag 0..60 ("$$ Version: %2.2i.%2.2i\r\n", "$$ Cal Segment 10: %s\r\n").
std::string RawHeaderTagFormat(int index);

// Reads header text byte by byte and hands each complete tag value to its receiver.
class RawHeaderParser {
 public:
  RawHeaderParser();
  // The value of tag `index`, at most 255 bytes.
  using Receiver = void (*)(void* context, int index, const char* value);
  void set_receiver(Receiver receiver, void* context);
  void feed(const char* bytes, std::size_t count);
  // Ends the text: a value still being collected is stored as if a line end followed.
  void finish();

 private:
  void match(char c);
  void store();
  std::array<std::string, kHeaderTagCount> formats_;
  std::array<std::size_t, kHeaderTagCount> positions_{};
  int state_ = 0;  // 0 waiting for "$", 1 for a second "$", 2 matching a tag, 3 collecting
  int found_ = -1;
  std::string value_;
  Receiver receiver_ = nullptr;
  void* context_ = nullptr;
};

// Stores the value of tag `index` into whichever of the records is given.
void RawHeaderStoreValue(RawHeaderInfo* header, RawCalibInfo* calib, int index, const char* value);

}  // namespace rawreader
