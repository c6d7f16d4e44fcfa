// TGramsMSFile: the Grams MS run (format id 24), one SPC subfile per scan in the ".spc" file and
// the run's total-ion chromatogram in its ".cgm" companion, a Grams GC file.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/core/grams/grams_gc_file.h"
#include "datafiles/core/grams/grams_header.h"
#include "datafiles/core/grams/grams_subfile.h"

namespace dorax {

// Companion slot 1: the ".cgm" chromatogram (input on reading, output on writing).
class TGramsMSFile : public TGenericFile, public CompanionFiles {
 public:
  TGramsMSFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header, the chromatogram and the scan index on the first call; then checks the
  // request's scan number and loads the scan unless only its chromatogram point is asked for.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

  // Takes the run's title and scan count; status 10 for more scans than subfile indexes count.
  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& SetRecord(ScanRecord& record) override;
  // Writes the staged scan as the next subfile and its chromatogram point into the ".cgm"; the
  // main header follows the announced last scan, or a scan whose lowest mass exceeds its highest.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a run closed before its announced count with the scans written, in both files.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  // Where one subfile lies and what its header says.
  struct IndexEntry {
    std::int64_t offset;
    std::int32_t pointCount;
    std::int16_t index;
    std::int8_t exponent;
    float minutes;
  };

  std::int16_t Open(std::istream& input);
  std::int16_t BuildIndex(std::istream& input, std::int64_t file_length);
  std::int16_t LoadScan(std::istream& input, std::int32_t number);
  std::int16_t CompleteRun(std::ostream& output);

  TGramsHeader header_;
  std::int16_t openStatus_ = kStatusOk;  // what reading the run gave
  TGramsGCFile chromatogram_;
  std::vector<IndexEntry> index_;
  bool reordered_ = false;               // some subfile index differs from its position
  std::vector<std::int64_t> positions_;  // reordered: the last subfile of each index, or -1
  TGramsSpecEntry entry_;
  std::int64_t loaded_ = -1;  // position of the subfile in the entry

  // Writing.
  std::int32_t announced_ = 0;
  std::string title_;
  ScanRecord staged_{};
  bool hasStaged_ = false;
  double chromatogramValue_ = 0;
  SignalPoint chromatogramPoint_{0, &chromatogramValue_};
  std::vector<float> buffer_;  // one subfile's masses and abundances as stored
  std::int32_t written_ = 0;
  std::int64_t position_ = kGramsNewHeaderSize;  // where the next subfile goes
  double firstTime_ = 0;                         // milliseconds
  double lastTime_ = 0;
  bool ended_ = false;     // a scan ended the run before its announced count
  bool complete_ = false;  // the main header states the scans written
};

}  // namespace dorax
