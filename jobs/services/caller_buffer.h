// The result codes and the caller-buffer rule that the job library's exports share.
#pragma once

#include <string_view>

namespace brenix {

constexpr int kDone = 1;            // the export did its work (OK)
constexpr int kCancelled = 2;       // the user cancelled or closed the dialog
constexpr int kPathCapacity = 259;  // characters of a 260-byte path buffer, without the NUL

// Copies `text` into a caller's buffer whose capacity `*length` counts characters without the NUL
// (so the buffer holds *length + 1 bytes). On return `*length` is the length of `text`, which is
// the length needed when the copy did not fit. False when it does not fit: the buffer is then
// emptied, so it never holds a cut text.
bool copy_to_buffer(std::string_view text, char* buffer, int* length);

// copy_to_buffer into a path buffer of 260 bytes.
bool copy_path_to_buffer(std::string_view text, char* buffer);

}  // namespace brenix
