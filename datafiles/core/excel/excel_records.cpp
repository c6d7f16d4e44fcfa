// Encoding the worksheet records of the Excel writer.
#include "datafiles/core/excel/excel_records.h"

#include <bit>

namespace dorax {

namespace {

constexpr std::uint16_t kBofType = 0x0009;
constexpr std::uint16_t kBofLength = 4;
constexpr std::uint16_t kBiffVersion = 2;
constexpr std::uint16_t kWorksheet = 0x0010;
constexpr std::uint16_t kNumberType = 0x0003;
constexpr std::uint16_t kNumberLength = 15;     // the bytes behind type and length
constexpr std::size_t kNumberValueOffset = 11;  // behind row, column and the 3 attribute bytes
constexpr std::uint16_t kEofType = 0x000A;
// These tie the offsets here to the sizes in the header: 11 + 8 = 19, 4 + 15 = 19 and 4 + 4 = 8.
// Changing one side alone stops the build.
static_assert(kNumberValueOffset + sizeof(double) == kExcelNumberSize);
static_assert(4 + kNumberLength == kExcelNumberSize && 4 + kBofLength == kExcelBofSize);

void Put16(std::uint16_t value, std::uint8_t* at) {
  // Shifting puts the low byte first on any host: 0x0010 is stored as 10 00.
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

ExcelBof EncodeExcelBof() {
  ExcelBof record{};
  Put16(kBofType, &record[0]);
  Put16(kBofLength, &record[2]);
  Put16(kBiffVersion, &record[4]);
  Put16(kWorksheet, &record[6]);
  return record;
}

ExcelNumber EncodeExcelNumber(std::uint16_t row, std::uint16_t column, double value) {
  ExcelNumber record{};  // the cell attributes stay 0
  Put16(kNumberType, &record[0]);
  Put16(kNumberLength, &record[2]);
  Put16(row, &record[4]);
  Put16(column, &record[6]);
  // The bit pattern of the double goes out lowest byte first. For 1.0, 0x3FF0000000000000, offsets
  // 11 to 16 hold 0, 17 holds F0 and 18 holds 3F.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i)
    record[kNumberValueOffset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return record;
}

ExcelEof EncodeExcelEof() {
  // The zeroed array already holds the length 0, so only the type is set.
  ExcelEof record{};
  Put16(kEofType, &record[0]);
  return record;
}

}  // namespace dorax
