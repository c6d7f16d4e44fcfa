// Component classification: reading the components, the four class kinds and writing their texts
// into the component file.
#include "main/engine/classification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <unordered_map>

#include "main/display/view_data_header.h"
#include "main/engine/analysis_context.h"
#include "main/engine/classifier_table.h"
#include "main/engine/engine_state.h"
#include "main/engine/rule_classes.h"
#include "main/engine/shell_services.h"
#include "main/engine/tagged_lines.h"
#include "main/engine/text_rewrite.h"
#include "outside/classifier/ms_classifier.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace {

// A named class of the classifier: rows first + 1 to first + count of the table.
struct SuperClass {
  // Rows of the classifier table count from 1, so `first` is the number of rows before the class:
  // {3, 2} covers rows 4 and 5.
  int first;
  int count;
  const char* name;
};

// The entries run without gaps or overlaps from row 1 to row 160. Position in this list is the
// class index k used by all the code below, and classify_spectrum_ms_class also stores class k in
// row k + 1, so reordering changes both the output order and the table rows. A missing entry would
// leave a null name, from which a string cannot be built.
const SuperClass kSuperClasses[kSuperClassCount] = {
    {0, 1, "C quart ch"},  {1, 1, "C4 H9"},        {2, 1, "C5 H11"},       {3, 2, "C5 H11 *"},
    {5, 2, "C6 H13"},      {7, 1, "C6 H13 n"},     {8, 2, "C7 H15"},       {10, 2, "C8 H17"},
    {12, 2, "C9 H19"},     {14, 2, "C10 H21"},     {16, 2, "C11 H23"},     {18, 2, "hydrocarb"},
    {20, 4, "(CH3)3-C"},   {24, 2, "ar-CHO"},      {26, 4, "ar-CO,N2"},    {30, 2, "ar-CH2"},
    {32, 2, "ar-N,NHN"},   {34, 2, "ar-C ch"},     {36, 2, "ar-C r"},      {38, 1, "ar-CO"},
    {39, 3, "ar-CH"},      {42, 1, "ar-CH2CH2"},   {43, 2, "ar-Cl"},       {45, 2, "ar-CO-CH2"},
    {47, 2, "ar-COO"},     {49, 1, "ar-F"},        {50, 4, "ar-N"},        {54, 1, "ar-N ch"},
    {55, 1, "ar-N r"},     {56, 1, "ar-O"},        {57, 2, "ar-O-CH2"},    {59, 1, "ar-O-CH3"},
    {60, 2, "ar-S r"},     {62, 2, "biphenyl"},    {64, 2, "C6H4-Br"},     {66, 2, "C6H4-SO2"},
    {68, 2, "C6H4 omp"},   {70, 1, "ph-C"},        {71, 2, "ph-CH2-O"},    {73, 4, "ph"},
    {77, 2, "benz-O"},     {79, 2, "ar cond"},     {81, 2, "ar-COOCH2*"},  {83, 2, "ar het"},
    {85, 2, "ar poly"},    {87, 1, "naph"},        {88, 2, "non ar"},      {90, 2, "phen-1-OH"},
    {92, 2, "phen"},       {94, 2, "phen-2-OH"},   {96, 2, "phen1-Cl1"},   {98, 2, "phen-Cl"},
    {100, 2, "CO-C6H3-O"}, {102, 2, "r>C=C<r"},    {104, 2, "(CH3)2>C=C"}, {106, 1, "B"},
    {107, 1, "Br"},        {108, 2, "Cl"},         {110, 1, "N"},          {111, 1, "N 2"},
    {112, 1, "P"},         {113, 2, "Si"},         {115, 2, "Si 1"},       {117, 2, "Si >=2"},
    {119, 1, "S"},         {120, 2, "CH3-COO"},    {122, 2, "CH3-CO"},     {124, 1, "alc tert"},
    {125, 2, "am tert"},   {127, 2, "n-C4H9-O"},   {129, 2, "C2H5-CO"},    {131, 2, "CF3"},
    {133, 2, "CF3-CO"},    {135, 1, "NH-CH2-CH2"}, {136, 2, "CH3-O-CH2"},  {138, 2, "N(CH3)2"},
    {140, 2, "CH3-COOCH"}, {142, 2, "et-est"},     {144, 4, "me-est"},     {148, 2, "C2H5-O"},
    {150, 2, "(CH2)6-CO"}, {152, 1, "NO"},         {153, 2, "S-CH2"},      {155, 4, "(CH3)3 Si"},
    {159, 1, "r 5+6"},
};

constexpr const char* kClassFileName = "160-9609.MCB";
constexpr float kClassifierScale = 50.0f;  // passed to the classifier as it expects
constexpr double kComparisonRtScale = 5;   // minutes in 5 / (|dRT| + 5)
constexpr double kLargerFactor = 3;        // S/N beyond 3 times the partner's is "Larger"
// Used when no view table supplies its own min_sn; below it an unmatched component is
// "Unique/Trace".
constexpr double kDefaultMinSn = 50;

// ---- Reading ------------------------------------------------------------------------------------

// Reads "(m/z,abundance code)" items from `text` into `c` until `remaining` peaks are read.
void read_peaks(std::string_view text, ClassSpectrum& c, int& remaining) {
  // `remaining` is shared with the caller and carries the count over from one line to the next,
  // since a peak list may span several lines.
  std::size_t at = 0;
  while (remaining > 0 && (at = text.find('(', at)) != std::string_view::npos) {
    ++at;
    const std::size_t close = text.find(')', at);
    // An item without its closing bracket takes the rest of the line, and the search then ends at
    // the line's end.
    const std::string_view item =
        text.substr(at, close == std::string_view::npos ? text.npos : close - at);
    at = close == std::string_view::npos ? text.size() : close + 1;
    // Counted before the item is checked, because the NUM PEAKS number covers the items skipped
    // below as well. Counting only stored peaks would read on past the end of the list.
    --remaining;
    const std::size_t comma = item.find(',');
    if (comma == std::string_view::npos) continue;
    const int mz = std::atoi(std::string(item.substr(0, comma)).c_str());
    std::size_t k = comma + 1;
    while (k < item.size() && item[k] == ' ') ++k;
    const int abundance = std::atoi(std::string(item.substr(k)).c_str());
    // Steps over the number that atoi has just read, and the blanks after it, to reach the code
    // letter. In "(73,999 A)" the abundance is 999 and the code 'A'; "(73,999)" leaves k at the
    // end and the code 0.
    while (k < item.size() &&
           (item[k] == ' ' || item[k] == '-' || (item[k] >= '0' && item[k] <= '9')))
      ++k;
    const char code = k < item.size() ? item[k] : '\0';
    if (code == 'U') continue;  // a peak not used
    // similar_pairs indexes tables of kClassMaxMz entries by m/z and percent_spectrum indexes by
    // m/z too, so nothing outside 0 to 1999 may get into the peaks.
    if (mz < 0 || mz >= kClassMaxMz) continue;
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    c.peaks.push_back({mz, abundance, letter ? code : '\0'});
  }
}

// Puts the peaks in m/z order; of peaks at the same m/z the last read stays, as in a table by m/z.
void order_peaks(ClassSpectrum& c) {
  // The sort must be stable: it keeps peaks of equal m/z in reading order, which is what lets the
  // loop below keep the last one. The similarity and score functions walk two peak lists in step
  // and rely on this ascending order without duplicates.
  std::stable_sort(c.peaks.begin(), c.peaks.end(),
                   [](const ClassPeak& a, const ClassPeak& b) { return a.mz < b.mz; });
  std::vector<ClassPeak> unique;
  for (const ClassPeak& p : c.peaks) {
    if (!unique.empty() && unique.back().mz == p.mz)
      unique.back() = p;
    else
      unique.push_back(p);
  }
  c.peaks = std::move(unique);
  c.highest_mz = c.peaks.empty() ? 0 : c.peaks.back().mz;
}

// ---- Writing ------------------------------------------------------------------------------------

// Rewrites the file once: each NAME line (the n-th belongs to component n) is cut at "|CL" when
// `clear`, else gets "|CL" when it has none and then `text(n)` in place of its line end. Clearing
// also drops the "!" lines of an earlier classification that directly follow a NAME line. Returns
// the number of NAME lines, or -3 when the file cannot be read or written whole.
int write_class_lines(const std::string& path, bool clear,
                      const std::function<std::string(int n)>& text) {
  int n = 0;
  bool after_name = false;
  const RewriteResult result =
      rewrite_text_lines(path, [&](std::string_view line) -> std::optional<std::string> {
        if (!starts_with_text(line, "NAME")) {
          // Stays true along an unbroken run of "!" lines after a NAME line, so all of them are
          // recognised. The first other line ends the run, and a "!" line further down in the
          // component is kept.
          const bool continuation = after_name && !line.empty() && line.front() == '!';
          after_name = continuation;
          if (continuation && clear) return std::string(kDropLine);
          return std::string(line);
        }
        after_name = true;
        const std::size_t tag = line.find("|CL");
        std::string out(line);
        if (clear) {
          if (tag != std::string_view::npos) out.resize(tag);
          ++n;
          return out;
        }
        // The tag is added even when the component's text is empty. Later passes find it and
        // append at the end of the same NAME line, so several class kinds can follow one tag. For
        // example "NAME|SN5" with the text "ph \r\n!naph \r\n" becomes "NAME|SN5|CLph " followed
        // by a line "!naph ".
        if (tag == std::string_view::npos) out += "|CL";
        std::string added = text(n++);
        // The text ends with a line end, which the rewrite puts after the line.
        if (added.size() >= 2 && added.compare(added.size() - 2, 2, "\r\n") == 0)
          added.resize(added.size() - 2);
        return out + added;
      });
  return result == RewriteResult::kReplaced ? n : kClassWriteFailed;
}

int clear_class_lines(const std::string& path) {
  return write_class_lines(path, true, [](int) { return std::string(); });
}

// ---- Substructure classes -----------------------------------------------------------------------

ClassifierTable* engine_classifier_table() {
  // Made on first use and owned by the engine state, so callers share one table and must not free
  // it. A failed creation is not remembered: the next call tries again.
  std::unique_ptr<ClassifierTable>& table = engine_state().classifier_table;
  if (!table) table = make_classifier_table(kEngineClassifierCount, kEngineSpectraPerRow);
  return table.get();
}

// The averaged answers of the named classes for spectrum s of the table, from `rows` rows.
std::array<double, kSuperClassCount> fold_super_classes(const ClassifierTable& t, int s, int rows) {
  // A negative or zero `rows` leaves every average at 0, so a failed classifier call yields no
  // class above a threshold of 0 or more.
  std::array<double, kSuperClassCount> averages = {};
  for (int k = 0; k < kSuperClassCount; ++k) {
    const SuperClass& c = kSuperClasses[k];
    double sum = 0;
    for (int r = c.first + 1; r <= c.first + c.count && r <= rows && r < kClassifierRows; ++r) {
      // The answer gives the sign and the value the size. Two rows answering 1 with 80 and -1 with
      // 30 average to (80 - 30) / 2 = 25. Any other answer adds nothing but still counts in the
      // divisor, as do rows beyond `rows`.
      if (t.answers[r][s] == 1) sum += t.values[r][s];
      if (t.answers[r][s] == -1) sum -= t.values[r][s];
    }
    averages[k] = sum / c.count;
  }
  return averages;
}

int call_classifier(const std::string& class_file, ClassifierTable& t,
                    const std::vector<std::vector<float>>& spectra) {
  // The classifier's arrays count spectra from 1, so entry 0 is a placeholder and the results of
  // spectra[s] are read from column s + 1. The pointers borrow the vectors of `spectra`, which
  // have to outlive the call. There must be no more spectra than the table has columns for.
  std::vector<int> highest(spectra.size() + 1, 0);
  std::vector<const float*> pointers(spectra.size() + 1, nullptr);
  for (std::size_t s = 0; s < spectra.size(); ++s) {
    // The last index is the highest m/z, as each vector starts at m/z 0. Both callers pass vectors
    // of at least one element, so this does not go below 0.
    highest[s + 1] = static_cast<int>(spectra[s].size()) - 1;
    pointers[s + 1] = spectra[s].data();
  }
  return CalcMSclass(class_file.c_str(), static_cast<int>(spectra.size()), highest.data(),
                     pointers.data(), kClassifierScale, t.class_capacity, t.names,
                     reinterpret_cast<signed char**>(t.answers), t.values, t.second_values);
}

// Percent of the largest abundance by m/z 0 to the highest m/z.
std::vector<float> percent_spectrum(const ClassSpectrum& c) {
  // Needs highest_mz as order_peaks sets it; a smaller value would put the writes below out of
  // bounds. Abundances 500 and 2000 become 25 and 100. When no abundance is positive the vector
  // stays all zero, which also avoids dividing by 0.
  std::vector<float> s(c.highest_mz + 1, 0.0f);
  int largest = 0;
  for (const ClassPeak& p : c.peaks) largest = std::max(largest, p.abundance);
  if (largest > 0)
    for (const ClassPeak& p : c.peaks)
      s[p.mz] = 100.0f * static_cast<float>(p.abundance) / static_cast<float>(largest);
  return s;
}

// The names of each component's classes, each followed by a blank and a line end, the second and
// later on lines beginning with "!".
std::vector<std::string> classify_in_batches(const std::vector<ClassSpectrum>& spectra,
                                             const std::string& class_file, int threshold) {
  // One text per component in file order, because write_class_lines matches texts to NAME lines by
  // number. Components left out of the batches keep an empty text and so hold their place.
  std::vector<std::string> texts(spectra.size());
  ClassifierTable* table = engine_classifier_table();
  if (table == nullptr) return texts;
  std::vector<int> batch;
  // Classifies the collected components in one call and empties the batch. `batch` maps the
  // position in the call back to the component index, which differ as soon as a component without
  // |RT was skipped.
  auto run = [&]() {
    std::vector<std::vector<float>> scaled;
    for (int k : batch) scaled.push_back(percent_spectrum(spectra[k]));
    const int rows = call_classifier(class_file, *table, scaled);
    for (std::size_t s = 0; s < batch.size(); ++s) {
      const auto averages = fold_super_classes(*table, static_cast<int>(s) + 1, rows);
      std::string& text = texts[batch[s]];
      for (int k = 0; k < kSuperClassCount; ++k)
        if (averages[k] > threshold) {
          // The first name goes onto the NAME line itself. The later ones become lines of their
          // own and need the "!" so that a later clearing can find and drop them.
          if (!text.empty()) text += "!";
          text += std::string(kSuperClasses[k].name) + " \r\n";
        }
    }
    batch.clear();
  };
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (!spectra[k].has_rt) continue;
    batch.push_back(static_cast<int>(k));
    // The engine table is made with kEngineSpectraPerRow spectra per row, so a batch must be run
    // before it grows beyond that.
    if (batch.size() == static_cast<std::size_t>(kEngineSpectraPerRow)) run();
  }
  // The last batch is usually only partly full and would be lost without this call.
  if (!batch.empty()) run();
  return texts;
}

// ---- Rule-based classes -------------------------------------------------------------------------

std::vector<std::string> classify_cw_components(const std::vector<ClassSpectrum>& spectra,
                                                const std::string& folder) {
  std::vector<std::string> texts(spectra.size());
  std::vector<int> mz;
  std::vector<float> abundance;
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (!spectra[k].has_rt) continue;
    mz.clear();
    abundance.clear();
    for (const ClassPeak& p : spectra[k].peaks)
      if (p.mz >= 1 && p.abundance != 0) {
        mz.push_back(p.mz);
        abundance.push_back(static_cast<float>(p.abundance));
      }
    const int found = classify_cw_spectrum(mz.data(), abundance.data(), nullptr,
                                           static_cast<int>(mz.size()), nullptr, folder.c_str());
    // A result of 0 or less means no rule class and leaves the text empty. The leading "!" sets
    // the label apart from any substructure names already on the NAME line.
    if (found > 0) texts[k] = std::string("!CWClass-") + rule_class_label(found) + " \r\n";
  }
  return texts;
}

// ---- Similarity ---------------------------------------------------------------------------------

// A peak of a component as the pair search sees it: sqrt(A / sum A).
struct RootPeak {
  int component;
  double root;
};

// The similarity of every pair above 64 (only such pairs can reach a geometric mean above 80),
// by component: partner and similarity.
std::vector<std::vector<std::pair<int, int>>> similar_pairs(
    const std::vector<ClassSpectrum>& spectra) {
  // Follows from the group test in classify_by_similarity, where the product of two similarities
  // has to exceed 80 * 80 = 6400. With one of them at its highest, 100, the other must be above
  // 64, so weaker pairs can be left out and count as 0 there.
  constexpr int kPairFloor = 64;
  constexpr double kCandidateFloor = 0.63;  // a margin below 64 % for rounding
  // An index from m/z to the components having a peak there. It spares comparing pairs of
  // components that have no m/z in common. Each list is in ascending component order, because the
  // components are entered in that order.
  std::vector<std::vector<RootPeak>> by_mz(kClassMaxMz);
  std::vector<std::vector<std::pair<int, double>>> roots(spectra.size());
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (!spectra[k].has_rt) continue;
    double sum = 0;
    for (const ClassPeak& p : spectra[k].peaks) sum += p.abundance;
    if (sum <= 0) continue;
    for (const ClassPeak& p : spectra[k].peaks)
      if (p.abundance > 0) {
        // With these roots the sum of products over the shared peaks, squared, is the similarity
        // as a fraction of 1, so dot products can be built up peak by peak without dividing again
        // for each pair.
        const double root = std::sqrt(p.abundance / sum);
        by_mz[p.mz].push_back({static_cast<int>(k), root});
        roots[k].push_back({p.mz, root});
      }
  }
  // Each pair once: component k against the later components sharing a peak.
  std::vector<std::size_t> next(kClassMaxMz, 0);  // by m/z: the first posting after component k
  std::vector<std::vector<std::pair<int, int>>> pairs(spectra.size());
  std::vector<double> dot(spectra.size(), 0.0);
  std::vector<int> touched;
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    touched.clear();
    for (const auto& [mz, root] : roots[k]) {
      const std::vector<RootPeak>& postings = by_mz[mz];
      // The start only moves forward as k grows, which works because the postings ascend by
      // component. Each list is therefore skipped through once in total, not once per component.
      std::size_t& from = next[mz];
      while (from < postings.size() && postings[from].component <= static_cast<int>(k)) ++from;
      for (std::size_t e = from; e < postings.size(); ++e) {
        const int other = postings[e].component;
        // A zero here means "not met yet for this k". That holds because every product added is
        // above 0 and the entries are set back to 0 once k is finished.
        if (dot[other] == 0) touched.push_back(other);
        dot[other] += root * postings[e].root;
      }
    }
    for (int other : touched) {
      // A cheap screen on the dot product; the whole-number similarity that counts is then taken
      // from class_spectrum_similarity. A pair at exactly 64 passes the screen at 0.64 but is
      // dropped by the test against kPairFloor.
      if (dot[other] * dot[other] > kCandidateFloor) {
        const int similarity = class_spectrum_similarity(spectra[k], spectra[other]);
        if (similarity > kPairFloor) {
          // Entered on both sides, so that pairs[k] lists all partners of k although each pair is
          // computed only once.
          pairs[k].push_back({other, similarity});
          pairs[other].push_back({static_cast<int>(k), similarity});
        }
      }
      // Without this reset the sums would run on into the next k, and the partner would not be
      // listed as touched again.
      dot[other] = 0;
    }
  }
  return pairs;
}

// ---- Comparison ---------------------------------------------------------------------------------

struct ComparePeak {
  int mz;
  double root;  // sqrt(A)
  bool clean;   // no letter code
};

// A component prepared for the comparison: its peaks and m/z-weighted sums.
struct CompareSpectrum {
  double rt = 0;
  std::vector<ComparePeak> peaks;
  double sum_all = 0;    // sum m/z * A over all peaks
  double sum_clean = 0;  // over the peaks without a letter code
};

CompareSpectrum prepare(const ClassSpectrum& c) {
  CompareSpectrum s;
  s.rt = c.rt;
  for (const ClassPeak& p : c.peaks) {
    // Peaks without a positive abundance add nothing to the score and have no usable root.
    if (p.abundance <= 0) continue;
    const bool clean = p.code == 0;
    s.peaks.push_back({p.mz, std::sqrt(static_cast<double>(p.abundance)), clean});
    s.sum_all += static_cast<double>(p.mz) * p.abundance;
    if (clean) s.sum_clean += static_cast<double>(p.mz) * p.abundance;
  }
  return s;
}

// Is 1 at equal retention times and falls steadily with distance, to 5 / 10 = 0.5 at five minutes.
// best_partners relies on this steady fall to stop its search.
double rt_factor(double x_rt, double y_rt) {
  return kComparisonRtScale / (std::fabs(x_rt - y_rt) + kComparisonRtScale);
}

// Walks both peak lists in step by m/z. Take x with 100 at m/z 50 and at m/z 100, and y with 100
// at m/z 100 only: all = 100 * 10 * 10 = 10000, so V_all = 10000^2 / (15000 * 10000) = 0.67. If
// the m/z 50 peak carries a letter code, V_clean leaves it out and is 1, and the larger value is
// used. Neither value can exceed 1 apart from rounding, which makes rt_factor the upper limit of
// the score.
double prepared_score(const CompareSpectrum& x, const CompareSpectrum& y) {
  double all = 0;
  double clean = 0;
  std::size_t j = 0;
  for (const ComparePeak& p : x.peaks) {
    while (j < y.peaks.size() && y.peaks[j].mz < p.mz) ++j;
    if (j == y.peaks.size()) break;
    if (y.peaks[j].mz != p.mz) continue;
    const double term = p.mz * p.root * y.peaks[j].root;
    all += term;
    if (p.clean && y.peaks[j].clean) clean += term;
  }
  const double v_all = x.sum_all > 0 && y.sum_all > 0 ? all * all / (x.sum_all * y.sum_all) : 0;
  const double v_clean =
      x.sum_clean > 0 && y.sum_clean > 0 ? clean * clean / (x.sum_clean * y.sum_clean) : 0;
  return rt_factor(x.rt, y.rt) * std::max(v_all, v_clean);
}

// Per component of `xs` the index of its best partner in `ys` (first of the highest scores) when
// that score is above 0.6, else -1. Only partners near enough in retention time to beat the best
// so far are scored: a score is at most 5 / (|dRT| + 5).
std::vector<int> best_partners(const std::vector<ClassSpectrum>& xs,
                               const std::vector<ClassSpectrum>& ys) {
  // Indexed like `ys`, with unused entries for components without |RT, so that by_rt can hold
  // plain component indices.
  std::vector<CompareSpectrum> prepared_y(ys.size());
  std::vector<int> by_rt;
  for (std::size_t k = 0; k < ys.size(); ++k)
    if (ys[k].has_rt) {
      prepared_y[k] = prepare(ys[k]);
      by_rt.push_back(static_cast<int>(k));
    }
  std::stable_sort(by_rt.begin(), by_rt.end(), [&](int a, int b) { return ys[a].rt < ys[b].rt; });
  std::vector<int> best(xs.size(), -1);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    if (!xs[k].has_rt) continue;
    const CompareSpectrum x = prepare(xs[k]);
    // The search starts at the first partner not earlier than x and widens to both sides, always
    // taking the nearer one next. The bounds therefore never rise from step to step, and the first
    // one that fails ends the search.
    const auto start = std::lower_bound(by_rt.begin(), by_rt.end(), x.rt,
                                        [&](int y, double rt) { return ys[y].rt < rt; });
    std::ptrdiff_t right = start - by_rt.begin();
    std::ptrdiff_t left = right - 1;
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(by_rt.size());
    double best_score = 0;
    int best_index = -1;
    for (;;) {
      // A side that has run out gets -1, which loses to any real bound; when both have run out,
      // the test below ends the loop. A bound reaches 0.6 at about 3.33 minutes, so no partner
      // further away is scored. Once a score of 0.9 is found, the limit shrinks to about 0.56
      // minutes.
      const double left_bound = left >= 0 ? rt_factor(x.rt, ys[by_rt[left]].rt) : -1;
      const double right_bound = right < size ? rt_factor(x.rt, ys[by_rt[right]].rt) : -1;
      const bool take_left = left_bound >= right_bound;
      const double bound = take_left ? left_bound : right_bound;
      // Nothing further can beat the best so far (an equal score of a later partner loses the
      // tie only when it comes later in the file, which is checked below) or pass 0.6.
      if (bound <= kMatchScore || bound < best_score) break;
      const int y = take_left ? by_rt[left--] : by_rt[right++];
      const double score = prepared_score(x, prepared_y[y]);
      // Partners arrive by nearness in time, not in file order, so on equal scores the lower file
      // index has to be chosen explicitly.
      if (score > best_score || (score == best_score && best_index >= 0 && y < best_index)) {
        best_score = score;
        best_index = y;
      }
    }
    if (best_score > kMatchScore) best[k] = best_index;
  }
  return best;
}

// Gives each mark the line end that write_class_lines expects. An empty mark stays empty, and its
// NAME line then gets only the tag.
std::vector<std::string> lines_of(const std::vector<std::string>& marks) {
  std::vector<std::string> texts;
  for (const std::string& mark : marks) texts.push_back(mark.empty() ? mark : mark + "\r\n");
  return texts;
}

}  // namespace

bool read_class_spectra(const std::string& path, std::vector<ClassSpectrum>* out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // On this failure `out` is left as it was; it is cleared only once the file is open.
  if (file == nullptr) return false;
  out->clear();
  std::string line;
  ClassSpectrum* current = nullptr;
  int remaining = 0;
  bool in_peaks = false;
  while (read_text_line(file, line)) {
    if (starts_with_text(line, "NAME")) {
      // The previous component is complete only when the next NAME line appears. This must come
      // before emplace_back, which may move the elements and leave `current` dangling; hence
      // `current` is also taken anew below.
      if (current != nullptr) order_peaks(*current);
      out->emplace_back();
      current = &out->back();
      current->has_rt = has_tag(line, "RT");
      current->rt = tag_number(line, "RT");
      current->am = tag_number(line, "AM");
      current->sn = tag_number(line, "SN");
      in_peaks = false;
      remaining = 0;
      continue;
    }
    // Skips whatever stands before the first NAME line.
    if (current == nullptr) continue;
    if (!in_peaks && starts_with_text(line, "NUM PEAKS")) {
      const std::size_t colon = line.find(':');
      // Without a colon the number is looked for right after the nine characters of "NUM PEAKS".
      // With one, peaks may already follow on the same line and are read from there.
      current->peak_count = std::atoi(line.c_str() + (colon == std::string::npos ? 9 : colon + 1));
      remaining = current->peak_count;
      in_peaks = true;
      if (colon != std::string::npos)
        read_peaks(std::string_view(line).substr(colon + 1), *current, remaining);
      continue;
    }
    if (in_peaks && remaining > 0) read_peaks(line, *current, remaining);
  }
  // No NAME line follows the last component, so its peaks are put in order here.
  if (current != nullptr) order_peaks(*current);
  std::fclose(file);
  return true;
}

// Take a with 100 at m/z 100, and b with 64 at m/z 100 and 36 at m/z 200: the common sum is
// sqrt(6400) = 80, and 80^2 / (100 * 100) * 100 = 64. Both peak lists must be in ascending m/z
// order.
int class_spectrum_similarity(const ClassSpectrum& a, const ClassSpectrum& b) {
  double common = 0;
  double sum_a = 0;
  double sum_b = 0;
  for (const ClassPeak& p : a.peaks) sum_a += p.abundance;
  for (const ClassPeak& p : b.peaks) sum_b += p.abundance;
  if (sum_a == 0 || sum_b == 0) return 0;
  std::size_t j = 0;
  for (const ClassPeak& p : a.peaks) {
    while (j < b.peaks.size() && b.peaks[j].mz < p.mz) ++j;
    if (j < b.peaks.size() && b.peaks[j].mz == p.mz)
      common += std::sqrt(static_cast<double>(p.abundance) * b.peaks[j].abundance);
  }
  return static_cast<int>(common * common / (sum_a * sum_b) * 100);
}

std::vector<int> classify_by_similarity(const std::vector<ClassSpectrum>& spectra) {
  const int n = static_cast<int>(spectra.size());
  std::vector<int> classes(n, 0);
  if (n == 0) return classes;
  const auto pairs = similar_pairs(spectra);
  // Counts the partners above the threshold that a component still has to offer. The count decides
  // who leads next and is lowered as components are taken into groups.
  std::vector<int> partners(n, 0);
  std::vector<std::unordered_map<int, int>> similarity(n);
  for (int k = 0; k < n; ++k)
    for (const auto& [other, s] : pairs[k]) {
      similarity[k][other] = s;
      if (s > kSimilarityThreshold) ++partners[k];
    }
  // Pairs that similar_pairs left out read as 0 and so fail any product test.
  auto sim = [&](int a, int b) {
    const auto found = similarity[a].find(b);
    return found == similarity[a].end() ? 0 : found->second;
  };
  // A component is done once it led a pass or was taken into a group, with or without a class;
  // components without |RT take no part.
  std::vector<char> done(n, 0);
  for (int k = 0; k < n; ++k) done[k] = spectra[k].has_rt ? 0 : 1;
  std::vector<int> order(n);
  for (int k = 0; k < n; ++k) order[k] = k;
  std::vector<int> position(n);
  int next_class = 1;
  for (;;) {
    // Open components come first, those with the most partners at the front. As the sort is stable
    // and `order` is kept between passes, ties follow the order of the pass before, and of the
    // file at the start; an unstable sort could change the class numbers.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const bool open_a = classes[a] == 0 && !done[a];
      const bool open_b = classes[b] == 0 && !done[b];
      if (open_a != open_b) return open_a;
      return partners[a] > partners[b];
    });
    const int leader = order[0];
    // The front component is closed only when none is open any more, which ends the grouping.
    if (classes[leader] != 0 || done[leader]) break;
    // Positions are fixed for the whole pass. The partner counts change while the group is built,
    // but the order in which candidates are visited does not.
    for (int p = 0; p < n; ++p) position[order[p]] = p;
    auto open = [&](int k) { return k != leader && classes[k] == 0 && !done[k]; };
    auto by_position = [&](std::vector<int> list) {
      std::sort(list.begin(), list.end(), [&](int a, int b) { return position[a] < position[b]; });
      return list;
    };
    std::vector<int> leader_partners;
    for (const auto& [other, s] : pairs[leader])
      if (s > kSimilarityThreshold) leader_partners.push_back(other);
    std::vector<int> group;
    for (int k : by_position(leader_partners)) {
      if (!open(k)) continue;
      done[k] = 1;
      --partners[k];
      --partners[leader];
      group.push_back(k);
      std::vector<int> near_k;
      for (const auto& [other, s] : pairs[k]) near_k.push_back(other);
      for (int m : by_position(near_k)) {
        if (!open(m)) continue;
        // The geometric mean of the similarities to k and to the leader must exceed 80, so a
        // component may join although it is below 80 to one of them. With 90 and 72 the product
        // 6480 is above 6400 and m joins; with 90 and 71 it is 6390 and m stays open for a later
        // pass.
        if (sim(m, k) * sim(m, leader) <= kSimilarityThreshold * kSimilarityThreshold) continue;
        done[m] = 1;
        --partners[m];
        --partners[k];
        group.push_back(m);
      }
    }
    done[leader] = 1;
    // A leader that gathers nobody ends the whole search, not just this pass. The classes given so
    // far stand.
    if (group.empty()) break;
    group.push_back(leader);
    double low = spectra[leader].rt;
    double high = low;
    for (int k : group) {
      low = std::min(low, spectra[k].rt);
      high = std::max(high, spectra[k].rt);
    }
    // A group lying closer together in time gets no class, yet its members stay done and are not
    // grouped again. Retention times 5.00 and 5.04 give none, 5.00 and 5.10 do. next_class moves
    // only when a number is used, so the numbers have no gaps.
    if (high - low > kSimilaritySpread) {
      for (int k : group) classes[k] = next_class;
      ++next_class;
    }
  }
  return classes;
}

double comparison_score(const ClassSpectrum& x, const ClassSpectrum& y) {
  return prepared_score(prepare(x), prepare(y));
}

std::vector<std::string> compare_with_other_result(const std::vector<ClassSpectrum>& file,
                                                   const std::vector<ClassSpectrum>& other,
                                                   double min_sn) {
  std::vector<std::string> marks(file.size());
  const std::vector<int> partners = best_partners(file, other);
  // Keyed by the exact value, so only components whose retention times read as the same number are
  // taken together.
  std::unordered_map<double, std::vector<int>> same_rt;
  for (std::size_t k = 0; k < file.size(); ++k)
    if (file[k].has_rt) same_rt[file[k].rt].push_back(static_cast<int>(k));
  for (std::size_t k = 0; k < file.size(); ++k) {
    if (partners[k] < 0) continue;
    // Against an S/N of 100 here, a partner with 40 gives 120 and a plain "Match", while one with
    // 30 gives only 90 and the "Larger" mark.
    const char* mark =
        kLargerFactor * other[partners[k]].sn >= file[k].sn ? "Match" : "Match! Match/Larger";
    marks[k] = mark;
    // The mark also goes to the components at the same retention time, even those without a
    // partner of their own. A plain "Match" already standing there is not replaced. A component
    // with its own partner still gets its own mark when its turn comes.
    for (int z : same_rt[file[k].rt])
      if (marks[z] != "Match") marks[z] = mark;
  }
  // Has to wait until all matches are spread, because a later component can still mark an earlier
  // one at the same retention time.
  for (std::size_t k = 0; k < file.size(); ++k)
    if (file[k].has_rt && marks[k].empty())
      marks[k] = file[k].sn < min_sn ? "Unique/Trace" : "Unique/Significant";
  return marks;
}

int classify_elu_components(int bits, const char* elu_path, const char* class_folder,
                            const ClassifierTable* view_table, const char* second_path) {
  // With no bits set the file is left untouched, including classes from an earlier run.
  if (bits == 0) return 0;
  if (elu_path == nullptr) return -1;
  const std::string path = elu_path;
  std::vector<ClassSpectrum> spectra;
  try {
    // Read once, before anything is written. The passes below change only class texts and keep the
    // NAME lines in number and order, so the component indices in memory stay valid for the file.
    if (!read_class_spectra(path, &spectra)) return -1;
    const std::string folder = class_folder != nullptr && class_folder[0] != '\0'
                                   ? std::string(class_folder)
                                   : platform::program_folder();
    auto write = [&](const std::vector<std::string>& texts) {
      return write_class_lines(path, false, [&](int n) {
        return n < static_cast<int>(texts.size()) ? texts[n] : std::string();
      });
    };
    // Clearing happens once, ahead of all passes, since each of them appends to the NAME lines.
    // Clearing between passes would remove what the one before had written.
    if (clear_class_lines(path) < 0) return kClassWriteFailed;
    if (bits & kClassSubstructure) {
      // Checked here because classify_in_batches answers a missing table with empty texts, which
      // would look like components without any class.
      if (engine_classifier_table() == nullptr) return -1;
      // Without a view table every class with an average above 0 is named.
      const int threshold = view_table != nullptr ? view_table->threshold : 0;
      if (write(classify_in_batches(spectra, platform::join_path(folder, kClassFileName),
                                    threshold)) < 0)
        return kClassWriteFailed;
    }
    if ((bits & kClassRules) && write(classify_cw_components(spectra, folder)) < 0)
      return kClassWriteFailed;
    if (bits & kClassSimilarity) {
      const std::vector<int> classes = classify_by_similarity(spectra);
      std::vector<std::string> texts(spectra.size());
      for (std::size_t k = 0; k < classes.size(); ++k)
        if (classes[k] > 0) texts[k] = "!SimClass-#" + std::to_string(classes[k]) + " \r\n";
      if (write(texts) < 0) return kClassWriteFailed;
    }
    if ((bits & kClassComparison) && second_path != nullptr && second_path[0] != '\0') {
      std::vector<ClassSpectrum> other;
      if (!read_class_spectra(second_path, &other)) return -1;
      const double min_sn = view_table != nullptr ? view_table->min_sn : kDefaultMinSn;
      if (write(lines_of(compare_with_other_result(spectra, other, min_sn))) < 0)
        return kClassWriteFailed;
      // The comparison is not symmetric: each file's components look for their own best partner
      // and S/N is judged from their side. The second file therefore needs its own run with the
      // roles exchanged.
      const std::vector<std::string> other_texts =
          lines_of(compare_with_other_result(other, spectra, min_sn));
      // The second file loses its earlier class texts of every kind and gets only the comparison
      // marks.
      if (clear_class_lines(second_path) < 0 ||
          write_class_lines(second_path, false, [&](int n) {
            return n < static_cast<int>(other_texts.size()) ? other_texts[n] : std::string();
          }) < 0)
        return kClassWriteFailed;
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(spectra.size());
}

int classify_spectrum_ms_class(ViewDataHeader* view) {
  if (view == nullptr || view->classifier_table == nullptr) return -1;
  ClassifierTable& t = *view->classifier_table;
  // Works on a copy, so the table's own spectrum keeps its values and scale.
  std::vector<float> whole(t.spectrum_length > 0 ? t.spectrum_length : 0, 0.0f);
  int highest = 0;
  float largest = 0;
  for (std::size_t m = 0; m < whole.size() && t.spectrum != nullptr; ++m) {
    whole[m] = std::trunc(t.spectrum[m]);
    if (whole[m] != 0) highest = static_cast<int>(m);
    largest = std::max(largest, whole[m]);
  }
  // Cuts the zeros after the last peak, because the length tells the classifier the highest m/z.
  // An empty or missing spectrum leaves the single element for m/z 0.
  whole.resize(highest + 1);
  if (largest > 0)
    for (float& a : whole) a = 100.0f * a / largest;
  // Column 1 holds the results of the one spectrum passed. Clearing it makes rows that the
  // classifier does not fill count as no answer instead of keeping the values of the previous
  // spectrum.
  for (int row = 1; row < kClassifierRows; ++row) {
    t.answers[row][1] = 0;
    t.values[row][1] = 0;
    t.second_values[row][1] = 0;
  }
  const AnalysisContext* context = view->context;
  const std::string folder = context != nullptr && context->class_file_folder[0] != '\0'
                                 ? std::string(context->class_file_folder)
                                 : platform::program_folder();
  const int rows = call_classifier(platform::join_path(folder, kClassFileName), t, {whole});
  const auto averages = fold_super_classes(t, 1, rows);
  // The second value is taken from the first row of each class, not averaged. It is collected,
  // like the averages, before the loop below reuses rows 1 to 85 for the named classes.
  float second[kSuperClassCount];
  for (int k = 0; k < kSuperClassCount; ++k)
    second[k] = t.second_values[kSuperClasses[k].first + 1][1];
  for (int k = 0; k < kSuperClassCount; ++k) {
    std::string_view name = kSuperClasses[k].name;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name = name.substr(0, slash);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const int row = k + 1;
    // The precision is needed because a string_view carries its length and need not end where its
    // text was cut. Names too long for the field are shortened.
    std::snprintf(t.names[row], kClassifierNameLength, "%.*s", static_cast<int>(name.size()),
                  name.data());
    t.second_values[row][1] = second[k];
    // Splits the average into sign and size, the same form that fold_super_classes reads: -25
    // becomes the answer -1 with the value 25. An average of exactly 0 counts as -1 with the value
    // 0.
    t.answers[row][1] = averages[k] > 0 ? 1 : -1;
    t.values[row][1] = static_cast<float>(averages[k] > 0 ? averages[k] : -averages[k]);
  }
  t.classes_in_use = kSuperClassCount;
  return rows;
}

int classify_elu_file(ViewDataHeader* view, const char* path) {
  // Five characters are ".elu" and at least one before it.
  if (path == nullptr || std::strlen(path) < 5 || !platform::iends_with(path, ".elu")) return -1;
  const AnalysisContext* context = view != nullptr ? view->context : nullptr;
  const int bits = context != nullptr ? context->settings.classify : 0;
  // Two path fields of fixed length, one behind the other; the second starts at kPickedPathLength.
  char picked[2 * kPickedPathLength] = {};
  int earlier = 0;
  std::string second;
  if (pick_result_file(context, picked, &earlier) == 2) {
    const char* first = picked;
    const char* other = picked + kPickedPathLength;
    // Takes the picked file that is not the one being classified, ignoring case. When both are
    // that file, `second` stays empty and classify_elu_components leaves out the comparison.
    if (!platform::iequals(first, path))
      second = first;
    else if (!platform::iequals(other, path))
      second = other;
  }
  classify_elu_components(bits, path, context != nullptr ? context->class_file_folder : "",
                          view != nullptr ? view->classifier_table : nullptr, second.c_str());
  return 0;
}
