// The detection tests, in the order in which they decide.
#include "datafiles/core/file_type_detection.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_set_names.h"
#include "platform/paths.h"

namespace dorax {

namespace {

constexpr std::size_t kProbeSize = 300;               // bytes read from the start of the file
constexpr std::size_t kTextProbeSize = 299;           // bytes the text tests look at
constexpr std::int64_t kEzChromSignatureOffset = 54;  // int: offset of the trailing signature - 2
constexpr std::int16_t kVarianShortCode = 28;         // short at byte 0 of Varian files

// Extensions of files that are never data files, whatever their bytes (after the vendor tests).
constexpr std::array<const char*, 11> kExcludedExtensions = {
    "bat", "exe", "dll", "ocx", "bmp", "cfg", "hlp", "doc", "ini", "html", "zip"};

// What the tests look at: the first bytes (0 beyond the end of a short file) and the path in
// lower case.
struct Probe {
  std::array<unsigned char, kProbeSize> bytes{};
  std::size_t length = 0;
  std::string path;   // as given
  std::string lower;  // lower case, for the "contains" tests

  unsigned at(std::size_t index) const { return bytes[index]; }
  bool starts(unsigned first, unsigned second) const { return at(0) == first && at(1) == second; }
  std::int16_t short_at(std::size_t index) const {
    return static_cast<std::int16_t>(at(index) | at(index + 1) << 8);
  }
  std::int32_t int_at(std::size_t index) const {
    return static_cast<std::int32_t>(at(index) | at(index + 1) << 8 | at(index + 2) << 16 |
                                     static_cast<std::uint32_t>(at(index + 3)) << 24);
  }
  bool contains(std::string_view text) const { return lower.find(text) != std::string::npos; }
  bool contains_any(std::initializer_list<std::string_view> texts) const {
    for (std::string_view text : texts)
      if (contains(text)) return true;
    return false;
  }
};

bool IsAsciiLetter(unsigned c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(unsigned c) {
  return c >= '0' && c <= '9';
}

// The letters among the first bytes, upper-cased and joined: "##TITLE= x" and "MASS SPECTRUM"
// both count whatever separates their words.
std::string JoinedLetters(const Probe& probe) {
  std::string letters;
  for (std::size_t i = 0; i < kTextProbeSize; ++i) {
    const unsigned c = probe.at(i);
    if (IsAsciiLetter(c)) letters += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  }
  return letters;
}

// The first bytes as text, up to the first NUL.
std::string_view LeadingText(const Probe& probe) {
  const char* text = reinterpret_cast<const char*>(probe.bytes.data());
  return std::string_view(text, strnlen(text, kTextProbeSize));
}

bool HasExcludedExtension(const Probe& probe) {
  const std::string extension = LowerCase(platform::path_extension(probe.path));
  for (const char* excluded : kExcludedExtensions)
    if (extension == excluded) return true;
  return false;
}

// The two bytes at the offset the header names (+ 2) read "AA 55": the trailing signature.
bool HasEzChromSignature(std::ifstream& file, const Probe& probe) {
  if (!probe.starts(0x55, 0xAA)) return false;
  const std::int64_t offset = std::int64_t{probe.int_at(kEzChromSignatureOffset)} + 2;
  if (offset < 0) return false;
  file.clear();
  file.seekg(offset);
  char signature[2];
  if (!file.read(signature, 2)) return false;
  return static_cast<unsigned char>(signature[0]) == 0xAA &&
         static_cast<unsigned char>(signature[1]) == 0x55;
}

bool IsShraderFile(const Probe& probe) {
  return probe.int_at(0) == 1 && probe.at(4) == 'A' && probe.at(5) == 'A' && probe.at(6) == 'A' &&
         (probe.at(7) == 'A' || probe.at(7) == 'C' || probe.at(7) == 'D');
}

bool IsGramsVersion(unsigned c) {
  return c == 'K' || c == 'L' || c == 'M';
}

// A header text beside its functions table, starting with the version line.
bool IsZezedIruzHeader(const Probe& probe) {
  const std::size_t marker = FindInFileName(probe.path, "_header.txt");
  if (marker == std::string::npos) return false;
  const std::string functions = probe.path.substr(0, marker) + "_functns.inf";
  if (OpenBinaryInput(ExistingPathNoCase(functions)) == nullptr) return false;
  return LeadingText(probe).find("$$ Version:") != std::string_view::npos;
}

// "nnnn.run" with a companion of `extension` whose size is a whole number of 16-byte records.
bool IsKratosRun(const Probe& probe, std::string_view extension) {
  const std::size_t marker = FindInFileName(probe.path, ".run");
  if (marker == std::string::npos || marker < platform::file_name_start(probe.path) + 4)
    return false;
  for (std::size_t i = marker - 4; i < marker; ++i)
    if (!IsAsciiDigit(static_cast<unsigned char>(probe.path[i]))) return false;
  const std::string companion = probe.path.substr(0, marker) + std::string(extension);
  std::unique_ptr<std::ifstream> input = OpenBinaryInput(ExistingPathNoCase(companion));
  if (input == nullptr) return false;
  input->seekg(0, std::ios::end);
  const std::streamoff size = input->tellg();
  return size >= 0 && size % 16 == 0;
}

std::int16_t Member(bool member_codes, std::int16_t member, std::int16_t format) {
  return member_codes ? member : format;
}

// The tests up to the excluded extensions and the one that reads beyond the first bytes; nothing
// when none of them decides.
std::optional<std::int16_t> TestsUpToTheExtension(std::ifstream& file, const Probe& probe,
                                                  bool member_codes) {
  if (probe.starts(0x01, 0x32) && probe.contains_any({".ms", ".d"})) return kFormatAgilentMs;
  if (probe.at(8) == 'D' &&
      (probe.starts(0x01, 0x38) || probe.starts(0x02, 0x38) || probe.starts(0x02, 0x33)))
    return kFormatAgilentGc;
  if (probe.at(0) == 0 && probe.at(176) == 16 && probe.contains(".ms")) return kFormatGcq;
  if (probe.at(0) <= 1 && probe.contains(".dat")) {
    bool zeros = true;
    for (std::size_t i = 32; i <= 48; ++i) zeros = zeros && probe.at(i) == 0;
    if (zeros) return kFormatItds;
  }
  if (probe.int_at(0) == 0x0804 && probe.contains(".dat")) return kFormatIcis;
  if (probe.starts('D', 'A') && probe.contains(".d"))
    return Member(member_codes, kMemberShimadzuDirectory, kFormatShimadzu);
  if (probe.starts('O', 'A') || (probe.starts('O', 'B') && probe.contains(".r")))
    return Member(member_codes, kMemberShimadzuRecord, kFormatShimadzu);
  if (probe.at(2) == 'F' && probe.at(4) == 'i' && probe.at(6) == 'n' && probe.contains(".raw"))
    return kFormatXcalibur;
  if (HasExcludedExtension(probe)) return kNotADataFile;
  if (HasEzChromSignature(file, probe)) return kFormatEzChrom;
  return std::nullopt;
}

std::int16_t TestsOnTheBuffer(const Probe& probe, bool member_codes) {
  if (IsShraderFile(probe)) return kFormatShrader;
  if (probe.contains_any({".jdx", ".dx", ".jcm"})) {
    const std::string letters = JoinedLetters(probe);
    if (letters.find("TITLE") != std::string::npos) {
      return letters.find("MASSSPECTRUM") != std::string::npos ? kFormatJcampMs : kFormatJcampGc;
    }
  }
  if (IsGramsVersion(probe.at(1))) {
    constexpr unsigned kMultiFileFlags = 4 | 64;  // multi-file, one x axis per subfile
    if ((probe.at(0) & kMultiFileFlags) == kMultiFileFlags && probe.contains(".spc"))
      return kFormatGramsMs;
    return kFormatGramsGc;
  }
  if (probe.contains("_header.txt") && IsZezedIruzHeader(probe)) return kFormatZezedIruz;
  if (probe.contains(".run")) {
    if (IsKratosRun(probe, ".exact") || IsKratosRun(probe, ".nominal"))
      return Member(member_codes, kMemberKratosRun, kFormatKratos);
    if (probe.short_at(0) == kVarianShortCode &&
        (IsAsciiLetter(probe.at(8)) || IsAsciiDigit(probe.at(8))))
      return kFormatVarianStar;
  }
  if (probe.contains(".sms") && probe.short_at(0) == kVarianShortCode) return kFormatSaturn2000;
  if (probe.contains(".xms") && probe.short_at(0) == kVarianShortCode) return kFormatSaturnXms;
  if (probe.contains(".mx")) return Member(member_codes, kMemberIncosIndex, kFormatIncos);
  if (probe.contains(".mi")) return Member(member_codes, kMemberIncosData, kFormatIncos);
  if (probe.contains(".chr") && probe.at(0) == 11) return kFormatBeckmanGold;
  if (!probe.lower.empty() && probe.lower.back() == 'r' && probe.at(3) == 13 && probe.at(4) == 10)
    return kFormatChromPerfect;
  if (probe.contains(".acq") && probe.length == kProbeSize && probe.at(0) == 0xCE &&
      probe.at(1) == 0xFA && probe.at(2) == 0xCA && probe.at(3) == 0xCA)
    return Member(member_codes, kMemberInficonData, kFormatInficon);
  if (probe.contains(".idx")) return Member(member_codes, kMemberInficonIndex, kFormatInficon);
  if (probe.contains_any({".txt", ".asc", ".prn"})) return kFormatAscii;
  if (probe.contains(".cdf")) return kFormatNetCdfMs;
  if (probe.contains(".qnt")) return kFormatFinniganQnt;
  if (probe.contains(".qd")) return kFormatFinniganQd;
  return kNotADataFile;
}

}  // namespace

std::int16_t DetectFileType(std::string_view path, bool member_codes) {
  Probe probe;
  probe.path = std::string(path);
  std::unique_ptr<std::ifstream> file = OpenBinaryInput(ExistingPathNoCase(path));
  if (file == nullptr) return kNotADataFile;
  file->read(reinterpret_cast<char*>(probe.bytes.data()), kProbeSize);
  if (file->bad()) return kNotADataFile;
  probe.length = static_cast<std::size_t>(file->gcount());
  probe.lower = LowerCase(path);

  if (const auto answer = TestsUpToTheExtension(*file, probe, member_codes)) return *answer;
  file.reset();
  return TestsOnTheBuffer(probe, member_codes);
}

}  // namespace dorax
