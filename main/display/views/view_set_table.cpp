// The program-wide table of view sets and the display's shared switches.
#include "main/display/views/view_set_table.h"

#include <set>

namespace {

DisplayProgram make_program() {
  DisplayProgram program;
  // The member initialiser leaves these flags false, which would read as slots already attached,
  // so every fresh state sets them here.
  for (bool& unused : program.slot_unused) unused = true;
  return program;
}

}  // namespace

DisplayProgram& display_program() {
  static DisplayProgram program = make_program();
  return program;
}

void reset_display_program() {
  // Assigns over the one static object, so references to it stay valid; the masters are dropped
  // from the table, not deleted.
  display_program() = make_program();
}

PlotView* view_set_of_context(const AnalysisContext* context) {
  if (context == nullptr) return nullptr;
  PlotView* found = nullptr;
  for_each_view_set([&](PlotView& master) {
    if (found == nullptr && master.context == context) found = &master;
  });
  return found;
}

void repaint_data_windows() {
  DisplayProgram& program = display_program();
  if (program.repaint == nullptr) return;
  // Both data sets of a window can name the same window; the set repaints it once.
  std::set<void*> windows;
  for_each_view_set([&](PlotView& master) {
    if (master.data_window != nullptr) windows.insert(master.data_window);
  });
  for (void* window : windows) program.repaint(window);
}
