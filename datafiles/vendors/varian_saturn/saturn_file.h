// TSaturnFile: what the Saturn 2000 and Saturn XMS classes do alike over the Varian workstation
// libraries — the index of the segments' chromatograms, scans, signals and the writing sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/varian_saturn/saturn_functions.h"
#include "datafiles/vendors/varian_saturn/saturn_records.h"

namespace dorax::saturn {

// The acquisition values the shared algorithms use, whatever the record's layout.
struct AcquisitionValues {
  std::int32_t kind = 0;
  std::uint32_t highestMass = 0;
  std::int32_t startTime = 0;  // seconds since 1970
  std::int32_t endTime = 0;
  std::uint32_t segmentCount = 0;
  std::int32_t firstScan = 0;
  std::int32_t lastScan = 0;
  std::int32_t topScan = 0;
  double topTic = 0;
};

struct SegmentValues {
  double startMinutes = 0;
  double endMinutes = 0;
  std::int32_t firstScan = 0;
  std::int32_t lastScan = 0;
  std::int32_t topScan = 0;
  double topTic = 0;
};

struct ScanValues {
  std::int32_t number = 0;
  double minutes = 0;
  double tic = 0;
  double highMass = 0;
  double lowMass = 0;
  double baseMass = 0;
  double baseIntensity = 0;
};

// The acquisition values of either layout's record.
template <class Record>
AcquisitionValues AcquisitionValuesOf(const Record& a) {
  AcquisitionValues values;
  values.kind = a.kind;
  values.highestMass = a.highestMass;
  values.startTime = a.startTime;
  values.endTime = a.endTime;
  values.segmentCount = a.segmentCount;
  values.firstScan = a.firstScan;
  values.lastScan = a.lastScan;
  values.topScan = a.topScan;
  values.topTic = a.topTic;
  return values;
}

// The scan values of either layout's scan record.
template <class Record>
ScanValues ScanValuesOf(const Record& info) {
  ScanValues values;
  values.number = info.number;
  values.minutes = info.minutes;
  values.tic = info.tic;
  values.highMass = info.highMass;
  values.lowMass = info.lowMass;
  values.baseMass = info.baseMass;
  values.baseIntensity = info.baseIntensity;
  return values;
}

// One segment's virtual chromatogram as the library made it.
struct Chromatogram {
  const char* bytes = nullptr;
  std::int32_t points = 0;  // as the library reported them
  std::int32_t firstScan = 0;
  std::int32_t lastScan = 0;
};

class TSaturnFile : public TGenericFile {
 public:
  ~TSaturnFile() override;

  std::int16_t GetFormatInfo(FormatInfo* info) override;
  std::int16_t CloseRead() override;
  std::int16_t OpenRead(const char* path) override;
  std::int16_t CloseWrite() override;
  std::int16_t OpenWrite(const char* path) override;
  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) override;
  std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request) override;
  std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request) override;
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) override;
  std::int16_t FillHeaderInfo(HeaderInfo* header) override;
  std::int16_t WriteRecord(ScanRecord* record) override;

 protected:
  // `bound`: every outside function was found; otherwise the object answers 1 to everything.
  // `common` is the class's table of the functions both bind alike; it outlives the object.
  TSaturnFile(const char* class_name, bool bound, const CommonFunctions& common);

  bool IndexLoaded() const { return indexLoaded_ && status == kStatusOk; }

  // The bound functions and the records' layouts of each class; each call answers the outside
  // function's result.
  virtual std::int32_t OpenSection(const char* path, std::int32_t mode) = 0;
  // 0 and the values, or the library's failure.
  virtual std::int32_t GetAcquisition(AcquisitionValues* values) = 0;
  virtual std::int32_t GetSegment(std::uint32_t number, SegmentValues* values) = 0;
  // The number of points, 0 on failure; `*chromatogram` is the library's.
  virtual std::int32_t GetChromatogram(const SegmentValues& segment, const char** chromatogram) = 0;
  // Scan time (minutes) and total of the chromatogram point `index` after its first scan.
  virtual double ChromatogramMinutes(const char* chromatogram, std::int32_t index) const = 0;
  virtual double ChromatogramTic(const char* chromatogram, std::int32_t index) const = 0;
  virtual std::int32_t GetScan(std::int32_t number, ScanValues* values, char* points) = 0;
  // Puts the scan with the record's points; `values` then holds the mass and total as stored.
  virtual std::int32_t PutScan(ScanValues& values, const ScanRecord& record, char* points) = 0;
  // The acquisition values a new object's record holds.
  virtual AcquisitionValues NewAcquisition() const = 0;
  virtual std::int32_t PutAcquisition(const AcquisitionValues& values) = 0;
  virtual std::int32_t PutSegment(const SegmentValues& values) = 0;

  // Point lists of each layout: the bytes for `points` points with their count, the count a list
  // holds, and its point `i`.
  virtual std::size_t PointListBytes(std::size_t points) const = 0;
  virtual std::uint32_t PointCount(const char* points) const = 0;
  virtual void Point(const char* points, std::uint32_t i, double* mass,
                     double* intensity) const = 0;
  // Room the library's point list is given for reading, from the run's highest mass.
  virtual std::size_t ReadRoom(std::uint32_t highest_mass) const = 0;

  // What the layouts add to the header and the scan record.
  virtual void FillHeaderTexts(HeaderInfo& header) { (void)header; }
  virtual double MassPrecision() const { return 1.0; }
  // Whether a failed close is answered 1 (the handle kept) or forgotten.
  virtual bool ReportsCloseFailure() const { return false; }

  std::int32_t section_ = 0;  // acquisition-section handle, 0 when none

 private:
  std::int16_t LoadIndex();
  void FreeChromatograms();
  // The scan the request names: 0, or 3 outside the acquisition.
  std::int16_t ScanNumber(const ReadRequest& request, std::int32_t* scan) const;
  // The chromatogram whose scan range holds `scan`, null when none does.
  const Chromatogram* SegmentOf(std::int32_t scan) const;
  std::int16_t GetScanPoints(std::int32_t scan, ScanValues* values);
  // The scan the request names, its values and points in the point list: 0, or the failure.
  std::int16_t LoadRequestedScan(const ReadRequest& request, ScanValues* values);
  // Writes the acquisition and segment records for the scans written so far.
  std::int16_t PutRunRecords();

  const CommonFunctions& common_;
  AcquisitionValues acquisition_;
  std::vector<Chromatogram> chromatograms_;
  std::vector<char> pointList_;  // the library's point list for reading
  double* masses_ = nullptr;
  double* abundances_ = nullptr;
  unsigned capacity_ = 0;
  bool indexLoaded_ = false;
  double startMinutes_ = 0;
  double endMinutes_ = 0;
  double lowTic_ = 0;
  double highTic_ = 0;
  char date_[kDateTextCapacity] = {};
  // Writing state.
  std::int32_t scansWritten_ = 0;
  std::int32_t scansRecorded_ = 0;  // scans the acquisition record last described
  std::vector<char> writeList_;
  double firstWriteTime_ = 0;  // milliseconds
  double lastWriteTime_ = 0;
};

}  // namespace dorax::saturn
