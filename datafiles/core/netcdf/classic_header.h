// The header of a classic-format netCDF file read by itself: its counts checked against the file
// size before the netCDF library sees them, and where each variable's values lie in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dorax {

// One variable of a classic file, as its header places it.
struct ClassicVariable {
  std::string name;
  int type = 0;                  // nc_type
  std::uint64_t begin = 0;       // file offset of its values (of its first record's values)
  bool record = false;           // its first dimension is the record dimension
  std::uint64_t valueSize = 0;   // bytes of one value
  std::uint64_t slabValues = 0;  // values of one record (record variables) or of all (others)
};

// The data layout of a classic file (CDF-1, CDF-2 or CDF-5). Variables are in header order, which
// is the order of their netCDF ids.
struct ClassicLayout {
  std::uint64_t fileSize = 0;
  std::uint64_t recordCount = 0;
  bool streaming = false;  // the record count is left to the file size
  std::uint64_t recordSize = 0;
  std::vector<ClassicVariable> variables;

  // How many leading values of the variable, in storage order, lie whole inside the file.
  std::uint64_t HeldValues(const ClassicVariable& variable) const;
  // The values the header announces for the variable.
  std::uint64_t AnnouncedValues(const ClassicVariable& variable) const;
  // Every variable's values lie inside the file.
  bool Complete() const;
};

enum class ClassicHeaderResult {
  kClassic,      // a sound classic header: `layout` is filled
  kOtherFormat,  // not a classic file (netCDF-4/HDF5, or not netCDF): the netCDF library decides
  kDamaged,      // a classic header whose counts or sizes cannot fit in the file
};

// Reads the header of the file at `path`.
ClassicHeaderResult ReadClassicHeader(const char* path, ClassicLayout* layout);

}  // namespace dorax
