// The result-variant commands, enabled by the variant files that lie beside the result shown.
#include "main/window/variant_menu.h"

#include <QAction>

#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/shell/frame/frame_menu.h"
#include "platform/files.h"

namespace {

constexpr const char* kVariantEndings[] = {".FIN", ".FIO", ".FNN", ".FMN"};

void enable(QMenuBar* bar, int id, bool on) {
  if (QAction* action = find_menu_action(bar, id)) action->setEnabled(on);
}

}  // namespace

VariantCommands variant_commands(const std::string& fin_path) {
  if (fin_path.size() < 4) return {};
  const std::string base = fin_path.substr(0, fin_path.size() - 4);
  int missing = -1;
  int missing_count = 0;
  for (int n = 0; n < 4; ++n) {
    if (platform::regular_file_exists(base + kVariantEndings[n])) continue;
    missing = n;
    ++missing_count;
  }
  if (missing_count != 1) return {};
  // The variant that is missing is the one the .FIN shows (a missing .FIN: the .FIO's search).
  VariantCommands commands;
  commands.vorn = missing != 2;
  commands.merged = missing != 3;
  commands.kelvo = missing == 2 || missing == 3;
  return commands;
}

void update_variant_menu(QMenuBar* bar, const PlotView& view) {
  grey_variant_menu(bar);
  if (view.context == nullptr) return;
  const VariantCommands commands = variant_commands(view.context->results_path);
  enable(bar, kCommandShowVornSearch, commands.vorn);
  enable(bar, kCommandShowMergedResult, commands.merged);
  enable(bar, kCommandShowKelvoSearch, commands.kelvo);
}

void grey_variant_menu(QMenuBar* bar) {
  for (int id : {kCommandShowVornSearch, kCommandShowMergedResult, kCommandShowKelvoSearch})
    enable(bar, id, false);
}
