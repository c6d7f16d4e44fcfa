// The component panel's class list and the selections of components by class.
#include "main/display/panels/component_classes.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "jobs/services/library_line_reader.h"
#include "main/display/panels/component_tags.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kClassTextLimit = 254;  // a longer class text is cut at its last " !"
constexpr std::size_t kClassLineLimit = 519;  // characters of a NAME line the list reads
constexpr std::size_t kTagValueCapacity = 1041;

// Two texts that differ only in case, such as "Ester" and "ester", are less in neither direction,
// so the ordered insertion treats them as equal.
bool less_blind(const std::string& a, const std::string& b) {
  return platform::lower_ascii(a) < platform::lower_ascii(b);
}

// The entry's class name: its text before "!!".
std::string entry_class(const std::string& text) {
  // An entry of the "!!!" form gives the same name, because the first "!!" found is the one right
  // after the name; a text without "!!" is its own name.
  return text.substr(0, text.find("!!"));
}

// Marks component `c` of the view as selected (1) and shown, or hidden (-1).
void mark_component(PlotView& view, int c, int mark) {
  // An index outside the loaded range or at an empty slot is ignored, so a list entry without a
  // loaded component changes nothing.
  if (c < 0 || c > view.highest_component || c >= static_cast<int>(view.components.size()) ||
      view.components[c] == nullptr)
    return;
  view.components[c]->class_mark = mark;
  if (c < static_cast<int>(view.display_entries.size()))
    view.display_entries[c] = mark > 0 ? c : -1;
}

}  // namespace

int ComponentClassList::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself an entry and has no children.
  return parent.isValid() ? 0 : size();
}

QVariant ComponentClassList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= size()) return {};
  const Entry& entry = entries_[index.row()];
  if (role == Qt::DisplayRole) return QString::fromStdString(entry.text);
  if (role == kClassListComponentRole) return entry.component;
  return {};
}

// The match is exact, case included, while the entries are ordered without regard to case, hence
// the scan over them all.
bool ComponentClassList::contains(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.text == text; });
}

int ComponentClassList::add(std::string text, int component) {
  // Searching for the upper bound puts a new text behind its equals, which keeps them in the order
  // they came.
  auto at = std::upper_bound(
      entries_.begin(), entries_.end(), text,
      [](const std::string& t, const Entry& entry) { return less_blind(t, entry.text); });
  // The row is worked out first because the model must announce it before the vector changes, and
  // the insertion invalidates `at`.
  const int row = static_cast<int>(at - entries_.begin());
  beginInsertRows(QModelIndex(), row, row);
  entries_.insert(at, Entry{std::move(text), component});
  endInsertRows();
  return row;
}

void ComponentClassList::clear() {
  beginResetModel();
  entries_.clear();
  endResetModel();
  last_time.clear();
  distinct_times = 0;
}

ComponentPanelHooks& component_panel_hooks() {
  static ComponentPanelHooks hooks;
  return hooks;
}

int add_component_classes(ComponentClassList& list, std::string_view line, int index) {
  if (index == 0) {
    list.last_time.clear();
    list.distinct_times = 0;
  }
  std::string time;
  get_tagged_field(line, time, "|RT", kTagValueCapacity);
  // Each time is compared only with the one before it: 5.1, 5.1, 6.0, 5.1 counts three. Components
  // sharing a time must therefore come one after another.
  if (!platform::iequals(time, list.last_time)) {
    ++list.distinct_times;
    list.last_time = time;
  }
  std::string classes;
  if (get_tagged_field(line, classes, "|CL", kTagValueCapacity)) {
    // A text over the limit loses its last " !" and all that follows it; without a " !" it stays
    // whole.
    const std::size_t cut = classes.rfind(" !");
    if (classes.size() > kClassTextLimit && cut != std::string::npos) classes.resize(cut);
  } else {
    classes = kNoClassName;
  }
  std::size_t from = 0;
  // A blank class text passes through once with a blank name, so its component gets no entry, not
  // even "No class".
  while (from <= classes.size()) {
    std::size_t end = classes.find('!', from);
    if (end == std::string::npos) end = classes.size();
    const std::string_view name =
        platform::trim_blanks(std::string_view(classes).substr(from, end - from));
    from = end + 1;
    if (name.empty()) continue;
    std::string entry = std::string(name) + "!!" + time;
    // With "Ester" listed twice at 5.1, the entries become "Ester!!5.1" and "Ester!!!5.1".
    if (list.contains(entry)) entry = std::string(name) + "!!!" + time;
    list.add(std::move(entry), index);
  }
  return list.distinct_times;
}

void fill_component_class_list(PlotView& view, ComponentClassList* list) {
  if (list == nullptr) return;
  // Clearing comes before the display and file checks, so a fill that fails leaves an empty list
  // and a zero count, not those of the previous data.
  list->clear();
  view.distinct_rt_count = 0;
  if (view.display == nullptr) return;
  std::ifstream file;
  platform::open_regular_file(view.display->elu_path, file);
  if (!file) return;
  for (int c = 0; c <= view.highest_component && c < static_cast<int>(view.file_positions.size());
       ++c) {
    // A read that hit the end of the file leaves error flags set, and the seek would fail with
    // them still there.
    file.clear();
    file.seekg(view.file_positions[c]);
    LibraryLineReader lines(file, view.file_positions[c]);
    std::string_view line;
    std::int64_t start = 0;
    if (!lines.next(line, start)) break;
    // The cut comes before the tag test, so a "|CL" beyond the limit counts as absent and ends the
    // fill.
    line = line.substr(0, kClassLineLimit);
    if (line.find("|CL") == std::string_view::npos) break;
    view.distinct_rt_count = add_component_classes(*list, line, c);
  }
}

int select_components_by_class(PlotView& view, const ComponentClassList& list,
                               std::string_view chosen_class) {
  int matches = 0;
  for (int row = 0; row < list.size(); ++row) {
    // Only the list's name loses its hyphens here, so the caller has to pass `chosen_class`
    // already in that form.
    std::string name = entry_class(list.text(row));
    strip_hyphens_in_place(name);
    if (!platform::iequals(name, chosen_class)) continue;
    // Entries are counted, not components: one listed twice under the class counts twice. Marks
    // set earlier stay, so successive calls add up.
    ++matches;
    mark_component(view, list.component(row), 1);
  }
  if (view.display != nullptr) view.display->class_filter = 1;
  return matches;
}

int select_classified_components(PlotView& view, const ComponentClassList& list) {
  // Unlike the selection by one class, this leaves the view's class filter as it stands.
  for (int row = 0; row < list.size(); ++row)
    mark_component(view, list.component(row), entry_class(list.text(row)) == kNoClassName ? -1 : 1);
  return 0;
}
