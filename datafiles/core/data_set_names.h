// Names of the files of a data set: case-free look-up and the markers companion names are cut at.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace dorax {

// The text with A-Z turned into a-z; other bytes stay.
std::string LowerCase(std::string_view text);

// Index in `path` of the first occurrence of `marker` (lower case) inside the last path component,
// compared without regard to case; npos when the name does not hold it. Dots and markers in upper
// folders never count, so a companion name formed from the result stays beside the file.
std::size_t FindInFileName(std::string_view path, std::string_view marker);

// The existing file that `path` names without regard to case; `path` itself when there is none.
std::string ExistingPathNoCase(std::string_view path);

// `path` opened for binary input, or null when it is no regular file or does not open (see
// platform::open_regular_file).
std::unique_ptr<std::ifstream> OpenBinaryInput(const std::string& path);

}  // namespace dorax
