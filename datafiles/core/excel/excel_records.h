// The worksheet records of the Excel 2.x binary format that the Excel writer puts on disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dorax {

constexpr std::size_t kExcelBofSize = 8;  // BOF: type, length, version, sheet type
constexpr std::size_t kExcelNumberSize =
    19;                                   // NUMBER: type, length, row, column, 3 attributes, value
constexpr std::size_t kExcelEofSize = 4;  // EOF: type, length 0
constexpr std::uint32_t kExcelLastRow = 65535;  // rows are numbered from 0 in 16 bits

using ExcelBof = std::array<std::uint8_t, kExcelBofSize>;
using ExcelNumber = std::array<std::uint8_t, kExcelNumberSize>;
using ExcelEof = std::array<std::uint8_t, kExcelEofSize>;

// The records byte for byte, little-endian.
ExcelBof EncodeExcelBof();
ExcelNumber EncodeExcelNumber(std::uint16_t row, std::uint16_t column, double value);
ExcelEof EncodeExcelEof();

}  // namespace dorax
