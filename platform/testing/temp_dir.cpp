// Temporary test folders.
#include "platform/testing/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/files.h"
#include "platform/paths.h"

namespace testing_support {

// Ties a folder on disk to the life of the object: the constructor creates it or throws, and the
// destructor deletes the whole tree. write() and read() both resolve their names through file().
TempDir::TempDir() {
  std::optional<std::string> made = platform::make_temp_folder(platform::temp_folder(), "kelvo-test-");
  if (!made) throw std::runtime_error("cannot create a temporary folder");
  path_ = *made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, which would end the program
  // from a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return platform::join_path(path_, name); }

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  std::string target = file(name);
  // Lets a name such as "a/b.txt" work before folder "a" exists.
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return target;
}

std::string TempDir::read(std::string_view name) const {
  std::string bytes;
  platform::read_whole_file(file(name), bytes);
  return bytes;
}

}  // namespace testing_support
