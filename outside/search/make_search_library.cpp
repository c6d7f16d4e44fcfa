// make_search_library KIND FOLDER TEXT...: writes a search library folder of the kind (main,
// user or replicates) from MSP or library-line texts, plain or gzip-compressed.
#include <cstdio>
#include <string>
#include <vector>

#include "outside/search/library_writer.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_search_library main|user|replicates FOLDER TEXT...\n");
    return 2;
  }
  auto kind = vornms::library_kind(argv[1]);
  if (!kind) {
    std::fprintf(stderr, "make_search_library: unknown library kind '%s'\n", argv[1]);
    return 2;
  }
  std::vector<std::string> texts;
  for (int i = 3; i < argc; ++i) {
    auto text = vornms::read_source_text(argv[i]);
    if (!text) {
      std::fprintf(stderr, "make_search_library: cannot read '%s'\n", argv[i]);
      return 1;
    }
    texts.push_back(std::move(*text));
  }
  if (!vornms::write_search_library(*kind, argv[2], texts)) {
    std::fprintf(stderr, "make_search_library: cannot write the folder '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
