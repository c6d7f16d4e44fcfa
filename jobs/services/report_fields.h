// The fields of the tab-separated reports: their column names and result tags, and the column
// slots that say whether and where a field is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brenix {

constexpr int kReportFieldCount = 31;
constexpr int kFirstMatchField = 19;         // fields 0..18 are the component's, 19..30 the match's
constexpr int kMaxAreaField = 15;            // computed from "|SA" and "|RB"
constexpr std::uint32_t kShownColumn = 149;  // the low word of a shown field's slot
constexpr std::uint32_t kHiddenColumn = 150;  // and of a hidden one's

// A slot: the field id in the high word, the state in the low word.
using ColumnSlots = std::array<std::uint32_t, kReportFieldCount>;

// In the header, so that the column chooser of the dialogs' module shows the same names.
inline constexpr std::array<std::string_view, kReportFieldCount> ReportFieldNames = {
    "Name",        "RT",          "RI",           "Width",        "Purity",       "Model",
    "Min. Abund.", "Amount",      "Scan",         "Peak Tailing", "S/N (total)",  "Base Peak",
    "Max. Amount", "Area",        "Intgr.Signal", "Max. Area",    "Extra Width",  "Models",
    "Frac. Good",  "Expec. RT",   "RI-RI(lib)",   "Net",          "Weighted",     "Simple",
    "Reverse",     "Corrections", "(m/z)",        "S/N (m/z)",    "Area % (m/z)", "Conc.",
    "RT-RT(lib)"};

// Compared with their case: "|FM" and "|Fm" are different fields.
inline constexpr std::array<std::string_view, kReportFieldCount> ReportFieldTags = {
    "|NA", "|RT", "|RI", "|WD",   "|PC", "|MP", "|MN", "|RA", "|SC", "|TA", "|SN",
    "|AM", "|RB", "|XN", "|IS",   "|BB", "|EW", "|MO", "|FG", "|ET", "|RD", "|FN",
    "|FM", "|Fm", "|FR", "|Corr", "|SM", "|SV", "|SF", "|AC", "|XD"};

constexpr std::uint32_t column_slot(int field, std::uint32_t state) {
  return static_cast<std::uint32_t>(field) << 16 | state;
}
constexpr int slot_field(std::uint32_t slot) {
  return static_cast<int>(slot >> 16);
}
constexpr std::uint32_t slot_state(std::uint32_t slot) {
  return slot & 0xFFFFu;
}
// True when the slot yields a column: shown, and a field id of the table.
constexpr bool slot_shows_column(std::uint32_t slot) {
  return slot_state(slot) == kShownColumn && slot_field(slot) < kReportFieldCount;
}

// Every field shown, in id order.
constexpr ColumnSlots default_column_slots() {
  ColumnSlots columns{};
  for (int field = 0; field < kReportFieldCount; ++field)
    columns[field] = column_slot(field, kShownColumn);
  return columns;
}

}  // namespace brenix
