// Reading and writing the header block of ChromPerfect signal files.
#include "datafiles/core/chromperfect/cp_header.h"

#include <cstring>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

namespace {

// A blank-filled field as a terminated text without its trailing blanks; `text` holds size + 1.
void FieldToText(const char* field, std::size_t size, char* text) {
  std::memcpy(text, field, size);
  text[size] = '\0';
  // A NUL inside the field ends the text there, and blanks are trimmed back from that place.
  std::size_t length = strnlen(text, size);
  while (length > 0 && text[length - 1] == ' ') --length;
  text[length] = '\0';
}

// A terminated text cut to the field, the rest of the field blank.
void TextToField(const char* text, char* field, std::size_t size) {
  std::memset(field, ' ', size);
  // No terminator is stored: a text as long as the field fills it, and a longer one loses its end.
  std::memcpy(field, text, strnlen(text, size));
}

// Takes both sizes from the arrays, so a text buffer that is not exactly one longer than its field
// fails to compile.
template <std::size_t N, std::size_t M>
void FieldToText(const char (&field)[N], char (&text)[M]) {
  static_assert(M == N + 1);
  FieldToText(field, N, text);
}

template <std::size_t N, std::size_t M>
void TextToField(const char (&text)[M], char (&field)[N]) {
  TextToField(text, field, N);
}

void SetLineEnd(char* pair) {
  pair[0] = '\r';
  pair[1] = '\n';
}

}  // namespace

TCPHeader::TCPHeader() = default;

void TCPHeader::Read(std::istream& input) {
  CpHeaderBlock block;
  // Seeking to 0 makes the result independent of where earlier reads left the stream.
  input.seekg(0);
  if (!input.read(reinterpret_cast<char*>(&block), sizeof block)) {
    input.clear();
    // The member starts out as CR LF, so without this a file too short for the block would still
    // pass as ChromPerfect in FileType().
    identification[0] = identification[1] = '\0';
    status = kStatusReadFailure;
    return;
  }
  headerLength = block.headerLength;
  byte2 = block.byte2;
  // Copied ahead of the check because FileType() looks at the member, not at the block.
  std::memcpy(identification, block.identification, sizeof identification);
  // A foreign file leaves loaded false and the texts as they were.
  if (FileType() != kFormatChromPerfect) {
    status = kStatusNotImplemented;
    return;
  }
  FieldToText(block.title, title);
  FieldToText(block.date, date);
  FieldToText(block.instrument, instrument);
  FieldToText(block.operatorName, operatorName);
  FieldToText(block.origin, origin);
  FieldToText(block.comments, comments);
  FieldToText(block.keptText1, keptText1);
  FieldToText(block.keptText2, keptText2);
  byte167 = block.byte167;
  byte309 = block.byte309;
  word310 = block.word310;
  rate = block.rate;
  startMinutes = block.startMinutes;
  pointCount = block.pointCount;
  // At a length of 324 or less the members keep their present values, which in a new object are
  // the defaults. The full 344 bytes are read either way.
  if (headerLength > kCpExtendedLength) {
    std::memcpy(extendedValues, block.extendedValues, sizeof extendedValues);
    std::memcpy(extendedWords, block.extendedWords, sizeof extendedWords);
  }
  loaded = true;
}

bool TCPHeader::Write(std::ostream& output) const {
  CpHeaderBlock block;
  std::memset(&block, ' ', sizeof block);
  block.headerLength = headerLength;
  block.byte2 = byte2;
  // The identification is set here with the line ends, so what is written carries the CR LF mark
  // whatever the member holds.
  for (char* pair : {block.identification, block.lineEnd1, block.lineEnd2, block.lineEnd3,
                     block.lineEnd4, block.lineEnd5})
    SetLineEnd(pair);
  TextToField(title, block.title);
  TextToField(date, block.date);
  TextToField(instrument, block.instrument);
  TextToField(operatorName, block.operatorName);
  TextToField(origin, block.origin);
  TextToField(comments, block.comments);
  TextToField(keptText1, block.keptText1);
  TextToField(keptText2, block.keptText2);
  block.byte167 = byte167;
  block.byte309 = byte309;
  block.word310 = word310;
  block.rate = rate;
  block.startMinutes = startMinutes;
  block.pointCount = pointCount;
  // Written for any headerLength, so after reading a header of length 324 these bytes hold the
  // members' values, not those of the file read.
  std::memcpy(block.extendedValues, extendedValues, sizeof extendedValues);
  std::memcpy(block.extendedWords, extendedWords, sizeof extendedWords);
  // The writer stores points before the header, so the stream usually stands far behind byte 0
  // when this runs.
  output.seekp(0);
  output.write(reinterpret_cast<const char*>(&block), sizeof block);
  return static_cast<bool>(output);
}

std::int16_t TCPHeader::FileType() const {
  // An object that has read nothing still has its initial CR LF and answers as a ChromPerfect
  // file.
  const bool marked = identification[0] == '\r' && identification[1] == '\n';
  return marked ? std::int16_t{kFormatChromPerfect} : kNotADataFile;
}

}  // namespace dorax
