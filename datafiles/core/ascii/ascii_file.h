// TAsciiFile: signals read from plain text tables (format id 8) and signal points written as text
// lines.
#pragma once

#include <cstdint>

#include "datafiles/core/ascii/ascii_table.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/core/number_text.h"

namespace dorax {

constexpr std::int16_t kAsciiNoTimeUnit = 3;  // writer time unit: values without the time

#pragma pack(push, 1)
// How the writer formats its lines. A point whose time is -DBL_MAX carries this record behind its
// value pointer and replaces the settings; modes and decimals are those of FormatNumber.
struct AsciiWriterSettings {
  std::int16_t timeMode = kNumberTrimmed;
  std::int16_t timeDecimals = 2;
  std::int16_t timeUnit = 1;  // 0 ms, 1 s, 2 min, 3 no time
  std::int16_t valueMode = kNumberTrimmed;
  std::int16_t valueDecimals = 2;
  std::int16_t valuesPerPoint = 1;
  char separator = ' ';
  std::int16_t lineWidth = 0;  // characters a line may reach before it ends; 0: a line per point
  std::uint8_t unused[2] = {0, 0};
};
#pragma pack(pop)
static_assert(sizeof(AsciiWriterSettings) == 17);

class TAsciiFile : public TGenericFile {
 public:
  TAsciiFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the table on the first call, then takes the row the request numbers (from 1).
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& GetSignal(SignalPoint& point) override;

  // No header is written: the header is accepted and nothing of it kept.
  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged point, or takes the settings record it carries.
  std::ostream& WriteToStream(std::ostream& output) override;

 private:
  // Milliseconds per unit of the file's time column: the request's time unit names it.
  double TimeFactor() const;

  AsciiTable table_;
  bool parsed_ = false;
  std::int32_t currentRow_ = 0;

  SignalPoint* staged_ = nullptr;  // the caller's point
  AsciiWriterSettings settings_;
  int lineCount_ = 0;  // characters written on the open line
};

}  // namespace dorax
