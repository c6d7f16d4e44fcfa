// Parts of a path: its folder, and where its last two components begin.
#pragma once

#include <string>
#include <string_view>

// Cuts the path at its last separator ("/" or "\"); a root keeps its separator ("/", "C:\"), and
// a path without a separator becomes empty.
void cut_to_folder(std::string& path);

// The index in the path where its last two components begin (after its second-to-last "/" or
// "\"); -1 with fewer than two separators.
int parent_name_offset(std::string_view path);
