// Writes the component files of RAW data sets from their byte layouts, for the reader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rawreader::testing {

// One 416-byte function descriptor of the given function type and data type.
std::string func_info_bytes(int function_type, int data_type);
// Stores a little-endian value at `offset` of `bytes`.
void put_u16(std::string& bytes, std::size_t offset, std::uint16_t value);
void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value);
void put_float(std::string& bytes, std::size_t offset, float value);
// One 22-byte scan index entry (the base-peak bytes zero).
std::string index_entry_bytes(std::uint32_t data_offset, std::uint32_t packed, float tic,
                              float retention_time);
// The header text as "_HEADER.INF" stores it: every byte complemented.
std::string complemented(std::string_view text);
// Writes a data set into `folder` (which exists): the header text as "_HEADER.TXT" and
// `functions` scan-function descriptors as "_FUNCTNS.INF".
void write_data_set(const std::string& folder, std::string_view header, int functions = 1);
// "_EXPMENT.INF" from its records: an empty record gets table entry 0.
std::string experiment_file(const std::vector<std::string>& records);
// An experiment page of 26 floats, position i holding base + i.
std::string experiment_page(float base);
// Writes `bytes` as the file `name` of `folder`.
void write_file(const std::string& folder, std::string_view name, std::string_view bytes);

}  // namespace rawreader::testing
