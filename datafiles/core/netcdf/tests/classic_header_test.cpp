// The classic netCDF header read by itself: where values lie, checked against what the netCDF
// library reads from the same file cut at every length, and headers whose counts cannot fit.
#include "datafiles/core/netcdf/classic_header.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/netcdf/cdf_ms_file.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::ClassicHeaderResult;
using dorax::ClassicLayout;
using dorax::ReadClassicHeader;

// ASSERT leaves only this helper, so WriteFile carries on after a failed call and later calls may
// fail in turn; the first message is the one to look at.
void Check(int result, const char* what) {
  ASSERT_EQ(result, NC_NOERR) << what << ": " << nc_strerror(result);
}

// Value i of each variable, with no zero byte in its stored form, so that a value cut anywhere
// reads differently: shorts "a" and "c", doubles "b", floats "d".
double StoredValue(const std::string& variable, std::size_t i) {
  // The last "a", i = 6, is 0x1717 and the last "c" of five records is 0x2626. The fractions .1
  // have no short binary form, so the low bytes of the doubles and floats are filled too; 2.5
  // would end in zero bytes.
  const auto k = static_cast<double>(i);
  if (variable == "a") return 0x1111 + 0x0101 * k;
  if (variable == "b") return 2.1 + 2 * k;
  if (variable == "c") return 0x2222 + 0x0101 * k;
  // Rounded to float first, because the value comes back from the file as a float widened to
  // double, and 4.1 as a double would not equal it.
  return static_cast<float>(4.1 + 2 * k);
}

struct Layout {
  const char* name;
  int mode;                   // nc_create flags choosing the format
  // The classic format pads each record variable's part of a record to four bytes, except when a
  // short, char or byte variable is the only one. Alone, "c" takes 2 bytes per record; beside "d"
  // it takes 4, and with three floats the record is 16 bytes.
  bool secondRecordVariable;  // records hold two padded variables, else one stored unpadded
};

// Writes a file of three variables (or two): fixed shorts [7], fixed doubles [7], record shorts
// [records], and optionally record floats [records, 3].
void WriteFile(const std::string& path, const Layout& layout, std::size_t records) {
  int ncid = 0, fixed = 0, record = 0, width = 0;
  Check(nc_create(path.c_str(), layout.mode, &ncid), "create");
  Check(nc_def_dim(ncid, "n", 7, &fixed), "n");
  Check(nc_def_dim(ncid, "r", NC_UNLIMITED, &record), "r");
  Check(nc_def_dim(ncid, "w", 3, &width), "w");
  int ids[4] = {};
  Check(nc_def_var(ncid, "a", NC_SHORT, 1, &fixed, &ids[0]), "a");
  Check(nc_def_var(ncid, "b", NC_DOUBLE, 1, &fixed, &ids[1]), "b");
  Check(nc_def_var(ncid, "c", NC_SHORT, 1, &record, &ids[2]), "c");
  const int shape[2] = {record, width};
  if (layout.secondRecordVariable) Check(nc_def_var(ncid, "d", NC_FLOAT, 2, shape, &ids[3]), "d");
  // Dimensions and variables are defined before this call and values written after it, as the
  // library keeps the two modes apart in these formats.
  Check(nc_enddef(ncid), "enddef");
  const std::size_t counts[] = {7, 7, records, records * 3};
  const char* names[] = {"a", "b", "c", "d"};
  for (int v = 0; v < (layout.secondRecordVariable ? 4 : 3); ++v) {
    std::vector<double> values(counts[v]);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = StoredValue(names[v], i);
    if (v == 3) {
      const std::size_t start[2] = {0, 0};
      const std::size_t extent[2] = {records, 3};
      Check(nc_put_vara_double(ncid, ids[v], start, extent, values.data()), "d values");
    } else {
      const std::size_t start = 0;
      // The extent is given explicitly because the record dimension starts at length 0: writing
      // "c" with a count of 5 is what makes it grow to five records.
      Check(nc_put_vara_double(ncid, ids[v], &start, &counts[v], values.data()), "values");
    }
  }
  // The file must be closed before its bytes are read back, or part of them could still be in the
  // library's buffers.
  Check(nc_close(ncid), "close");
}

// All values of each variable as the library reads them; empty when it refuses the file.
std::vector<std::vector<double>> LibraryValues(const std::string& path,
                                               const ClassicLayout& layout) {
  // The layout must come from the same file: it sizes the buffers the library writes into, and its
  // variables must stand in the order of the library's ids. A variable that cannot be read gives
  // an empty list, which the comparison then passes over.
  int ncid = 0;
  if (nc_open(path.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return {};
  std::vector<std::vector<double>> values;
  for (int id = 0; id < static_cast<int>(layout.variables.size()); ++id) {
    values.emplace_back(layout.AnnouncedValues(layout.variables[id]));
    if (nc_get_var_double(ncid, id, values.back().data()) != NC_NOERR) values.back().clear();
  }
  nc_close(ncid);
  return values;
}

TEST(ClassicHeaderTest, HeldValuesAgreeWithTheLibraryAtEveryLength) {
  const Layout layouts[] = {
      {"classic, one record variable", NC_CLOBBER, false},
      {"classic, two record variables", NC_CLOBBER, true},
      {"64-bit offsets", NC_CLOBBER | NC_64BIT_OFFSET, true},
      {"64-bit data", NC_CLOBBER | NC_64BIT_DATA, true},
  };
  constexpr std::size_t kRecords = 5;
  for (const Layout& layout : layouts) {
    testing_support::TempDir dir;
    const std::string whole = dir.file("whole.nc");
    WriteFile(whole, layout, kRecords);
    const std::string bytes = dir.read("whole.nc");
    ClassicLayout full;
    ASSERT_EQ(ReadClassicHeader(whole.c_str(), &full), ClassicHeaderResult::kClassic)
        << layout.name;
    EXPECT_TRUE(full.Complete()) << layout.name;
    EXPECT_EQ(full.recordCount, kRecords) << layout.name;
    ASSERT_EQ(full.variables.size(), layout.secondRecordVariable ? 4u : 3u) << layout.name;

    // Counts the cuts that were really compared, so that the test cannot pass merely because the
    // library refused them all.
    int cuts_read = 0;
    // Four bytes are the shortest cut with a whole magic number; anything less would count as
    // another format. The last cut lacks a single byte, which already belongs to a value, so no
    // cut is complete.
    for (std::size_t length = 4; length < bytes.size(); ++length) {
      // A new name per length: rewriting one file over and over waits for the disk.
      const std::string cut =
          dir.write("cut" + std::to_string(length) + ".nc", bytes.substr(0, length));
      ClassicLayout layout_of_cut;
      const ClassicHeaderResult result = ReadClassicHeader(cut.c_str(), &layout_of_cut);
      // The magic number is intact, so a cut inside the header must be called damaged and not
      // another format.
      if (result != ClassicHeaderResult::kClassic) {
        EXPECT_EQ(result, ClassicHeaderResult::kDamaged) << layout.name << " " << length;
        continue;
      }
      EXPECT_FALSE(layout_of_cut.Complete()) << layout.name << " " << length;
      const std::vector<std::vector<double>> read = LibraryValues(cut, layout_of_cut);
      if (read.empty()) continue;  // the library refuses this cut itself
      ++cuts_read;
      for (std::size_t id = 0; id < read.size(); ++id) {
        const dorax::ClassicVariable& variable = layout_of_cut.variables[id];
        // Take five unpadded shorts, 10 bytes, cut to 7: three values are held. Values 0 to 2 must
        // read as stored and value 3, which lost its second byte, must not; value 4 is not looked
        // at. Both sides are needed, since a count too low would pass the first check and a count
        // too high the second.
        const std::uint64_t held = layout_of_cut.HeldValues(variable);
        // Held values read as stored; the first value not held does not.
        for (std::uint64_t i = 0; i < read[id].size() && i <= held; ++i) {
          const double stored = StoredValue(variable.name, i);
          if (i < held) {
            ASSERT_EQ(read[id][i], stored) << layout.name << " " << length << " " << variable.name;
          } else {
            ASSERT_NE(read[id][i], stored) << layout.name << " " << length << " " << variable.name;
          }
        }
      }
    }
    EXPECT_GT(cuts_read, 0) << layout.name;
  }
}

// A small classic header built field by field: one dimension, one global attribute, one variable.
struct HeaderFields {
  std::uint32_t dimensionTag = 0x0A;
  std::uint32_t dimensionCount = 1;
  std::uint32_t dimensionLength = 4;
  std::uint32_t attributeCount = 1;
  std::uint32_t attributeValues = 3;
  std::uint32_t variableCount = 1;
  std::uint32_t nameLength = 1;
  std::uint32_t rank = 1;
  std::uint32_t dimensionId = 0;
  std::uint32_t type = NC_FLOAT;
};

// Most significant byte first, as the format stores numbers: Word(16) is 00 00 00 10. The braces
// build the string from four characters, so zero bytes are kept.
std::string Word(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Header(const HeaderFields& f) {
  std::string h = "CDF";
  h += '\x01';
  h += Word(0);  // records
  // Names are padded to four bytes. The length is passed to std::string because it would otherwise
  // stop at the first zero.
  h += Word(f.dimensionTag) + Word(f.dimensionCount) + Word(1) + std::string("n\0\0\0", 4) +
       Word(f.dimensionLength);
  h += Word(0x0C) + Word(f.attributeCount) + Word(1) + std::string("t\0\0\0", 4) + Word(NC_CHAR) +
       Word(f.attributeValues) + std::string("abc\0", 4);
  // The two zero words are an empty attribute list, and 16 is the variable's size: four floats of
  // four bytes. It stays 16 when a case changes the type or the length.
  h += Word(0x0B) + Word(f.variableCount) + Word(f.nameLength) + std::string("v\0\0\0", 4) +
       Word(f.rank) + Word(f.dimensionId) + Word(0) + Word(0) + Word(f.type) + Word(16);
  // The offset counts its own four bytes: 96 bytes come before it, so the values begin at 100 and
  // the file is 116 bytes long.
  h += Word(static_cast<std::uint32_t>(h.size() + 4));  // begin: right after the header
  return h + std::string(16, '\x01');
}

TEST(ClassicHeaderTest, CountsThatCannotFitInTheFileAreRefused) {
  testing_support::TempDir dir;
  ClassicLayout layout;
  // The defaults must be accepted first; only then does a refusal below come from the field that
  // was changed.
  ASSERT_EQ(ReadClassicHeader(dir.write("sound.nc", Header({})).c_str(), &layout),
            ClassicHeaderResult::kClassic);
  ASSERT_EQ(layout.variables.size(), 1u);
  EXPECT_TRUE(layout.Complete());

  // The large counts could never fit in 116 bytes. The attribute's values start at byte 52, and 52
  // + 0xFFFFFFF0 in 32 bits wraps to 36, back inside the file, so the check must hold against
  // overflow as well. Dimension id 1 is just past the only dimension, 0.
  struct Case {
    const char* name;
    HeaderFields fields;
  } cases[] = {
      {"dimension count", {.dimensionCount = 0x10000000}},
      {"attribute count", {.attributeCount = 0x10000000}},
      {"variable count", {.variableCount = 0x10000000}},
      {"name length", {.nameLength = 0x7FFFFFFF}},
      {"attribute values", {.attributeValues = 0xFFFFFFF0}},
      {"variable rank", {.rank = 0x10000000}},
      {"dimension id beyond the dimensions", {.dimensionId = 1}},
      {"unknown type", {.type = 77}},
      {"wrong list tag", {.dimensionTag = 0x0B}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("damaged.nc", Header(c.fields));
    EXPECT_EQ(ReadClassicHeader(path.c_str(), &layout), ClassicHeaderResult::kDamaged) << c.name;
    // The mass spectrum reader must refuse the same file already at the open.
    dorax::TCDFMSFile file;
    EXPECT_EQ(file.OpenRead(path.c_str()), 1) << c.name;
  }
}

TEST(ClassicHeaderTest, OtherFormatsAreLeftToTheLibrary) {
  testing_support::TempDir dir;
  ClassicLayout layout;
  struct Case {
    const char* name;
    // A std::string and not a char pointer, since some of the contents hold zero bytes.
    std::string bytes;
  } cases[] = {
      {"netCDF-4", std::string("\x89HDF\r\n\x1a\n", 8) + std::string(100, '\0')},
      {"text", "plain text, not netCDF"},
      {"unknown version", std::string("CDF\x03", 4) + std::string(100, '\0')},
      {"too short for a magic", "CD"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("other.nc", c.bytes);
    EXPECT_EQ(ReadClassicHeader(path.c_str(), &layout), ClassicHeaderResult::kOtherFormat)
        << c.name;
  }
  // A file that cannot be opened gets the same answer as a foreign format, not kDamaged.
  EXPECT_EQ(ReadClassicHeader(dir.file("absent.nc").c_str(), &layout),
            ClassicHeaderResult::kOtherFormat);
}

}  // namespace
