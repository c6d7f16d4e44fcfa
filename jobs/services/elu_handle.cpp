// Indexing a component file's model lines and trimming its selection to the largest components.
#include "jobs/services/elu_handle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// The number right behind the first `tag` of the line; false when the tag or the number is missing.
bool tagged_long(std::string_view line, std::string_view tag, long& value) {
  const std::size_t at = line.find(tag);
  if (at == std::string_view::npos) return false;
  // strtol needs terminated text and a view has no NUL, so the characters behind the tag are
  // copied first. 32 of them are ample for a number, and the rest of a long line is left alone.
  const std::string text(line.substr(at + tag.size(), 32));
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str();
}

// The fractional counterpart of tagged_long, with the same search and the same two reasons for
// false.
bool tagged_real(std::string_view line, std::string_view tag, double& value) {
  const std::size_t at = line.find(tag);
  if (at == std::string_view::npos) return false;
  const std::string text(line.substr(at + tag.size(), 64));
  char* end = nullptr;
  value = platform::strtod_c(text.c_str(), &end);
  return end != text.c_str();
}

// The node of a model line; false for any other line.
bool read_model_line(std::string_view line, EluNode& node) {
  long scan = 0, order = 0, cn = 0, nt = 0;
  double time = 0, amount = 0;
  // Scan, time, amount and order are all required, and the node is left untouched unless all four
  // are found.
  if (!line.starts_with("NA") || !tagged_long(line, "|SC", scan) ||
      !tagged_real(line, "|RT", time) || !tagged_real(line, "|RA", amount) ||
      !tagged_long(line, "|OR", order))
    return false;
  // These two tags are optional, so the results are ignored; a missing tag or number leaves the
  // value at 0.
  tagged_long(line, "|CN", cn);
  tagged_long(line, "|NT", nt);
  node.scan = static_cast<std::int16_t>(scan);
  node.retention_time = static_cast<float>(time);
  node.relative_amount = static_cast<float>(amount);
  node.model_order = static_cast<std::int32_t>(order);
  node.cn = static_cast<std::int32_t>(cn);
  node.nt = static_cast<std::int32_t>(nt);
  node.identification = static_cast<std::int16_t>(cn);
  return true;
}

// Marks the model with the smallest order among nodes [first, end), the first of equal orders.
void mark_best(std::vector<EluNode>& nodes, std::size_t first) {
  // An empty range has no minimum to mark. This happens before the first model is stored, when
  // there is no finished component yet.
  if (first >= nodes.size()) return;
  auto best = std::min_element(
      nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end(),
      [](const EluNode& a, const EluNode& b) { return a.model_order < b.model_order; });
  best->best = 1;
}

}  // namespace

EluHandle* get_elu_handle(const char* path, int all_models) {
  if (path == nullptr) return nullptr;
  std::ifstream in;
  platform::open_regular_file(path, in);
  if (!in.is_open()) return nullptr;
  std::unique_ptr<EluHandle> handle(new (std::nothrow) EluHandle);
  if (!handle) return nullptr;
  // At most 259 characters are copied into an array that starts zeroed, so the last byte stays NUL
  // even when a longer path is cut.
  std::strncpy(handle->path, path, kEluPathLength - 1);
  handle->mode = all_models;
  std::vector<EluNode>& nodes = handle->nodes;
  LibraryLineReader reader(in);
  std::string_view line;
  std::int64_t start = 0;
  std::size_t component_start = 0;
  while (reader.next(line, start)) {
    EluNode node;
    if (!read_model_line(line, node)) continue;
    // Neighbouring models with the same time and scan form one component. Just the previous node
    // is compared, so the same pair turning up again after a different one opens a new component.
    // Exact float comparison works because equal text converts to equal values.
    const bool continues = !nodes.empty() && node.retention_time == nodes.back().retention_time &&
                           node.scan == nodes.back().scan;
    if (!continues) {
      // The new node is not stored yet, so the nodes from component_start to the end are exactly
      // the finished component. Its best model must be marked before component_start moves on.
      mark_best(nodes, component_start);
      component_start = nodes.size();
      ++handle->component_count;
    }
    node.component = handle->component_count;
    node.offset = static_cast<std::int32_t>(start);
    handle->largest_amount = std::max(handle->largest_amount, node.relative_amount);
    try {
      nodes.push_back(node);
    } catch (const std::bad_alloc&) {
      break;  // the handle keeps the models read so far
    }
    ++handle->model_count;
  }
  // No further model follows to close the last component, so it is marked here.
  mark_best(nodes, component_start);
  return handle.release();
}

void release_elu_handle(EluHandle* handle) {
  delete handle;
}

void set_max_ncomp(EluHandle* handle, int max_components, int, int, int* models, int* components) {
  if (handle == nullptr) return;
  std::vector<EluNode>& nodes = handle->nodes;
  // Selected models per component number.
  std::vector<int> per_component(static_cast<std::size_t>(handle->component_count) + 1, 0);
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].selected) continue;
    selected.push_back(i);
    const auto component = static_cast<std::size_t>(nodes[i].component);
    if (component < per_component.size()) ++per_component[component];
  }
  int model_count = static_cast<int>(selected.size());
  int component_count = static_cast<int>(
      std::count_if(per_component.begin(), per_component.end(), [](int n) { return n > 0; }));
  if (component_count > max_components) {
    // A stable sort keeps file order among equal amounts, so of two equal models the later one is
    // dropped first.
    std::stable_sort(selected.begin(), selected.end(), [&nodes](std::size_t a, std::size_t b) {
      return nodes[a].relative_amount > nodes[b].relative_amount;
    });
    // Models are deselected one at a time from the smallest amount, and a component stops counting
    // when its last selected model goes. With a limit of 2, component 1 holding 90 and 2,
    // component 2 holding 50 and component 3 holding 10, the model of 2 goes first and three
    // components remain. Dropping 10 then leaves two, so 90 and 50 stay selected. Models that were
    // unselected on entry are not brought back.
    for (auto it = selected.rbegin(); it != selected.rend() && component_count > max_components;
         ++it) {
      EluNode& node = nodes[*it];
      node.selected = 0;
      --model_count;
      const auto component = static_cast<std::size_t>(node.component);
      if (component < per_component.size() && --per_component[component] == 0) --component_count;
    }
  }
  if (models != nullptr) *models = model_count;
  if (components != nullptr) *components = component_count;
}

int SetEluModelSelected(EluHandle* handle, int model_count, int index, int mark) {
  // The caller's model count must match the handle's, which ties the index to the file it was
  // taken from. No totals are kept here; set_max_ncomp counts the marks afresh on each call.
  if (handle == nullptr || handle->model_count != model_count || index < 0 ||
      index >= static_cast<int>(handle->nodes.size()))
    return 0;
  handle->nodes[static_cast<std::size_t>(index)].selected = static_cast<std::uint8_t>(mark);
  return 1;
}
