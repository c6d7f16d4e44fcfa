// The two peak lists of the spectrum comparison: a component's extracted spectrum and one of
// its library hits, read from the final result text, drawn as bars and listed side by side.
#include "main/display/spectra/comparison_spectrum.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kLineLength = 255;  // longer result lines are cut here
constexpr int kCompoundCountLines = 10;   // the compound count stands within these
constexpr const char* kCompoundSeparator = "************************";
constexpr const char* kSkippedCompound = "|SC-1|";
constexpr const char* kPeakDelimiters = "( );,\r\n";
// Must stay ascending, because comparison_label_step takes the first step that fits and falls back
// to the last.
constexpr int kSteps[] = {1, 5, 10, 25, 50, 100, 200};
const QColor kPlotGrey(128, 128, 128);  // 8421504 as a Windows colour

// Hands out the result text line by line and moves forward only, so the readers below depend on
// being called in the order of the file's sections. The caller checks is_open() before reading.
class ResultLines {
 public:
  explicit ResultLines(const std::string& path) { platform::open_regular_file(path, file_); }
  bool is_open() const { return file_.is_open(); }
  bool next(std::string& line) {
    if (!std::getline(file_, line)) return false;
    if (line.size() > kLineLength) line.resize(kLineLength);
    return true;
  }

 private:
  std::ifstream file_;
};

bool starts_with(const std::string& line, const char* prefix) {
  // A line shorter than the prefix, even an empty one, compares unequal and needs no separate
  // check.
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The matching line is consumed and left in `line`; reading goes on with the one after it.
bool skip_to_prefix(ResultLines& lines, std::string& line, const char* prefix) {
  while (lines.next(line))
    if (starts_with(line, prefix)) return true;
  return false;
}

// The peak count of the next "NUM PEAKS:" line; -1 when the file ends first.
int read_peak_count(ResultLines& lines) {
  std::string line;
  while (lines.next(line)) {
    const auto at = line.find("NUM PEAKS:");
    if (at == std::string::npos) continue;
    // A missing or negative number becomes 0, so -1 is left to mean that no such line was found.
    const int count = std::atoi(line.c_str() + at + std::strlen("NUM PEAKS:"));
    return std::max(count, 0);
  }
  return -1;
}

// Peaks enter a list through here, so that its m/z and abundance limits, which set the axis and
// the scale, stay in step with its contents.
void add_peak(ComparisonSpectrum& list, int mz, int abundance, int mark) {
  list.peaks.push_back({mz, abundance, mark});
  list.lowest_mz = std::min(list.lowest_mz, mz);
  list.highest_mz = std::max(list.highest_mz, mz);
  list.lowest_abundance = std::min(list.lowest_abundance, abundance);
  list.largest_abundance = std::max(list.largest_abundance, abundance);
}

// Reads `count` peaks from the following lines; with `marks` the text behind each abundance
// gives the peak's mark.
void read_peaks(ResultLines& lines, int count, bool marks, ComparisonSpectrum& list) {
  std::string line;
  // Kept across lines, so a peak whose m/z ends one line and whose abundance starts the next is
  // still joined.
  int pending_mz = 0;
  bool have_mz = false;
  // `count` is compared with the list's size, so the list must arrive empty. Reading stops at the
  // count or at the end of the file, whichever comes first; a short list is no error.
  while (static_cast<int>(list.peaks.size()) < count && lines.next(line)) {
    const char* p = line.c_str();
    while (static_cast<int>(list.peaks.size()) < count) {
      p += std::strspn(p, kPeakDelimiters);
      if (*p == '\0') break;
      const char* token = p;
      p += std::strcspn(p, kPeakDelimiters);
      const int value = std::atoi(token);
      // Numbers come in pairs: the first is held back as the m/z until the second, the abundance,
      // completes the peak.
      if (!have_mz) {
        pending_mz = value;
        have_mz = true;
        continue;
      }
      have_mz = false;
      int mark = kMarkOrdinary;
      // In "(41 120) (43 80 U2)", the ')' after 120 leaves the first peak ordinary and the 'U'
      // after 80 makes the second uncertain. A ':' also means ordinary, while other text gives
      // kMarkOther.
      if (marks) {
        // The rest of the peak runs to the next ')' or ',' or the line end.
        const char* rest = p + std::strspn(p, " ");
        if (*rest == '(') {
          p = rest + 1;  // already the next peak
        } else {
          if (*rest == 'U') {
            mark = kMarkUncertain;
          } else if (*rest != '\0' && *rest != ':' && *rest != ')' && *rest != ',' &&
                     *rest != '\r' && *rest != '\n') {
            mark = kMarkOther;
          }
          // Passes over the mark's text; otherwise its digits would be read as the next peak's
          // m/z.
          p = rest + std::strcspn(rest, "),\r\n");
        }
      }
      add_peak(list, pending_mz, value, mark);
    }
  }
}

int text_width(const TextMetrics& m, int value) {
  return m.text_width(std::to_string(value));
}

void fill_box(QPainter& painter, const QRect& r, const QColor& colour) {
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colour);
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
  // the size is reduced to keep the frame inside r.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void draw_centred(QPainter& painter, int x, int top, const std::string& text,
                  const TextMetrics& m) {
  const int w = m.text_width(text);
  // drawText expects the baseline, so the ascent is added to the wanted top of the text.
  painter.drawText(x - w / 2, top + m.ascent, QString::fromLatin1(text.c_str()));
}

void draw_comparison_axes(QPainter& painter, const TextMetrics& m, const QRect& plot, int first,
                          int last, const QColor& background) {
  const int n = last - first + 1;
  // An empty m/z range would divide by zero below, and a plot no higher than one text line has no
  // room for labels.
  if (n <= 0 || plot.width() <= 0 || m.height >= plot.height()) return;
  int widest = 0;
  // Measured over the whole range, since in a proportional font the highest number need not be the
  // widest.
  for (int mz = first; mz <= last; ++mz) widest = std::max(widest, text_width(m, mz));
  const double per_mz = static_cast<double>(plot.width()) / n;
  const int step = comparison_label_step(plot.width(), n, widest + 2 * m.average_char_width);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBackground(background);
  const int left = plot.left();
  // One pixel below QRect's own bottom(); draw_comparison_peaks uses the same base, so the bars
  // stand on the axis.
  const int bottom = plot.top() + plot.height();
  painter.drawLine(left, plot.top(), left, bottom);
  painter.drawLine(left, bottom, plot.left() + plot.width(), bottom);
  for (int i = 0; i <= 4; ++i) {
    const int y = plot.top() + i * (plot.height() / 4);
    painter.drawLine(left - m.average_char_width, y, left, y);
    // The 100 and 0 labels come first; 50 is added when half the height exceeds a text line, and
    // 75 and 25 when a quarter does.
    const bool labelled = i == 0 || (i == 4 && m.height < plot.height()) ||
                          (i == 2 && m.height < plot.height() / 2) ||
                          ((i == 1 || i == 3) && m.height < plot.height() / 4);
    if (!labelled) continue;
    // Tick 0 is at the top, so i = 1 gives 100 * (1 - 0.25) = 75.
    const std::string text = std::to_string(static_cast<int>(100.0 * (1.0 - i / 4.0) + 0.5));
    painter.drawText(left - m.average_char_width - m.text_width(text) - 1,
                     y - m.height / 2 + m.ascent, QString::fromLatin1(text.c_str()));
  }
  for (int r = 0; r < n; ++r) {
    const int x = left + static_cast<int>(r * per_mz);
    const int mz = first + r;
    // Labels stand on multiples of the step in m/z, not in ticks from the left: a range from 36
    // with step 10 is labelled at 40, 50 and so on. The first tick stays bare because it meets the
    // vertical axis.
    const bool labelled = r > 0 && mz % step == 0;
    painter.drawLine(x, bottom, x, bottom + (labelled ? 2 : 1) * m.descent);
    if (labelled) draw_centred(painter, x, bottom + 2 * m.descent, std::to_string(mz), m);
  }
}

// The layout of one peak, computed before drawing because a label can be judged only when the
// other boxes are known. `peak` points into the caller's list, which must stay unchanged
// meanwhile.
struct PeakBox {
  int x = 0, top = 0;
  QRect label, bar;
  double height = 0;
  bool labelled = false;
  const ComparisonPeak* peak = nullptr;
  bool extracted = false;
};

void draw_comparison_peaks(QPainter& painter, const TextMetrics& m, const QRect& plot, int first,
                           int last, int kind, const QColor& background,
                           const ComparisonSpectrum* library, const ComparisonSpectrum* extracted) {
  // The kind picks the lists: a component view drops the library, a library view drops the
  // extracted spectrum, and another kind shows both where given.
  const ComparisonSpectrum* lists[2] = {kind != kCompareComponent ? library : nullptr,
                                        kind != kCompareLibrary ? extracted : nullptr};
  if (lists[0] == nullptr && lists[1] == nullptr) return;
  // Both lists share one scale, that of the larger peak, so their bar heights can be compared; 1
  // replaces an empty or zero maximum to keep the division valid.
  int full = 0;
  for (const ComparisonSpectrum* list : lists)
    if (list != nullptr) full = std::max(full, list->largest_abundance);
  if (full <= 0) full = 1;
  const double per_mz = static_cast<double>(plot.width()) / (last - first + 1);
  const int bottom = plot.top() + plot.height();

  std::vector<PeakBox> boxes;
  int widest = 0;
  for (int l = 0; l < 2; ++l) {
    if (lists[l] == nullptr) continue;
    for (const ComparisonPeak& peak : lists[l]->peaks) {
      PeakBox b;
      b.peak = &peak;
      b.extracted = l == 1;
      b.height = static_cast<double>(peak.abundance) / full;
      // Uncertain extracted peaks are not drawn, so they get no label and their bars do not push
      // other labels away.
      b.labelled = b.height != 0 && !(b.extracted && peak.mark == kMarkUncertain);
      if (b.labelled) widest = std::max(widest, text_width(m, peak.mz));
      boxes.push_back(b);
    }
  }
  // One width for all label boxes, with a character of spare room, so that neighbouring numbers do
  // not touch.
  const int label_width = widest + m.average_char_width;
  for (PeakBox& b : boxes) {
    b.x = plot.left() + static_cast<int>((b.peak->mz - first) * per_mz);
    // Extracted bars start one pixel higher than library bars of the same height.
    b.top = bottom - static_cast<int>(plot.height() * b.height) - (b.extracted ? 1 : 0);
    const int label_bottom = b.top - 1;
    const int label_height = m.height + m.external_leading;
    b.label = QRect(b.x - label_width / 2, label_bottom - label_height, label_width, label_height);
    // QRect built from two points includes both, so the bar is three pixels wide, from x - 1 to x
    // + 1.
    b.bar = QRect(QPoint(b.x - 1, label_bottom + 1), QPoint(b.x + 1, bottom));
  }
  std::vector<char> shown(boxes.size());
  // First pass: a label that would cross another labelled peak's bar is dropped. The test uses
  // `labelled`, not `shown`, because the bar is drawn even when its number is not.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    shown[i] = boxes[i].labelled;
    for (std::size_t j = 0; j < boxes.size() && shown[i]; ++j)
      if (j != i && boxes[j].labelled && boxes[i].label.intersects(boxes[j].bar)) shown[i] = 0;
  }
  // Second pass: of two overlapping labels the higher peak keeps its own. Dropped labels no longer
  // compete, so of two equal peaks the first gives way and the later one stays.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = 0; j < boxes.size() && shown[i]; ++j)
      if (j != i && shown[j] && boxes[j].height >= boxes[i].height &&
          boxes[i].label.intersects(boxes[j].label))
        shown[i] = 0;
  }
  painter.setBackground(background);
  // Opaque text puts the plot's grey behind the numbers; the mode is set back at the end because
  // the painter belongs to the caller.
  painter.setBackgroundMode(Qt::OpaqueMode);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PeakBox& b = boxes[i];
    if (b.extracted && b.peak->mark == kMarkUncertain) continue;
    // Two pixels to the right, so at the same m/z the white extracted bar stands beside the black
    // library bar instead of covering it.
    const int shift = b.extracted ? 2 : 0;
    painter.setPen(QPen(b.extracted ? Qt::white : Qt::black, 1));
    painter.drawLine(b.x + shift, b.top, b.x + shift, bottom);
    if (!shown[i]) continue;
    painter.setPen(Qt::black);
    draw_centred(painter, b.x + shift, b.top - m.height - 1, std::to_string(b.peak->mz), m);
  }
  painter.setBackgroundMode(Qt::TransparentMode);
}

}  // namespace

// n and k count from 0. Returns 1 when both lists were read and 0 otherwise, in which case the two
// output lists keep their old contents.
int read_comparison_spectra(const std::string& path, int n, int k, ComparisonSpectrum& library,
                            ComparisonSpectrum& extracted) {
  if (n < 0 || k < 0) return 0;
  ResultLines lines(path);
  if (!lines.is_open()) return 0;
  std::string line;
  // Stays -1 if no count line turns up, so the check below then rejects every n.
  int compounds = -1;
  for (int i = 0; i < kCompoundCountLines && lines.next(line); ++i) {
    if (line.find("Identified Compounds") != std::string::npos) {
      compounds = std::atoi(line.c_str());
      break;
    }
  }
  if (n >= compounds) return 0;
  // Starts at -1 so that the first counted compound is number 0. A separator followed by the skip
  // marker does not count: with n = 1 and the second compound skipped, the third is taken.
  for (int counted = -1; counted < n;) {
    if (!skip_to_prefix(lines, line, kCompoundSeparator) || !lines.next(line)) return 0;
    if (line.find(kSkippedCompound) == std::string::npos) ++counted;
  }
  // For k = 1 the loop passes the first library heading and stops at the second. Meeting the
  // extracted spectrum sooner means that the compound has too few hits.
  for (int hit = 0; hit <= k;) {
    if (!lines.next(line) || starts_with(line, "EXTRACTED SPECTRUM")) return 0;
    if (starts_with(line, "LIBRARY SPECTRUM")) ++hit;
  }
  ComparisonSpectrum lib;
  const int library_count = read_peak_count(lines);
  if (library_count < 0) return 0;
  read_peaks(lines, library_count, false, lib);
  // Runs past any further hits, as the extracted spectrum stands after the compound's library
  // spectra.
  if (!starts_with(line, "EXTRACTED SPECTRUM") &&
      !skip_to_prefix(lines, line, "EXTRACTED SPECTRUM"))
    return 0;
  ComparisonSpectrum ext;
  const int extracted_count = read_peak_count(lines);
  if (extracted_count < 0) return 0;
  read_peaks(lines, extracted_count, true, ext);
  // Handed over only after both lists were read, which is what keeps the outputs untouched on
  // failure.
  library = std::move(lib);
  extracted = std::move(ext);
  return 1;
}

void comparison_axis_range(const ComparisonSpectrum* library, const ComparisonSpectrum* extracted,
                           int& first_mz, int& last_mz) {
  first_mz = 40;
  last_mz = 150;
  if (library != nullptr || extracted != nullptr) {
    // Starting values outside the expected range, so that the first list replaces both. Lists
    // covering 41 to 120 and 45 to 210 end as 36 to 215 with the margin; with no list the axis
    // runs from 35 to 155.
    first_mz = 32000;
    last_mz = -9999;
    for (const ComparisonSpectrum* list : {library, extracted}) {
      if (list == nullptr) continue;
      first_mz = std::min(first_mz, list->lowest_mz);
      last_mz = std::max(last_mz, list->highest_mz);
    }
  }
  first_mz -= 5;
  last_mz += 5;
}

int comparison_label_step(int plot_width, int mz_count, int label_width) {
  if (mz_count <= 0) return kSteps[6];
  const double per_mz = static_cast<double>(plot_width) / mz_count;
  for (int step : kSteps)
    if (static_cast<int>(step * per_mz) > label_width) return step;
  return kSteps[6];
}

std::vector<std::string> spectrum_table_lines(const ComparisonSpectrum* library,
                                              const ComparisonSpectrum* extracted) {
  std::vector<std::string> out;
  // Reversed limits, so with neither list present the loop below does not run and the table is
  // empty.
  int low = 9999;
  int high = -1;
  for (const ComparisonSpectrum* list : {library, extracted}) {
    if (list == nullptr) continue;
    low = std::min(low, list->lowest_mz);
    high = std::max(high, list->highest_mz);
  }
  // Returns the first peak at an m/z, so a second one with the same m/z does not appear in the
  // table.
  auto find = [](const ComparisonSpectrum* list, int mz) -> const ComparisonPeak* {
    if (list == nullptr) return nullptr;
    for (const ComparisonPeak& p : list->peaks)
      if (p.mz == mz) return &p;
    return nullptr;
  };
  char text[64];
  for (int mz = low; mz <= high; ++mz) {
    const ComparisonPeak* lib = find(library, mz);
    const ComparisonPeak* ext = find(extracted, mz);
    // An uncertain peak counts as absent: the row shows dashes for it, or disappears if the
    // library has no peak there either.
    if (ext != nullptr && ext->mark == kMarkUncertain) ext = nullptr;
    if (lib == nullptr && ext == nullptr) continue;
    const char* doubt = ext != nullptr && ext->mark != kMarkOrdinary ? "   ?" : "";
    if (ext == nullptr) {
      // The third column is left out when there is no extracted list at all; dashes mean that the
      // list exists but lacks this peak.
      std::snprintf(text, sizeof text, extracted != nullptr ? "%4d\t%4d\t  ----" : "%4d\t%4d", mz,
                    lib->abundance);
    } else if (lib == nullptr) {
      std::snprintf(text, sizeof text, "%4d\t  ----\t%4d%s", mz, ext->abundance, doubt);
    } else {
      std::snprintf(text, sizeof text, "%4d\t%4d\t%4d%s", mz, lib->abundance, ext->abundance,
                    doubt);
    }
    out.emplace_back(text);
  }
  return out;
}

void draw_spectrum_comparison(QPainter& painter, const TextMetrics& m, ViewRect& rect, int kind,
                              const ComparisonSpectrum* library,
                              const ComparisonSpectrum* extracted) {
  // The caller's rectangle itself is shrunk by one pixel on each side, so a second call with the
  // same variable draws smaller.
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  fill_box(painter, QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)), face);
  // The left margin holds the percent labels, the bottom one and a half text lines hold the ticks
  // and m/z numbers.
  QRect plot(
      QPoint(rect.left + 5 * m.average_char_width, rect.top + m.descent),
      QPoint(rect.right - m.average_char_width, rect.bottom - static_cast<int>(1.5 * m.height)));
  fill_box(painter, plot, kPlotGrey);
  int first = 0;
  int last = 0;
  comparison_axis_range(library, extracted, first, last);
  // Lowered only after the grey box is filled, which leaves a grey strip where the number above a
  // full-height bar fits.
  plot.setTop(plot.top() + m.height + m.descent);
  draw_comparison_axes(painter, m, plot, first, last, face);
  draw_comparison_peaks(painter, m, plot, first, last, kind, kPlotGrey, library, extracted);
}
