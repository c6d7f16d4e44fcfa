// The folder choice over the common-dialog service.
#include "jobs/dialogs/folder_chooser.h"

#include <QApplication>
#include <optional>

#include "platform/common_dialogs.h"

namespace {

// Prepares the caller's folder, title and test for the common-dialog service and copies a chosen
// folder back. The C-style callback is wrapped for the service's string views, and a cancelled
// choice returns before the caller's string is touched.
constexpr std::size_t kStartCapacity = 259;  // characters of the 260-byte start buffer

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

std::string start_folder(const std::string& folder) {
  std::string start = folder.substr(0, kStartCapacity);
  // One separator at most is dropped: "/data/" becomes "/data", while "/" stays because of the
  // size check.
  if (start.size() > 1 && is_separator(start.back())) start.pop_back();
  return start;
}

}  // namespace

int ChooseFolder(std::string& folder, const char* title, FolderAcceptance test) {
  platform::FolderTest folder_test;
  // Without a test the function object stays empty. The temporary string gives the callback a
  // null-terminated path that is valid only during the call.
  if (test != nullptr)
    folder_test = [test](std::string_view path) { return test(std::string(path).c_str()) != 0; };
  const std::optional<std::string> chosen = platform::common_dialogs().choose_folder(
      QApplication::activeWindow(), title != nullptr ? title : "", start_folder(folder),
      folder_test);
  if (!chosen) return 0;
  folder = *chosen;
  return 1;
}
