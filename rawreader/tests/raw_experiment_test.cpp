// Experiment records: the record table, the instrument model, the resolution pages and the
// predicates.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_experiment.h"
#include "rawreader/tests/open_data_set.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

using testing::experiment_file;
using testing::experiment_page;
using testing::func_info_bytes;
using testing::put_float;
using testing::put_u32;
using testing::write_file;

// The base class supplies the folder dir_ and the open handle_. The tests write experiment and
// function files after the open, sometimes several times, and count on each call reading the
// current file.
class RawExperimentTest : public testing::OpenDataSetTest {
 protected:
  RawExperimentTest() : OpenDataSetTest("$$ Acquired Name: E\r\n") {}
  // The length goes in as the room and comes back as the number of bytes delivered. The buffer is
  // filled with 'x' first, so bytes counted but not written would show up in the returned text.
  std::string read(std::int32_t record, std::int32_t room, std::int32_t* result) {
    std::string buffer(static_cast<std::size_t>(room), 'x');
    std::int32_t length = room;
    *result = RawReadExperimentInfo(handle_, record, &length, buffer.data());
    return buffer.substr(0, static_cast<std::size_t>(length));
  }
};

// The order of the search is part of the result. TRIO2A and TRIO2B must be tried before the
// shorter TRIO2 that both contain. "PLATF NT" gives 5 and "QED NT" gives 9, so PLATF comes before
// NT and NT before QED. Case matters, and a text with no match falls back to model 5.
TEST(RawInstrumentModel, FirstMatchingSubstringWins) {
  struct Case {
    const char* text;
    int model;
  } cases[] = {
      {"XQUATTX UV", 0}, {"X TRIO2 R", 3}, {"TRIO2A", 4},   {"TRIO2B", 6}, {"A PLATFX", 5},
      {"V-UDE", 7},      {"QUATTA", 2},    {"QUAT2", 1},    {"QED", 8},    {"AN NT ONE", 9},
      {"quattx", 5},     {"", 5},          {"PLATF NT", 5}, {"QED NT", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(RawInstrumentFromId(c.text), c.model) << c.text;
}

TEST_F(RawExperimentTest, RecordsAreFoundThroughTheOffsetTable) {
  // Four table entries of 4 bytes take up bytes 0 to 15, so "ID" starts at 16, "second" at 18 and
  // "third" at 24, and the file ends at 29. The empty record gets offset 0, which the search for
  // the end of "ID" has to skip.
  write_file(dir_.path(), "_EXPMENT.INF", experiment_file({"ID", "", "second", "third"}));
  struct Case {
    const char* name;
    std::int32_t record, room, result;
    const char* text;
  } cases[] = {
      {"record 0", 0, 20, 0, "ID"},
      {"a table entry 0 is missing", 1, 20, 1, ""},
      {"the record after it ends at the next offset", 2, 20, 0, "second"},
      {"the last runs to the end of the file", 3, 20, 0, "third"},
      {"a record cut to the room", 2, 3, 0, "sec"},
      {"beyond the table", 4, 20, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t result = -1;
    EXPECT_EQ(read(c.record, c.room, &result), c.text);
    EXPECT_EQ(result, c.result);
  }
  std::int32_t length = 0;
  // Record -1 stands for the whole file, and a null buffer asks only for the length. The sum is
  // the 16 bytes of the table plus the three texts, 29 in total.
  EXPECT_EQ(RawReadExperimentInfo(handle_, -1, &length, nullptr), 0);
  EXPECT_EQ(length, 16 + 2 + 6 + 5);
  std::int32_t result = -1;
  // Cutting the whole file to the room gives 6 bytes and result 1, unlike a single record, whose
  // cut above still counts as success with 0.
  EXPECT_EQ(read(-1, 6, &result).size(), 6u);
  EXPECT_EQ(result, 1);
}

TEST_F(RawExperimentTest, OffsetsOutsideTheFileAreMissingRecords) {
  std::string file = experiment_file({"ID", "one", "two"});
  // Entry r of the table lies at byte 4 * r. The three texts start at 12, 14 and 17 in a file of
  // 20 bytes, so 5000 can be neither a start nor an end.
  put_u32(file, 4, 5000);  // record 1 points far past the end
  write_file(dir_.path(), "_EXPMENT.INF", file);
  std::int32_t result = -1;
  EXPECT_EQ(read(1, 20, &result), "");
  EXPECT_EQ(result, 1);
  // The end of a record is the next usable offset. With entry 1 ruled out, record 0 runs from 12
  // to 17 and takes in the three bytes of "one".
  EXPECT_EQ(read(0, 20, &result), "IDone");  // record 0 runs on to record 2
  EXPECT_EQ(read(2, 20, &result), "two");
}

TEST_F(RawExperimentTest, WithoutTheFileTheModelIsMinusOneAndNoResolution) {
  std::int32_t length = 4;
  EXPECT_EQ(RawReadExperimentInfo(handle_, 0, &length, nullptr), kRawOpenFailed);
  EXPECT_EQ(RawExptGetInstrument(handle_), -1);
  // A value of its own, so that a failed call which clears its output would be noticed. A missing
  // file must leave the caller's number as it is.
  float lm = 7;
  EXPECT_EQ(RawExptGetResolution(handle_, 1, &lm, nullptr, nullptr), 0);
  EXPECT_EQ(lm, 7.0f);
  write_file(dir_.path(), "_EXPMENT.INF", experiment_file({"", "x"}));
  // Now the file exists but its record 0 is empty. That gives the fallback model, so -1 stays
  // reserved for a file that can't be read.
  EXPECT_EQ(RawExptGetInstrument(handle_), 5);  // no identification text
}

TEST_F(RawExperimentTest, ResolutionComesFromThePageOfTheIonModeAndModel) {
  // Pages 10..13 hold 100, 200, 300, 400 + position; MS2 pages 60..63 hold 1000 + 100 p.
  std::vector<std::string> records(64);
  for (int p = 0; p < 4; ++p) {
    // Each page starts from a different hundred and counts upward, so an expected value names both
    // its source and its place: 410 is position 10 of record 13, and 1102 is position 2 of record
    // 61.
    records[10 + p] = experiment_page(100.0f * (p + 1));
    records[60 + p] = experiment_page(1000.0f + 100.0f * p);
  }
  struct Case {
    const char* name;
    const char* id;
    int type, mode;
    std::int32_t result;
    float lm, hm, energy;
  } cases[] = {
      {"CI- reads page 3", "X TRIO2 Y", 0, 3, 1, 410, 415, 413},
      {"ES- reads page 1", "X TRIO2 Y", 0, 9, 1, 210, 215, 213},
      {"CI+ reads page 2, other models", "XY", 0, 2, 1, 319, 320, 317},
      {"EI+ on an MS/MS model", "XQUATTX", 0, 0, 1, 120, 121, 118},
      {"model 8", "QED", 0, 1, 1, 206, 207, 209},
      {"MS2 calibration reads the MS2 page", "XQUATTX", 7, 9, 1, 1102, 1103, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records[0] = c.id;
    write_file(dir_.path(), "_EXPMENT.INF", experiment_file(records));
    std::string bytes = func_info_bytes(c.type, 0);
    // The first word packs the type into bits 0 to 4 and the ion mode into bits 5 to 9, so the
    // mode straddles two bytes. Type 7 with mode 9 gives 7 | 1 << 5 = 39 here and 9 >> 3 = 1 in
    // the next byte. Overwriting that byte loses nothing, because the data type in its upper bits
    // is 0.
    bytes[0] = static_cast<char>(c.type | (c.mode & 7) << 5);
    bytes[1] = static_cast<char>(c.mode >> 3);
    write_file(dir_.path(), "_FUNCTNS.INF", bytes);
    float lm = 0, hm = 0, energy = 0;
    EXPECT_EQ(RawExptGetResolution(handle_, 1, &lm, &hm, &energy), c.result);
    EXPECT_EQ(lm, c.lm);
    EXPECT_EQ(hm, c.hm);
    EXPECT_EQ(energy, c.energy);
  }
  // A function without descriptor, and a missing page.
  float lm = -1;
  // The descriptor file holds one record, so function 2 doesn't exist. The call answers 0 and
  // leaves lm at -1, which the last check relies on.
  EXPECT_EQ(RawExptGetResolution(handle_, 2, &lm, nullptr, nullptr), 0);
  // Depends on the loop's last row: its descriptor and identification text are still in place, and
  // with ion mode 9 they lead to record 61. Moving that row or adding one after it would change
  // which page has to be emptied.
  records[61].clear();  // the MS2 page the last function reads
  write_file(dir_.path(), "_EXPMENT.INF", experiment_file(records));
  EXPECT_EQ(RawExptGetResolution(handle_, 1, &lm, nullptr, nullptr), 0);
  EXPECT_EQ(lm, -1.0f);
}

TEST(RawExperimentPredicates, ClassifyModelsTypesAndModes) {
  struct Case {
    const char* name;
    std::int32_t (*predicate)(std::int32_t);
    std::vector<int> yes;
  } cases[] = {
      {"MS/MS instrument", RawIsMSMSInstrument, {0, 1, 2, 9}},
      {"sliding slits", RawIsSlidingSlitInstrument, {0, 1}},
      {"MS/MS function", RawIsMSMSFunc, {5, 6, 7, 8, 9, 10, 11, 16}},
      {"Maldi", RawIsMaldiFunc, {17}},
      {"TOF", RawFuncIsTOF, {13, 14, 15, 16, 17, 18}},
      {"ion monitor", RawIsIonMonitorFunc, {1, 9}},
      {"API", RawIsAPIIonMode, {8, 9, 10, 11}},
      {"APcI", RawIsAPcIIonMode, {10, 11}},
      {"EI or CI", RawIsEICIIonMode, {0, 1, 2, 3}},
  };
  // Besides the listed values the loop tries the others from -1 to 32, one step outside the 5-bit
  // range of a function type on either side. The result must be exactly 1 or 0, not merely
  // nonzero.
  for (const Case& c : cases)
    for (int v = -1; v < 33; ++v) {
      bool expected = std::find(c.yes.begin(), c.yes.end(), v) != c.yes.end();
      EXPECT_EQ(c.predicate(v), expected ? 1 : 0) << c.name << " " << v;
    }
}

TEST(RawDescriptions, IonModesDataTypesAndChannels) {
  char text[64];
  struct ModeCase {
    std::int32_t mode;
    const char* name;
  } modes[] = {{0, "EI+"}, {3, "CI-"}, {8, "ES+"}, {13, "LD-"}, {14, ""}, {-1, ""}};
  for (const ModeCase& c : modes) {
    // The old text tells apart "wrote an empty text" and "wrote nothing". An unknown ion mode
    // empties the buffer, while an unknown data type further down leaves "old" in it.
    std::strcpy(text, "old");
    EXPECT_EQ(RawGetIonModeDesc(c.mode, text), 0);
    EXPECT_STREQ(text, c.name) << c.mode;
  }
  struct TypeCase {
    int data_type;
    const char* name;
    std::int32_t profile;
  } types[] = {{0, "Compressed centroid", 0},
               {2, "SIR or MRM data", 0},
               {3, "Continuum", 1},
               {9, "Accurate Mass", 1},
               {10, "old", 1},
               {15, "old", 1}};
  for (const TypeCase& c : types) {
    std::string bytes = func_info_bytes(0, c.data_type);
    RawFuncInfo info = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
    std::strcpy(text, "old");
    // The return value says whether the data is a profile and doesn't report success: types 10 and
    // 15 get no name, yet still answer 1.
    EXPECT_EQ(RawGetDataTypeDesc(&info, text), c.profile);
    EXPECT_STREQ(text, c.name) << c.data_type;
  }
  struct ChannelCase {
    int type;
    std::int32_t channel, result;
    const char* text;
  } channels[] = {
      {1, 0, 1, "5.340000e+02"},
      {1, 1, 1, "1.005000e+02"},
      {1, 2, 0, ""},
      {1, -1, 0, ""},
      {9, 1, 1, "1.005000e+02 > 4.250000e+01"},
      {0, 0, 0, ""},
  };
  // The texts stay the same whatever locale the process runs in.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // A null result means the locale isn't installed; the process then keeps its current one and the
  // checks still run. Where it is installed, ordinary number formatting would write "5,340000e+02"
  // with a comma.
  bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  for (const ChannelCase& c : channels) {
    std::string bytes = func_info_bytes(c.type, 2);
    // Byte 23 is the high half of the word at 22 and holds the channel count. Channel 2 is
    // therefore the first one outside, and must give result 0 and an empty text just like channel
    // -1.
    bytes[23] = 2;  // two channels
    // Channel n has its first mass at 160 + 4n and its second at 288 + 4n. Type 1 prints only the
    // first; type 9 joins both with " > ", so channel 1 becomes 100.5 > 42.5.
    put_float(bytes, 160, 534), put_float(bytes, 164, 100.5f);
    put_float(bytes, 288, 10), put_float(bytes, 292, 42.5f);
    RawFuncInfo info = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
    std::strcpy(text, "old");
    EXPECT_EQ(RawGetChannelDesc(&info, c.channel, text), c.result);
    EXPECT_STREQ(text, c.text) << c.type << " " << c.channel << (german ? " (de_DE)" : "");
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above don't return early, so this line is reached even when one of them fails.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace rawreader
