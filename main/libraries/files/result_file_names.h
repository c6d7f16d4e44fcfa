// The results file's name in the forms that record labels use.
#pragma once

#include <string>
#include <string_view>

struct PlotView;

// The file name and extension of the view's results (.FIN) path.
std::string data_file_name(const PlotView& view);
// The file name of the path without folder and extension.
std::string file_title_of(std::string_view path);
// The results file's name without folder and extension: the name the record labels show (long
// names are kept, as in the chemical IDs the results give their records).
std::string short_data_file_title(const PlotView& view);
