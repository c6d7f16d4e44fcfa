// The experiment report: its sections by flag, the room of the caller's buffer, coefficient and
// calibration texts, instrument pages, thresholds, inlet rows and function sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_report.h"
#include "rawreader/tests/open_data_set.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

using testing::experiment_file;
using testing::experiment_page;
using testing::func_info_bytes;
using testing::put_float;
using testing::put_u16;
using testing::write_data_set;
using testing::write_file;
using testing_support::TempDir;

constexpr std::size_t kGuard = 16;  // bytes behind the caller's buffer that must stay untouched

// `text` left-justified in `width` columns, as the report pads labels and values.
std::string pad(std::string text, std::size_t width) {
  // Text already as long as `width` or longer comes back whole, never cut. So `pad("Retention
  // window", 0)` is the bare text, and a value wider than its column would push the rest of the
  // line to the right.
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// A page of 26 floats, zero but for the given positions.
std::string page_with(const std::map<int, float>& values) {
  // 104 bytes are 26 floats of 4 bytes, so position p starts at byte 4 * p and 25 is the last
  // position that fits. Positions not named in `values` read as 0.0, which many rows print as a
  // state such as OFF or FAIL.
  std::string bytes(104, '\0');
  for (const auto& [position, value] : values) put_float(bytes, 4 * position, value);
  return bytes;
}

// A function descriptor of the given function type, ion mode and data type.
std::string descriptor(int type, int mode, int data) {
  // The helper lays out the whole descriptor. Its first 16-bit word is then replaced, because that
  // word also has to carry the ion mode.
  std::string bytes = func_info_bytes(type, data);
  // Type sits in bits 0 to 4, mode in bits 5 to 9 and data type from bit 10 up, so type and mode
  // must stay below 32 or they run into the next field. Type 9, mode 9, data 2 gives 9 + 288 +
  // 2048 = 2345.
  put_u16(bytes, 0, static_cast<std::uint16_t>(type | mode << 5 | data << 10));
  return bytes;
}

// A per-function record of channel entries: collision energy and ramp, cone voltage and ramp,
// APcI probe temperature.
std::string channel_entries(const std::vector<std::vector<float>>& entries) {
  // Each entry takes 64 bytes, room for 16 floats. A short inner list leaves the rest of its entry
  // zero, and an empty outer list gives an empty string, which the tests use as a missing record.
  std::string bytes(64 * entries.size(), '\0');
  // Float k of entry i lands at byte 64 * i + 4 * k, so the cone voltage (k = 2) of the second
  // channel (i = 1) is at byte 72.
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t k = 0; k < entries[i].size(); ++k)
      put_float(bytes, 64 * i + 4 * k, entries[i][k]);
  return bytes;
}

// The tests keep one open handle and rewrite the files in `dir_` beneath it between reports. They
// therefore depend on a report reading the files again and not answering from what an earlier call
// saw.
class RawReportTest : public testing::OpenDataSetTest {
 protected:
  RawReportTest() : OpenDataSetTest("$$ Acquired Name: E\r\n") {}
  // The index in the list is the record number, and an empty string stands for a record that is
  // missing. The file is written anew by each call, so nothing of an earlier list remains.
  void records(const std::vector<std::string>& list) {
    write_file(dir_.path(), "_EXPMENT.INF", experiment_file(list));
  }
  // The report into a buffer of exactly size + 1 bytes followed by guard bytes.
  std::string report(std::uint16_t flags, std::int32_t size = 30000) {
    // The fill of 'x' serves two checks: guard bytes that changed reveal a write past the end, and
    // a missing terminator cannot be hidden by a zero that was there from the start. With size 0
    // there is still one byte, for the zero alone.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1 + kGuard, 'x');
    // The method returns a value, so the fatal ASSERT macros cannot be used here. A failed call is
    // recorded and the text is still handed back.
    EXPECT_EQ(RawExptInformation(handle_, buffer.data(), size, flags), 1);
    // `end` is one past the last byte the report may use: `size` characters of text and then the
    // terminating zero.
    auto end = buffer.begin() + size + 1;
    EXPECT_TRUE(std::all_of(end, buffer.end(), [](char c) { return c == 'x'; }))
        << "written past size + 1";
    // The search stops at `end`. If no zero is found, the string built below covers the size + 1
    // bytes and does not run into the guard.
    auto zero = std::find(buffer.begin(), end, '\0');
    EXPECT_NE(zero, end) << "no terminating zero";
    return std::string(buffer.begin(), zero);
  }
};

// The flag bits are 1 for header and calibration, 2 for instrument pages and 4 for function
// sections. The identification block comes out even with flags 0, and the sections keep a fixed
// order around it.
TEST_F(RawReportTest, FlagsChooseTheSections) {
  records({"XY"});
  const std::string id = "\r\nInstrument ID: XY\r\n";
  // These are the values of the fixture's own descriptor. A window without limits prints as
  // "Always on", and the mass bounds print as whole numbers, unlike the times, which use exponent
  // form.
  const std::string function =
      "\r\nFunction 1\r\n" + pad("Scans in function:", 27) + "0\r\n" +
      pad("Cycle time (secs):", 27) + "0.000000e+00\r\n" + pad("Interscan delay (secs):", 27) +
      "0.000000e+00\r\n" + pad("Retention window (mins): ", 27) + "Always on\r\n" +
      pad("Ionization mode:", 27) + "EI+\r\n" + pad("Data type:", 27) + "Compressed centroid\r\n" +
      pad("Function type:", 27) + "Scan\r\n" + pad("Mass range:", 27) + "0 to 0\r\n";
  // Equal prefix and suffix mean the whole text is known. Where they differ, just the two ends are
  // fixed and what lies between, such as the calibration lines, is left open.
  struct Case {
    const char* name;
    std::uint16_t flags;
    std::string prefix, suffix;
  } cases[] = {
      {"only the identification", 0, id, id},
      {"instrument pages stop at the first missing page", 2, id, id},
      {"function sections", 4, id + function, function},
      {"header and calibration first", 1, "Header\r\n" + pad("Acquired File Name:", 22) + "E\r\n",
       "\r\n" + id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = report(c.flags);
    // Without this exact comparison a text holding the block twice, once at each end, would pass
    // both end checks.
    if (c.prefix == c.suffix) {
      EXPECT_EQ(text, c.prefix);
    }
    EXPECT_EQ(text.substr(0, c.prefix.size()), c.prefix);
    // This one is fatal because a shorter text would make the unsigned subtraction below wrap
    // round, and `substr` would then throw for a start beyond the end.
    ASSERT_GE(text.size(), c.suffix.size());
    EXPECT_EQ(text.substr(text.size() - c.suffix.size()), c.suffix);
  }
  // The flags 4 case has a prefix that differs from its suffix, so the loop compares just its
  // ends. Here the full text is compared.
  EXPECT_EQ(report(4), id + function);
}

// The return value is 0 both for a data set without a header and for a null buffer, against 1 for
// a written report.
TEST_F(RawReportTest, WithoutHeaderOrBufferNothingIsWritten) {
  TempDir empty;
  std::int32_t handle = -1;
  // An empty directory still opens, so it is the report call that has to notice the missing
  // header.
  ASSERT_EQ(RawReadOpen(empty.path().c_str(), &handle), kRawOk);
  std::string buffer(50, 'x');
  EXPECT_EQ(RawExptInformation(handle, buffer.data(), 40, 7), 0);
  // Not even a terminating zero is written on failure, so a caller must look at the return value
  // before reading the buffer as text.
  EXPECT_EQ(buffer, std::string(50, 'x'));
  RawReadClose(handle);
  EXPECT_EQ(RawExptInformation(handle_, nullptr, 40, 7), 0);
}

TEST_F(RawReportTest, HeaderSectionNamesTheFileStates) {
  // The header decides by key and by length. "Resolved" counts even with an empty value, while a
  // "Processed" text needs more than one character: "ab" is printed and "a" is not. The
  // description is printed after the bottle number although it stands first in the header.
  struct Case {
    const char* name;
    const char* header;
    bool encrypted;
    std::string present, absent;
  } cases[] = {
      {"plain text", "$$ Acquired Name: E\r\n", false,
       "Header\r\n" + pad("Acquired File Name:", 22), "File is"},
      {"encrypted", "$$ Acquired Name: E\r\n", true, "Header\r\nFile is Encrypted\r\n", "Resolved"},
      {"resolved", "$$ Resolved: \r\n", false, "Header\r\nFile is Resolved\r\n", "Encrypted"},
      {"processed", "$$ Processed: ab\r\n", false, "\r\nFile Processed: ab\r\n", "Resolved"},
      {"a processed text of one character", "$$ Processed: a\r\n", false, "Header\r\n",
       "File Processed"},
      {"the sample description", "$$ Sample Description: wet\r\n$$ Bottle Number: 7\r\n", false,
       pad("Bottle Number:", 22) + "7\r\n" + pad("Description:", 22) + "wet\r\n\r\n", "File is"},
  };
  records({"XY"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The encrypted case leaves this file behind, and the next case must not find it. `remove`
    // just returns false when there is no such file, so the first pass is fine too.
    std::filesystem::remove(dir_.path() + "/_HEADER.INF");
    write_data_set(dir_.path(), c.header);
    if (c.encrypted) {
      // The encrypted form is the same header text with its bytes complemented, stored under the
      // .INF name. The plain file has to go, so that the complemented one is the sole header in
      // the directory.
      std::filesystem::remove(dir_.path() + "/_HEADER.TXT");
      write_file(dir_.path(), "_HEADER.INF", testing::complemented(c.header));
    }
    std::string text = report(1);
    EXPECT_NE(text.find(c.present), std::string::npos) << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
  }
}

// Coefficient k belongs to x^k, and the text runs from the highest power down. For {0, 1, 2e-6} it
// prints the x^2 term, then the x term, and leaves out the zero constant while the plus before it
// stays. Type 1 adds ", Root Mass", type 4 ", Unknown" and type 0 nothing, but an identity is
// "None" whatever of types 0 and 1 it has.
TEST(RawReportCoefficients, PolynomialHighestPowerFirst) {
  struct Case {
    const char* name;
    std::int32_t degree;
    std::vector<double> c;
    std::int32_t type;
    const char* text;
  } cases[] = {
      {"identity", 1, {0, 1}, 0, "None"},
      {"identity of a root-mass set", 1, {0, 1}, 1, "None"},
      {"no numbers", -1, {}, 0, "None"},
      {"constant 0", 0, {0}, 0, "None"},
      {"offset and slope", 1, {0.5, 1.0002}, 0, "1.000200e+00*x +5.000000e-01"},
      {"zero terms are left out", 2, {0, 1, 2e-6}, 0, "2.000000e-06*x^2 + 1.000000e+00*x +"},
      {"root mass", 1, {0.5, 1}, 1, "1.000000e+00*x +5.000000e-01, Root Mass"},
      {"other type", 0, {3}, 4, "3.000000e+00, Unknown"},
      {"a slope of 1 beyond the degree", 0, {2, 1}, 0, "2.000000e+00"},
  };
  for (const Case& c : cases) {
    // Value initialisation sets the coefficients that a case does not list to zero. `degree` is
    // what bounds the polynomial: with degree 0 and {2, 1} the slope is ignored and the text is
    // just the constant 2.
    RawSegCoeffs coeffs{};
    coeffs.degree = c.degree;
    coeffs.type = c.type;
    for (std::size_t k = 0; k < c.c.size(); ++k) coeffs.coefficients[k] = c.c[k];
    EXPECT_EQ(RawCoeffText(coeffs), c.text) << c.name;
  }
}

TEST_F(RawReportTest, CalibrationSectionPrintsParametersAndCoefficients) {
  // Scan speed is the mass span divided by the sum of the two times. The dynamic set gives (600 -
  // 100) / (1 + 0.25) = 400 and the fast set (1100 - 100) / (0.5 + 0.5) = 1000 amu/sec. Without a
  // dynamic set there is no lower speed, and the text becomes "Scan up to". The resolution, ion
  // energy and file names on that page come from the fast set.
  struct Case {
    const char* name;
    const char* header;
    std::string expected;
  } cases[] = {
      {"identity static coefficients", "$$ Cal MS1 Static: 0,1\r\n", "\r\nMS1 Static:       None"},
      {"static coefficients", "$$ Cal MS1 Static: 0.5,1.0002\r\n",
       "\r\nMS1 Static:       1.000200e+00*x +5.000000e-01"},
      {"static parameters", "$$ Cal MS1 Static Params: 50,500,1,0.1,12,13,2,REF,ACQ\r\n",
       pad("\r\nMS1 Static: ", 20) +
           "\r\nMass 5.000000e+01 Da to 5.000000e+02 Da.\r\nResolution : "
           "1.200000e+01/1.300000e+01\r\nIon Energy : 2.000000e+00\r\nReference File : "
           "REF\r\nAcquisition File : ACQ"},
      {"no static parameters", "", pad("\r\nMS1 Static: ", 20) + "None"},
      {"scanning", "$$ Cal MS1 Dynamic Params: 100,600,1,0.25,14,15,3,R,A\r\n",
       pad("\r\nMS1 Scanning: ", 20) +
           "\r\nMass 1.000000e+02 Da to 6.000000e+02 Da.\r\nResolution  : "
           "1.400000e+01/1.500000e+01\r\nIon Energy : 3.000000e+00"},
      {"scan speed from the dynamic and fast sets",
       "$$ Cal MS1 Dynamic Params: 100,600,1,0.25,1,1,1,R,A\r\n"
       "$$ Cal MS1 Fast Params: 100,1100,0.5,0.5,14,15,3,F,G\r\n",
       pad("\r\nMS1 Scan Speed: ", 20) +
           "\r\nScan 4.000000e+02 to 1.000000e+03 amu/sec.\r\nResolution : "
           "1.400000e+01/1.500000e+01\r\nIon Energy : 3.000000e+00\r\nReference File : "
           "F\r\nAcquisition File : G"},
      {"scan speed without a dynamic scan time",
       "$$ Cal MS1 Fast Params: 100,1100,0.5,0.5,14,15,3,F,G\r\n",
       pad("\r\nMS1 Scan Speed: ", 20) + "\r\nScan up to 1.000000e+03 amu/sec."},
      {"time and date", "$$ Cal Time: 10:20\r\n$$ Cal Date: 01-Feb-99\r\n",
       pad("\r\nCalibration Time: ", 20) + "10:20" + pad("\r\nCalibration Date: ", 20) +
           "01-Feb-99"},
      {"a function calibration of one segment", "$$ Cal Function 1: 0.5,1.0002\r\n",
       pad("\r\nFunction 1:", 20) + "1.000200e+00*x +5.000000e-01"},
      {"segments of a function", "$$ Cal Segment 1: 0,1\r\n$$ Cal Segment 2: 1,1\r\n",
       pad("\r\nSegment 1:", 20) + "None" + pad("\r\nSegment 2:", 20) +
           "1.000000e+00*x +1.000000e+00"},
      {"a modification", "$$ Cal Function 1: 0,1\r\n$$ Cal Modification 1: 0,2\r\n",
       pad("\r\nFunction 1:", 20) + "None" + pad("\r\nModification 1:", 20) + "2.000000e+00*x +"},
  };
  records({"XY"});
  // The texts stay the same whatever locale the process runs in.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // `setlocale` returns null when the locale is not installed, and the cases then run in the
  // current one. German uses a decimal comma, so parsing "0.5" or printing "1.000200e+00" by the
  // process locale would change the expected texts.
  bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the header while the handle stays open, so the calibration must come from
    // the file as it is at the time of the report.
    write_data_set(dir_.path(), std::string("$$ Acquired Name: E\r\n") + c.header);
    std::string text = report(1);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text << (german ? " (de_DE)" : "");
  }
  // The locale belongs to the whole process and would leak into later tests. The name was copied
  // into a string because a later `setlocale` call may overwrite the storage behind the returned
  // pointer.
  std::setlocale(LC_ALL, saved.c_str());
}

// The MS2 lines are left out for model 5 but kept when the model is unknown, either because the
// file is missing or because record 0 is empty. Unknown is thus treated like an MS/MS model.
TEST_F(RawReportTest, Ms2CalibrationIsShownForMsMsModelsAndWithoutIdentification) {
  struct Case {
    const char* name;
    std::vector<std::string> records;  // empty: no "_EXPMENT.INF"
    bool ms2;
  } cases[] = {
      {"no experiment file", {}, true}, {"no identification record", {"", "x"}, true},
      {"model 5", {"XY"}, false},       {"model 0", {"A QUATT"}, true},
      {"model 9", {"AN NT"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case is removed first, so an empty list really means a directory
    // without the experiment file.
    std::filesystem::remove(dir_.path() + "/_EXPMENT.INF");
    if (!c.records.empty()) records(c.records);
    std::string text = report(1);
    EXPECT_EQ(text.find("\r\nMS2 Static: ") != std::string::npos, c.ms2);
    EXPECT_EQ(text.find("\r\nMS2 Scan Speed: ") != std::string::npos, c.ms2);
    // Two spaces after the colon show that the label is padded to its column, which the searches
    // with one space cannot tell.
    EXPECT_EQ(text.find("\r\nMS2 Static:  ") != std::string::npos, c.ms2);
    EXPECT_NE(text.find("\r\nMS1 Scan Speed: "), std::string::npos);
  }
}

// Each case has more text than room, so the report must be cut to exactly `size` characters with
// the zero behind it. `report` itself checks the zero and the guard bytes.
TEST_F(RawReportTest, TheBufferKeepsItsZeroWithinSizePlusOne) {
  // Records 18 and 29 are all-zero pages but present, which lets the instrument pages go on past
  // the thresholds to the inlet and autosampler. An empty string there would end them sooner.
  std::vector<std::string> list(30);
  list[0] = "XY";
  list[18] = page_with({});
  list[29] = page_with({});
  records(list);
  // 5000 characters are far more than the 1200 of room, so the copy of the device file has to be
  // limited by what is left after the earlier sections, not by the file's length.
  const std::string big(5000, 'I');
  struct Case {
    const char* name;
    const char* file;  // a device file as large as the room, or none
    std::int32_t size;
  } cases[] = {
      {"size 100", nullptr, 100},
      {"the inlet file fills the room", "_INLET.INF", 1200},
      {"the autosampler file fills the room", "_AUTO.INF", 1200},
      {"no room at all", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_.path() + "/_INLET.INF");
    std::filesystem::remove(dir_.path() + "/_AUTO.INF");
    if (c.file != nullptr) write_file(dir_.path(), c.file, big);
    std::string text = report(7, c.size);
    // The text must be cut neither too late nor too early: with size 100 exactly 100 characters
    // are expected, and with size 0 an empty string.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(c.size));
    if (c.file != nullptr) {
      // Ending in the file's own letter shows that the cut fell inside the device file. The
      // threshold heading checked next shows that the sections before it were kept.
      EXPECT_EQ(text.back(), 'I');
      EXPECT_NE(text.find("Acquisition Threshold"), std::string::npos);
    }
  }
}

// The source values and MS1 come from record 10, the aperture from 24, MS2 from 60 and the
// pressures from 34. The four pressures cover the four outcomes: a number, FAIL, OFF and "<".
TEST_F(RawReportTest, InstrumentPagesOfAnMsMsModelWithSlidingSlits) {
  write_file(dir_.path(), "_FUNCTNS.INF", descriptor(0, 0, 1));
  std::vector<std::string> list(64);
  list[0] = "QUATT-X";
  // In these pages position n holds the base plus n, so an expected number tells its origin: 9 is
  // position 9 of record 10, 11.5 is position 11 of record 24 (base 0.5), and 109 is position 9 of
  // record 60 (base 100).
  list[10] = experiment_page(0);  // position 0: EI+
  list[24] = experiment_page(0.5f);
  list[60] = experiment_page(100);
  // Source vacuum is position 4, inlets 2, source backing 0 and analyser backing 1. The 0 prints
  // FAIL, 70 prints OFF, and 5e-6 lies below what is shown as a number and prints "<1.000000e-05".
  list[34] = page_with({{4, 1e-3f}, {2, 0}, {0, 70}, {1, 5e-6f}});
  records(list);
  std::string text = report(2);
  // A unit is set right-justified in 11 columns after one space: six blanks and "Volts", or seven
  // and "mBar". The same rule gives the three blanks before "MicroAmps".
  const std::string volts = " " + std::string(6, ' ') + "Volts";
  const std::string mbar = " " + std::string(7, ' ') + "mBar";
  const std::string expected =
      "\r\nInstrument ID: QUATT-X\r\n\r\nTuning Parameters: EI+\r\n" +
      pad("Source Page (EI/CI)", 20) + "\r\n" + pad("Electron Energy:", 20) + "9.000000e+00" +
      volts + "\r\n" + pad("Emission Current:", 20) + "1.000000e+01" + "   MicroAmps\r\n" +
      pad("Repeller:", 20) + "1.100000e+01" + volts + "\r\n" + pad("Lens 1:", 20) + "1.400000e+01" +
      volts + "\r\n" + pad("Lens 2:", 20) + "1.500000e+01" + volts + "\r\n" + pad("Lens 3:", 20) +
      "1.600000e+01" + volts + "\r\n" + pad("Lens 4:", 20) + "1.700000e+01" + volts + "\r\n" +
      pad("Source Temp:", 20) + "8.000000e+00" + std::string(10, ' ') + "\370C\r\n" +
      pad("Aperture:", 20) + "1.150000e+01" + std::string(10, ' ') + "mm\r\n" + "\r\n" +
      pad("MS1", 20) + "\r\n" + pad("Ion Energy:", 20) + "1.800000e+01" + volts + "\r\n" +
      pad("LM Resolution:", 20) + "2.000000e+01\r\n" + pad("HM Resolution:", 20) +
      "2.100000e+01\r\n" + "\r\n" + pad("MS2", 20) + "\r\n" + pad("Ion Energy:", 20) +
      "1.000000e+02" + volts + "\r\n" + pad("Ion Energy Ramp:", 20) + "1.010000e+02" + volts +
      "\r\n" + pad("LM Resolution:", 20) + "1.020000e+02\r\n" + pad("HM Resolution:", 20) +
      "1.030000e+02\r\n" + pad("Multiplier:", 20) + "1.090000e+02" + volts + "\r\n" + "\r\n" +
      pad("Pressures", 20) + "\r\n" + pad("Source Vacuum:", 20) + "1.000000e-03" + mbar + "\r\n" +
      pad("Inlets:", 20) + pad("FAIL", 7) + mbar + "\r\n" + pad("Source Backing:", 20) +
      pad("OFF", 7) + mbar + "\r\n" + pad("Analyser Backing:", 20) + "<1.000000e-05" + mbar +
      "\r\n";
  // The whole text is compared, so an extra page or a changed order fails as well. Record 18 is
  // empty here, and no threshold text follows the pressures.
  EXPECT_EQ(text, expected);
}

// A value equal to a threshold already counts as having reached it: 60 on the analyser backing is
// OFF like 61, and 1e-5 prints with "<". The row selection depends on model and ion mode together,
// since model 1 keeps in EI the rows it drops in APcI.
TEST(RawReportPressures, ValuesAgainstThresholdsAndLeftOutRows) {
  const std::string mbar = " " + std::string(7, ' ') + "mBar";
  // The limits here are 1 and 10. A flow of 1 prints OFF, 10 prints MAX and 5 prints as a number.
  // The final 1 in the "Backing:" row leaves its value blank, a null unit prints no unit column,
  // and the null label ends the table.
  const RawPressureRow flows[] = {{"Gas Flow:", "lit/hr", 0, 0, 1, 10, 0},
                                  {"Neb Gas Flow:", nullptr, 1, 0, 1, 10, 0},
                                  {"Drying Gas Flow:", nullptr, 2, 0, 1, 10, 0},
                                  {"Backing:", nullptr, 3, 0, 1, 10, 1},
                                  {nullptr, nullptr, -1, 0, 0, 0, 0}};
  struct Case {
    const char* name;
    const RawPressureRow* rows;
    int model, mode;
    std::map<int, float> page;
    std::string expected;
  } cases[] = {
      {"electrospray on model 0 leaves out the source vacuum",
       RawPressureRows(0),
       0,
       8,
       {{2, 5}, {0, 20}, {1, 61}},
       pad("Pressures", 20) + "\r\n" + pad("Inlets:", 20) + "5.000000e+00" + mbar + "\r\n" +
           pad("Source Backing:", 20) + "2.000000e+01" + mbar + "\r\n" +
           pad("Analyser Backing:", 20) + pad("OFF", 7) + mbar + "\r\n"},
      {"APcI on model 1 leaves out the inlets too",
       RawPressureRows(0),
       1,
       11,
       {{0, 1e-5f}, {1, 60}},
       pad("Pressures", 20) + "\r\n" + pad("Source Backing:", 20) + "<1.000000e-05" + mbar +
           "\r\n" + pad("Analyser Backing:", 20) + pad("OFF", 7) + mbar + "\r\n"},
      {"EI on model 1 keeps both",
       RawPressureRows(0),
       1,
       0,
       {{4, 0.01f}, {2, 1}},
       pad("Pressures", 20) + "\r\n" + pad("Source Vacuum:", 20) + pad("OFF", 7) + mbar + "\r\n" +
           pad("Inlets:", 20) + "1.000000e+00" + mbar + "\r\n" + pad("Source Backing:", 20) +
           pad("FAIL", 7) + mbar + "\r\n" + pad("Analyser Backing:", 20) + pad("FAIL", 7) + mbar +
           "\r\n"},
      {"gas flows: off, maximum, value; a blank row",
       flows,
       9,
       8,
       {{0, 1}, {1, 10}, {2, 5}},
       pad("Gas Flow:", 20) + pad("OFF", 7) + "      lit/hr\r\n" + pad("Neb Gas Flow:", 20) +
           pad("MAX", 7) + "\r\n" + pad("Drying Gas Flow:", 20) + "5.000000e+00\r\n" +
           pad("Backing:", 20) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = page_with(c.page);
    // One byte more than the size given to `RawReportText`, for the terminating zero, the same
    // rule as for the exported report call.
    std::vector<char> buffer(2001);
    RawReportText text(buffer.data(), 2000);
    RawInfoPressureRows(text, c.rows, reinterpret_cast<const unsigned char*>(page.data()), c.model,
                        c.mode);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
  }
}

// Position -1 marks a heading without a value. The aperture rows turn the number into a name after
// dropping its fraction: 1.7 becomes 1 and SMALL, 0 becomes LARGE. The blank row prints neither
// its 9 nor its unit.
TEST(RawReportPageRows, ValuesUnitsBlanksAndApertureNames) {
  const RawPageRow rows[] = {
      {"Heading", nullptr, -1, 0, 0},       {"Plain:", nullptr, 0, 0, 0},
      {"Aperture Size:", nullptr, 1, 0, 0}, {"Aperture Size:", nullptr, 2, 0, 0},
      {"Blank:", "Volts", 3, 0, 1},         {"Short:", "%", 4, 0, 0},
      {nullptr, nullptr, -1, 0, 0}};
  std::string page = page_with({{0, 1.5f}, {1, 1.7f}, {2, 0}, {3, 9}, {4, 2}});
  std::vector<char> buffer(1001);
  RawReportText text(buffer.data(), 1000);
  RawInfoPageRows(text, rows, reinterpret_cast<const unsigned char*>(page.data()));
  EXPECT_EQ(std::string(buffer.data()),
            pad("Heading", 20) + "\r\n" + pad("Plain:", 20) + "1.500000e+00\r\n" +
                pad("Aperture Size:", 20) + pad("SMALL", 6) + "\r\n" + pad("Aperture Size:", 20) +
                pad("LARGE", 6) + "\r\n" + pad("Blank:", 20) + "\r\n" + pad("Short:", 20) +
                "2.000000e+00" + std::string(11, ' ') + "%\r\n");
}

// The two APcI tables differ in the heading by a trailing space, which is how the test tells them
// apart: model 9 gets the one without it, models 5, 7 and 8 the one with it. Model 42 also gets a
// table, so this lookup does not fail on a high model number.
TEST(RawReportTables, PagesFollowTheModelAndIonMode) {
  struct TuneCase {
    int model, mode;
    const char* heading;
  } tunes[] = {
      {0, 0, "Source Page (EI/CI)"},  {8, 3, "Source Page (EICI)"},
      {4, 5, "Source Page (FAB)"},    {3, 6, "Source Page (TSP)"},
      {9, 9, "Source Page (ESI)"},    {9, 10, "Source Page (APCI)"},
      {5, 11, "Source Page (APCI) "}, {7, 12, "Source Page (APCI) "},
      {8, 10, "Source Page (APCI) "}, {42, 13, "Source Page (APCI) "},
  };
  for (const TuneCase& c : tunes) {
    const RawPageRow* rows = RawTuneRows(c.model, RawSourceVariant(c.mode));
    EXPECT_STREQ(rows[0].label, c.heading) << c.model << " " << c.mode;
    EXPECT_EQ(rows[0].position, -1);
  }
  struct AnalyserCase {
    int model;
    const char* heading;
    int energy, lm, hm;
  } analysers[] = {
      {0, "MS1", 18, 20, 21}, {2, "MS1", 18, 20, 21}, {9, "MS", 18, 20, 21},
      {3, "MS", 13, 10, 15},  {6, "MS", 13, 10, 15},  {8, "MS", 9, 6, 7},
      {5, "MS", 17, 19, 20},  {7, "MS", 17, 19, 20},  {12, "MS", 17, 19, 20},
  };
  for (const AnalyserCase& c : analysers) {
    SCOPED_TRACE(c.model);
    // Looking up a label that the table lacks yields 0. No expected position is 0, so a missing
    // row fails the comparison and cannot pass by chance.
    std::map<std::string, int> positions;
    const RawPageRow* rows = RawAnalyserRows(c.model);
    EXPECT_STREQ(rows[0].label, c.heading);
    // Row 0 is the heading and is skipped. The table carries no length, so a null label has to end
    // the walk.
    for (const RawPageRow* row = rows + 1; row->label != nullptr; ++row)
      positions[row->label] = row->position;
    EXPECT_EQ(positions["Ion Energy:"], c.energy);
    EXPECT_EQ(positions["LM Resolution:"], c.lm);
    EXPECT_EQ(positions["HM Resolution:"], c.hm);
  }
  // Inlet 9 and autosampler 7 have no table and give a null pointer, so a caller must test the
  // result before walking the rows. "No inlet device used" is by contrast a real table, for inlet
  // 0.
  EXPECT_EQ(RawInletRows(9), nullptr);
  EXPECT_EQ(RawAutosamplerRows(7), nullptr);
  EXPECT_STREQ(RawInletRows(0)[0].label, "No inlet device used");
  EXPECT_STREQ(RawAutosamplerRows(6)[0].label, "LC A200S");
}

// Data types 0 and 1 select the centroid page, 3 the profile page and 2 the SIR text.
TEST_F(RawReportTest, ThresholdPagesFollowTheDataTypes) {
  // Position 8 is the user threshold of 2. Positions 3 and 12 hold the start and final multiplet
  // thresholds: both are 5 here, which means no ramp, while the next page has 5 and 8 and so
  // prints "Final MT".
  const std::string centroid = page_with({{8, 2}, {9, 1}, {3, 5}, {12, 5}, {6, 1}});
  const std::string ramp = page_with({{3, 5}, {12, 8}});
  const std::string profile = page_with({{10, 1}, {13, 1}, {17, 0}, {20, 1}, {23, 50}});
  struct Case {
    const char* name;
    const char* id;
    int data_type;
    const std::string& page;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"centroid without ramp",
       "XY",
       1,
       centroid,
       {"\r\nAcquisition Threshold\r\nCentroid Data" + pad("\r\nUser Threshold:", 27) +
            "2.000000e+00" + pad("\r\nPeak Acceptance:", 27) + "High (Save All Peaks)" +
            pad("\r\nMultiplet Threshold:", 27) + "5.000000e+00 mmu" +
            "\r\nNo Multiplet Threshold Ramp\r\nGeneral",
        pad("\r\nSlope threshold:", 27), pad("\r\nZero Level:", 27) + "1.000000e+00"},
       {"Profile Data", "Final MT:", "Acquisition Threshold MS2"}},
      {"centroid with ramp",
       "XY",
       0,
       ramp,
       {pad("\r\nFinal MT:", 27) + "8.000000e+00 mmu" + pad("\r\nRamp Start:", 27) +
        "8.000000e+00 Daltons"},
       {"No Multiplet Threshold Ramp"}},
      {"profile on model 5",
       "XY",
       3,
       profile,
       {pad("\r\nData Storage:", 27) + "Compressed (Discard zero intensities)",
        pad("\r\nPoints per Dalton:", 27) + pad("16", 7),
        pad("\r\nSpike Rejection:", 27) + pad("Off", 7) + pad("\r\nMake enhanced TIC:", 27) +
            pad("On", 7) + pad("\r\nEnhanced TIC type:", 27) + pad("BPI", 7) +
            pad("\r\nStart Mass:", 27) + "5.000000e+01"},
       {"Centroid Data", "Slope threshold", "Spike rejection %"}},
      {"profile on model 3 has no spike rejection",
       "TRIO2",
       3,
       profile,
       {"Make enhanced TIC:"},
       {"Spike Rejection:"}},
      {"SIR data", "XY", 2, centroid, {"\r\nSIR or MRM Data" + pad("\r\nBaseline level:", 27)}, {}},
      {"the MS2 page of an MS/MS model", "AN NT", 1, centroid, {"Acquisition Threshold MS2"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page bytes do not say which kind they are. The data type in the function descriptor
    // decides how they are read.
    write_file(dir_.path(), "_FUNCTNS.INF", descriptor(0, 0, c.data_type));
    std::vector<std::string> list(30);
    list[0] = c.id;
    list[18] = c.page;
    // Records 18 and 19 are filled in every case, the second being the MS2 page. Its absence for
    // "XY" therefore comes from the model and not from a missing record.
    list[19] = c.page;
    records(list);
    std::string text = report(2);
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
  }
}

// Some rows govern those after them. Temp Control at 0 hides Temperature, Detector A at 0 prints
// "Not Installed" and hides its signal rows, and TIC Ramp Control at 0 hides the three thresholds.
// An injector at 0 affects its own line alone.
TEST_F(RawReportTest, InletRowsSkipWhatIsNotInstalledAndEndAtAMissingRecord) {
  // The degree sign is the single byte octal 370, not UTF-8. An octal escape ends after three
  // digits, so the C stays a letter, whereas a hex escape would take it in as another digit.
  const char* degrees = "\370C";
  // The third and fourth fields are record and position, and the sixth multiplies the value:
  // Injector B holds 100 with factor 2 and prints 200. "Split:" points to record 45, which is
  // empty, and that ends the output. "Never:" is not reached although record 43 exists.
  const RawInletRow rows[] = {
      {"Test Inlet", nullptr, -1, -1, 0, 1, 0},
      {"Temp Control:", nullptr, 43, 0, 0, 1, 0},
      {"Temperature:", degrees, 43, 1, 0, 1, 0},
      {"Injector A:", degrees, 43, 2, 0, 1, 0},
      {"Injector B:", degrees, 43, 3, 0, 2, 0},
      {"Detector A:", nullptr, 44, 0, 0, 1, 0},
      {"Signal A:", nullptr, 44, 1, 0, 1, 0},
      {"Signal A Zero:", nullptr, 44, 2, 0, 1, 0},
      {"Attenuation:", nullptr, 44, 3, 0, 1, 0},
      {"Range:", nullptr, 44, 4, 0, 1, 0},
      {"Minutes:", nullptr, 44, 5, 0, 1, 0},
      {"Detector B:", nullptr, 44, 6, 0, 1, 0},
      {"Use Solvent:", nullptr, 44, 7, 0, 1, 0},
      {"Solvent Used:", nullptr, 44, 8, 0, 1, 0},
      {"Injection Point:", nullptr, 44, 9, 0, 1, 0},
      {"Dump Valve:", nullptr, 44, 10, 0, 1, 0},
      {"TIC Ramp Control:", nullptr, 43, 4, 0, 1, 0},
      {"Maximum Threshold:", nullptr, 43, 5, 0, 1, 0},
      {"Minimum Threshold:", nullptr, 43, 6, 0, 1, 0},
      {"Finish Threshold:", nullptr, 43, 7, 0, 1, 0},
      {"Purge:", "Mins", 43, 8, 0, 1, 1},
      {"Split:", nullptr, 45, 0, 0, 1, 0},
      {"Never:", nullptr, 43, 0, 0, 1, 0},
      {nullptr, nullptr, -1, -1, 0, 1, 0},
  };
  struct Case {
    const char* name;
    float use_solvent;
    const char* solvent;
  } cases[] = {{"a solvent in use", 1, "C"}, {"no solvent in use", 0, "NONE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> list(46);
    list[0] = "XY";  // the table's length comes from the first offset
    // The 99 and the 7 belong to rows that their control row hides, so seeing either in the text
    // would mean the skipping failed.
    list[43] = page_with({{0, 0}, {1, 99}, {2, 0}, {3, 100}, {4, 0}, {5, 7}});
    // Detector B holds 2.9, which is cut to 2 and selects POS. "Use Solvent:" prints no line of
    // its own: at 1 the next row names solvent 2 as "C", at 0 it prints "NONE" whatever that row
    // holds. The dump valve's 3 shows that ON does not need exactly 1.
    list[44] = page_with({{0, 0}, {6, 2.9f}, {7, c.use_solvent}, {8, 2}, {9, 1}, {10, 3}});
    records(list);
    std::vector<char> buffer(4001);
    RawReportText text(buffer.data(), 4000);
    RawInfoInletRows(handle_, text, rows);
    const std::string expected =
        "Test Inlet\r\n" + pad("Temp Control:", 22) + pad("OFF", 6) + "\r\n" +
        pad("Injector A:", 22) + "Not Installed\r\n" + pad("Injector B:", 22) + "2.000000e+02" +
        std::string(10, ' ') + degrees + "\r\n" + pad("Detector A:", 22) + "Not Installed\r\n" +
        pad("Detector B:", 22) + pad("POS", 6) + "\r\n" + pad("Solvent Used:", 22) +
        pad(c.solvent, 6) + "\r\n" + pad("Injection Point:", 22) + pad("INNER", 6) + "\r\n" +
        pad("Dump Valve:", 22) + pad("ON", 6) + "\r\n" + pad("TIC Ramp Control:", 22) +
        pad("OFF", 6) + "\r\n" + pad("Purge:", 22) + "\r\n";
    EXPECT_EQ(std::string(buffer.data()), expected);
  }
}

// Record 29 selects the devices: position 22 is the inlet and 23 the autosampler, with the solvent
// delay in position 4. Records 52 and 53 are the left and right inlet channels, and 55 is the
// autosampler.
TEST_F(RawReportTest, DeviceRowsAreReadAnewByEveryReport) {
  std::vector<std::string> list(64);
  list[0] = "XY";
  list[18] = page_with({});
  list[29] = page_with({{22, 2}, {23, 1}, {4, 2.5f}});
  // Position 0 is the channel's mode: 0 is MANUAL, 1 FLOW and 2 PRESSURE. The 600 is scaled to
  // minutes by the rounded factor 0.01667, which is why 10.002 is expected and not 10.
  list[52] = page_with({{0, 1}, {8, 600}});
  list[53] = page_with({});
  // The sample volume is stored in tenths: 50 prints as 5 microlitres, and the 80 set further down
  // as 8.
  list[55] = page_with({{0, 50}, {4, 3}});
  records(list);
  const std::string mins = " " + std::string(7, ' ') + "Mins";
  std::string text = report(2);
  const std::string expected_parts[] = {
      "\r\n\r\nGC8000 with DPFC\r\n" + pad("DPFC Left Channel:", 22) + pad("FLOW", 6) + "\r\n" +
          pad("Standby Time Setting:", 22) + "0.000000e+00\r\n",
      pad("Time 1:", 22) + "1.000200e+01" + mins + "\r\n" + pad("Time 2:", 22) + "0.000000e+00" +
          mins + "\r\n",
      pad("DPFC Right Channel:", 22) + "MANUAL\r\n\r\n\r\nA200S\r\nInjection Control\r\n" +
          pad("Sample Volume:", 22) + "5.000000e+00 Microlitres\r\n",
      "Pull-Ups\r\n" + pad("Number:", 22) + "3.000000e+00\r\n",
      "\r\nSolvent Delay" + pad("\r\nTime (mins):", 27) + "2.500000e+00\r\n",
  };
  for (const std::string& part : expected_parts)
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  EXPECT_EQ(text.find("Rate 1:"), text.rfind("Rate 1:")) << "a manual channel shows no rates";
  // The next reports read their records again: the inlet's, and the autosampler's also when the
  // previous report read it last.
  list[52] = page_with({{0, 2}});
  records(list);
  text = report(2);
  EXPECT_NE(text.find(pad("DPFC Left Channel:", 22) + "PRESSURE\r\n"), std::string::npos);
  // With inlet 0 no inlet record is needed, so the autosampler's record was the last one read
  // before and is the first device record wanted now. The changed volume must still show.
  list[29] = page_with({{22, 0}, {23, 1}});
  list[55] = page_with({{0, 80}});
  records(list);
  text = report(2);
  EXPECT_NE(text.find(pad("Sample Volume:", 22) + "8.000000e+00 Microlitres\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("DPFC"), std::string::npos);
  // The inlet is chosen again, so that the text file written next has rows to replace.
  list[29] = page_with({{22, 2}, {23, 1}});
  records(list);
  // An inlet's own text file stands for its rows; its text ends at a zero byte.
  write_file(dir_.path(), "_INLET.INF", std::string("inlet text\0junk", 15));
  // The file was written with an explicit length of 15: ten characters, a zero and four more.
  // Without that length the string would end at the zero and the cut would go untested. The
  // autosampler section must follow directly.
  text = report(2);
  EXPECT_NE(text.find("\r\n\r\ninlet text\r\n\r\nA200S\r\n"), std::string::npos) << text;
}

TEST_F(RawReportTest, FunctionSectionsDescribeChannelsAndEnergies) {
  // Byte 23 is the channel count. The dwell times start at byte 32, the masses at 160 and the
  // second masses at 288, with 4 bytes per channel. The second masses matter for MRM, where they
  // stand after the ">"; SIR prints just the first.
  auto sir = [](int type, int mode, int channels) {
    std::string bytes = descriptor(type, mode, 2);
    bytes[22] = 25;  // collision energy
    bytes[23] = static_cast<char>(channels);
    put_float(bytes, 32, 0.02f), put_float(bytes, 36, 0.5f);
    put_float(bytes, 160, 534), put_float(bytes, 164, 100.5f);
    put_float(bytes, 288, 10), put_float(bytes, 292, 42.5f);
    return bytes;
  };
  // Bytes 28 and 32 change meaning with the segment count. With no segments they are the mass
  // range, 50.7 to 650.2; otherwise they are the inter-scan delay and the scan duration, and the
  // masses come from the lists at 160 and 288.
  auto scanning = [](int type, int mode, int segments) {
    std::string bytes = descriptor(type, mode, 0);
    bytes[22] = 25;
    bytes[23] = static_cast<char>(segments);
    put_float(bytes, 6, 0.1f);  // inter-scan delay of a plain range
    put_float(bytes, 24, 300);  // set mass
    put_float(bytes, 28, segments == 0 ? 50.7f : 0.05f);
    put_float(bytes, 32, segments == 0 ? 650.2f : 0.3f);
    // Two segments, 40 to 400 and 400 to 900, are reported as one range from the first start to
    // the last end, "40 to 900".
    put_float(bytes, 160, 40), put_float(bytes, 288, 400);
    put_float(bytes, 164, 400), put_float(bytes, 292, 900);
    return bytes;
  };
  const std::string none;
  // A ramp is added to its start value: collision energy 20 with ramp 10 prints "20 to 30" in
  // exponent form, while a ramp of 0 prints a single value. The cone ramp 30.6 + 5 = 35.6 loses
  // its fractions and prints "30 to 35". Without a record the collision energy falls back to the
  // descriptor's 25, and the cone voltage column of a channel prints "Unknown".
  struct Case {
    const char* name;
    std::string descriptor, record;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"SIR with cone voltages",
       sir(1, 8, 2),
       channel_entries({{0, 0, 20}, {0, 0, 35}}),
       {pad("Inter Channel delay (secs):", 27),
        pad("Function type:", 27) + "SIR of 2 channels\r\n" +
            "Chan Mass                  Dwell(secs) Cone Volt.\r\n" +
            "1  : 5.340000e+02       2.000000e-02 2.000000e+01\r\n" +
            "2  : 1.005000e+02       5.000000e-01 3.500000e+01\r\n"},
       {"Mass range:", "Interscan"}},
      {"MRM without record",
       sir(9, 9, 1),
       none,
       {pad("Function type:", 27) + "MRM of 1 channel\r\n" +
        "Chan Reaction              Dwell(secs) Cone Volt. Col.Energy\r\n" +
        "1  : 5.340000e+02 > 1.000000e+01 2.000000e-02    Unknown 2.500000e+01\r\n"},
       {"2  :"}},
      {"SIR in EI has no cone column",
       sir(1, 0, 1),
       none,
       {"Chan Mass                  Dwell(secs)\r\n1  : 5.340000e+02       2.000000e-02\r\n"},
       {}},
      {"daughters with ramps",
       scanning(6, 8, 0),
       channel_entries({{20, 10, 30, 0}}),
       {pad("Scans in function:", 27) + "0\r\n",
        pad("Interscan delay (secs):", 27) + "1.000000e-01\r\n",
        pad("Function type:", 27) + "Daughters of 3.000000e+02\r\n" + pad("Mass range:", 27) +
            "50 to 650\r\n" + pad("Cone Voltage:", 27) + "3.000000e+01\r\n" +
            pad("Collision Energy:", 27) + "2.000000e+01 to 3.000000e+01\r\n"},
       {"Scan duration"}},
      {"a cone-voltage ramp",
       scanning(0, 9, 0),
       channel_entries({{0, 0, 30.6f, 5}}),
       {pad("Cone Voltage:", 27) + "30 to 35\r\n"},
       {"Collision Energy:"}},
      {"collision energy from the descriptor",
       scanning(7, 0, 0),
       none,
       {pad("Collision Energy:", 27) + "2.500000e+01\r\n"},
       {"Cone Voltage:"}},
      {"one segment",
       scanning(0, 0, 1),
       none,
       {pad("Scan duration (secs):", 27) + "3.000000e-01\r\n" + pad("Interscan delay (secs):", 27) +
        "5.000000e-02\r\n"},
       {}},
      {"two segments",
       scanning(0, 0, 2),
       none,
       {pad("Interscan delay (secs):", 27) + "5.000000e-02\r\n" + pad("Retention window", 0),
        pad("Mass range:", 27) + "40 to 900\r\n"},
       {"Scan duration"}},
      {"APcI probe temperature",
       scanning(0, 10, 0),
       channel_entries({{0, 0, 0, 0, 450.7f}}),
       {pad("APcI Probe Temp (\370C):", 27) + "450"},
       {}},
      {"diode array",
       scanning(12, 0, 0),
       none,
       {pad("Scans in function:", 27) + "0\r\n" + pad("Function type:", 27) + "Diode Array\r\n" +
        pad("Wavelength range ( nm ) :", 27) + "50 to 650\r\n"},
       {"Cycle time", "Ionization mode:"}},
      {"Maldi TOF has no scan times",
       descriptor(17, 12, 0),
       none,
       {pad("Function type:", 27) + "Maldi TOF\r\n"},
       {"Interscan", "Scan duration"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir_.path(), "_FUNCTNS.INF", c.descriptor);
    std::vector<std::string> list(65);
    list[0] = "XY";
    // Record 64 holds the channel entries of function 1. It is the last of the 65, and an empty
    // string here is the case without a record.
    list[64] = c.record;
    records(list);
    std::string text = report(4);
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
  }
}

TEST(RawReportRealData, SirRunWithoutExperimentRecords) {
  // The data file is optional, so the test is skipped where it is not installed and does not fail.
  auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
  if (!path) GTEST_SKIP() << "no test data";
  // This test has no fixture, so it has to set up the handles itself before it can open a data
  // set.
  RawHandlesInit();
  std::int32_t handle = -1;
  ASSERT_EQ(RawReadOpen(path->c_str(), &handle), kRawOk);
  std::vector<char> buffer(20001);
  ASSERT_EQ(RawExptInformation(handle, buffer.data(), 20000, 7), 1);
  std::string text(buffer.data());
  // Just pieces are compared. The cycle time is left open after its label, and so are the digits
  // of the dwell time behind the channel's mass.
  const std::string expected[] = {
      "Header\r\n",
      "\r\nNo experimental record file.\r\n\r\nFunction 1\r\n" + pad("Scans in function:", 27) +
          "3865\r\n" + pad("Cycle time (secs):", 27),
      pad("Retention window (mins): ", 27) + "0.000000e+00 to 1.300000e+01\r\n" +
          pad("Ionization mode:", 27) + "ES+\r\n" + pad("Data type:", 27) + "SIR or MRM data\r\n" +
          pad("Function type:", 27) + "SIR of 1 channel\r\n" +
          "Chan Mass                  Dwell(secs) Cone Volt.\r\n1  : 5.340000e+02",
      "    Unknown\r\n",
  };
  for (const std::string& s : expected) EXPECT_NE(text.find(s), std::string::npos) << s << text;
  // Without the experiment file the line "No experimental record file." takes the place of the
  // identification, so the two must not appear together.
  EXPECT_EQ(text.find("Instrument ID"), std::string::npos);
  RawReadClose(handle);
}

}  // namespace
}  // namespace rawreader
