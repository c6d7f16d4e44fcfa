// Writing a search library folder.
#include "outside/search/library_writer.h"

#include <zlib.h>

#include "outside/search/library_folder.h"
#include "outside/search/spectra_text.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace vornms {
namespace {

// Turns source texts, plain or gzip-compressed, into a library folder. A caller loads its inputs
// through read_source_text, which looks at the first two bytes and hands compressed data to
// inflate_gzip, then passes the texts on to write_search_library. There they are parsed into one
// list of spectra, in the order given, and written out under the names folder_files lists. Nothing
// is kept between calls, and failure comes back as nullopt or false.
std::optional<std::string> inflate_gzip(const std::string& bytes) {
  z_stream stream{};
  // 16 added to the window bits makes zlib expect a gzip header and trailer, so a bare zlib stream
  // is refused.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - stream.avail_out);
    // Concatenated gzip members read on as one text.
    if (status == Z_STREAM_END && stream.avail_in > 0) status = inflateReset(&stream);
  }
  inflateEnd(&stream);
  // Input cut off in mid-stream makes inflate report no progress, Z_BUF_ERROR, which ends the loop
  // and is told from a complete text here.
  if (status != Z_STREAM_END) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> read_source_text(std::string_view path) {
  std::string bytes;
  if (!platform::read_whole_file(path, bytes)) return std::nullopt;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
      static_cast<unsigned char>(bytes[1]) == 0x8b)
    return inflate_gzip(bytes);
  return bytes;
}

std::optional<VornLibraryKind> library_kind(std::string_view word) {
  if (word == "1" || platform::iequals(word, "main")) return kVornMainLibrary;
  if (word == "2" || platform::iequals(word, "user")) return kVornUserLibrary;
  if (word == "4" || platform::iequals(word, "replicates")) return kVornReplicateLibrary;
  return std::nullopt;
}

bool write_search_library(VornLibraryKind kind, std::string_view folder,
                          const std::vector<std::string>& texts) {
  std::vector<LibrarySpectrum> spectra;
  for (const std::string& text : texts)
    for (LibrarySpectrum& spectrum : parse_spectra_text(text))
      spectra.push_back(std::move(spectrum));
  std::string native = platform::to_native_separators(folder);
  if (!platform::make_folders(native)) return false;
  // The folder is filled file by file: a failed write returns at once and leaves the files before
  // it in place.
  for (const FolderFile& file : folder_files(kind)) {
    // Stays empty for a marker file, which matches neither name below.
    std::string bytes;
    if (file.name == spectra_file_name(kind))
      bytes = spectra_text(spectra);
    else if (file.name == "VORN.INF")
      bytes = platform::format_c("Search library folder (%s): %d spectra in %s as MSP text.\r\n",
                                 kind == kVornMainLibrary   ? "main"
                                 : kind == kVornUserLibrary ? "user"
                                                            : "replicates",
                                 static_cast<int>(spectra.size()),
                                 std::string(spectra_file_name(kind)).c_str());
    if (!platform::replace_file_contents(platform::join_path(native, file.name), bytes))
      return false;
  }
  return true;
}

}  // namespace vornms
