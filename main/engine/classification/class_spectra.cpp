// Reading the components of a component file for classification.
#include "main/engine/classification/class_spectra.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "main/engine/support/tagged_lines.h"
#include "main/engine/support/text_rewrite.h"
#include "platform/files.h"

namespace {

// Reads "(m/z,abundance code)" items from `text` into `c` until `remaining` peaks are read.
void read_peaks(std::string_view text, ClassSpectrum& c, int& remaining) {
  std::size_t at = 0;
  while (remaining > 0 && (at = text.find('(', at)) != std::string_view::npos) {
    ++at;
    const std::size_t close = text.find(')', at);
    const std::string_view item =
        text.substr(at, close == std::string_view::npos ? text.npos : close - at);
    // Without a closing parenthesis the item runs to the end of the text and the search stops
    // there, so an item is never joined across lines.
    at = close == std::string_view::npos ? text.size() : close + 1;
    // Counted before the item is checked, so unused, malformed and out-of-range items also use up
    // the NUM PEAKS count.
    --remaining;
    const std::size_t comma = item.find(',');
    if (comma == std::string_view::npos) continue;
    const int mz = std::atoi(std::string(item.substr(0, comma)).c_str());
    std::size_t k = comma + 1;
    while (k < item.size() && item[k] == ' ') ++k;
    const int abundance = std::atoi(std::string(item.substr(k)).c_str());
    // The conversion does not tell where the number ended, so its characters are passed again to
    // reach the letter code: "57,999 B" gives m/z 57, abundance 999 and code B.
    while (k < item.size() &&
           (item[k] == ' ' || item[k] == '-' || (item[k] >= '0' && item[k] <= '9')))
      ++k;
    const char code = k < item.size() ? item[k] : '\0';
    if (code == 'U') continue;  // a peak not used
    if (mz < 0 || mz >= kClassMaxMz) continue;
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    c.peaks.push_back({mz, abundance, letter ? code : '\0'});
  }
}

// Puts the peaks in m/z order; of peaks at the same m/z the last read stays, as in a table by m/z.
void order_peaks(ClassSpectrum& c) {
  // The sort must be stable: equal m/z keep their reading order, so the overwriting below ends
  // with the last one read.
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

}  // namespace

bool read_class_spectra(const std::string& path, std::vector<ClassSpectrum>* out) {
  std::FILE* file = platform::open_regular_file(path);
  if (file == nullptr) return false;
  out->clear();
  std::string line;
  ClassSpectrum* current = nullptr;
  int remaining = 0;
  bool in_peaks = false;
  while (read_text_line(file, line)) {
    if (starts_with_text(line, "NAME")) {
      // Ordered before the next component is added, because adding can move the vector's elements
      // and leave this pointer dangling.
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
    if (current == nullptr) continue;
    if (!in_peaks && starts_with_text(line, "NUM PEAKS")) {
      const std::size_t colon = line.find(':');
      // Without a colon the count is taken right after the nine characters of the tag.
      current->peak_count = std::atoi(line.c_str() + (colon == std::string::npos ? 9 : colon + 1));
      remaining = current->peak_count;
      in_peaks = true;
      // Peaks may start on the count's own line; they are deducted from the same count as those on
      // later lines.
      if (colon != std::string::npos)
        read_peaks(std::string_view(line).substr(colon + 1), *current, remaining);
      continue;
    }
    if (in_peaks && remaining > 0) read_peaks(line, *current, remaining);
  }
  // The last component has no NAME line after it to trigger its ordering.
  if (current != nullptr) order_peaks(*current);
  std::fclose(file);
  return true;
}
