// TJCampDataBlock: the points of one JCAMP-DX data table, and the ASDF tokeniser that reads them.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "datafiles/core/jcamp/jcamp_info_block.h"

namespace dorax {

// What a character of a data line does to the number being read.
enum class AsdfClass {
  kPlain,      // appended to the current number
  kPlainLast,  // a digit followed by a sign: appended, and it ends the number
  kSqz,        // starts an absolute number with `digit`
  kDif,        // starts a difference with `digit`
  kDup,        // starts a repeat count with `digit`
  kRepeat,     // "?": the previous value
  kSeparator,  // ends the current number
  kEndOfLine,  // NUL, CR or LF
};

struct AsdfChar {
  AsdfClass kind;
  int digit;  // SQZ and DIF: -9..9 (sign included); DUP: 1..9
};

// The class of `c` when `next` follows it.
AsdfChar ClassifyAsdfChar(char c, char next);

enum class TokenKind { kAbsolute, kDifference, kRepeatCount };

struct AsdfToken {
  TokenKind kind;
  double value;
};

class TJCampDataBlock {
 public:
  explicit TJCampDataBlock(const TJCampInfoBlock& info);
  ~TJCampDataBlock();
  TJCampDataBlock(const TJCampDataBlock&) = delete;
  TJCampDataBlock& operator=(const TJCampDataBlock&) = delete;

  // Reads the table that begins at `start` with the labels of `info`; afterwards `position` is
  // the start of the line that ended it. The error is also returned.
  std::int16_t Read(JcampLineReader& lines, std::int64_t start, const TJCampInfoBlock& info);
  // Splits one data line into tokens; false when a number does not read.
  bool TokenizeLine(const char* line, std::vector<AsdfToken>& tokens) const;
  // Turns the tokens of one line into points by the data form; false when they cannot be.
  bool ConvertLineTokens(const std::vector<AsdfToken>& tokens, const TJCampInfoBlock& info);
  void Reset();

  std::int16_t error = 0;
  std::int64_t tableStart = 0;
  std::int64_t position = 0;
  bool endedAtStreamEnd = false;  // no label line ended the table
  double* x = nullptr;
  double* y = nullptr;
  double lowestY = DBL_MAX;
  double highestY = -DBL_MAX;
  double lowestX = DBL_MAX;
  double highestX = -DBL_MAX;
  double xAtLargestY = 0;
  double largestY = 0;
  std::uint32_t count = 0;
  double sumY = 0;
  double xStep = 1.0;
  unsigned capacity = 0;

 private:
  bool AddPoint(double px, double py, std::int32_t limit);

  bool endedInDifference_ = false;  // the last converted line ended with a difference
  std::vector<AsdfToken> tokens_;   // the tokens of the line read last, converted with the next
};

// Reads the first block of labelled records of the file into a new `info` and, when the file is
// of `kind` (the info block's kind), makes `data` for its table. Answers kStatusOk,
// kStatusReadFailure for a file of another kind, or kStatusNoMemory when the table finds no room.
std::int16_t ReadJcampHeader(JcampLineReader& lines, std::int16_t kind,
                             std::unique_ptr<TJCampInfoBlock>& info,
                             std::unique_ptr<TJCampDataBlock>& data);

}  // namespace dorax
