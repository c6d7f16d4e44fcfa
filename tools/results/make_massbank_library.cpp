// make_massbank_library: writes the MassBank EI library of the test data in the engine's library
// line form, as the program tests build it, for runs outside the tests; with a spectrum count
// beyond the library's own, perturbed copies of its spectra fill it up to that size.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  bool help =
      argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
  long spectra = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc < 2 || argc > 3 || help || (argc == 3 && spectra <= 0)) {
    std::fputs(
        "Usage: make_massbank_library LIBRARY_PATH [SPECTRA]\n"
        "Writes the MassBank EI library of $KELVO_TESTDATA as an .MSL with CR LF line ends;\n"
        "SPECTRA: that many records, the library's own followed by perturbed copies of them.\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  auto records = library_support::massbank_records();
  if (!records) {
    std::fputs("make_massbank_library: no MassBank library in the test data\n", stderr);
    return 1;
  }
  if (spectra > 0)
    *records = library_support::perturbed_records(*records, static_cast<std::size_t>(spectra));
  if (!platform::replace_file_contents(argv[1], library_support::library_text(*records, "\r\n"))) {
    std::fprintf(stderr, "make_massbank_library: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
