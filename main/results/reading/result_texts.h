// Reading the engine's result texts for display: the component and match field tables, the entries
// of the result lists, CAS numbers, library short names and the texts of one compound and its hit.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

struct AnalysisContext;

constexpr std::size_t kShownValueCapacity = 1041;  // characters of a value that is shown, with NUL
constexpr std::size_t kSingleValueCapacity = 261;  // characters of a single value, with NUL
constexpr int kComponentFieldCount = 17;
constexpr int kMatchFieldCount = 12;
constexpr int kCorrectionCount = 9;
constexpr int kDerivedAreaRow = 13;       // "Max. Area", computed from |SA and |RB
constexpr int kCorrectionsRow = 6;        // the corrections block of a hit
constexpr int kSignalToNoiseRow = 8;      // "S/N (m/z)", shown with the m/z of |SM
constexpr int kAreaPercentRow = 9;        // "Area % (m/z)", shown with the m/z of |SM
constexpr int kComponentTextSuccess = 1;  // format_result_fields always answers it
constexpr int kResultNotReadable = -5000;
constexpr int kResultNotOpened = -5001;

struct ResultField {
  const char* tag;
  const char* label;
};

extern const std::array<ResultField, kComponentFieldCount> kComponentFields;
extern const std::array<ResultField, kMatchFieldCount> kMatchFields;
extern const std::array<ResultField, kCorrectionCount> kCorrectionFields;

// The field order stored under `key` in "DA-ZIDO PARMS" of `ini_file`: at most `rows` table
// indices; a list with an index outside 0 .. rows - 1 gives the whole table in order. Returns the
// number of indices in `order`.
int read_field_order(const char* ini_file, const char* key, int rows, int* order);

// One "label = value" line per component field with a value, in the order under `order_key`,
// lines joined by CR LF without a last line end. Answers 1.
int format_result_fields(std::string& out, std::string_view component_text, const char* ini_file,
                         const char* order_key);
// The same for a hit line with the match field table; the corrections row becomes a block of the
// nine corrections, or one "n/a" line when the hit has none.
void format_match_fields(std::string& out, std::string_view hit_text, const char* ini_file,
                         const char* order_key);

// The retention-time list entry of a compound: its retention time, or "Not Found\t" for a target
// not found by an RI calibration or performance check (counted in the context), then its hit count
// when at least 2. Returns the entry's length.
int format_rt_list_entry(std::string& out, std::string_view component_text,
                         AnalysisContext& context);

enum HitListStyle : int { kHitName = 0, kHitTabName = 1, kHitNameId = 2, kHitTabNameId = 3 };
// The match-list entry of a compound or hit by style. Returns its length.
int format_hit_list_entry(std::string& out, std::string_view text, int style);

// The number behind the next "NAME: Library Entry #" line (any letter case); -1 at the end.
int read_library_entry_number(std::istream& file);

// Moves the block from "Corrections:" through the line of "flagged peaks" out of `match_text`
// into `out`; returns its length, -1 when there is none.
int split_corrections_block(std::string& match_text, std::string& out);

// Turns a library path into its short name in place (the first 8 characters of the file name
// without folder and extension; "VORN MS " for the search program's own library); its length.
int library_short_name(std::string& path);

// Rewrites a CAS registry number in place in its dashed form ("64175" gives "64-17-5"); texts
// that are not such a number stay as they are, longer ones are cut to 15 characters first.
void format_cas_number(std::string& text);

// The texts of compound n and its hit m of a .FIN file for the results dialog's Component (1112)
// and Match (1115) boxes.
struct ComponentTexts {
  int result = 0;  // n + 1, or kResultNotReadable / kResultNotOpened
  std::string component;
  std::string match;
};
// Fills them and the context's hit texts; compounds that are targets not found are not counted.
ComponentTexts show_component_texts(const std::string& result_path, int n, int m,
                                    AnalysisContext& context);
