// make_example_run: writes the synthetic example run (a ChemStation DATA.MS) and its target
// library.
#include <cstdio>
#include <string>
#include <string_view>

#include "datafiles/core/testing/example_run.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Command-line program that builds the example data file and its library in memory and writes them
// to the two given paths. Both go through write_file, which creates the parent folder before
// replacing the contents and reports failures on stderr. The exit code is 0 for success or help, 1
// for a failed write and 2 for a wrong number of arguments.
constexpr const char* kUsage =
    "Usage: make_example_run DATA_MS_PATH LIBRARY_PATH\n"
    "Writes a SYNTHETIC example GC/MS run and its target library. The data are made up: six\n"
    "invented compounds (\"Synthetic example compound A\" to \"F\") with invented spectra, "
    "Gaussian\n"
    "elution profiles, two co-eluting pairs and counting noise from a fixed seed, so every run\n"
    "writes the same bytes. Nothing in them was measured.\n"
    "  DATA_MS_PATH   the data file to write, for example example/EXAMPLE.D/DATA.MS\n"
    "  LIBRARY_PATH   the target library to write, for example dazido.msl\n"
    "Missing folders are created; existing files are replaced.\n";

bool write_file(const std::string& path, const std::string& bytes) {
  const std::string folder = platform::parent_folder(path);
  // A path without a folder part has nothing to create.
  if (!folder.empty() && !platform::make_folders(folder)) {
    std::fprintf(stderr, "make_example_run: cannot create the folder %s\n", folder.c_str());
    return false;
  }
  if (!platform::replace_file_contents(path, bytes)) {
    std::fprintf(stderr, "make_example_run: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const auto& compounds = example_compounds();
  // The data file goes first: if it fails, the library is not written, but if the library fails,
  // the new data file remains.
  if (!write_file(argv[1], example_data_file(compounds)) ||
      !write_file(argv[2], example_library_text(compounds)))
    return 1;
  return 0;
}
