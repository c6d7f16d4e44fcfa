// The numbered "RIDATA_" lines of a run's retention-index context.
#include <array>

#include "jobs/services/phase_class.h"
#include "jobs/services/record_parm.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace brenix {
namespace {

// Formats the fields gathered by ReadMethod as text lines numbered 00 to 32, reading nothing more
// from the method text. A field without a value still gets its line, so a number keeps its meaning
// from run to run. The number of oven ramps decides which of the program lines are filled.
struct Operator {
  std::string_view name;
  std::string_view initials;
};

// Method owners with their initials; the last row stands for every owner not in the table.
constexpr std::array<Operator, 1> kOperators = {{{"Unknown", "XX"}}};

// The fallback takes the last row, so the table must not be empty and new owners belong before
// that row.
std::string_view initials_of(std::string_view owner) {
  for (const Operator& row : kOperators)
    if (platform::iequals(row.name, owner)) return row.initials;
  return kOperators.back().initials;
}

// Numbers are padded to two digits, so 3 gives "RIDATA_03:".
void add_line(std::string& text, int number, std::string_view value) {
  text += platform::format_c("RIDATA_%02d:", number);
  text += value;
  text += '\n';
}

}  // namespace

std::string RecordParm::GetRIText() const {
  std::string text;
  if (!method_.is_open() || !described_) return text;
  if (!compound_.empty()) {
    // A text that ends before its column part has no class, and names none, as an unknown one.
    text += "RI:";
    // With class "P1" and compound "Decane" the line is "RI:P1=Decane"; with the unknown class it
    // is "RI:Decane".
    if (!phase_class_.empty() && phase_class_ != phase_class_name(kNoPhaseClass))
      text += phase_class_ + "=";
    text += compound_ + "\n";
  }
  const RunDate& date = run_date_;
  add_line(text, 0, sample_number_);
  add_line(text, 1, compound_);
  add_line(text, 2, platform::format_c("%.3f", retention_time_));
  // 7 March 2019, 14:05:09 becomes "2019-03-07 (14h 05m 09s)".
  add_line(text, 3,
           platform::format_c("%4d-%02d-%02d (%02dh %02dm %02ds)", date.year, date.month, date.day,
                              date.hour, date.minute, date.second));
  add_line(text, 4, sample_inlet_);
  add_line(text, 5, column_inlet_);
  add_line(text, 6, split_ratio_);
  add_line(text, 7, without_degree_sign(inlet_temperature_));
  add_line(text, 8, ramp_count_ == 0 ? "NoProgram" : (ramp_count_ == 1 ? "Ramp" : "Complex"));
  const bool one_ramp = ramp_count_ == 1;
  add_line(text, 9, one_ramp ? without_degree_sign(oven_initial_) : std::string());
  add_line(text, 10, one_ramp ? oven_initial_hold_ : std::string());
  add_line(text, 11, one_ramp ? without_degree_sign(ramps_[0].rate) : std::string());
  add_line(text, 12, one_ramp ? without_degree_sign(ramps_[0].final_value) : std::string());
  add_line(text, 13, one_ramp ? ramps_[0].hold_time : std::string());
  std::string program;
  if (ramp_count_ >= 2) {
    // Start 40 held 2, then rate 10 to 200 held 0 and rate 20 to 300 held 5, gives
    // "40(2)~10=>200(0)~20=>300(5)". The count never passes the array, since read_oven stops
    // storing at kMaxOvenRamps.
    program = without_degree_sign(oven_initial_) + "(" + oven_initial_hold_ + ")";
    for (std::size_t i = 0; i < ramp_count_; ++i)
      program += "~" + without_degree_sign(ramps_[i].rate) + "=>" +
                 without_degree_sign(ramps_[i].final_value) + "(" + ramps_[i].hold_time + ")";
  }
  add_line(text, 14, program);
  add_line(text, 15, column_name_);
  add_line(text, 16, column_description_);
  add_line(text, 17, phase_class_);
  const ColumnDimensions dimensions = split_dimensions(column_dimensions_);
  add_line(text, 18, dimensions.length);
  add_line(text, 19, dimensions.diameter);
  add_line(text, 20, dimensions.film);
  add_line(text, 21, inlet_gas_);
  add_line(text, 22, column_flow_);
  add_line(text, 23, without_degree_sign(auxiliary_temperature_));
  add_line(text, 24, source_temperature_);
  add_line(text, 25, title_);
  add_line(text, 26, serial_number_);
  add_line(text, 27, owner_);
  add_line(text, 28, data_path_);
  // For 7 March 2019 and the owner "Unknown" this gives "2019N/XX-0307". The initials are copied
  // into a string because %s needs a terminating NUL, which a string_view does not promise.
  add_line(text, 29,
           platform::format_c("%4dN/%s-%02d%02d", date.year,
                              std::string(initials_of(owner_)).c_str(), date.month, date.day));
  add_line(text, 30, "Capillary");
  add_line(text, 31, "");
  add_line(text, 32, "Normal alkane RI");
  return text;
}

}  // namespace brenix
