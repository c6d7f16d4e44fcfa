// Reading, merging and ordering the best hits of the hits file.
#include "main/engine/search/best_hits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/engine/context/shell_services.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/tagged_lines.h"

namespace {

constexpr double kHighMatch = 92;       // above it match factors are close enough to weigh |IS
constexpr double kClearlyBetter = 4;    // match-factor lead that wins outright above kHighMatch
constexpr double kSameMatch = 0.5;      // match factors this close count as equal
constexpr double kTicModelPenalty = 2;  // a TIC model's lower standing as a new entry
// As a share of the scan interval: with scans 0.02 minutes apart, hits up to 0.006 minutes apart
// count as neighbours.
constexpr double kNearDuplicateScans = 0.3;

// The CAS number of a name line: after |CA up to a bar or ";", dashes removed.
std::string cas_of(std::string_view name_line) {
  std::optional<std::string_view> value = tag_value(name_line, "CA");
  if (!value) return {};
  // Without a ";" find gives npos and the whole value is kept; 50-00-0 becomes 50000.
  std::string cas = strip_dashes(value->substr(0, value->find(';')));
  if (cas.size() > kMaxCasKeyLength) cas.resize(kMaxCasKeyLength);
  return cas;
}

bool names_same_compound(const BestHit& a, const BestHit& b) {
  if (a.name_line == b.name_line) return true;
  // An empty, zero or non-numeric CAS number reads as 0 and matches nothing, so entries without a
  // number are not merged with each other.
  return std::atof(a.cas.c_str()) != 0 && a.cas == b.cas;
}

// With a held signal of 1000 and a factor of 1.02, the fresh signal must exceed 1020; when the
// held signal is zero or less, any positive one will do.
bool more_signal(const BestHit& fresh, const BestHit& held, double factor) {
  return held.integrated_signal > 0 ? fresh.integrated_signal > factor * held.integrated_signal
                                    : fresh.integrated_signal > 0;
}

// Whether `fresh` (its match factor already lowered for a TIC model) replaces `held`.
bool replaces(BestHit& fresh, const BestHit& held) {
  double g = held.match_factor;
  if (fresh.match_factor > kHighMatch && g > kHighMatch) {
    // The point taken off stays in the hit, so it is stored lowered if it replaces the held one.
    if (fresh.tic_model) fresh.match_factor -= 1;
    double f = fresh.match_factor;
    if (g + kClearlyBetter < f) return true;
    // The gap counts in both directions, so a slightly worse match can win on signal: 94 replaces
    // 96 if its signal is more than 2% larger.
    if (std::fabs(f - g) < kClearlyBetter && more_signal(fresh, held, 1.02)) return true;
    // Above kHighMatch a small lead is not enough by itself: 95 against 94 also needs over 1% more
    // signal.
    return g + kSameMatch < f && more_signal(fresh, held, 1.01);
  }
  double f = fresh.match_factor;
  // Here at least one factor is 92 or below. 79.7 still replaces 80 when its signal is larger;
  // outside the half point the higher factor decides.
  if (std::fabs(f - g) < kSameMatch && fresh.integrated_signal > held.integrated_signal)
    return true;
  return f > g;
}

void add_new_entry(std::vector<BestHit>& hits, BestHit& hit) {
  if (hit.match_factor == 0) return;
  // The lowered factor is what gets stored, so later hits of the same compound are compared with
  // it.
  if (hit.tic_model) hit.match_factor -= kTicModelPenalty;
  hits.push_back(std::move(hit));
}

void take_into(std::vector<BestHit>& hits, BestHit& hit, int multiple) {
  // Hits of the standards slot are merged whatever `multiple` says.
  if (multiple && hit.slot != kStandardsSlot) {
    add_new_entry(hits, hit);
    return;
  }
  for (BestHit& held : hits) {
    if (held.slot != hit.slot || !names_same_compound(held, hit)) continue;
    if (replaces(hit, held)) held = std::move(hit);
    // The first entry of the same compound settles it: a hit that does not replace it is dropped,
    // not added.
    return;
  }
  add_new_entry(hits, hit);
}

// Reads the block after its component line and keeps the best hit of `slot`; false when none was.
bool take_block_hit(std::FILE* res, const std::string& component_line, long component_position,
                    int slot, BestHit& best) {
  bool taken = false;
  double best_factor = 0;  // a hit of match factor 0 or below is no hit
  int line_slot = -1;
  std::string line, name_line;
  while (read_text_line(res, line)) {
    if (line.empty()) continue;
    if (line[0] == '*') break;
    if (!has_tag(line, "FN")) continue;
    double factor = tag_number(line, "FN");
    // The slot carries over to following score lines that have no |LT of their own.
    if (has_tag(line, "LT")) line_slot = tag_int(line, "LT");
    // Strictly greater, so the first of several equal factors is kept.
    if (line_slot == slot && factor > best_factor) {
      if (!read_text_line(res, name_line)) name_line.clear();
      best = parse_hit(line, name_line);
      best.after_name_position = std::ftell(res);
      best_factor = factor;
      taken = true;
    } else {
      read_text_line(res, name_line);
      read_text_line(res, name_line);
    }
  }
  // Without a hit in the slot, `best` is left as the caller passed it.
  if (!taken) return false;
  best.component_line = component_line;
  best.component_position = component_position;
  best.retention_time = tag_number(component_line, "RT");
  best.signal_to_noise = tag_number(component_line, "SN");
  best.integrated_signal = tag_number(component_line, "IS");
  std::optional<std::string_view> model = tag_value(component_line, "MP");
  best.tic_model = model && model->substr(0, 3) == "TIC" ? 1 : 0;
  return true;
}

bool tic_model_line(const std::string& component_line) {
  std::optional<std::string_view> model = tag_value(component_line, "MP");
  return model && *model == "TIC";
}

}  // namespace

BestHit parse_hit(std::string_view score_line, std::string_view name_line) {
  BestHit hit;
  hit.match_factor = tag_number(score_line, "FN");
  hit.library_ri = tag_number(score_line, "EI");
  hit.library_entry = tag_int(score_line, "LI");
  hit.slot = tag_int(score_line, "LT");
  hit.library_rt = tag_number(score_line, "ET");
  hit.calibration_compound = tag_int(score_line, "CC");
  hit.cas = cas_of(name_line);
  hit.score_line = score_line;
  hit.name_line = name_line;
  return hit;
}

int read_component_block(std::FILE* res, std::vector<BestHit>& hits, int slot, int multiple) {
  std::string line;
  // Taken before each line is read, so that it points at the start of the |SC line once that is
  // found.
  long position = std::ftell(res);
  while (read_text_line(res, line)) {
    if (starts_with_text(line, "|SC")) {
      BestHit hit;
      if (take_block_hit(res, line, position, slot, hit)) take_into(hits, hit, multiple);
      // A block without a hit in the slot also returns 1, since 0 would end the caller's loop
      // early.
      return 1;
    }
    position = std::ftell(res);
  }
  report_status_message("End of results file");
  return 0;
}

int read_best_hits(std::FILE* res, std::vector<BestHit>& hits, int slot, int multiple) {
  // Entries are counted, not blocks: blocks that are merged or give no hit do not use up the
  // limit, while entries already in `hits` do.
  while (static_cast<int>(hits.size()) < kMaxBestHits) {
    pump_messages();
    if (read_component_block(res, hits, slot, multiple) == 0) break;
  }
  return static_cast<int>(hits.size());
}

bool compare_best_hits(const BestHit& a, const BestHit& b) {
  if (a.slot != b.slot) return a.slot < b.slot;
  return a.retention_time < b.retention_time;
}

void sort_best_hits(std::vector<BestHit>& hits) {
  // Stable, so hits with equal slot and retention time keep their order.
  std::stable_sort(hits.begin(), hits.end(), compare_best_hits);
}

// Only adjacent entries are compared, so the hits must be sorted first.
void merge_near_duplicates(std::vector<BestHit>& hits, double scan_interval) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
      const BestHit& earlier = hits[i];
      const BestHit& later = hits[i + 1];
      if (earlier.slot != later.slot || earlier.library_entry != later.library_entry ||
          std::fabs(later.retention_time - earlier.retention_time) >
              kNearDuplicateScans * scan_interval)
        continue;
      // The penalty is applied to copies; the surviving entry keeps its stored factor.
      double earlier_factor = earlier.match_factor;
      double later_factor = later.match_factor;
      if (has_tag(earlier.component_line, "MP") && has_tag(later.component_line, "MP")) {
        if (tic_model_line(later.component_line))
          later_factor -= kTicModelPenalty;
        else if (tic_model_line(earlier.component_line))
          earlier_factor -= kTicModelPenalty;
      }
      // On a tie the later entry is removed.
      hits.erase(hits.begin() + static_cast<long>(later_factor > earlier_factor ? i : i + 1));
      merged = true;
      // The erase shifts the entries and invalidates the references, so the scan starts over; each
      // round removes one entry, which ends the loop.
      break;
    }
  }
}

std::string_view hit_name(std::string_view name_line) {
  std::size_t at = name_line.find("|NA");
  return at == std::string_view::npos ? name_line : name_line.substr(at + 3);
}
