// The result-variant commands: which of the other searches' results lie beside the result shown.
#pragma once

#include <string>

class QMenuBar;
struct PlotView;

constexpr int kCommandShowVornSearch = 1491;
constexpr int kCommandShowMergedResult = 1492;
constexpr int kCommandShowKelvoSearch = 1493;

// For a .FIN path, whether 1491, 1492 and 1493 may be chosen: with exactly one of the .FIN and its
// variants .FIO, .FNN and .FMN missing, the two commands whose variants exist beside the result
// shown; nothing otherwise. The files are only looked at.
struct VariantCommands {
  bool vorn = false;
  bool merged = false;
  bool kelvo = false;
};
VariantCommands variant_commands(const std::string& fin_path);

// Greys the three commands, then enables those variant_commands gives for the view's result.
void update_variant_menu(QMenuBar* bar, const PlotView& view);
// Greys the three commands.
void grey_variant_menu(QMenuBar* bar);
