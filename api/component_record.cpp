// The fields, "RE" values and peaks of a component record in the fixed ResFileSpec layout.
#include "api/component_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "jobs/services/lib_record_text.h"
#include "platform/c_locale.h"

namespace kelvo2 {

namespace {

// The value of the tag, or nothing when the record lacks it.
bool field(const brenix::CLibRecordText& record, std::string_view tag, std::string& value) {
  // Only a positive result counts as found; on zero or less the callers below leave their output
  // as it was.
  return record.GetField(value, tag) > 0;
}

// Takes the leading number only: "12 x" gives 12, and a value without digits gives 0. A missing
// tag leaves out untouched.
void integer_field(const brenix::CLibRecordText& record, std::string_view tag, int32_t& out) {
  std::string value;
  if (field(record, tag, value))
    out = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

void real_value(const std::string& value, double& out) {
  out = platform::atof_c(value.c_str());
}

void real_field(const brenix::CLibRecordText& record, std::string_view tag, double& out) {
  std::string value;
  if (field(record, tag, value)) real_value(value, out);
}

template <std::size_t N>
void text_field(const brenix::CLibRecordText& record, std::string_view tag, char (&out)[N]) {
  std::string value;
  if (!field(record, tag, value)) return;
  // N is deduced from the array, so the cut follows the field's own size: a 300-character value
  // for the 261-byte model keeps 260 characters, and the zero goes to out[260].
  const std::size_t length = std::min(value.size(), N - 1);
  std::memcpy(out, value.data(), length);
  out[length] = '\0';
}

void pair_field(const brenix::CLibRecordText& record, std::string_view tag, int32_t (&out)[2]) {
  std::string value;
  if (!field(record, tag, value)) return;
  int first = 0, second = 0;
  // The count of converted numbers decides what is stored: "12-34" sets both, "12" sets the first
  // and leaves the second as it was, and text without a number sets neither.
  const int read = std::sscanf(value.c_str(), "%d-%d", &first, &second);
  if (read >= 1) out[0] = first;
  if (read >= 2) out[1] = second;
}

// Takes the getter as a member pointer, so values that have their own getter follow the same
// found-or-untouched rule as the tagged ones.
void getter_value(int (brenix::CLibRecordText::*getter)(std::string&) const,
                  const brenix::CLibRecordText& record, double& out) {
  std::string value;
  if ((record.*getter)(value) > 0) real_value(value, out);
}

void read_peaks(const brenix::CLibRecordText& record, ResFileSpec& component) {
  auto peaks = std::make_unique<brenix::PeakList>();
  // The clamp turns a negative answer into 0 and stops at 2000, the length of each peak array in
  // ResFileSpec; a larger count would make the loop write past them.
  const int count = std::clamp(record.ReadPeaks(peaks.get()), 0, KELVO_MAX_RESULT_PEAKS);
  component.peak_count = count;
  for (int i = 0; i < count; ++i) {
    component.mz[i] = peaks->mz[i];
    component.abundance[i] = peaks->abundance[i];
    component.peak_flag[i] = static_cast<uint8_t>(peaks->note[i]);
    component.flag_value[i] = peaks->note_value[i];
  }
}

void read_profile(const brenix::CLibRecordText& record, ResFileSpec& component) {
  brenix::ProfileValues values;
  // A negative answer must become 0 here, because the count is also stored for the caller; the
  // upper bound is the size of component.values.
  const int count = std::clamp(record.ReadReBlock(&values), 0, KELVO_MAX_RESULT_VALUES);
  component.value_count = count;
  std::copy_n(values.value, count, component.values);
}

}  // namespace

void fill_component_record(std::string_view record_text, ResFileSpec& component) {
  // Has to come before every reader: they write only what they find, so this is what makes a
  // missing tag read as 0 or as an empty text.
  std::memset(&component, 0, sizeof component);
  brenix::CLibRecordText record;
  record.SetText(brenix::kComponentRecordKind, record_text);
  read_peaks(record, component);
  integer_field(record, "|SC", component.scan);
  integer_field(record, "|CN", component.component_number);
  integer_field(record, "|OR", component.or_value);
  real_field(record, "|AM", component.base_peak);
  real_field(record, "|PC", component.purity);
  real_field(record, "|WD", component.width);
  real_field(record, "|TA", component.tailing);
  real_field(record, "|TR", component.tr_value);
  real_field(record, "|MN", component.minimum_abundance);
  real_field(record, "|RA", component.amount);
  getter_value(&brenix::CLibRecordText::GetSN, record, component.signal_to_noise);
  getter_value(&brenix::CLibRecordText::GetRetentionTime, record, component.retention_time);
  getter_value(&brenix::CLibRecordText::GetRetentionIndex, record, component.retention_index);
  text_field(record, "|MP", component.model);
  text_field(record, "|MO", component.models);
  pair_field(record, "|FR", component.fr_pair);
  pair_field(record, "|EW", component.extra_width);
  read_profile(record, component);
}

}  // namespace kelvo2
