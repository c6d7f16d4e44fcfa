// Pieces of the file-selection dialogs: filter lists kept as "name|pattern|...|" texts and turned
// into the dialogs' name filters, and the cutting of a path to its folder.
#pragma once

#include <string>
#include <string_view>

// Replaces every `separator` in the NUL-terminated text by a NUL; answers the number of
// replacements minus one, -1 for no text.
int split_at_char(char* text, char separator);

// Cuts the path at its last separator ("/" or "\"); a root keeps its separator ("/", "C:\"), and
// a path without a separator becomes empty.
void cut_to_folder(std::string& path);

// The dialogs' name filters for a "name|pattern|name|pattern|...|" list: "name (pattern)" joined
// by ";;" (a name that already ends in "(pattern)" is kept as it is).
std::string name_filters(std::string_view list);
// The name filter of entry `entry` (from 1) of the list; the first one when there is no such entry.
std::string name_filter_entry(std::string_view list, int entry);
