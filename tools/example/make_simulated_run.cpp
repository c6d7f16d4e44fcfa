// make_simulated_run: writes a simulated run, a flat noisy background plus the simulated
// components that simul.dat names from a library, as DATA.MS or .MSF.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/engine/run/testing/simulated_run.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Command-line program that turns its arguments into a run shape, has make_simulated_run produce
// the bytes and writes them to the output path. Numbers are checked before the simulation starts,
// and the output folder is touched only once the bytes exist. The exit code is 2 for unusable
// arguments and 1 when loading or writing fails.
constexpr const char* kUsage =
    "Usage: make_simulated_run OUTPUT LIBRARY SIMUL_FOLDER [SCANS [LOW_MZ HIGH_MZ [BACKGROUND]]]\n"
    "Writes a SIMULATED GC/MS run: every m/z of LOW_MZ..HIGH_MZ (default 40-400) in each of SCANS\n"
    "scans (default 6000, one every 0.5 s from 1 minute on) carries BACKGROUND counts (default "
    "20)\n"
    "with counting noise, and each line \"entry centre-scan spare amount noise-switch\" of\n"
    "SIMUL_FOLDER/simul.dat adds that LIBRARY entry's spectrum over five scans around its centre.\n"
    "The noise comes from a fixed seed, so every run writes the same bytes.\n"
    "  OUTPUT   an .MSF file, or any other name for a ChemStation DATA.MS\n";

// Accepts only text that strtod consumes to its end: "1e3" gives 1000, while "12x" and an empty
// argument fail. value is overwritten even on failure.
bool parse_number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Six entries in argv would mean LOW_MZ without HIGH_MZ, which must come as a pair.
  if (argc < 4 || argc == 6 || argc > 8) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SimulatedRunShape shape;
  // The defaults are filled in first, in the order of the optional arguments argv[4] to argv[7],
  // so an omitted argument leaves its default in place.
  double numbers[4] = {static_cast<double>(shape.scans), static_cast<double>(shape.low_mz),
                       static_cast<double>(shape.high_mz), shape.background};
  for (int i = 4; i < argc; ++i) {
    if (!parse_number(argv[i], numbers[i - 4]) || numbers[i - 4] < 0 || numbers[i - 4] > 1e7) {
      std::fprintf(stderr, "make_simulated_run: not a usable number: %s\n", argv[i]);
      return 2;
    }
  }
  // The casts drop fractions, so a LOW_MZ of 40.9 becomes 40; the background keeps its fraction.
  shape.scans = static_cast<int>(numbers[0]);
  shape.low_mz = static_cast<int>(numbers[1]);
  shape.high_mz = static_cast<int>(numbers[2]);
  shape.background = numbers[3];
  // Compared after defaults and arguments are merged and truncated. Equal bounds are allowed and
  // leave a single m/z.
  if (shape.high_mz < shape.low_mz) {
    std::fputs("make_simulated_run: HIGH_MZ is below LOW_MZ\n", stderr);
    return 2;
  }

  const std::string output = argv[1];
  const SimulatedRunFormat format = platform::iequals(platform::path_extension(output), "MSF")
                                        ? SimulatedRunFormat::kMsf
                                        : SimulatedRunFormat::kDataMs;
  std::string bytes;
  const int loaded = make_simulated_run(shape, argv[2], argv[3], format, &bytes);
  // Only a positive result counts as success; zero is treated as a failed load too, and no output
  // is written.
  if (loaded <= 0) {
    std::fprintf(stderr, "make_simulated_run: cannot load the library %s (code %d)\n", argv[2],
                 loaded);
    return 1;
  }
  const std::string folder = platform::parent_folder(output);
  if (!folder.empty() && !platform::make_folders(folder)) {
    std::fprintf(stderr, "make_simulated_run: cannot create the folder %s\n", folder.c_str());
    return 1;
  }
  if (!platform::replace_file_contents(output, bytes)) {
    std::fprintf(stderr, "make_simulated_run: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
