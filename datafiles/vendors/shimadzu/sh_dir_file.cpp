// Reading the sample texts of a Shimadzu directory file.
#include "datafiles/vendors/shimadzu/sh_dir_file.h"

#include "datafiles/core/data_file_codes.h"

namespace dorax {

namespace {

// Reads the sample texts of a Shimadzu directory file once and hands them out as header fields.
// BindInputStream runs Read on its first call and keeps the status; Read locates the blocks by
// this table, whose order must match the order of the entries in the file, and copies the FIX and
// SEA texts into members. GetHeaderInfo then points the header at those members.
constexpr const char* kDirBlockNames[kShDirBlocks] = {
    "FIX", "IDX", "SEA", "DPI", "PPI", "PTT", "PPM", "PTM", "SPC", "LSR",
    "PPQ", "PT1", "PT2", "QUR", "GRD", "HIS", "EHD", "ECS", "ETS"};
constexpr int kFixBlock = 0;
constexpr int kSeaBlock = 2;
constexpr std::size_t kFixBytes = 245;  // the FIX block up to the end of its second text
constexpr std::size_t kSeaBytes = 211;  // the SEA block up to the end of its title

}  // namespace

TShDirFile::TShDirFile() {
  SetClassName("TShDirFile");
}

std::int16_t TShDirFile::GetFileType() {
  return ShFileTypeOfMark(mark_);
}

std::istream& TShDirFile::BindInputStream(std::istream& input) {
  if (read_) return input;
  status = Read(input);
  read_ = true;
  return input;
}

std::int16_t TShDirFile::Read(std::istream& input) {
  if (const std::int16_t read =
          ReadShDirectory(reader_, input, kShDirDirectoryBytes, kDirBlockNames, kShDirBlocks,
                          &mark_, &entryCount_, blocks_);
      read != kStatusOk)
    return read;
  // The mark is already kept at this point, so GetFileType can still name a record file that is
  // refused here.
  if (mark_ != kShDirectoryMark) return kStatusNotImplemented;
  std::string bytes;
  // A missing FIX or SEA block is no error; its texts stay as they were.
  if (blocks_[kFixBlock].position >= 0) {
    if (ReadShBlockStart(reader_, input, blocks_[kFixBlock], kFixBytes, bytes) != kStatusOk)
      return kStatusReadFailure;
    directoryName = ShText(bytes, 0, 64);
    // An empty text leaves recordName alone, so a path set from outside survives.
    if (bytes.size() > 64 && bytes[64] != '\0') recordName = ShText(bytes, 64, 77);
  }
  if (blocks_[kSeaBlock].position >= 0) {
    if (ReadShBlockStart(reader_, input, blocks_[kSeaBlock], kSeaBytes, bytes) != kStatusOk)
      return kStatusReadFailure;
    comment_ = ShText(bytes, 0, 64);
    misc_ = ShText(bytes, 64, 32);
    operator_ = ShText(bytes, 80, 14);
    date_ = ShText(bytes, 96, 16);
    title_ = ShText(bytes, 111, 100);
  }
  return kStatusOk;
}

// The header receives pointers into this object's strings, so it must not outlive the object. It
// is cleared even when the status is a failure.
HeaderInfo& TShDirFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  header.title = title_.data();
  header.operatorName = operator_.data();
  header.dateText = date_.data();
  header.miscText = misc_.data();
  header.commentText = comment_.data();
  header.formatId = kFormatShimadzu;
  header.channels = channels_;
  header.channelSource = directoryName.data();
  return header;
}

}  // namespace dorax
