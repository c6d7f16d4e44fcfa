// TJCampInfoBlock: what one block of labelled records of a JCAMP-DX file gave.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

#include "datafiles/core/jcamp/jcamp_text.h"
#include "datafiles/core/records.h"

namespace dorax {

// Data forms of a data label.
enum JcampDataForm : std::int16_t {
  kJcampFormNone = -1,
  kJcampFormXppYY = 1,  // (X++(Y..Y)): an x, then ordinates at the x step
  kJcampFormXYXY = 2,   // (XY..XY): pairs
  kJcampFormXYZ = 3,    // (XYZ..XYZ): recognised, not converted
};

struct TJCampInfoBlock {
  // Reads one block of labelled records from `start`. Afterwards `position` is where the next
  // reader begins: the line that stopped the block, or the end of what was read.
  void Read(JcampLineReader& lines, std::int64_t start);
  // The label-table entry of `line` (-1 when none) and, through `value`, where its value begins.
  static int FindLabel(const char* line, const char** value);
  // 100 after an error or without TITLE; 13 for a MASS SPECTRUM data type; else 12.
  std::int16_t GetKind() const;
  bool Seen(int label) const { return seen[static_cast<std::size_t>(label)] != 0; }
  // Multiplies the block's times into `unit` (a request's); a unit not recognised is taken as is.
  double TimeFactor(std::uint16_t unit) const;
  // `intervals` steps over `span` of the block's times, per second; per time of the file when its
  // unit is not recognised.
  double ScanRate(double intervals, double span) const;
  // Points the header's texts at the block's, with `fallbackDate` when the block gives no date.
  void FillHeaderTexts(HeaderInfo& header, char* fallbackDate);

  std::int16_t error = 0;
  std::int64_t blockStart = 0;
  std::int64_t position = 0;
  std::int64_t streamLength = 0;
  char title[41] = {};
  char sampleDescription[81] = {};
  char date[41] = {};
  char originText[81] = {};
  char xLabel[41] = {};
  char yLabel[41] = {};
  char owner[51] = {};
  char inlet[41] = {};  // only on output
  std::int16_t timeUnit = -1;
  double minY = -DBL_MAX;
  double maxY = -DBL_MAX;
  double firstX = 0;
  double lastX = -DBL_MAX;
  double xFactor = 1.0;
  double yFactor = 1.0;
  std::int32_t pointCount = 0;  // NPOINTS
  std::int32_t blocks = 1;
  std::int16_t dataForm = kJcampFormNone;
  double pageTime = -DBL_MAX;
  std::array<std::int32_t, kJcampLabelCount> seen = {};
  std::int32_t endSeen = 0;
  char dataType[kJcampDataTypeSize] = {};
  double ric = -DBL_MAX;

 private:
  // Acts on one label line; false when it stops the block.
  bool TakeLabel(int label, const char* value);
};

}  // namespace dorax
