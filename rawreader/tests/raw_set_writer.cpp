// Component files of RAW data sets for the reader's tests.
#include "raw_set_writer.h"

#include <cstring>
#include <fstream>

namespace rawreader::testing {

// Builds the component files of small RAW data sets as byte strings and writes them into a folder.
// The builders start from zero-filled strings and overwrite the fields they set through the put
// functions, which store values low byte first and never grow the string. write_data_set combines
// the descriptors with a header text, and write_file puts the bytes on disk.
std::string func_info_bytes(int function_type, int data_type) {
  std::string bytes(416, '\0');
  // The data type starts at bit 10, so function type 1 with data type 2 gives 0x0801, stored as 01
  // 08. Neither value is masked: the function type must stay below 1024 and the data type below
  // 64.
  unsigned word = static_cast<unsigned>(function_type) | static_cast<unsigned>(data_type) << 10;
  bytes[0] = static_cast<char>(word & 0xFF);
  bytes[1] = static_cast<char>(word >> 8);
  return bytes;
}

void put_u16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_float(std::string& bytes, std::size_t offset, float value) {
  // Copying the bit pattern keeps the float's exact representation: 1.0f is stored as 00 00 80 3F.
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  put_u32(bytes, offset, bits);
}

std::string index_entry_bytes(std::uint32_t data_offset, std::uint32_t packed, float tic,
                              float retention_time) {
  std::string bytes(22, '\0');
  put_u32(bytes, 0, data_offset);
  put_u32(bytes, 4, packed);
  put_float(bytes, 8, tic);
  put_float(bytes, 12, retention_time);
  return bytes;
}

std::string complemented(std::string_view text) {
  std::string bytes(text);
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  return bytes;
}

std::string experiment_file(const std::vector<std::string>& records) {
  std::string table(4 * records.size(), '\0'), body;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].empty()) continue;
    // Offsets count from the start of the file, table included, and are taken before the record is
    // appended. Records of 0, 104 and 104 bytes give a 12-byte table holding 0, 12 and 116.
    put_u32(table, 4 * i, static_cast<std::uint32_t>(table.size() + body.size()));
    body += records[i];
  }
  return table + body;
}

std::string experiment_page(float base) {
  std::string bytes(104, '\0');
  for (int i = 0; i < 26; ++i) put_float(bytes, 4 * i, base + static_cast<float>(i));
  return bytes;
}

void write_file(const std::string& folder, std::string_view name, std::string_view bytes) {
  std::ofstream out(folder + "/" + std::string(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_data_set(const std::string& folder, std::string_view header, int functions) {
  write_file(folder, "_HEADER.TXT", header);
  std::string descriptors;
  for (int i = 0; i < functions; ++i) descriptors += func_info_bytes(0, 0);
  write_file(folder, "_FUNCTNS.INF", descriptors);
}

}  // namespace rawreader::testing
