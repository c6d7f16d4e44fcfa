// The retention-index context of a run, read from the instrument-method text "acqmeth.txt" of its
// ".D" folder, and the numbered "RIDATA_" lines made of it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "jobs/services/method_fields.h"
#include "jobs/services/method_text.h"

namespace brenix {

constexpr std::size_t kMaxOvenRamps = 20;  // ramp sets of the oven program that are kept

// Characters kept of each text field.
constexpr std::size_t kSampleNumberSize = 40;
constexpr std::size_t kLongFieldSize = 255;  // titles, names, paths within the method text
constexpr std::size_t kShortFieldSize = 9;   // temperatures, times, gas, split ratio
constexpr std::size_t kRateSize = 13;        // oven rate and column flow
constexpr std::size_t kDescriptionSize = 49;
constexpr std::size_t kColumnInletSize = 39;
constexpr std::size_t kSourceTemperatureSize = 39;
constexpr std::size_t kSerialNumberSize = 19;
constexpr std::size_t kDataPathSize = 260;

constexpr std::string_view kPhaseClassFileName = "_Phaseclass.txt";

struct OvenRamp {
  std::string rate;
  std::string final_value;
  std::string hold_time;
};

class RecordParm {
 public:
  explicit RecordParm(std::string_view data_path);
  virtual ~RecordParm() = default;
  RecordParm(const RecordParm&) = delete;
  RecordParm& operator=(const RecordParm&) = delete;

  // Keeps the data path and opens the method text of its ".D" folder: for a path ending in
  // ".D/DATA.MS" (either separator, any case) the folder's "acqmeth.txt", otherwise the path cut
  // at the last dot of its file name and at the last dot of its folder's name, followed by
  // ".D/acqmeth.txt". Names are looked up without regard to case; nothing opens without both
  // dots. The sample number is the leading digits of the ".D" folder's name.
  void SetDataPath(std::string_view data_path);
  void SetPhaseClassFile(std::string_view path);
  void SetCompound(std::string_view compound, double retention_time);

  // Reads the method text in one pass, each search going on from where the one before stopped.
  void ReadMethod();
  // The "RIDATA_" lines, each ending in "\n", after an "RI:" line when there is a compound text;
  // empty without a method text, and for one in a layout the reading steps do not describe.
  std::string GetRIText() const;

  // The next line of the method text; false at its end.
  bool ReadLine(std::string& line) { return method_.ReadLine(line); }

 private:
  // Reads lines until `matches` accepts one, left in `line`; false at the end of the text.
  template <typename Match>
  bool find_line(std::string& line, Match matches);
  // Reads `count` lines, the last left in `line`; false at the end of the text.
  bool skip_lines(int count, std::string& line);
  // Reads the rest of a section, up to its first empty line; true when a line of it holds `label`.
  bool section_holds(std::string_view label);

  void read_title_and_owner();
  void read_run_date();
  void read_oven();
  void read_inlet();
  void read_auxiliary_temperature();
  void read_columns();
  void read_column();
  void classify_phase();
  void read_source_and_tune();

  MethodText method_;
  // False once a step that reads a label at a fixed line of its section missed it there while the
  // section holds it further down: the values read would be shifted, so none are given.
  bool described_ = true;
  std::string sample_number_;
  std::string compound_;
  double retention_time_ = 0.0;
  std::string title_;
  std::string owner_;
  std::string run_date_text_;
  RunDate run_date_;
  std::string sample_inlet_;
  std::string injection_location_;
  std::size_t ramp_count_ = 0;
  std::string oven_initial_;
  std::string oven_initial_hold_;
  std::string oven_post_run_;
  std::array<OvenRamp, kMaxOvenRamps> ramps_;
  std::string inlet_gas_;
  std::string inlet_temperature_;
  std::string split_ratio_;
  std::string auxiliary_temperature_;
  std::string column_flow_;
  std::string column_name_;
  std::string column_description_;
  std::string phase_class_;
  std::string column_dimensions_;
  std::string column_inlet_;
  std::string source_temperature_;
  std::string serial_number_;
  std::string data_path_;
  std::string phase_class_file_;
};

}  // namespace brenix
