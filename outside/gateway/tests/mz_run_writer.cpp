// The mzXML and mzData writer of the gateway tests.
#include "outside/gateway/tests/mz_run_writer.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace {

// Builds mzXML and mzData text in memory from plain scan lists. Peak values become raw floats in
// value_bytes, pass through zlib_bytes when mzXML peaks ask for it, and end as text in
// base64_text. Both document functions take the point count from one helper, which lets a scan
// state a count that differs from its data. Numbers are printed with 17 significant digits, enough
// for a double to read back unchanged.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

long stated(const WrittenScan& scan) {
  return scan.stated_count >= 0 ? scan.stated_count : static_cast<long>(scan.masses.size());
}

}  // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit characters. A missing second or
// third byte counts as zero bits and its character becomes '=', so "AB" gives "QUI=".
std::string base64_text(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += i + 1 < bytes.size() ? kAlphabet[group >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    // A full line is 76 characters plus its newline, hence the remainder by 77. The first break
    // comes after 57 input bytes, and text that ends exactly on a full line still gets its
    // newline.
    if (text.size() % 77 == 76) text += '\n';
  }
  return text;
}

// A precision other than 64 is written as a 32-bit float, which rounds values that a float cannot
// hold. The bytes are reversed only when the requested order differs from the machine's, so 1.0 in
// 32-bit big-endian is 3F 80 00 00 on either kind of host.
std::string value_bytes(const std::vector<double>& values, int precision, bool big_endian) {
  std::string bytes;
  for (double value : values) {
    char word[8];
    std::size_t width = precision == 64 ? 8 : 4;
    if (width == 8) {
      const auto bits = std::bit_cast<std::uint64_t>(value);
      std::memcpy(word, &bits, 8);
    } else {
      const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
      std::memcpy(word, &bits, 4);
    }
    if (big_endian != (std::endian::native == std::endian::big)) std::reverse(word, word + width);
    bytes.append(word, width);
  }
  return bytes;
}

std::string zlib_bytes(const std::string& bytes) {
  // The size goes in as the room available and comes back as the length used, so the string must
  // be cut to it afterwards.
  uLongf size = compressBound(bytes.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 6) != Z_OK)
    throw std::runtime_error("compress2 failed");
  packed.resize(size);
  return packed;
}

std::string mzxml_document(const std::vector<WrittenScan>& scans, const MzXmlPeaks& peaks,
                           const std::string& prologue, const std::string& run_extra) {
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + prologue +
                     "<mzXML xmlns=\"http://sashimi.sourceforge.net/schema_revision/mzXML_3.0\">\n"
                     " <msRun scanCount=\"" +
                     std::to_string(scans.size() * 7) + "\">\n" + run_extra;
  // Counts the scan elements not yet closed. A scan that is not nested closes them all first,
  // while a nested one leaves them open and lands inside the scan just before it. Two nested scans
  // in a row therefore go one level deeper each and are not siblings.
  int open = 0;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const WrittenScan& scan = scans[i];
    if (!scan.nested)
      for (; open > 0; --open) text += "  </scan>\n";
    // mzXML stores mass and abundance alternately in one array, so abundances must be at least as
    // long as masses. The peaksCount below counts pairs, not single values.
    std::vector<double> pairs;
    for (std::size_t k = 0; k < scan.masses.size(); ++k) {
      pairs.push_back(scan.masses[k]);
      pairs.push_back(scan.abundances[k]);
    }
    std::string bytes = value_bytes(pairs, peaks.precision, true);
    if (peaks.zlib) bytes = zlib_bytes(bytes);
    const std::string time =
        scan.time_text.empty() ? "PT" + number(scan.seconds) + "S" : scan.time_text;
    text += "  <scan num=\"" + std::to_string(i + 1) + "\" msLevel=\"" +
            std::to_string(scan.level) + "\" peaksCount=\"" + std::to_string(stated(scan)) + "\"" +
            (scan.timed ? " retentionTime=\"" + time + "\"" : "") + ">\n";
    // The compressedLen is the zlib length before base64, and 0 for plain peaks.
    text += "   <peaks precision=\"" + std::to_string(peaks.precision) +
            "\" byteOrder=\"network\" contentType=\"m/z-int\" compressionType=\"" +
            (peaks.zlib ? "zlib" : "none") + "\" compressedLen=\"" +
            std::to_string(peaks.zlib ? bytes.size() : 0) + "\">" + base64_text(bytes) +
            "</peaks>\n";
    ++open;
  }
  for (; open > 0; --open) text += "  </scan>\n";
  return text + " </msRun>\n</mzXML>\n";
}

std::string mzdata_document(const std::vector<WrittenScan>& scans, int precision, bool big_endian,
                            const std::string& sample_name) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mzData version=\"1.05\">\n";
  text += " <description><admin>";
  if (!sample_name.empty()) text += "<sampleName>" + sample_name + "</sampleName>";
  text += "</admin></description>\n <spectrumList count=\"" + std::to_string(scans.size() + 9) +
          "\">\n";
  const std::string endian = big_endian ? "big" : "little";
  // Unlike mzXML, masses and abundances go into separate arrays. The length is passed in, so it
  // can disagree with the encoded values.
  auto array = [&](const char* element, const std::vector<double>& values, long count) {
    return std::string("   <") + element + "><data precision=\"" + std::to_string(precision) +
           "\" endian=\"" + endian + "\" length=\"" + std::to_string(count) + "\">" +
           base64_text(value_bytes(values, precision, big_endian)) + "</data></" + element + ">\n";
  };
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const WrittenScan& scan = scans[i];
    text +=
        "  <spectrum id=\"" + std::to_string(i + 1) + "\">\n   <spectrumDesc><spectrumSettings>";
    text += "<spectrumInstrument msLevel=\"" + std::to_string(scan.level) + "\">";
    const std::string time = scan.time_text.empty() ? number(scan.seconds) : scan.time_text;
    if (scan.timed)
      text += "<cvParam cvLabel=\"psi\" name=\"TimeInSeconds\" value=\"" + time + "\"/>";
    text += "</spectrumInstrument></spectrumSettings></spectrumDesc>\n";
    text += array("mzArrayBinary", scan.masses, stated(scan));
    text += array("intenArrayBinary", scan.abundances, stated(scan));
    text += "  </spectrum>\n";
  }
  return text + " </spectrumList>\n</mzData>\n";
}
