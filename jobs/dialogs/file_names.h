// File names as the job library's file dialogs propose and complete them.
#pragma once

#include <string>
#include <string_view>

// The last component of the path (either separator).
std::string file_title(const std::string& path);

// The chosen path with the dialog's default extension when its name has none.
std::string with_default_extension(const std::string& path, std::string_view extension);
