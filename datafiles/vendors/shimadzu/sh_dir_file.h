// TShDirFile: the directory file of a Shimadzu run, the second object of format id 2: its FIX
// and SEA blocks give the sample texts of the run's header.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/shimadzu/sh_block_directory.h"

namespace dorax {

constexpr std::size_t kShDirDirectoryBytes = 232;  // room for the 19 entries of a directory file
constexpr int kShDirBlocks = 19;
constexpr std::int16_t kShChannel = 102;  // the one signal channel: the total ion current

class TShDirFile : public TGenericFile {
 public:
  TShDirFile();

  // By the mark read: 101 for a directory file, 102 for a record file, else (and before) 100.
  std::int16_t GetFileType() override;
  // Reads the directory file it is bound to once; later calls keep what the first found.
  std::istream& BindInputStream(std::istream& input) override;
  // Clears the header and fills the sample texts, the channel list and the channel source.
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

  // The first FIX text, given as the channel source; the core puts the directory file's path
  // here when it finds the directory beside a record file.
  std::string directoryName;
  // The third FIX text: the record file that goes with this directory; the core puts the record
  // file's path here when it finds the directory beside it.
  std::string recordName;

 private:
  std::int16_t Read(std::istream& input);

  bool read_ = false;
  std::uint16_t mark_ = 0;
  std::string title_, date_, operator_, misc_, comment_;
  std::int16_t channels_[2] = {kShChannel, 0};
  std::uint16_t entryCount_ = 0;
  ShBlock blocks_[kShDirBlocks];
  vendor::BoundedReader reader_;
};

}  // namespace dorax
