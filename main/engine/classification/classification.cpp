// Component classification: the four class kinds and the writing of their texts into the component
// file.
#include "main/engine/classification/classification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include "main/engine/classification/class_spectra.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/classification/result_comparison.h"
#include "main/engine/classification/rule_classes.h"
#include "main/engine/classification/similarity_classes.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/support/tagged_lines.h"
#include "main/engine/support/text_rewrite.h"
#include "outside/classifier/ms_classifier.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace {

// A named class of the classifier: rows first + 1 to first + count of the table.
struct SuperClass {
  int first;
  int count;
  const char* name;
};

// The position in this list is also the order of the output: class texts are written in it, and
// classify_spectrum_ms_class puts entry k into row k + 1. The entries cover rows 1 to 160 without
// gap or overlap; {20, 4} stands for rows 21 to 24.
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
constexpr double kDefaultMinSn = 50;

// ---- Writing ------------------------------------------------------------------------------------

// Rewrites the file once: each NAME line (the n-th belongs to component n) is cut at "|CL" when
// `clear`, else gets "|CL" when it has none and then `text(n)` in place of its line end. Clearing
// also drops the "!" lines of an earlier classification that directly follow a NAME line. Returns
// the number of NAME lines, or -3 when the file cannot be read or written whole.
int write_class_lines(const std::string& path, bool clear,
                      const std::function<std::string(int n)>& text) {
  // Counts NAME lines just as read_class_spectra does, so number n here is component n of the
  // vector it filled, as long as the file's NAME lines stay the same between the two.
  int n = 0;
  bool after_name = false;
  const RewriteResult result =
      rewrite_text_lines(path, [&](std::string_view line) -> std::optional<std::string> {
        if (!starts_with_text(line, "NAME")) {
          const bool continuation = after_name && !line.empty() && line.front() == '!';
          // Stays set through a run of "!" lines, so each of them is dropped when clearing; the
          // first other line ends the run, and a "!" line further down is kept.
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
        // Each pass adds to the same NAME line, so the tag is written once and a later pass puts
        // its text behind the earlier one, ahead of any "!" lines that follow. A component with an
        // empty text still gets the tag.
        if (tag == std::string_view::npos) out += "|CL";
        std::string added = text(n++);
        // The text ends with a line end, which the rewrite puts after the line.
        if (added.size() >= 2 && added.compare(added.size() - 2, 2, "\r\n") == 0)
          added.resize(added.size() - 2);
        // Only the last line end is taken off. With "C4 H9 \r\n!Br \r\n" the NAME line ends in
        // "|CLC4 H9 " and "!Br " becomes a line of its own.
        return out + added;
      });
  return result == RewriteResult::kReplaced ? n : kClassWriteFailed;
}

int clear_class_lines(const std::string& path) {
  return write_class_lines(path, true, [](int) { return std::string(); });
}

// ---- Substructure classes -----------------------------------------------------------------------

ClassifierTable* engine_classifier_table() {
  // When memory runs out the slot stays empty, so the next call tries again.
  std::unique_ptr<ClassifierTable>& table = engine_classifier_slot();
  if (!table) table = make_classifier_table(kEngineClassifierCount, kEngineSpectraPerRow);
  return table.get();
}

// The averaged answers of the named classes for spectrum s of the table, from `rows` rows.
std::array<double, kSuperClassCount> fold_super_classes(const ClassifierTable& t, int s, int rows) {
  std::array<double, kSuperClassCount> averages = {};
  for (int k = 0; k < kSuperClassCount; ++k) {
    const SuperClass& c = kSuperClasses[k];
    // Uncertain rows add nothing, yet the sum is divided by all rows of the class. In a class of
    // two rows, yes 80 and no 30 average (80 - 30) / 2 = 25, and yes 80 with an uncertain row
    // averages 40. A classifier result below 1 leaves each average at 0.
    double sum = 0;
    for (int r = c.first + 1; r <= c.first + c.count && r <= rows && r < kClassifierRows; ++r) {
      if (t.answers[r][s] == 1) sum += t.values[r][s];
      if (t.answers[r][s] == -1) sum -= t.values[r][s];
    }
    averages[k] = sum / c.count;
  }
  return averages;
}

int call_classifier(const std::string& class_file, ClassifierTable& t,
                    const std::vector<std::vector<float>>& spectra) {
  // The classifier counts spectra from 1, so element 0 of both arrays is a filler. The pointers
  // refer to the vectors in `spectra`, which must stay in place during the call. No spectrum may
  // be empty, as its highest m/z would come out as -1.
  std::vector<int> highest(spectra.size() + 1, 0);
  std::vector<const float*> pointers(spectra.size() + 1, nullptr);
  for (std::size_t s = 0; s < spectra.size(); ++s) {
    highest[s + 1] = static_cast<int>(spectra[s].size()) - 1;
    pointers[s + 1] = spectra[s].data();
  }
  return CalcMSclass(class_file.c_str(), static_cast<int>(spectra.size()), highest.data(),
                     pointers.data(), kClassifierScale, t.class_capacity, t.names,
                     reinterpret_cast<signed char**>(t.answers), t.values, t.second_values);
}

// Percent of the largest abundance by m/z 0 to the highest m/z.
std::vector<float> percent_spectrum(const ClassSpectrum& c) {
  // One entry more than the highest m/z, so that m/z serves as the index; a component without
  // peaks gives a single 0. The m/z fit because the highest one was taken from these same peaks.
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
  std::vector<std::string> texts(spectra.size());
  ClassifierTable* table = engine_classifier_table();
  if (table == nullptr) return texts;
  std::vector<int> batch;
  // Classifies the collected components in one call and empties the batch. Position s of the batch
  // is spectrum s + 1 of the table, and batch[s] leads back to the component's text.
  auto run = [&]() {
    std::vector<std::vector<float>> scaled;
    for (int k : batch) scaled.push_back(percent_spectrum(spectra[k]));
    const int rows = call_classifier(class_file, *table, scaled);
    for (std::size_t s = 0; s < batch.size(); ++s) {
      const auto averages = fold_super_classes(*table, static_cast<int>(s) + 1, rows);
      std::string& text = texts[batch[s]];
      for (int k = 0; k < kSuperClassCount; ++k)
        if (averages[k] > threshold) {
          if (!text.empty()) text += "!";
          text += std::string(kSuperClasses[k].name) + " \r\n";
        }
    }
    batch.clear();
  };
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (!spectra[k].has_rt) continue;
    batch.push_back(static_cast<int>(k));
    // A table row has room for just this many spectra, so a full batch must go before another
    // component is added; 250 components with a retention time run as 100, 100 and 50.
    if (batch.size() == static_cast<std::size_t>(kEngineSpectraPerRow)) run();
  }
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
    // Begins with "!", unlike the first substructure name, which sets it apart from class text
    // already on the NAME line.
    if (found > 0) texts[k] = std::string("!CWClass-") + rule_class_label(found) + " \r\n";
  }
  return texts;
}

std::vector<std::string> lines_of(const std::vector<std::string>& marks) {
  std::vector<std::string> texts;
  for (const std::string& mark : marks) texts.push_back(mark.empty() ? mark : mark + "\r\n");
  return texts;
}

}  // namespace

int classify_elu_components(int bits, const char* elu_path, const char* class_folder,
                            const ClassifierTable* view_table, const char* second_path) {
  if (bits == 0) return 0;
  if (elu_path == nullptr) return -1;
  const std::string path = elu_path;
  std::vector<ClassSpectrum> spectra;
  try {
    // The components are read once, before any writing; each pass then works from them and
    // rewrites the whole file to add its texts, in the order substructure, rules, similarity,
    // comparison.
    if (!read_class_spectra(path, &spectra)) return -1;
    const std::string folder = class_folder != nullptr && class_folder[0] != '\0'
                                   ? std::string(class_folder)
                                   : platform::program_folder();
    auto write = [&](const std::vector<std::string>& texts) {
      return write_class_lines(path, false, [&](int n) {
        return n < static_cast<int>(texts.size()) ? texts[n] : std::string();
      });
    };
    // Must come before the passes, because they only append: without it a second run would put its
    // classes behind those of the first. It also runs when no pass below has anything to write.
    if (clear_class_lines(path) < 0) return kClassWriteFailed;
    if (bits & kClassSubstructure) {
      // Asked for here because classify_in_batches answers with empty texts when there is no
      // table, which could not be told from finding no class.
      if (engine_classifier_table() == nullptr) return -1;
      // Without a view's table any average above 0 counts as a class.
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
      // If the second file cannot be read the result is -1, though the first file already carries
      // the texts of the passes above.
      if (!read_class_spectra(second_path, &other)) return -1;
      const double min_sn = view_table != nullptr ? view_table->min_sn : kDefaultMinSn;
      if (write(lines_of(compare_with_other_result(spectra, other, min_sn))) < 0)
        return kClassWriteFailed;
      // Compared again with the roles exchanged, so that each file gets marks for its own
      // components in its own order.
      const std::vector<std::string> other_texts =
          lines_of(compare_with_other_result(other, spectra, min_sn));
      // Clearing removes the class texts of the second file, and only the comparison marks are
      // written back to it.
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
  std::vector<float> whole(t.spectrum_length > 0 ? t.spectrum_length : 0, 0.0f);
  int highest = 0;
  float largest = 0;
  for (std::size_t m = 0; m < whole.size() && t.spectrum != nullptr; ++m) {
    // Fractions are cut off first, so an abundance of 0.7 counts as none and cannot set the
    // highest m/z.
    whole[m] = std::trunc(t.spectrum[m]);
    if (whole[m] != 0) highest = static_cast<int>(m);
    largest = std::max(largest, whole[m]);
  }
  whole.resize(highest + 1);
  if (largest > 0)
    for (float& a : whole) a = 100.0f * a / largest;
  // Clears the column of spectrum 1 so that no answer of the previous spectrum remains where the
  // classifier writes nothing.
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
  // The second value comes from the first row of each class and is not averaged: "C6 H13" takes it
  // from row 6 and stores it in row 5. It is read, like the averages, before the loop below puts
  // the named classes over the classifier's rows.
  float second[kSuperClassCount];
  for (int k = 0; k < kSuperClassCount; ++k)
    second[k] = t.second_values[kSuperClasses[k].first + 1][1];
  for (int k = 0; k < kSuperClassCount; ++k) {
    std::string_view name = kSuperClasses[k].name;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name = name.substr(0, slash);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const int row = k + 1;
    std::snprintf(t.names[row], kClassifierNameLength, "%.*s", static_cast<int>(name.size()),
                  name.data());
    t.second_values[row][1] = second[k];
    // Sign and size are stored apart: an average of -25 becomes answer -1 with value 25. An
    // average of exactly 0 counts as no.
    t.answers[row][1] = averages[k] > 0 ? 1 : -1;
    t.values[row][1] = static_cast<float>(std::fabs(averages[k]));
  }
  t.classes_in_use = kSuperClassCount + 1;  // one more than the rows written
  return rows;
}

int classify_elu_file(ViewDataHeader* view, const char* path) {
  if (path == nullptr || std::strlen(path) < 5 || !platform::iends_with(path, ".elu")) return -1;
  const AnalysisContext* context = view != nullptr ? view->context : nullptr;
  const int bits = context != nullptr ? context->settings.classify : 0;
  char picked[2 * kPickedPathLength] = {};
  int earlier = 0;
  std::string second;
  // On 2 the buffer holds two paths, the second starting at kPickedPathLength. The first that
  // differs from `path`, ignoring case, is the one to compare with; when neither differs, `second`
  // stays empty and the comparison is left out.
  if (pick_result_file(context, picked, &earlier) == 2) {
    const char* first = picked;
    const char* other = picked + kPickedPathLength;
    if (!platform::iequals(first, path))
      second = first;
    else if (!platform::iequals(other, path))
      second = other;
  }
  classify_elu_components(bits, path, context != nullptr ? context->class_file_folder : "",
                          view != nullptr ? view->classifier_table : nullptr, second.c_str());
  return 0;
}
