// Reading one JCAMP-DX data table: the ASDF tokeniser and the conversion by data form.
#include "datafiles/core/jcamp/jcamp_data_block.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/point_arrays.h"

namespace dorax {

namespace {

// Turns the text of a JCAMP-DX table into arrays of x and y with their extremes and sum. Read
// fetches lines, TokenizeLine cuts each into numbers by the class of its characters, and
// ConvertLineTokens turns those into points that AddPoint stores. Tokens wait in tokens_ for one
// pass of the loop, so a line is converted once it is known whether the stream ends after it.
// ReadJcampHeader comes before all this: it reads the labels and makes the table they describe.
constexpr unsigned kMinimumCapacity = 202;  // points a table has room for at first
constexpr unsigned kGrowthStep = 100;       // points added when two slots are left
constexpr int kNumberLength = 50;           // characters of one number

bool IsSign(char c) {
  return c == '+' || c == '-';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// std::from_chars takes no leading '+', so it is skipped here. The whole text must be used up,
// which makes "1.2.3" fail instead of reading as 1.2.
bool ReadWholeNumber(const char* text, int length, double* value) {
  const char* first = text;
  if (length > 0 && *first == '+') ++first;
  const char* last = text + length;
  const auto [end, error] = std::from_chars(first, last, *value);
  return error == std::errc{} && end == last && first != last;
}

}  // namespace

// The order of the tests matters, since letters have two meanings. In "1E+5" the E is followed by
// a sign and belongs to the exponent; any other E falls through to the SQZ range and starts a
// number with digit 5.
AsdfChar ClassifyAsdfChar(char c, char next) {
  if (c == '\0' || c == '\r' || c == '\n') return {AsdfClass::kEndOfLine, 0};
  // A sign after a digit begins a new number without a separator: "12-7" gives 12 and -7.
  if (IsDigit(c)) return {IsSign(next) ? AsdfClass::kPlainLast : AsdfClass::kPlain, 0};
  if (IsSign(c)) return {AsdfClass::kPlain, 0};
  if (c == '.' && (IsDigit(next) || next == 'E' || next == 'e')) return {AsdfClass::kPlain, 0};
  if ((c == 'E' || c == 'e') && IsSign(next)) return {AsdfClass::kPlain, 0};
  if (c == '@') return {AsdfClass::kSqz, 0};
  if (c >= 'A' && c <= 'I') return {AsdfClass::kSqz, c - 'A' + 1};
  if (c >= 'a' && c <= 'i') return {AsdfClass::kSqz, -(c - 'a' + 1)};
  if (c == '%') return {AsdfClass::kDif, 0};
  if (c >= 'J' && c <= 'R') return {AsdfClass::kDif, c - 'J' + 1};
  if (c >= 'j' && c <= 'r') return {AsdfClass::kDif, -(c - 'j' + 1)};
  if (c >= 'S' && c <= 'Z') return {AsdfClass::kDup, c - 'S' + 1};
  if (c == 's') return {AsdfClass::kDup, 9};
  if (c == '?') return {AsdfClass::kRepeat, 0};
  return {AsdfClass::kSeparator, 0};
}

TJCampDataBlock::TJCampDataBlock(const TJCampInfoBlock& info) {
  // The stated count is the file's word: no more room than the file could hold is taken for it.
  const std::int64_t stated = std::max<std::int64_t>(info.pointCount, 0) + 2;
  // A file of 5000 bytes that states a million points gets 5002 slots; a small or negative count
  // still gets 202.
  const std::int64_t wanted = std::min<std::int64_t>(stated, info.streamLength + 2);
  const unsigned initial = std::max<unsigned>(static_cast<unsigned>(wanted), kMinimumCapacity);
  // The failure is left in error, where ReadJcampHeader looks for it. That has to happen before
  // Read, whose Reset clears it.
  if (GrowPointArrays(&x, &y, &capacity, initial) != kStatusOk) error = kStatusNoMemory;
}

TJCampDataBlock::~TJCampDataBlock() {
  delete[] x;
  delete[] y;
}

// The arrays and their capacity are kept, so another table can be read into the same memory.
void TJCampDataBlock::Reset() {
  error = 0;
  lowestY = DBL_MAX;
  highestY = -DBL_MAX;
  lowestX = DBL_MAX;
  highestX = -DBL_MAX;
  xAtLargestY = 0;
  largestY = 0;
  count = 0;
  sumY = 0;
  endedAtStreamEnd = false;
  endedInDifference_ = false;
  tokens_.clear();
}

bool TJCampDataBlock::AddPoint(double px, double py, std::int32_t limit) {
  // Points beyond the limit are dropped and still answer true; false means that no memory was
  // found.
  if (static_cast<std::int64_t>(count) >= limit) return true;
  if (count + 2 >= capacity) {
    // Growing by half keeps a long table linear; small tables still grow by the step.
    const unsigned grown = capacity + std::max(kGrowthStep, capacity / 2);
    unsigned held = count;
    if (GrowPointArrays(&x, &y, &held, grown) != kStatusOk) return false;
    // The capacity is raised only once the arrays have grown, so a failure does not announce room
    // that is not there.
    capacity = grown;
  }
  x[count] = px;
  y[count] = py;
  ++count;
  lowestX = std::min(lowestX, px);
  highestX = std::max(highestX, px);
  lowestY = std::min(lowestY, py);
  highestY = std::max(highestY, py);
  if (py > largestY) {
    largestY = py;
    xAtLargestY = px;
  }
  sumY += py;
  return true;
}

// For "A23 j5 T" the tokens are the absolute 123, the difference -15 and the repeat count 2: the
// letter gives the first digit and plain digits follow it.
bool TJCampDataBlock::TokenizeLine(const char* line, std::vector<AsdfToken>& tokens) const {
  char number[kNumberLength + 1];
  int length = 0;
  bool active = false;
  TokenKind kind = TokenKind::kAbsolute;
  const auto finish = [&]() {
    if (!active) return true;
    active = false;
    double value = 0;
    if (!ReadWholeNumber(number, length, &value)) return false;
    tokens.push_back({kind, value});
    length = 0;
    return true;
  };
  const auto start = [&](TokenKind new_kind, int digit) {
    active = true;
    kind = new_kind;
    length = 0;
    // The sign goes into the text before the digit, so later digits extend the magnitude: "a23"
    // becomes "-123".
    if (digit < 0) number[length++] = '-';
    number[length++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
  };
  for (std::size_t i = 0;; ++i) {
    const char c = line[i];
    // After the NUL no further character is looked at, so the scan stays within the line.
    const AsdfChar a = ClassifyAsdfChar(c, c == '\0' ? '\0' : line[i + 1]);
    switch (a.kind) {
      case AsdfClass::kEndOfLine:
        return finish();
      case AsdfClass::kPlain:
      case AsdfClass::kPlainLast:
        if (!active) {
          active = true;
          kind = TokenKind::kAbsolute;
          length = 0;
        }
        // The buffer holds 50 characters; a longer number fails the line rather than being cut.
        if (length == kNumberLength) return false;
        number[length++] = c;
        if (a.kind == AsdfClass::kPlainLast && !finish()) return false;
        break;
      case AsdfClass::kSqz:
        if (!finish()) return false;
        start(TokenKind::kAbsolute, a.digit);
        break;
      case AsdfClass::kDif:
        if (!finish()) return false;
        start(TokenKind::kDifference, a.digit);
        break;
      case AsdfClass::kDup:
        if (!finish()) return false;
        start(TokenKind::kRepeatCount, a.digit);
        break;
      case AsdfClass::kRepeat: {
        if (!finish()) return false;
        double previous = 0;
        if (!tokens.empty()) {
          previous = tokens.back().value;
        } else if (count > 0) {
          previous = y[count - 1];
        }
        tokens.push_back({TokenKind::kAbsolute, previous});
        break;
      }
      case AsdfClass::kSeparator:
        if (!finish()) return false;
        break;
    }
  }
}

// With factors and step of 1, the line "10 A J T" gives the points (10, 1), (11, 2) and (12, 3): A
// is the ordinate 1, J adds 1, and T applies that difference once more.
bool TJCampDataBlock::ConvertLineTokens(const std::vector<AsdfToken>& tokens,
                                        const TJCampInfoBlock& info) {
  if (tokens.empty()) return true;
  const std::int32_t limit = info.pointCount;
  if (info.dataForm == kJcampFormXYXY) {
    // A pair may not be split across two lines.
    if (tokens.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
      if (tokens[i].kind != TokenKind::kAbsolute || tokens[i + 1].kind != TokenKind::kAbsolute)
        return false;
      if (!AddPoint(tokens[i].value, tokens[i + 1].value, limit)) return false;
    }
    return true;
  }
  if (info.dataForm != kJcampFormXppYY) return false;
  if (tokens.size() < 2 || xStep == 0 || tokens[0].kind != TokenKind::kAbsolute ||
      tokens[1].kind != TokenKind::kAbsolute)
    return false;
  // After a line that ended with a difference, this line's first ordinate repeats the last point
  // as a check: the point is taken back so that it is not counted twice.
  if (endedInDifference_ && count > 0) {
    --count;
    sumY -= y[count];
  }
  // Every line starts from its own abscissa, so rounding in xStep does not build up over the
  // table. The step itself comes from the first and last X and takes no factor.
  double px = tokens[0].value * info.xFactor;
  const AsdfToken* previous = nullptr;  // the last ordinate token of the line
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const AsdfToken& token = tokens[i];
    int times = 1;
    const AsdfToken* applied = &token;
    if (token.kind == TokenKind::kRepeatCount) {
      if (previous == nullptr) return false;
      // The repeat count includes the value already stored, so 2 adds one point and 1 adds none.
      times = static_cast<int>(token.value) - 1;
      applied = previous;
    } else {
      previous = &token;
    }
    for (int k = 0; k < times; ++k) {
      double py = applied->value * info.yFactor;
      if (applied->kind == TokenKind::kDifference) {
        if (count == 0) return false;
        // The stored ordinate is already scaled, so the factor goes on the difference alone.
        py += y[count - 1];
      }
      if (!AddPoint(px, py, limit)) return false;
      px += xStep;
    }
  }
  // A repeat count does not replace previous, so a line ending in a repeated difference also
  // counts as ending in a difference.
  endedInDifference_ = previous != nullptr && previous->kind == TokenKind::kDifference;
  return true;
}

std::int16_t TJCampDataBlock::Read(JcampLineReader& lines, std::int64_t start,
                                   const TJCampInfoBlock& info) {
  Reset();
  tableStart = start;
  position = start;
  // The step divides by the intervals: 0 to 10 in 11 points gives 1. It stays 1 without a last X
  // or with a single point.
  xStep = info.pointCount > 1 && info.Seen(kLabelLastX)
              ? (info.lastX - info.firstX) / (info.pointCount - 1)
              : 1.0;
  char line[kJcampLineSize];
  const auto at_stream_end = [&info](std::int64_t offset) {
    return offset >= info.streamLength - 1;
  };
  while (true) {
    if (!tokens_.empty()) {
      // By now position lies behind the waiting line, so the test below tells whether that line
      // was the file's last.
      const bool converted = ConvertLineTokens(tokens_, info);
      tokens_.clear();
      // The file's last line may be cut off: one that does not read ends the table before it,
      // and a table left short of its point count shows that it was cut.
      if (!converted && !at_stream_end(position)) return error = kStatusReadFailure;
    }
    // This test follows the conversion; before it, the points of the last line would be lost.
    if (at_stream_end(position)) {
      endedAtStreamEnd = true;
      return error;
    }
    const std::int64_t after = lines.Read(position, line);
    if (after < 0) return error = kStatusReadFailure;
    CutJcampComment(line);
    if (line[0] == '\0') {
      position = after;
      continue;
    }
    // position is not moved on, so the caller can go on reading labels from this very line.
    if (std::strstr(line, "##") != nullptr) return error;
    // Once the stated points are there, further lines are only searched for the label that ends
    // the table.
    if (static_cast<std::int64_t>(count) < info.pointCount && !TokenizeLine(line, tokens_)) {
      tokens_.clear();
      if (!at_stream_end(after)) return error = kStatusReadFailure;
    }
    position = after;
  }
}

std::int16_t ReadJcampHeader(JcampLineReader& lines, std::int16_t kind,
                             std::unique_ptr<TJCampInfoBlock>& info,
                             std::unique_ptr<TJCampDataBlock>& data) {
  info = std::make_unique<TJCampInfoBlock>();
  // The length is set before the table is made, because the constructor limits its first
  // allocation by it.
  info->streamLength = lines.length();
  info->Read(lines, 0);
  if (info->GetKind() != kind) return kStatusReadFailure;
  data = std::make_unique<TJCampDataBlock>(*info);
  return data->error != kStatusOk ? kStatusNoMemory : kStatusOk;
}

}  // namespace dorax
