// Reading and writing blocks A and B of EZChrom signal files.
#include "datafiles/core/ezchrom/ez_header.h"

#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/text_utilities.h"

namespace dorax {

namespace {

// A NUL-padded field as a terminated text; `text` holds N + 1 bytes.
template <std::size_t N, std::size_t M>
void FieldToText(const char (&field)[N], char (&text)[M]) {
  // The extra byte keeps room for the terminator when the text fills the whole field.
  static_assert(M == N + 1);
  std::memcpy(text, field, N);
  text[N] = '\0';
}

// Terminates the text before trimming, because TrimText gets no length. The labels, channel texts
// and recordedName go through FieldToText instead and keep their blanks.
template <std::size_t N, std::size_t M>
void FieldToTrimmedText(const char (&field)[N], char (&text)[M]) {
  FieldToText(field, text);
  TrimText(text);
}

// A terminated text cut to the field; the rest of the field stays zero.
template <std::size_t N, std::size_t M>
void TextToField(const char (&text)[M], char (&field)[N]) {
  // A text as long as the field is stored without a terminator, which FieldToText allows for. The
  // zero padding comes from the caller's value-initialised block.
  std::memcpy(field, text, strnlen(text, N < M ? N : M));
}

}  // namespace

TEzHeader::TEzHeader() {
  std::strcpy(xLabels[0], "Minutes");
  std::strcpy(yLabels[0], "Signal");
  unusedValues[0] = 1.0;
  scales[0] = 1.0;
}

void TEzHeader::Read(std::istream& input, std::int64_t length) {
  if (read) return;
  EzBlockA a;
  input.seekg(0);
  if (!input.read(reinterpret_cast<char*>(&a), sizeof a)) {
    input.clear();
    // Replaces the default signature, so that FileType answers 100 for a file too short for block
    // A.
    signature = 0;
    status = kStatusReadFailure;
    return;
  }
  signature = a.signature;
  if (signature != kEzSignature) {
    status = kStatusNotImplemented;
    return;
  }
  word2 = a.word2;
  FieldToTrimmedText(a.origin, origin);
  blockBOffset = a.blockBOffset;

  EzBlockB b;
  // The sum is 64-bit because an offset near INT32_MAX would overflow in 32 bits. Block B has to
  // lie wholly inside the file: at offset 174 the file needs at least 748 bytes.
  if (blockBOffset < 0 || std::int64_t{blockBOffset} + kEzBlockBSize > length) {
    status = kStatusReadFailure;
    return;
  }
  input.seekg(blockBOffset);
  if (!input.read(reinterpret_cast<char*>(&b), sizeof b)) {
    input.clear();
    status = kStatusReadFailure;
    return;
  }
  wordB0 = b.word0;
  wordB2 = b.word2;
  FieldToTrimmedText(b.date, date);
  FieldToText(b.recordedName, recordedName);
  FieldToTrimmedText(b.operatorName, operatorName);
  FieldToTrimmedText(b.title, title);
  code2 = b.code2;
  word528 = b.word528;
  // A failed pass leaves `read` false and may be repeated; without this reset the channels would
  // be appended again and run past the end of channelList.
  channelsWithData = 0;
  for (int i = 0; i < kEzChannels; ++i) {
    counts[i] = b.counts[i];
    intervals[i] = b.intervals[i];
    FieldToText(b.xLabels[i], xLabels[i]);
    FieldToText(b.yLabels[i], yLabels[i]);
    FieldToText(b.channelTexts[i], channelTexts[i]);
    unusedValues[i] = b.unusedValues[i];
    scales[i] = b.scales[i];
    // SampleOffset adds these counts and ReadChannel sizes its vectors by them, so a negative one
    // ends the reading.
    if (counts[i] < 0) {
      status = kStatusReadFailure;
      return;
    }
    durations[i] = counts[i] * double{intervals[i]} * 1000.0;
    // Lists the channels without gaps: points in channels 2 and 4 give channelList {1, 3} and
    // channelsWithData 2.
    if (counts[i] != 0) channelList[channelsWithData++] = static_cast<std::int16_t>(i);
  }
  read = true;
}

// The count, interval and scale of channel 1 must be final before this call. Zeroed blocks leave
// channels 2 to 4 with count 0, which Read takes as absent.
bool TEzHeader::Write(std::ostream& output) const {
  EzBlockA a{};
  a.signature = signature;
  a.word2 = word2;
  // Block B directly follows block A here, whatever offset the member holds from an earlier read.
  a.blockBOffset = kEzBlockASize;
  TextToField(origin, a.origin);

  EzBlockB b{};
  b.word0 = wordB0;
  b.word2 = wordB2;
  TextToField(date, b.date);
  TextToField(recordedName, b.recordedName);
  TextToField(operatorName, b.operatorName);
  TextToField(title, b.title);
  b.code2 = code2;
  b.word528 = word528;
  b.counts[0] = counts[0];
  b.intervals[0] = intervals[0];
  TextToField(xLabels[0], b.xLabels[0]);
  TextToField(yLabels[0], b.yLabels[0]);
  b.unusedValues[0] = unusedValues[0];
  b.scales[0] = scales[0];
  TextToField(channelTexts[0], b.channelTexts[0]);

  output.seekp(0);
  output.write(reinterpret_cast<const char*>(&a), sizeof a);
  output.write(reinterpret_cast<const char*>(&b), sizeof b);
  return static_cast<bool>(output);
}

// Goes by the signature and not by status, so a file with a damaged block B is still recognised.
std::int16_t TEzHeader::FileType() const {
  return signature == kEzSignature ? std::int16_t{kFormatEzChrom} : kNotADataFile;
}

// Channels lie one behind the other as 4-byte integers. With 100 points in channel 1 and block B
// at 174, channel 2 begins at 748 + 400 = 1148.
std::int64_t TEzHeader::SampleOffset(int index) const {
  std::int64_t offset = std::int64_t{blockBOffset} + kEzBlockBSize;
  for (int i = 0; i < index; ++i) offset += 4 * std::int64_t{counts[i]};
  return offset;
}

}  // namespace dorax
