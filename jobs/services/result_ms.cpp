// The record index of a component, result or library text file, its selections and the texts and
// component spectra read from it.
#include "jobs/services/result_ms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <system_error>

#include "jobs/services/lib_record_fields.h"
#include "jobs/services/lib_record_peaks.h"
#include "jobs/services/lib_record_text.h"
#include "jobs/services/library_line_reader.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace brenix {

namespace {

// Scans a text file once and keeps an offset and a small info entry for each record, while the
// record texts stay in the file and are read again on demand. Both open calls close the previous
// file, set the path and then index, since the extension decides which line starts a record.
// Indexing also groups neighbouring records into components and picks one best model for each,
// which the selections rely on. Selections change marks and identification numbers in memory only,
// so reopening the file restores them. The reading methods share one stream and put it at their
// own start position first.
constexpr std::string_view kRecordStart = "NAME:";                  // a record of most kinds
constexpr std::string_view kFinRecordStart = "EXTRACTED SPECTRUM";  // a record of a .FIN
constexpr std::string_view kNoiseLine = "NOISE:";
constexpr std::string_view kMzLimitsTag = " LoHi=";
constexpr std::string_view kHitStart = "|CA";
constexpr std::size_t kBlockMarkLength = 20;  // asterisks that open a component block of a .FIN
// Found only where "RE" stands alone on a line with "\n" on both sides, which is how
// read_record_text joins lines; a text with "\r\n" line ends does not match.
constexpr std::string_view kProfileMark = "\nRE\n";

// Only the first 20 characters count: 20 asterisks followed by other text still open a block, 19
// asterisks do not.
bool is_block_mark(std::string_view line) {
  return line.size() >= kBlockMarkLength &&
         line.substr(0, kBlockMarkLength).find_first_not_of('*') == std::string_view::npos;
}

// The extension is put in upper case first, so "a.elu" and "A.ELU" give the same kind.
int kind_of(const std::string& path) {
  const std::string extension =
      platform::upper_ascii(std::filesystem::path(path).extension().string());
  constexpr std::pair<std::string_view, int> kinds[] = {
      {".ELU", kResultKindElu}, {".FIN", kResultKindFin}, {".MSL", kResultKindMsl},
      {".MSP", kResultKindMsp}, {".ISL", kResultKindIsl}, {".CSL", kResultKindCsl}};
  for (auto [name, kind] : kinds)
    if (extension == name) return kind;
  return kResultKindOther;
}

// Every kind but .FIN, the unknown kind included, starts its records with "NAME:".
bool is_record_start(std::string_view line, int kind) {
  return platform::istarts_with(line, kind == kResultKindFin ? kFinRecordStart : kRecordStart);
}

// The text of the record whose first line is `first`: the lines that follow up to the first empty
// one (consumed) or the next record start (handed back to the reader), each trimmed and joined with
// "\n".
std::string read_record_text(LibraryLineReader& reader, std::string_view first, int kind) {
  std::string text(platform::trim_blanks_and_line_ends(first));
  std::string_view line;
  std::int64_t start = 0;
  while (reader.next(line, start)) {
    if (is_record_start(line, kind)) {
      // Without handing the line back, the indexing loop would miss the record that starts here
      // when no empty line separates the two.
      reader.push_back();
      break;
    }
    std::string_view trimmed = platform::trim_blanks_and_line_ends(line);
    // Tested after trimming, so a line of blanks also ends the record.
    if (trimmed.empty()) break;
    text += '\n';
    text += trimmed;
  }
  return text;
}

// Gives 0 for an empty text or one that does not start with a number, so an absent tag reads as 0.
long to_long(const std::string& text) {
  return std::strtol(text.c_str(), nullptr, 10);
}

// At most `length` characters of `value` and a terminating zero into `out`.
void copy_text(char* out, std::size_t length, std::string_view value) {
  // `out` needs room for `length` + 1 bytes, as the terminating zero comes after the longest copy.
  std::size_t n = std::min(length, value.size());
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

// The profile behind the "RE" line that ends at `pos`: whole numbers over any number of lines,
// until `expected` values are read or something else comes (the peak block's line at the latest).
void read_profile(std::string_view text, std::size_t pos, int expected, EluSpectrum& spectrum) {
  // strtol needs a terminating zero, which a string_view does not promise, hence the copy.
  const std::string rest(text.substr(pos));
  const char* at = rest.c_str();
  for (int count = 0; count < expected; ++count) {
    char* end = nullptr;
    long value = std::strtol(at, &end, 10);  // blanks and line ends before it are skipped
    // An unmoved end pointer means no number was found; it is the only way to tell that from a
    // real 0. The values read so far stay.
    if (end == at) break;
    spectrum.profile[count] = static_cast<double>(value);
    at = end;
  }
}

}  // namespace

CResultMS::~CResultMS() {
  CloseFile();
}

int CResultMS::OpenFile(const std::string& path, int truncate) {
  CloseFile();
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return 0;
  // Without truncation the file is opened for appending, which creates a missing file and keeps
  // the contents of an existing one; reading may start anywhere.
  const std::ios::openmode mode =
      truncate ? std::ios::in | std::ios::out | std::ios::trunc : std::ios::in | std::ios::app;
  file_.open(path, mode | std::ios::binary);
  if (!file_.is_open()) return 0;
  path_ = path;
  writable_ = true;
  // Must come after path_ is set, because the record kind is taken from it, and after CloseFile,
  // because indexing only adds to the lists and counters.
  index_records();
  return 1;
}

bool CResultMS::OpenFileReadOnly(const std::string& path) {
  CloseFile();
  if (!platform::open_regular_file(path, file_)) return false;
  path_ = path;
  writable_ = false;
  index_records();
  return true;
}

void CResultMS::CloseFile() {
  if (file_.is_open()) file_.close();
  // Drops the error state a failed open or a read to the end leaves, also when no file is open.
  file_.clear();
  path_.clear();
  kind_ = kResultKindOther;
  writable_ = false;
  component_count_ = 0;
  best_model_count_ = 0;
  listed_count_ = 0;
  identified_count_ = 0;
  max_amount_ = 0;
  offsets_.clear();
  records_.clear();
}

bool CResultMS::IsOpenFile(const std::string& path) const {
  // Compares the path texts only: "a.ELU" and "./a.ELU" count as different files.
  return file_.is_open() && path_ == path;
}

int CResultMS::AppendText(std::string_view text) {
  if (!file_.is_open() || !writable_) return 0;
  // An earlier read to the end leaves the stream in a failed state, in which the write would do
  // nothing.
  file_.clear();
  file_.seekp(0, std::ios::end);
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing brings the buffered text out now, so that a write error shows in the result below.
  file_.flush();
  return file_.good() ? 1 : 0;
}

bool CResultMS::seek(std::int64_t offset) {
  if (!file_.is_open()) return false;
  // A read that reached the end of the file leaves failure bits set, and seekg would fail on them.
  file_.clear();
  file_.seekg(offset);
  return file_.good();
}

void CResultMS::index_records() {
  kind_ = kind_of(path_);
  if (!seek(0)) return;
  LibraryLineReader reader(file_);
  std::string_view line;
  std::int64_t start = 0;
  std::string previous_rt;
  while (reader.next(line, start)) {
    if (!is_record_start(line, kind_)) continue;
    const std::string first(line);
    const std::string text = read_record_text(reader, first, kind_);
    const std::string rt = ExtractTaggedValue(text, "|RT");
    const std::string order = ExtractTaggedValue(text, "|OR");
    ResultRecordInfo info;
    info.amount = platform::atof_c(ExtractTaggedValue(text, "|RA").c_str());
    // An absent |OR becomes -1 to keep it apart from a real 0.
    info.best = order.empty() ? -1 : static_cast<std::int16_t>(to_long(order));
    info.identification = static_cast<std::int16_t>(to_long(ExtractTaggedValue(text, "|CN")));
    info.selected = 1;
    // Neighbouring records with the same |RT text form one component: 5.1, 5.1, 5.3, 5.1 gives
    // components 1, 1, 2, 3. The texts are compared, so 5.1 and 5.10 differ. The test for the
    // first record is needed because a missing |RT would equal the empty start value and leave it
    // in component 0.
    if (records_.empty() || rt != previous_rt) ++component_count_;
    info.component = static_cast<std::int16_t>(component_count_);
    previous_rt = rt;
    max_amount_ = std::max(max_amount_, info.amount);
    // offsets_ and records_ grow together, so one index names the same record in both.
    offsets_.push_back(start);
    records_.push_back(info);
  }
  identified_count_ = static_cast<int>(records_.size());

  // The best model of each component: the smallest |OR as an unsigned 16-bit value, so that an
  // absent one (-1) comes last; the first of equals wins.
  for (std::size_t begin = 0; begin < records_.size();) {
    std::size_t end = begin;
    std::size_t best = begin;
    while (end < records_.size() && records_[end].component == records_[begin].component) {
      // With |OR values 2, absent and 1 the comparison sees 2, 65535 and 1, and the third record
      // wins.
      if (static_cast<std::uint16_t>(records_[end].best) <
          static_cast<std::uint16_t>(records_[best].best))
        best = end;
      ++end;
    }
    // Replaces the |OR value by the mark 0 or 1, so it has to wait until the whole component has
    // been compared.
    for (std::size_t i = begin; i < end; ++i) records_[i].best = i == best ? 0 : 1;
    ++best_model_count_;
    begin = end;
  }
}

std::string CResultMS::GetRecordText(int index) {
  if (index < 0 || index >= GetRecordCount() || !seek(offsets_[index])) return {};
  LibraryLineReader reader(file_, offsets_[index]);
  std::string_view line;
  std::int64_t start = 0;
  if (!reader.next(line, start)) return {};
  const std::string first(line);
  return read_record_text(reader, first, kind_);
}

// With threshold 5 and the amounts 10 (best), 8 (not best) and 3 (best), `all_models` 0 marks one
// record and 1 marks two. A class other than the unidentified and identified ones filters nothing.
int CResultMS::SelectByThreshold(double threshold, int component_class, int all_models) {
  int selected = 0;
  for (ResultRecordInfo& record : records_) {
    record.selected = 0;
    const bool best = record.best == 0;
    if (!best && all_models == 0) continue;
    if (component_class == kClassUnidentified && record.identification != 0) continue;
    if (component_class == kClassIdentified && record.identification == 0) continue;
    // A value of `all_models` other than 0 and 1 passes the earlier test but still marks best
    // models only.
    if (record.amount >= threshold && (all_models == 1 || best)) {
      record.selected = 1;
      ++selected;
    }
  }
  return selected;
}

int CResultMS::SelectLargest(int count, int component_class) {
  // Indexes are sorted instead of the records, whose order must keep matching offsets_ and keep
  // components together.
  std::vector<std::size_t> order(records_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return records_[a].amount > records_[b].amount;
  });
  int selected = 0;
  for (std::size_t i : order) {
    ResultRecordInfo& record = records_[i];
    // The loop goes on after `count` marks are set, so that marks of an earlier selection are
    // cleared on the remaining records.
    record.selected = 0;
    const bool fits = component_class == kClassUnidentified ? record.identification == 0
                      : component_class == kClassIdentified ? record.identification != 0
                                                            : true;
    if (selected < count && record.best == 0 && fits) {
      record.selected = 1;
      ++selected;
    }
  }
  return selected;
}

int CResultMS::GetComponentNumbers(std::vector<int>& numbers) const {
  numbers.clear();
  // Zeros and repeated numbers are kept, so position i belongs to record i.
  for (const ResultRecordInfo& record : records_) numbers.push_back(record.identification);
  return GetRecordCount();
}

int CResultMS::SelectComponents(int count, const int* numbers) {
  // Stores the count as given, including repeated numbers and numbers no record carries.
  listed_count_ = count;
  if (count <= 0 || numbers == nullptr) {
    for (ResultRecordInfo& record : records_) record.identification = 0;
    return GetRecordCount();
  }
  // Collected in full before any number is cleared, so each lookup sees the numbers as they were
  // before the call.
  std::vector<bool> kept(records_.size(), false);
  for (int n = 0; n < count; ++n) {
    // Takes the first record with the number; if two components carry it, only the first one is
    // kept.
    auto found = std::find_if(records_.begin(), records_.end(), [&](const ResultRecordInfo& r) {
      return r.identification == numbers[n];
    });
    if (found == records_.end()) continue;
    // Records of one component stand together in the file.
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (records_[i].component == found->component) kept[i] = true;
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    // Kept records hold on to their own numbers. With the numbers 7, 0, 9 in components 1, 1, 2,
    // listing 7 leaves 7, 0, 0. A later call can only find what is left.
    if (!kept[i]) records_[i].identification = 0;
    records_[i].selected = 1;
  }
  return GetRecordCount();
}

int CResultMS::IsSelected(int index) const {
  if (index < 0 || index >= GetRecordCount()) return 0;
  return records_[index].selected;
}

void CResultMS::GetMzLimits(int* low, int* high) {
  int lo = -1, hi = -1;
  if (seek(0)) {
    LibraryLineReader reader(file_);
    std::string_view line;
    std::int64_t start = 0;
    while (reader.next(line, start)) {
      if (!platform::istarts_with(line, kNoiseLine)) continue;
      const std::string limits = ExtractTaggedValue(line, kMzLimitsTag);
      std::sscanf(limits.c_str(), "%d:%d", &lo, &hi);
      // Catches a half-read pair: "40" alone gives 40 and -1, and both become -1. "40:550" stays
      // as read.
      if (hi < 1 && hi < lo) lo = hi = -1;
      break;
    }
  }
  if (low != nullptr) *low = lo;
  if (high != nullptr) *high = hi;
}

std::string CResultMS::GetEluSpectrum(int index, bool include_flagged, EluSpectrum* spectrum,
                                      std::string text) {
  // A given text takes precedence: `index` is then ignored and no file needs to be open.
  if (text.empty()) {
    if (index < 0 || index >= GetRecordCount()) return {};
    text = GetRecordText(index);
  }
  if (spectrum == nullptr) return text;
  EluSpectrum& s = *spectrum;
  // Starts from the defaults, so nothing of a previously parsed record remains in fields this one
  // lacks.
  s = EluSpectrum{};
  auto value = [&text](std::string_view tag) { return ExtractTaggedValue(text, tag); };
  s.scan = static_cast<std::int32_t>(to_long(value("|SC")));
  s.component = static_cast<std::int32_t>(to_long(value("|CN")));
  copy_text(s.model_peaks, kEluModelPeakTextLength, value("|MP"));
  s.amount = static_cast<std::int32_t>(to_long(value("|AM")));
  copy_text(s.purity, kEluFieldTextLength, value("|PC"));
  s.signal_to_noise = platform::atof_c(value("|SN").c_str());
  copy_text(s.width, kEluFieldTextLength, value("|WD"));
  s.tailing = platform::atof_c(value("|TA").c_str());
  s.tr = platform::atof_c(value("|TR").c_str());
  const std::string scans = value("|FR");
  char* behind = nullptr;
  s.first_scan = static_cast<std::int32_t>(std::strtol(scans.c_str(), &behind, 10));
  // Steps over the one character between the scans, so "120-135" gives 120 and 135, not -135. With
  // a single number `behind` is already at the terminating zero, and reading past it must be
  // avoided.
  if (*behind != '\0')
    s.last_scan = static_cast<std::int32_t>(std::strtol(behind + 1, nullptr, 10));
  s.retention_time = platform::atof_c(value("|RT").c_str());
  copy_text(s.mn, kEluFieldTextLength, value("|MN"));
  copy_text(s.relative_amount, kEluFieldTextLength, value("|RA"));
  s.retention_index = platform::atof_c(value("|RI").c_str());
  copy_text(s.class_text, kEluFieldTextLength, value("|CL"));
  s.fg = platform::atof_c(value("|FG").c_str());
  copy_text(s.model_order_text, kEluModelOrderTextLength, value("|MO"));
  s.model_order = static_cast<std::int32_t>(std::strtol(s.model_order_text, nullptr, 10));
  s.xn = platform::atof_c(value("|XN").c_str());

  const std::size_t profile = text.find(kProfileMark);
  if (profile != std::string::npos) {
    s.has_profile = 1;
    // Needs the scans parsed above: 120 to 135 expects 16 values, cut to the capacity of the
    // array. A last scan before the first reads no values, though has_profile is still 1.
    const int expected = std::min(s.last_scan - s.first_scan + 1, kEluProfileCapacity);
    read_profile(text, profile + kProfileMark.size(), expected, s);
  }

  CLibRecordText record;
  record.SetOption(include_flagged);
  record.SetText(kComponentRecordKind, text);
  auto peaks = std::make_unique<PeakList>();
  const int read = std::min(record.ReadPeaks(peaks.get()), kEluPeakCapacity);
  for (int i = 0; i < read; ++i) {
    s.mz[i] = peaks->mz[i];
    s.abundance[i] = static_cast<std::int32_t>(peaks->abundance[i]);
    s.peak_flags[i] = peaks->note[i];
    s.peak_flag_values[i] = peaks->note_value[i];
  }
  // A negative result of ReadPeaks skips the copy loop and is stored as a count of 0.
  s.peak_count = std::max(read, 0);
  return text;
}

std::string CResultMS::GetHitText(int component, int hit) {
  // Searches from the start of the file, since the indexed offsets point at the spectrum lines,
  // which come after the hits of their block.
  if (component < 0 || component >= GetRecordCount() || hit < 0 || !seek(0)) return {};
  LibraryLineReader reader(file_);
  std::string_view line;
  std::int64_t start = 0;
  int block = -1;
  // The count is tested before the next line is read, so the loop stops right behind the wanted
  // mark and the line after it is not lost. Component 1 stops at the second mark.
  while (block < component && reader.next(line, start))
    if (is_block_mark(line)) ++block;
  if (block < component) return {};
  std::string text;
  int current = -1;
  // The hits end at the spectrum of the component; a block cut short ends at the next block.
  while (reader.next(line, start)) {
    if (platform::istarts_with(line, kFinRecordStart) || is_block_mark(line)) break;
    // Only a hit's first line raises the count. For hit 0 the first "|CA" makes it 0 and the
    // following lines are added until the second "|CA" makes it 1 and ends the loop; lines before
    // the first hit see -1 and are left out.
    if (platform::istarts_with(line, kHitStart) && ++current > hit) break;
    if (current == hit) {
      text += line;
      text += "\r\n";
    }
  }
  return text;
}

}  // namespace brenix
