// Reading and writing ANDI chromatography files through the netCDF library.
#include "datafiles/core/netcdf/cdf_gc_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "datafiles/core/header_fill.h"
#include "datafiles/core/netcdf/andi_text.h"
#include "datafiles/core/netcdf/netcdf_api.h"
#include "datafiles/core/netcdf/netcdf_file.h"
#include "datafiles/core/text_utilities.h"

namespace dorax {

namespace {

// Reads chromatograms point by point and peak by peak, and writes new ones. The reading methods
// rest on Describe, which examines the file once and keeps its layout, sampling rate, delay and
// unit factor in description_. ReadQuantInfo has to come before ReadPeakInfo, because it sets the
// count that peak numbers are checked against. Writing runs from FillHeaderInfo through
// WriteSignal, once per point, to FinishWrite; the first two only collect data in memory, and the
// last defines the file and stores everything.
constexpr std::size_t kUnitTextLength = 49;     // characters of retention_unit the unit rule reads
constexpr std::size_t kMethodTextLength = 255;  // characters of the method name handed out
constexpr std::size_t kPeakNameLength = 31;     // characters of a peak name

// Tab, NUL and the bytes from 127 up all fail, so an accented letter outside ASCII ends a peak
// name in ReadPeakInfo.
bool IsPrintable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126;
}

// A std::string must not be assigned from a null pointer, and header texts may be null.
const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

// The closing NUL is not stored. Putting a name a second time replaces its value.
int PutGlobalText(int ncid, const char* name, const char* value) {
  return NetCdf()->nc_put_att_text(ncid, kNcGlobal, name, std::strlen(value), value);
}

// The scalar float summary variables of a written chromatogram, in their order of definition.
constexpr AndiVariable kSummaryVariables[] = {
    AndiVariable::detector_maximum_value, AndiVariable::detector_minimum_value,
    AndiVariable::actual_run_time_length, AndiVariable::actual_sampling_interval,
    AndiVariable::actual_delay_time};

}  // namespace

TCDFGCFile::TCDFGCFile() {
  SetClassName("TCDFGCFile");
}

std::int16_t TCDFGCFile::GetFileType() {
  // The type is known only once Describe has succeeded; before that, and after a failure, the
  // answer is kNotADataFile.
  return description_.loaded ? AndiFileType(description_.layout) : kNotADataFile;
}

// The answer is fixed and needs no open file.
std::int16_t TCDFGCFile::GetFormatInfo(FormatInfo* info) {
  *info = FormatInfo{};
  std::fill(std::begin(info->textCapacities), std::end(info->textCapacities), 32);
  for (int i = 10; i < 18; ++i) info->available[i] = 1;
  info->available[19] = 1;
  info->available[20] = 1;
  info->limit1 = 1;
  info->flags[1] = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// A failure is kept in d.status and returned again by later calls without another look at the
// file. `loaded` is set as the last step, so an early return never leaves a half-filled
// description marked as usable.
std::int16_t TCDFGCFile::Describe() {
  TCDFGCDescription& d = description_;
  if (d.status != kStatusOk || d.loaded) return d.status;
  if (DescribeLayout(ncid_, d.layout) != kStatusOk) return d.status = kStatusReadFailure;
  // netCDF reads values cut off a classic file as zeros. An MS file described here (file-type
  // detection) is left to the MS reader, which keeps its complete scans.
  const ClassicLayout* classic = Classic();
  if (classic != nullptr && !classic->Complete() && AndiFileType(d.layout) == kFormatNetCdfGc)
    return d.status = kStatusReadFailure;
  // The length is a size_t but points are counted in 32 bits, so a larger length is cut to
  // INT32_MAX. A missing dimension has length 0 and ends in the next line.
  d.pointCount = static_cast<std::int32_t>(
      std::min<std::size_t>(d.layout[AndiDimension::point_number].length, INT32_MAX));
  if (d.pointCount == 0) return d.status = kStatusNotImplemented;

  double delay = 0;
  if (ReadDouble(ncid_, d.layout[AndiVariable::actual_delay_time], 0, &delay)) d.delay = delay;
  double interval = 0;
  // The rate is in points per retention unit. An interval of 0.5 gives 2; without a usable
  // interval, 1200 points over a run length of 600 also give 2. With neither variable the rate
  // keeps its initial value and the description still loads, so PointTime has to check the rate.
  if (ReadDouble(ncid_, d.layout[AndiVariable::actual_sampling_interval], 0, &interval) &&
      interval > 0) {
    d.rate = 1.0 / interval;
  } else if (d.layout.Has(AndiVariable::actual_run_time_length)) {
    double length = 0;
    // The test also keeps a zero length out of the division below.
    if (!ReadDouble(ncid_, d.layout[AndiVariable::actual_run_time_length], 0, &length) ||
        !(length > 0))
      return d.status = kStatusNotImplemented;
    d.rate = d.pointCount / length;
  }
  if (const char* unit = d.layout.Text(AndiAttribute::retention_unit))
    d.unitFactor = UnitFactor(std::string(unit).substr(0, kUnitTextLength).c_str());
  d.loaded = true;
  return kStatusOk;
}

// Time of the zero-based point `index`. With rate 2, delay 10 and factor 1000, index 4 gives (4 /
// 2 + 10) * 1000 = 12000 ms, or 2000 ms when relative to the start of the run.
bool TCDFGCFile::PointTime(std::int32_t index, bool relative, double* milliseconds) const {
  const TCDFGCDescription& d = description_;
  // Written as a negated comparison so that NaN fails too; an extremely small interval can make
  // the rate infinite.
  if (!(d.rate > 0) || !std::isfinite(d.rate)) return false;
  *milliseconds = (index / d.rate + (relative ? 0 : d.delay)) * d.unitFactor;
  return true;
}

std::int16_t TCDFGCFile::ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return status = kStatusReadFailure;
  if (status != kStatusOk) return status;
  // The failure is stored in `status` as well, so later header and signal reads stop at their
  // first checks.
  if (const std::int16_t described = Describe(); described != kStatusOk) return status = described;
  // A call without a request only makes sure that the file can be described; the header is left
  // untouched.
  if (request == nullptr) return kStatusOk;

  const TCDFGCDescription& d = description_;
  *header = HeaderInfo{};
  // Without a sampling rate the chromatogram has no time axis to report.
  double end = 0;
  // The point count is used as an index here, so the end lies one interval after the last point:
  // 1200 points at rate 2 end at 600 units, although the last is at 599.5.
  if (!PointTime(d.pointCount, true, &end)) return kStatusNotImplemented;
  const double divisor = time_unit_divisor(request->timeUnit);
  // The delay goes to milliseconds and then to the requested unit: 12 seconds with a divisor of
  // 60000 give 0.2.
  const double start = d.delay * d.unitFactor / divisor;
  end /= divisor;
  header->startTime = request->relativeTime ? 0 : start;
  header->endTime = request->relativeTime ? end : end + start;
  double value = 0;
  // -DBL_MAX marks a value the file does not have, here and in the peak data.
  header->rangeLow = ReadDouble(ncid_, d.layout[AndiVariable::detector_minimum_value], 0, &value)
                         ? value
                         : -DBL_MAX;
  header->rangeHigh = ReadDouble(ncid_, d.layout[AndiVariable::detector_maximum_value], 0, &value)
                          ? value
                          : -DBL_MAX;
  header->absoluteStartTime = start;
  header->fileFirstScan = 1;
  header->scanRate = d.rate;
  header->firstScan = 1;
  header->lastScan = d.pointCount;
  header->scanCount = d.pointCount;

  header->miscText = const_cast<char*>(d.layout.Text(AndiAttribute::dataset_origin));
  const char* stamp = d.layout.Text(AndiAttribute::dataset_date_time_stamp);
  // The injection time stands in when the file has no stamp for the data set.
  if (stamp == nullptr) stamp = d.layout.Text(AndiAttribute::injection_date_time_stamp);
  dateText_ = stamp != nullptr ? AndiDateText(stamp) : std::string(dateText);
  // Points into a member string, so the text holds only until the next header read or the end of
  // this object.
  header->dateText = dateText_.data();
  header->commentText = const_cast<char*>(d.layout.Text(AndiAttribute::sample_id_comments));
  header->title = const_cast<char*>(d.layout.Text(AndiAttribute::sample_name));
  header->operatorName = const_cast<char*>(d.layout.Text(AndiAttribute::operator_name));
  // Checked only after the general fields are filled, so a file of another type still gets its
  // times and texts along with the error.
  if (AndiFileType(d.layout) != kFormatNetCdfGc) return status = kStatusNotImplemented;

  header->extraCount = 0;
  header->formatId = kFormatNetCdfGc;
  MarkNoHeaderCodes(*header);
  header->channelCount = 1;
  FillDisplayFromRun(*header);
  header->reservedWord1 = 0;
  return kStatusOk;
}

std::int16_t TCDFGCFile::ReadSignal(SignalPoint* point, ReadRequest* request) {
  if (status != kStatusOk) return status;
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  if (const std::int16_t described = Describe(); described != kStatusOk) return described;
  const TCDFGCDescription& d = description_;
  // Points are numbered from 1. The error stays in `status`, which makes the following reads fail
  // as well, while a missing value further down is only returned.
  if (request->number < 1 || request->number > d.pointCount) return status = kStatusOutOfRange;
  const auto index = static_cast<std::uint32_t>(request->number - 1);

  const AndiVariableInfo& ordinate = d.layout[AndiVariable::ordinate_values];
  // The read below passes a single index, so the variable must have exactly one dimension; with
  // more, the library would read past `position`.
  if (ordinate.id == kAbsent || ordinate.type != kNcFloat || ordinate.dimension_count != 1 ||
      point->values == nullptr)
    return kStatusReadFailure;
  const std::size_t position = index;
  float value = 0;
  // A stored "no value" is reported as a failed read and never handed out as a signal.
  if (NetCdf()->nc_get_var1_float(ncid_, ordinate.id, &position, &value) != kNcNoError ||
      ordinate.missing.IsMissing(value))
    return kStatusReadFailure;
  double milliseconds = 0;
  if (!PointTime(static_cast<std::int32_t>(index), request->relativeTime != 0, &milliseconds))
    return kStatusNotImplemented;
  point->time = milliseconds / time_unit_divisor(request->timeUnit);
  point->values[0] = value;
  return kStatusOk;
}

// A peak time in the requested unit, or -DBL_MAX when it is missing, not positive or outside the
// run. With delay 10, 1200 points at rate 2 and times kept in their own unit, the run covers 10 to
// 610: 130 stays 130, or becomes 120 when relative, and 700 is refused.
double TCDFGCFile::PeakTime(AndiVariable variable, std::size_t index,
                            const ReadRequest& request) const {
  const TCDFGCDescription& d = description_;
  double x = 0;
  if (!ReadDouble(ncid_, d.layout[variable], index, &x) || !(x > 0)) return -DBL_MAX;
  const double scale = d.unitFactor / time_unit_divisor(request.timeUnit);
  const bool relative = request.relativeTime != 0;
  const double value = (relative ? x - d.delay : x) * scale;
  const double start = relative ? 0 : d.delay * scale;
  const double end = start + d.pointCount / d.rate * scale;
  return (value < start || value > end) ? -DBL_MAX : value;
}

std::int16_t TCDFGCFile::ReadQuantInfo(QuantInfo* info, ReadRequest*) {
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  if (const std::int16_t described = Describe(); described != kStatusOk) return described;
  *info = QuantInfo{};
  const std::size_t peaks = description_.layout[AndiDimension::peak_number].length;
  // A file without peaks is no error: the caller gets an empty record.
  if (peaks == 0) return kStatusOk;
  if (const char* method = description_.layout.Text(AndiAttribute::peak_processing_method_name)) {
    // Kept in a member because the record only holds a pointer to the text, which must outlast
    // this call.
    methodText_ = std::string(method).substr(0, kMethodTextLength);
    info->sampleText = methodText_.data();
  }
  info->kind = 1;
  // The record counts peaks in 16 signed bits, so 40000 peaks are reported as 32767 and the rest
  // cannot be asked for.
  peakCount_ = static_cast<std::uint16_t>(std::min<std::size_t>(peaks, INT16_MAX));
  info->peakCount = static_cast<std::int16_t>(peakCount_);
  info->code = 8;
  return kStatusOk;
}

std::int16_t TCDFGCFile::ReadPeakInfo(PeakInfo* info, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  const std::int32_t k = request->number;
  if (k <= 0 || k > peakCount_) return kStatusOutOfRange;
  if (const std::int16_t described = Describe(); described != kStatusOk) return described;
  const TCDFGCDescription& d = description_;
  *info = PeakInfo{};
  if (d.layout[AndiDimension::peak_number].length == 0) return kStatusReadFailure;
  const auto index = static_cast<std::size_t>(k - 1);

  double area = 0;
  // The area is the one value a peak must have in the file; the others have a substitute or a
  // marker.
  if (!ReadDouble(ncid_, d.layout[AndiVariable::peak_area], index, &area))
    return kStatusNotImplemented;
  info->area = area;
  double retention = PeakTime(AndiVariable::peak_retention_time, index, *request);
  info->startTime = PeakTime(AndiVariable::peak_start_time, index, *request);
  info->endTime = PeakTime(AndiVariable::peak_end_time, index, *request);
  info->baselineStartTime = PeakTime(AndiVariable::baseline_start_time, index, *request);
  info->baselineStopTime = PeakTime(AndiVariable::baseline_stop_time, index, *request);
  // If either bound is missing, both are replaced, so that start and end come from the same pair
  // and are not mixed.
  if (info->startTime == -DBL_MAX || info->endTime == -DBL_MAX) {
    info->startTime = info->baselineStartTime;
    info->endTime = info->baselineStopTime;
  }
  // Without a retention time the middle of the peak is used: 120 to 130 gives 125. That needs both
  // bounds, and a middle that is not above zero is refused.
  if (retention == -DBL_MAX) {
    if (info->startTime == -DBL_MAX || info->endTime == -DBL_MAX) return kStatusNotImplemented;
    retention = info->startTime + (info->endTime - info->startTime) / 2;
    if (!(retention > 0)) return kStatusNotImplemented;
  }
  info->retentionTime = retention;
  double value = 0;
  info->height =
      ReadDouble(ncid_, d.layout[AndiVariable::peak_height], index, &value) ? value : -DBL_MAX;

  // The name ends before its first non-printing character (names are NUL-padded).
  std::memset(peakName_, 0, sizeof peakName_);
  const AndiVariableInfo& names = d.layout[AndiVariable::peak_name];
  // The two dimensions are the peak and the character within its name, matching the two indexes
  // below.
  if (names.id != kAbsent && names.type == kNcChar && names.dimension_count == 2) {
    for (std::size_t i = 0; i < kPeakNameLength; ++i) {
      const std::size_t position[2] = {index, i};
      char c = '\0';
      // A failed read ends the name too. If the file keeps only 16 characters per name, the read
      // at index 16 fails and the 16 already taken stand.
      if (NetCdf()->nc_get_var1_text(ncid_, names.id, position, &c) != kNcNoError ||
          !IsPrintable(c))
        break;
      peakName_[i] = c;
    }
  }
  TrimText(peakName_);
  // The buffer belongs to this object and is overwritten by the next peak, so a caller who keeps
  // names must copy them.
  info->name = peakName_;

  info->baselineStartValue =
      ReadDouble(ncid_, d.layout[AndiVariable::baseline_start_value], index, &value) ? value
                                                                                     : -DBL_MAX;
  info->baselineStopValue =
      ReadDouble(ncid_, d.layout[AndiVariable::baseline_stop_value], index, &value) ? value
                                                                                    : -DBL_MAX;
  info->timeUnit = static_cast<std::int16_t>(request->timeUnit);
  info->kind = 1;
  info->words[2] = -1;
  return kStatusOk;
}

// Accepted once per file and only with a positive count. Nothing is written yet; the texts are
// copied, so the caller's header need not live until FinishWrite.
std::int16_t TCDFGCFile::FillHeaderInfo(HeaderInfo* header) {
  TCDFGCDescription& d = description_;
  if (ncid_ == kNoNetCdfFile || d.defined || header->scanCount <= 0) return kStatusWriteFailure;
  // This is the most points WriteSignal will take; fewer may follow.
  d.pointCount = header->scanCount;
  title_ = TextOrEmpty(header->title);
  operator_ = TextOrEmpty(header->operatorName);
  comments_ = TextOrEmpty(header->commentText);
  origin_ = TextOrEmpty(header->miscText);
  d.defined = true;
  return kStatusOk;
}

std::int16_t TCDFGCFile::WriteSignal(SignalPoint* point) {
  if (!description_.defined || status != kStatusOk || point->values == nullptr ||
      pointsWritten_ >= description_.pointCount)
    return kStatusWriteFailure;
  const double value = point->values[0];
  // The first point starts all the extremes, so no artificial start value can end up in the
  // summary.
  if (pointsWritten_ == 0) {
    firstTime_ = lastTime_ = point->time;
    lowestValue_ = highestValue_ = value;
  }
  // A point that finds no memory is not counted, which keeps values_ and pointsWritten_ in step;
  // FinishWrite relies on that when it passes both to the library.
  try {
    values_.push_back(static_cast<float>(value));
  } catch (const std::bad_alloc&) {
    return kStatusWriteFailure;
  }
  firstTime_ = std::min(firstTime_, point->time);
  lastTime_ = std::max(lastTime_, point->time);
  lowestValue_ = std::min(lowestValue_, value);
  highestValue_ = std::max(highestValue_, value);
  ++pointsWritten_;
  return kStatusOk;
}

std::int16_t TCDFGCFile::FinishWrite() {
  // Without a header there is nothing to complete, which is no error. A header with no points
  // after it is one.
  if (!description_.defined) return kStatusOk;
  if (pointsWritten_ == 0) return kStatusWriteFailure;
  int dimension = 0;
  for (int i = 0; i <= static_cast<int>(AndiDimension::_255_byte_string); ++i) {
    const char* name = AndiName(static_cast<AndiDimension>(i));
    // The string dimensions are named by their length: "_16_byte_string" is 16 long.
    if (NetCdf()->nc_def_dim(ncid_, name, std::strtoul(name + 1, nullptr, 10), &dimension) !=
        kNcNoError)
      return kStatusWriteFailure;
  }
  int points = 0;
  int peaks = 0;
  // Taken from the points that arrived and not from the announced count, so a short run leaves no
  // unfilled values at its end.
  const auto point_count = static_cast<std::size_t>(pointsWritten_);
  // The peak dimension is unlimited and no variable uses it, so its length stays 0 and
  // ReadQuantInfo finds no peaks in such a file.
  if (NetCdf()->nc_def_dim(ncid_, AndiName(AndiDimension::point_number), point_count, &points) !=
          kNcNoError ||
      NetCdf()->nc_def_dim(ncid_, AndiName(AndiDimension::peak_number), kNcUnlimited, &peaks) !=
          kNcNoError)
    return kStatusWriteFailure;
  int ordinate = 0;
  if (NetCdf()->nc_def_var(ncid_, AndiName(AndiVariable::ordinate_values), kNcFloat, 1, &points,
                           &ordinate) != kNcNoError)
    return kStatusWriteFailure;
  // Zero dimensions make each of these a scalar, the form ReadDouble reads at index 0.
  for (AndiVariable variable : kSummaryVariables) {
    int id = 0;
    if (NetCdf()->nc_def_var(ncid_, AndiName(variable), kNcFloat, 0, nullptr, &id) != kNcNoError)
      return kStatusWriteFailure;
  }
  // The times of single points are not stored; a reader works them out from the delay and the
  // interval, which assumes even spacing.
  if (NetCdf()->nc_put_att_text(ncid_, ordinate, "uniform_sampling_flag", 1, "Y") != kNcNoError)
    return kStatusWriteFailure;
  for (const FixedAttribute& row : ChromatographyAttributes())
    if (PutGlobalText(ncid_, row.name, row.value) != kNcNoError) return kStatusWriteFailure;
  const std::string stamp = CurrentAndiTimeStamp();
  // These have to follow the fixed rows: dataset_origin is among those too, and the later value
  // replaces "unknown", even with an empty text. The title is used for both the experiment and the
  // sample.
  const FixedAttribute texts[] = {
      {"dataset_date_time_stamp", stamp.c_str()},
      {"experiment_title", title_.c_str()},
      {"operator_name", operator_.c_str()},
      {"sample_id_comments", comments_.c_str()},
      {"sample_name", title_.c_str()},
      {"dataset_origin", origin_.c_str()},
  };
  for (const FixedAttribute& text : texts)
    if (PutGlobalText(ncid_, text.name, text.value) != kNcNoError) return kStatusWriteFailure;
  // Ends define mode. Dimensions, variables and attributes come before this call and the values
  // after it.
  if (NetCdf()->nc_enddef(ncid_) != kNcNoError) return kStatusWriteFailure;
  const std::size_t origin = 0;
  if (NetCdf()->nc_put_vara_float(ncid_, ordinate, &origin, &point_count, values_.data()) !=
      kNcNoError)
    return kStatusWriteFailure;
  return WriteSummary();
}

std::int16_t TCDFGCFile::WriteSummary() {
  // Point times arrive in milliseconds and are stored in seconds, in keeping with the fixed
  // retention_unit "Time-Sec". For 601 points from 0 to 300000 the length is 300 and the interval
  // 300 / 600 = 0.5.
  const double run_length = (lastTime_ - firstTime_) / 1000.0;
  // A single point has no interval between points.
  const double interval = pointsWritten_ > 1 ? run_length / (pointsWritten_ - 1) : 0.0;
  // The order must match kSummaryVariables, since the loop pairs the two by position.
  const double values[] = {highestValue_, lowestValue_, run_length, interval, firstTime_ / 1000.0};
  for (std::size_t i = 0; i < std::size(kSummaryVariables); ++i) {
    int id = 0;
    const auto stored = static_cast<float>(values[i]);
    // The ids were not kept when the variables were defined, so each is looked up again by name.
    if (NetCdf()->nc_inq_varid(ncid_, AndiName(kSummaryVariables[i]), &id) != kNcNoError ||
        NetCdf()->nc_put_var_float(ncid_, id, &stored) != kNcNoError)
      return kStatusWriteFailure;
  }
  return kStatusOk;
}

}  // namespace dorax
