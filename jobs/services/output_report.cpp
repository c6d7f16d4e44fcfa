// The report lines of one result text.
#include "jobs/services/output_report.h"

#include "jobs/services/result_names.h"
#include "jobs/services/text_utilities.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace brenix {
namespace {

constexpr std::string_view kSeparator = "**********";
constexpr std::string_view kComponentTag = "|SC";
constexpr std::string_view kHitTag = "|CA";
constexpr std::string_view kLibrarySpectrum = "LIBRARY SPECTRUM";
constexpr std::string_view kTotalSignalTag = "|SA";
constexpr std::string_view kMaxAmountTag = "|RB";

// The result file a path names: a .FIN or .FII result as it is, else the .FIN of the data file.
std::string result_name(std::string_view path) {
  const std::string trimmed(platform::trim_blanks(path));
  if (platform::iends_with(trimmed, ".FIN") || platform::iends_with(trimmed, ".FII"))
    return trimmed;
  return final_result_path(trimmed, nullptr);
}

// "Max. Area": total signal times the maximum amount in percent, empty unless both are given.
std::string max_area(std::string_view record) {
  const std::string total = GetTextAfterTag(record, kTotalSignalTag);
  const std::string amount = GetTextAfterTag(record, kMaxAmountTag);
  if (total.empty() || amount.empty()) return {};
  const double area = platform::atof_c(total.c_str()) * platform::atof_c(amount.c_str()) / 100;
  return std::string(platform::trim_blanks(platform::format_c("%12.0f", area)));
}

}  // namespace

bool read_text_line(std::istream& text, std::string& line) {
  if (!std::getline(text, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

COutputReport::COutputReport() {
  ResetOptions();
}

void COutputReport::ResetOptions() {
  m_bFileNameColumn = 1;
  m_columns = default_column_slots();
}

int COutputReport::WriteResult(std::fstream& report, std::string_view path, int report_all_hits,
                               int hits) {
  if (!report.is_open()) return -1;
  m_bReportAllHits = report_all_hits;
  m_nHits = hits;
  const std::string name = result_name(path);
  // An existing result is found whatever the case of its extension.
  const std::string found = find_result_file(name, ".FIN").value_or(name);
  std::ifstream result;
  if (!platform::open_regular_file(platform::iends_with(name, ".FIN") ? found : name, result))
    return -1;
  ReaderState state;  // each file starts without a component line
  std::string record;
  while (ReadRecord(result, record, state) == 0) {
    report << FormatLine(record, name);
    if (!report) return -1;
  }
  report.flush();
  if (!report || result.bad()) return -1;
  return 0;
}

int COutputReport::ReadRecord(std::istream& result, std::string& record, ReaderState& state) const {
  record.clear();
  std::string line;
  for (;;) {
    if (!read_text_line(result, line)) return -1;
    if (line.starts_with(kSeparator)) {
      state.component_line.clear();
      state.hit_count = 0;
    } else if (line.starts_with(kComponentTag)) {
      state.component_line = platform::trim_blanks(line);
    } else if (line.starts_with(kHitTag)) {
      ++state.hit_count;
      // Compared as unsigned numbers: a negative count reports every hit, 0 none.
      if (m_bReportAllHits != 0 ||
          static_cast<unsigned>(state.hit_count) <= static_cast<unsigned>(m_nHits))
        break;
    }
  }
  record = state.component_line;
  do {
    const std::string_view trimmed = platform::trim_blanks(line);
    if (trimmed.empty() || trimmed.starts_with(kLibrarySpectrum)) break;
    record += trimmed;
  } while (read_text_line(result, line));
  return 0;
}

std::string COutputReport::FormatLine(std::string_view record, std::string_view result_path) const {
  std::string line;
  if (m_bFileNameColumn != 0) {
    line += result_path;
    line += '\t';
  }
  line += GetTextAfterTag(record, kHitTag);
  for (std::uint32_t slot : m_columns) {
    if (!slot_shows_column(slot)) continue;
    const int field = slot_field(slot);
    line += '\t';
    line +=
        field == kMaxAreaField ? max_area(record) : GetTextAfterTag(record, ReportFieldTags[field]);
  }
  line += kReportLineEnd;
  return line;
}

}  // namespace brenix
