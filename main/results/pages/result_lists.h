// The results dialog's three lists over one model: the retention-time list, the hidden match list
// of compound headers and hits, the identification list that mirrors it, and the text boxes they
// fill; loading them from a .FIN file, keeping their selections in step and counting schedules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/user_interface.h"

struct AnalysisContext;

// Control ids of the lists and of what they fill, shared by the results dialog and the data
// window's component panel.
enum ResultListControl : int {
  kCountLabel = 1085,         // the count text above the retention-time list
  kRetentionTimeList = 1089,  // one line a compound
  kMatchList = 1098,          // hidden: every compound header and hit line
  kConfirmButton = 1100,
  kIdentificationLines = 1104,  // the visible mirror of the match list
  kComponentBox = 1112,
  kMatchBox = 1115,
};

constexpr int kListedCompoundCapacity = 4000;  // compounds a result lists at most
constexpr int kResultReadError = -58;          // a read error or no count line in the first lines
constexpr int kNoTargetsFound = 56;            // message "NO TARGET CHEMICALS FOUND!"
constexpr std::int32_t kHeaderMark = 0xFFFF;   // low half of a compound header's item data
constexpr std::int32_t kNoLine = -1;           // item data where no line is selected
constexpr int kScheduleCountLevel = 5;         // from this security level on: schedule counts

enum class LineKind { kCompound, kHit, kSummary };

// A line with its item data. `entry` is the library entry number the line names (-1 none): a
// hit's item data keeps only 16 bits of it, so the whole number is held beside it.
struct ResultLine {
  std::string text;
  std::int32_t data = 0;
  std::int32_t entry = -1;
  LineKind kind = LineKind::kCompound;
};

struct ResultList {
  std::vector<ResultLine> lines;
  int selection = -1;  // -1: none
  int top = 0;         // the line scrolled to the top

  void clear();
  // The item data of line `index`, kNoLine outside the list.
  std::int32_t data(int index) const;
};

// Item data of the match list: a compound header names its line in the retention-time list, a
// hit its library entry number and the index of its header line.
std::int32_t header_item_data(int rt_index);
std::int32_t hit_item_data(int entry, int header_index);
// The retention-time index a header's item data carries.
int header_rt_index(std::int32_t data);

struct ResultLists {
  ResultList rt;               // kRetentionTimeList; item data: the compound's entry number
  ResultList match;            // kMatchList
  ResultList identification;   // kIdentificationLines; item data: the mirrored match-list line
  std::vector<int> entries;    // each compound block's entry number, -1 for a target not found
  std::string component_text;  // kComponentBox
  std::string match_text;      // kMatchBox
  std::string count_text;      // kCountLabel
  bool confirm_enabled = false;
};

// What the lists know of the result they show and of the program.
struct ResultsReview {
  AnalysisContext* context = nullptr;  // the .FIN path, the analysis type and the INI
  platform::WindowRef owner = nullptr;
  int security_level = 1;
  bool confirmation_mode = false;
  bool data_window = false;     // the lists are a data window's component panel
  int selected_component = -1;  // -1: none
  int selected_hit = 0;         // 0: the compound itself
  int listed = 0;
  bool no_result = false;
};

// Fills the retention-time and match lists from the .FIN file and the compounds' entry numbers.
// The number of compounds listed (targets not found left out), or kResultNotReadable,
// kResultNotOpened, kResultReadError.
int load_identified_compounds(const std::string& result_path, ResultLists& lists, int capacity,
                              const ResultsReview& review);

// Loads the lists of the review's result and tells the user what went wrong or that nothing was
// found (quietly for a result not there yet, or when `quiet_code` is kResultNotReadable); selects
// the remembered compound. 1 when compounds are listed, -1 when none.
int load_results_lists(ResultLists& lists, int quiet_code, ResultsReview& review);

// Rebuilds the identification list from the match list: headers only when `best_only`.
void fill_identification_list(ResultLists& lists, bool best_only);

// The retention-time selection becomes the review's compound: its texts are shown and its header
// selected in the match and identification lists. Its entry number, or -1 without a selection.
int select_component_in_results(ResultLists& lists, ResultsReview& review);

// The match-list selection becomes the review's compound and hit, shown and selected in the
// retention-time list. The entry number of the compound or hit, -1 without a selection.
int select_hit_in_results(ResultLists& lists, ResultsReview& review);

// Mirror the selection from the match list to the identification list and back.
void sync_identification_selection(ResultLists& lists);
void sync_match_selection(ResultLists& lists);

// Expands or collapses the hit lines under the header selected in the identification list.
void toggle_hit_lines(ResultLists& lists);

// Appends to the match list a line per schedule with identified compounds and one for the
// unscheduled ones.
void add_schedule_counts(ResultLists& lists);
