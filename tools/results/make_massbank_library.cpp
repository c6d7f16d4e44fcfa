// make_massbank_library: writes the MassBank EI library of the test data in the engine's library
// line form, as the program tests build it, for runs outside the tests.
#include <cstdio>
#include <string_view>

#include "main/engine/tests/library_search_support.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fputs(
        "Usage: make_massbank_library LIBRARY_PATH\n"
        "Writes the MassBank EI library of $KELVO_TESTDATA as an .MSL with CR LF line "
        "ends.\n",
        argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  auto records = library_support::massbank_records();
  if (!records) {
    std::fputs("make_massbank_library: no MassBank library in the test data\n", stderr);
    return 1;
  }
  if (!platform::replace_file_contents(argv[1], library_support::library_text(*records, "\r\n"))) {
    std::fprintf(stderr, "make_massbank_library: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
