// Library record texts: peak blocks, fields of every kind, names and conversions between kinds.
#include "jobs/services/lib_record_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "jobs/services/tests/example_run.h"
#include "jobs/services/tests/peak_line_cases.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"

namespace {

using brenix::CLibRecordText;
using brenix::PeakList;

// A component record as the engine writes it into the .ELU file (CR LF line ends).
const std::string kEluRecord =
    "NAME: |SC81|CN1|MP1-MODN:57(%98.5)|AM193885|PC59|SN864|WD3.6|TA1.0|TR1220.6|FR76-84|RT1.6683"
    "|MN0.0065|RA15.1|IS1469775|XN1521844|MO5: 57 71 85 43 99|EW1-1|FG0.778|TN2.067|OR2|NT0\r\n"
    "RE\r\n"
    "0 31801 129146 286657 394875 \r\n"
    "346666 196468 70646 13516 \r\n"
    "NUM PEAKS: 16\r\n"
    "(57,999 )(71,644 )(85,423 )(43,379 N0.0)(83,0 N0.3)\r\n"
    "(99,151 N0.0)(129,0 N0.3)(142,59 N0.0)(177,0 N0.4)(210,0 N0.3)\r\n"
    "(223,0 N0.3)(225,0 N0.4)(241,0 N0.4)(271,0 N0.4)(280,0 N0.5)\r\n"
    "(290,0 N0.3)\r\n"
    "\r\n";

// One peak lifted out of PeakList's parallel arrays, so that whole lists compare in a single
// EXPECT_EQ. A note of 0 means the peak has no note. Equality on the doubles is exact, so an
// expected 0.3 matches only a value parsed to the same double.
struct Pair {
  int mz;
  double abundance;
  char note;
  double note_value;
  bool operator==(const Pair&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Pair. A failure then shows (57 999) or (83 0 N0.3) instead of raw bytes.
void PrintTo(const Pair& p, std::ostream* out) {
  *out << "(" << p.mz << " " << p.abundance;
  if (p.note != 0) *out << " " << p.note << p.note_value;
  *out << ")";
}

// Only the first count entries of each array are copied, so leftovers behind them never reach a
// comparison.
std::vector<Pair> pairs_of(const PeakList& list) {
  std::vector<Pair> pairs;
  for (int i = 0; i < list.count; ++i)
    pairs.push_back({list.mz[i], list.abundance[i], list.note[i], list.note_value[i]});
  return pairs;
}

std::vector<Pair> read_pairs(const CLibRecordText& record) {
  // PeakList is kept on the heap because its arrays hold at least 2000 entries each, which is a
  // lot for a stack frame.
  auto list = std::make_unique<PeakList>();
  int read = record.ReadPeaks(list.get());
  // The returned number and the list's own count must agree. EXPECT is needed here, since the
  // ASSERT macros return without a value and do not compile in a function that returns one.
  EXPECT_EQ(read, list->count);
  return pairs_of(*list);
}

// Reads the text in the kind the record has now. GetText, in contrast, takes a kind and converts
// the record to it.
std::string text_of(const CLibRecordText& record) {
  std::string text;
  record.GetCurrentText(text);
  return text;
}

// The first line of kind 3's identification text.
std::string id_line(CLibRecordText& record) {
  std::string id;
  record.GetIdText(id);
  // Without a line feed, find gives npos and substr returns the whole text, so an identification
  // text of one line works too.
  return id.substr(0, id.find('\n'));
}

TEST(LibRecordTextTest, ComponentRecordGivesItsPairsWithNotes) {
  CLibRecordText record;
  record.SetText(1, kEluRecord);
  std::vector<Pair> pairs = read_pairs(record);
  ASSERT_EQ(pairs.size(), 16u);
  EXPECT_EQ(pairs[0], (Pair{57, 999, 0, 0}));
  EXPECT_EQ(pairs[2], (Pair{85, 423, 0, 0}));
  // N0.0 still counts as a note: the letter marks its presence, not the value. Peak 43 therefore
  // differs from a bare pair although its note value is 0.
  EXPECT_EQ(pairs[3], (Pair{43, 379, 'N', 0}));
  EXPECT_EQ(pairs[4], (Pair{83, 0, 'N', 0.3}));
  EXPECT_EQ(pairs[15], (Pair{290, 0, 'N', 0.3}));

  std::string text = text_of(record);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The held text begins with a line feed, so a line tag such as "\nRT:" can match on the first
  // line as well.
  EXPECT_EQ(text.front(), '\n');
  EXPECT_EQ(text.back(), '\n');
  std::string value;
  record.GetRetentionTime(value);
  EXPECT_EQ(value, "1.6683");
  record.GetSN(value);
  EXPECT_EQ(value, "864");
  record.GetField(value, "|MO");
  // The value starts right behind the tag, so the 5 of "MO5:" belongs to it.
  EXPECT_EQ(value, "5: 57 71 85 43 99");
  // Tags outside the carried set do not survive the rebuilding.
  for (const char* dropped : {"|IS", "|XN", "|FG", "|TN", "|NT"})
    EXPECT_EQ(text.find(dropped), std::string::npos) << dropped;
  brenix::ProfileValues profile;
  // The block has five numbers on its first line and four on the second, so index 1 is the second
  // number and index 8 the last one, which proves that reading goes on across the line end.
  ASSERT_EQ(record.ReadReBlock(&profile), 9);
  EXPECT_EQ(profile.value[1], 31801);
  EXPECT_EQ(profile.value[8], 13516);
}

TEST(LibRecordTextTest, LineEndsOfTheGivenTextDoNotChangeTheRecord) {
  std::string lf = kEluRecord;
  // Each round erases one character at the match, the carriage return, and keeps the line feed.
  // The search restarts until no pair is left, so the loop ends.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  CLibRecordText crlf_record, lf_record;
  crlf_record.SetText(1, kEluRecord);
  lf_record.SetText(1, lf);
  EXPECT_EQ(text_of(crlf_record), text_of(lf_record));
}

TEST(LibRecordTextTest, WithoutAnnotatedPeaksTheNotedPairsLeaveListAndText) {
  CLibRecordText record;
  // The option is set before the text is given. The noted pairs are then expected to be gone from
  // the held text as well as from the list that is read.
  record.SetOption(false);
  record.SetText(1, kEluRecord);
  // 13 of the 16 peaks carry a note, most with abundance 0, but 43, 99 and 142 go too although
  // theirs is above 0. The note decides, not the abundance.
  std::vector<Pair> expected = {{57, 999, 0, 0}, {71, 644, 0, 0}, {85, 423, 0, 0}};
  EXPECT_EQ(read_pairs(record), expected);
  std::string text = text_of(record);
  EXPECT_NE(text.find("\nNUM PEAKS:3\n(57 999) (71 644) (85 423)\n"), std::string::npos) << text;
  // The search starts at 1 to step over the N of NUM itself; a further N would be a note left in
  // the block.
  EXPECT_EQ(text.substr(text.find("NUM PEAKS")).find('N', 1), std::string::npos);
}

// The count line is an upper limit: reading stops there or at the text's end, whichever comes
// first. A last pair counts once its abundance has a digit, so "(3 4" is kept and a lone "5" is
// dropped. In "(41 99.7) (43 5)" the point ends 99, so 7 becomes the next m/z and 43 its
// abundance, which fills the count of 2.
TEST(LibRecordTextTest, PeakBlocksReadTheirPairs) {
  struct Case {
    const char* name;
    std::string text;
    // Numbers too large are capped, not wrapped: m/z 70000 gives 65535 rather than 4464, and a
    // digit run beyond 64 bits stops at the largest signed 64-bit value before it becomes a
    // double.
    std::vector<Pair> pairs;
  } cases[] = {
      {"no peak block", "\nNAME:x\n(41 999)\n", {}},
      {"count line in mixed case",
       "\nNum Peaks: 3\n(1 2) (3 4)\n(5 6)\n",
       {{1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}}},
      {"count above the pairs present",
       "\nNUM PEAKS: 5\n(1 2) (3 4)\n",
       {{1, 2, 0, 0}, {3, 4, 0, 0}}},
      {"count below the pairs present", "\nNUM PEAKS: 1\n(1 2) (3 4)\n", {{1, 2, 0, 0}}},
      {"count 0", "\nNUM PEAKS: 0\n(1 2)\n", {}},
      {"count without digit", "\nNUM PEAKS:\n(1 2)\n", {}},
      {"brackets, commas and notes",
       "\nNUM PEAKS: 3\n(41 999) (43, 120 X0.5) [55 12]\n",
       {{41, 999, 0, 0}, {43, 120, 'X', 0.5}, {55, 12, 0, 0}}},
      {"separators of every sort",
       "\nNUM PEAKS: 3\n{1;2}\t<3,4>\n5 6\n",
       {{1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}}},
      {"decimal point ends the abundance",
       "\nNUM PEAKS: 2\n(41 99.7) (43 5)\n",
       {{41, 99, 0, 0}, {7, 43, 0, 0}}},
      {"m/z right at the text's end",
       "\nNUM PEAKS: 3\n(1 2) (3 4) 5",
       {{1, 2, 0, 0}, {3, 4, 0, 0}}},
      {"abundance at the text's end", "\nNUM PEAKS: 2\n(1 2) (3 4", {{1, 2, 0, 0}, {3, 4, 0, 0}}},
      {"note letter at the text's end", "\nNUM PEAKS: 1\n(1 2 X", {{1, 2, 'X', 0}}},
      {"note letter without number",
       "\nNUM PEAKS: 2\n(1 2 X-) (3 4)",
       {{1, 2, 'X', 0}, {3, 4, 0, 0}}},
      {"negative note value", "\nNUM PEAKS: 1\n(1 2 Q-1.5)\n", {{1, 2, 'Q', -1.5}}},
      {"note value of a sign and a point",
       "\nNUM PEAKS: 2\n(1 2 Q-.5) (3 4 R.25)\n",
       {{1, 2, 'Q', -0.5}, {3, 4, 'R', 0.25}}},
      {"abundance beyond 32 bits",
       "\nNUM PEAKS: 1\n(41 4611686018427387904)\n",
       {{41, 4611686018427387904.0, 0, 0}}},
      {"m/z beyond 16 bits", "\nNUM PEAKS: 1\n(70000 5)\n", {{65535, 5, 0, 0}}},
      {"digit runs beyond 64 bits",
       "\nNUM PEAKS: 1\n(99999999999999999999 99999999999999999999)\n",
       {{65535, 9223372036854775807.0, 0, 0}}},
  };
  for (const Case& c : cases) {
    auto list = std::make_unique<PeakList>();
    // A count of 99 beforehand makes a reader that returns early without resetting it show up,
    // because pairs_of would then give 99 pairs.
    list->count = 99;
    EXPECT_EQ(brenix::ReadPeakList(c.text, list.get()), static_cast<int>(c.pairs.size())) << c.name;
    EXPECT_EQ(pairs_of(*list), c.pairs) << c.name;
  }
  // A null list is allowed and gives 0, even though the text holds a readable pair.
  EXPECT_EQ(brenix::ReadPeakList("\nNUM PEAKS: 1\n(1 2)\n", nullptr), 0);
}

TEST(LibRecordTextTest, PeakBlocksFollowTheRuleOfTheEnginesLoader) {
  for (const PeakLineCase& c : peak_line_cases()) {
    auto list = std::make_unique<PeakList>();
    brenix::ReadPeakList(std::string("\nNAME:A\n") + c.peak_block, list.get());
    std::vector<int> mzs(list->mz, list->mz + list->count);
    // Only the m/z values are compared, and in ascending order, so the lists in the case table
    // have to be sorted while the peaks in a block may come in any order.
    std::sort(mzs.begin(), mzs.end());
    EXPECT_EQ(mzs, c.mzs) << c.name;
  }
}

TEST(LibRecordTextTest, CountAboveTheListSizeReadsAtMost2000Pairs) {
  std::string text = "\nNUM PEAKS: 5000\n";
  // Both the 5000 of the count line and the 2500 pairs present lie above 2000, so only the list
  // size can stop the reading. The m/z values repeat after 600, which also shows that equal masses
  // are not merged.
  for (int i = 0; i < 2500; ++i) text += "(" + std::to_string(i % 600 + 1) + " 7) ";
  CLibRecordText record;
  record.SetText(4, "NAME:many" + text);
  EXPECT_EQ(read_pairs(record).size(), 2000u);
}

TEST(LibRecordTextTest, WrittenPeaksReadBackTheSame) {
  // The counts cover an empty block, a single pair, one full line of five, the first pair on a
  // second line and a full list.
  for (int count : {0, 1, 5, 6, 2000}) {
    auto list = std::make_unique<PeakList>();
    list->count = count;
    const double note_values[] = {0, 0.5, 3.25, 12};
    for (int i = 0; i < count; ++i) {
      list->mz[i] = static_cast<std::uint16_t>(i + 30);
      list->abundance[i] = (i * 37) % 1000;
      // Every third peak gets a note: index 1 has B with 0.5, index 4 has E with 0, index 7 has H
      // with 12 and index 10 has K with 3.25. All four values survive the formatting, which keeps
      // one decimal below 1 and six from 1 on.
      list->note[i] = i % 3 == 1 ? static_cast<char>('A' + i % 26) : 0;
      list->note_value[i] = list->note[i] != 0 ? note_values[i % 4] : 0;
    }
    // The pairs are copied before WritePeaks runs, because that call may change the list it is
    // given.
    std::vector<Pair> written = pairs_of(*list);
    CLibRecordText record;
    // The record starts with a peak block of its own, so the round trip also fails if the old pair
    // (1 1) stays in the text.
    record.SetText(4, "NAME:round trip\nNUM PEAKS: 1\n(1 1)\n");
    EXPECT_EQ(record.WritePeaks(list.get(), true, true), count);
    EXPECT_EQ(read_pairs(record), written) << count;
    // Five pairs to a line, none ending in a blank.
    std::string text = text_of(record);
    std::size_t lines = 0;
    // Each line feed from the count line on that has more text behind it stands for one line of
    // pairs. With 6 pairs these are the ends of the count line and of the first pair line, giving
    // 2, and (6 + 4) / 5 is 2 as well. The text's closing line feed ends the loop.
    for (std::size_t pos = text.find("NUM PEAKS:") + 1;
         (pos = text.find('\n', pos)) + 1 < text.size(); ++lines, ++pos)
      EXPECT_NE(text[pos - 1], ' ') << count;
    EXPECT_EQ(lines, static_cast<std::size_t>((count + 4) / 5)) << count;
  }
}

TEST(LibRecordTextTest, WritingWithoutAnnotatedPeaksKeepsTheWrittenPairsInTheList) {
  auto list = std::make_unique<PeakList>();
  list->count = 3;
  list->mz[0] = 41, list->abundance[0] = 10;
  list->mz[1] = 42, list->abundance[1] = 20, list->note[1] = 'N', list->note_value[1] = 0.3;
  list->mz[2] = 43, list->abundance[2] = 30;
  CLibRecordText record;
  record.SetText(4, "NAME:x\n");
  // The second argument says whether notes are written, the third whether noted pairs are kept at
  // all. With the third false, 42 is dropped from the list too: 43 moves up to index 1 and the
  // count falls to 2.
  EXPECT_EQ(record.WritePeaks(list.get(), true, false), 2);
  std::vector<Pair> expected = {{41, 10, 0, 0}, {43, 30, 0, 0}};
  EXPECT_EQ(pairs_of(*list), expected);
  EXPECT_EQ(read_pairs(record), expected);
  // Without notes written, a noted pair is written bare.
  list->count = 3;
  // The call before has closed the gap in the list, so entries 1 and 2 are filled again. The note
  // of entry 2 is set to 0 explicitly, so nothing depends on what was left behind the shortened
  // list.
  list->mz[1] = 42, list->abundance[1] = 20, list->note[1] = 'N', list->note_value[1] = 0.3;
  list->mz[2] = 43, list->abundance[2] = 30, list->note[2] = 0;
  EXPECT_EQ(record.WritePeaks(list.get(), false, true), 3);
  EXPECT_NE(text_of(record).find("\nNUM PEAKS:3\n(41 10) (42 20) (43 30)\n"), std::string::npos);
}

// Letter 0 gives an empty note whatever the value. A value of 0 is written as a bare 0, anything
// else below 1 with one decimal, and from 1 on with six. The choice goes by the signed value, so
// -2 takes the short form, and 0.99 rounds to 1.0 yet stays distinct from 1.000000.
TEST(LibRecordTextTest, PeakNotesAreFormattedByTheirSize) {
  struct Case {
    char letter;
    double value;
    const char* note;
  } cases[] = {{0, 2, ""},          {'X', 0, "X0"},        {'X', 0.5, "X0.5"},
               {'X', 0.99, "X1.0"}, {'X', 1, "X1.000000"}, {'X', 3.25, "X3.250000"},
               {'N', -2, "N-2.0"}};
  for (const Case& c : cases) EXPECT_EQ(brenix::FormatPeakNote(c.letter, c.value), c.note);
}

// Values are trimmed and tags match by exact case, so "rt:" is not found by "\nRT:". The line feed
// inside that tag ties it to a line start. "|R0I" is a tag of its own beside "|RI", and an empty
// tag gives an empty value.
TEST(LibRecordTextTest, TaggedValuesEndAtTheNextBarOrLineEnd) {
  struct Case {
    std::string text;
    std::string tag;
    std::string value;
  } cases[] = {
      {"\nNAME: |SC81|RT1.6683|SN864\n", "|RT", "1.6683"},
      {"\nNAME: |SC81|RT 1.6683 \n|RW12\n", "|RT", "1.6683"},
      {"\nNAME: |SC81|RT1.6683\n", "|RI", ""},
      {"\nNAME:Benzene|x\nRT:  5.2\t\r\nRI:700\n", "\nRT:", "5.2"},
      {"\nNAME:Benzene\nRT:5.2", "\nRT:", "5.2"},
      {"\nNAME:Benzene\nrt:5.2\n", "\nRT:", ""},
      {"|C|RI1200|R0I1210", "|R0I", "1210"},
      {"|C|RI1200", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(brenix::ExtractTaggedValue(c.text, c.tag), c.value) << c.text << " " << c.tag;
}

// Eleven is the number of tags a list can fill: the plain one, such as RI, and the numbered R0I to
// R9I. Empty items are skipped without using up a place, and the twelfth item is dropped.
TEST(LibRecordTextTest, CommaListsSplitIntoAtMostElevenItems) {
  struct Case {
    std::string value;
    std::vector<std::string> items;
  } cases[] = {
      {"1200,1210,1220", {"1200", "1210", "1220"}},
      {",,1200,,,1210,", {"1200", "1210"}},
      {"", {}},
      {",,,", {}},
      {"1,2,3,4,5,6,7,8,9,10,11,12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
  };
  for (const Case& c : cases) EXPECT_EQ(brenix::SplitCommaList(c.value), c.items) << c.value;
}

// A tag already present is replaced where it stands, and a new one goes in just before the line
// feed. A blank value removes the tag. A line without a line feed stays as it is, as the last case
// shows.
TEST(LibRecordTextTest, TagsAreSetInsideTheirLine) {
  struct Case {
    std::string line;
    std::string tag;
    std::string value;
    std::string result;
  } cases[] = {
      {"|C\n", "|RI", "1200", "|C|RI1200\n"},
      {"|C|RI1200|RT5\n", "|RI", " 1300 ", "|C|RI1300|RT5\n"},
      {"|C|RI1200|RT5\n", "|RT", "6", "|C|RI1200|RT6\n"},
      {"|C|RI1200|RT5\n", "|RI", "", "|C|RT5\n"},
      {"|C|RI1200|RT5\n", "|RT", " ", "|C|RI1200\n"},
      {"|C\n", "|S", "", "|C\n"},
      {"|C", "|RI", "1200", "|C"},
  };
  for (const Case& c : cases) {
    // The function edits its argument in place, so each case works on a copy and keeps the
    // original for the failure message.
    std::string line = c.line;
    brenix::SetTagInLine(line, c.tag, c.value);
    EXPECT_EQ(line, c.result) << c.line << " " << c.tag;
  }
}

TEST(LibRecordTextTest, ComponentRecordConvertsToTheLibraryForm) {
  CLibRecordText record;
  record.SetText(1, "NAME: |SC12|RT5.4321|RI1234.5|RW77\nNUM PEAKS: 2\n(41 999) (43 5 N0.2)\n");
  std::string text;
  // GetText converts the record itself and not just the copy it hands out, so the kind is 3
  // afterwards and later calls work on the library form.
  int length = record.GetText(3, text);
  EXPECT_EQ(length, static_cast<int>(text.size()));
  EXPECT_EQ(record.kind(), 3);
  // The name comes from the SC tag. The fields take a fixed order, RI, RW, RT, although RT came
  // first in the source, and the note of peak 43 is dropped while its pair stays.
  EXPECT_EQ(text, "\nNAME:12\nRI:1234.5\nRW:77\nRT:5.4321\nNUM PEAKS:2\n(41 999) (43 5)\n");
  // The line starts with "|C" even when the record has no CAS number. The names follow on lines of
  // their own, the last without a line feed.
  EXPECT_EQ(id_line(record), "|C|RI1234.5|RW77|RT5.4321");
  std::string id;
  record.GetIdText(id);
  EXPECT_EQ(id, "|C|RI1234.5|RW77|RT5.4321\n12");
}

TEST(LibRecordTextTest, RetentionIndexListSetsTheNumberedTags) {
  CLibRecordText record;
  record.SetText(1, "NAME: |SC12\nNUM PEAKS: 0\n");
  std::string ignored;
  // The record is converted first because the numbered tags are checked in the identification text
  // of kind 3; the converted text itself is not needed.
  record.GetText(3, ignored);
  record.SetRetentionIndex("1200,1210,1220,1230,1240,1250,1260,1270,1280,1290,1300");
  EXPECT_EQ(id_line(record),
            "|C|RI1200|R0I1210|R1I1220|R2I1230|R3I1240|R4I1250|R5I1260|R6I1270|R7I1280|R8I1290"
            "|R9I1300");
  // A shorter list must also clear the tags of the longer one before it: R2I to R9I disappear, and
  // only the tags for three values remain.
  int length = record.SetRetentionIndex("1200,1210,1220");
  std::string id;
  EXPECT_EQ(length, record.GetIdText(id) + 1);  // the held text ends with its line feed
  EXPECT_EQ(id_line(record), "|C|RI1200|R0I1210|R1I1220");
  // The text keeps the list whole on one RI line, and GetRetentionIndex returns it in that form;
  // only the identification text spreads it over several tags.
  EXPECT_NE(text_of(record).find("\nRI:1200,1210,1220\n"), std::string::npos);
  std::string value;
  record.GetRetentionIndex(value);
  EXPECT_EQ(value, "1200,1210,1220");
  // The empty items are skipped, not counted as places, so 5 lands in RW and 6 in R0W.
  record.SetRW(",,5,6");
  EXPECT_EQ(id_line(record), "|C|RI1200|R0I1210|R1I1220|RW5|R0W6");
}

// A setter answers -1 when the kind does not hold the field and 0 when the value is blank, and in
// both cases nothing may change. For the two successful cases, of kinds 1 and 4, the answer is the
// length of the new text.
TEST(LibRecordTextTest, SettersAnswerByKindAndValue) {
  const std::string kLine = "NAME:Benzene\nRT:5.2\nNUM PEAKS: 1\n(78 999)\n";
  const std::string kTagged = "NAME: |SC7|RT5.2\nNUM PEAKS: 1\n(78 999)\n";
  using Setter = int (CLibRecordText::*)(std::string_view);
  struct Case {
    const char* name;
    int kind;
    // This is a reference, so the two sample texts have to outlive the table; they are declared
    // before it in the same test.
    const std::string& text;
    Setter setter;
    std::string value;
    bool changes;  // -1 and 0 leave both texts as they were
    int result;    // when unchanged
  } cases[] = {
      {"empty value", 3, kLine, &CLibRecordText::SetComments, "", false, 0},
      {"blank value", 4, kLine, &CLibRecordText::SetCasNo, " \t ", false, 0},
      {"blank list of kind 3", 3, kLine, &CLibRecordText::SetRetentionIndex, " ", false, 0},
      {"blank schedule of kind 3", 3, kLine, &CLibRecordText::SetSchedule, "\t", false, 0},
      {"blank value tagged", 1, kTagged, &CLibRecordText::SetRetentionTime, "  ", false, 0},
      {"formula of kind 1", 1, kTagged, &CLibRecordText::SetFormula, "C6H6", false, -1},
      {"comments of kind 2", 2, kTagged, &CLibRecordText::SetComments, "x", false, -1},
      {"CAS number of kind 1", 1, kTagged, &CLibRecordText::SetCasNo, "71-43-2", false, -1},
      {"S/N of kind 3", 3, kLine, &CLibRecordText::SetSN, "50", false, -1},
      {"schedule of kind 4", 4, kLine, &CLibRecordText::SetSchedule, "1-2", false, -1},
      {"source of kind 1", 1, kTagged, &CLibRecordText::SetSource, "lib", false, -1},
      {"formula of kind 4", 4, kLine, &CLibRecordText::SetFormula, "C6H6", true, 0},
      {"S/N of kind 1", 1, kTagged, &CLibRecordText::SetSN, "50", true, 0},
  };
  for (const Case& c : cases) {
    CLibRecordText record;
    record.SetText(c.kind, c.text);
    std::string before = text_of(record), id_before, id_after;
    // Both texts are saved, since for kind 3 a setter can write to the identification text while
    // the record text stays the same.
    record.GetIdText(id_before);
    int result = (record.*c.setter)(c.value);
    record.GetIdText(id_after);
    if (c.changes) {
      EXPECT_EQ(result, static_cast<int>(text_of(record).size())) << c.name;
      EXPECT_NE(text_of(record), before) << c.name;
    } else {
      EXPECT_EQ(result, c.result) << c.name;
      EXPECT_EQ(text_of(record), before) << c.name;
      EXPECT_EQ(id_after, id_before) << c.name;
    }
  }
}

TEST(LibRecordTextTest, FieldsReadBackByKind) {
  using Setter = int (CLibRecordText::*)(std::string_view);
  using Getter = int (CLibRecordText::*)(std::string&) const;
  struct Case {
    Setter set;
    Getter get;
    const char* value;
    // S/N exists only in kinds 1 and 2, the schedule only in kind 3, and fields such as comments
    // or the formula only from kind 3 on. The rest are held by all six kinds.
    std::vector<int> kinds;  // the kinds that hold the field
  } cases[] = {
      {&CLibRecordText::SetComments, &CLibRecordText::GetComments, "free text", {3, 4, 5, 6}},
      {&CLibRecordText::SetRetentionTime,
       &CLibRecordText::GetRetentionTime,
       "5.25",
       {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetCasNo, &CLibRecordText::GetCasNo, "71-43-2", {3, 4, 5, 6}},
      {&CLibRecordText::SetRC, &CLibRecordText::GetRC, "3", {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetRF, &CLibRecordText::GetRF, "0.5", {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetMM, &CLibRecordText::GetMM, "78", {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetRetentionIndex,
       &CLibRecordText::GetRetentionIndex,
       "700",
       {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetRW, &CLibRecordText::GetRW, "12", {1, 2, 3, 4, 5, 6}},
      {&CLibRecordText::SetFormula, &CLibRecordText::GetFormula, "C6H6", {3, 4, 5, 6}},
      {&CLibRecordText::SetSchedule, &CLibRecordText::GetSchedule, "4.5-6.0", {3}},
      {&CLibRecordText::SetSN, &CLibRecordText::GetSN, "250", {1, 2}},
      {&CLibRecordText::SetRSN, &CLibRecordText::GetRSN, "9", {3, 4, 5, 6}},
      {&CLibRecordText::SetSource, &CLibRecordText::GetSource, "/lib/user.msl", {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    for (int kind = 1; kind <= 6; ++kind) {
      // Each pairing of field and kind gets a fresh record, so a field set in one round cannot
      // make a getter succeed in the next.
      CLibRecordText record;
      record.SetText(kind, "NAME: |SC3\nNUM PEAKS: 1\n(78 999)\n");
      bool held = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
      EXPECT_EQ((record.*c.set)(c.value) > 0, held) << c.value << " kind " << kind;
      // The preset word shows that a getter empties its output when the kind lacks the field,
      // instead of leaving the old content there.
      std::string value = "stale";
      int length = (record.*c.get)(value);
      EXPECT_EQ(length, static_cast<int>(value.size()));
      EXPECT_EQ(value, held ? c.value : "") << c.value << " kind " << kind;
      // The field lies before the peak block, which still reads.
      EXPECT_EQ(read_pairs(record), (std::vector<Pair>{{78, 999, 0, 0}})) << c.value;
    }
  }
}

TEST(LibRecordTextTest, ScheduleOfKind3LivesInTheIdentificationText) {
  CLibRecordText record;
  record.SetText(3, "NAME:Benzene\nNUM PEAKS: 0\n");
  std::string before = text_of(record);
  EXPECT_GT(record.SetSchedule("4.5-6.0"), 0);
  std::string value;
  EXPECT_EQ(record.GetSchedule(value), 7);
  EXPECT_EQ(value, "4.5-6.0");
  // The record text stays exactly the same; the schedule appears only as the S tag of the
  // identification text.
  EXPECT_EQ(text_of(record), before);
  EXPECT_EQ(id_line(record), "|C|S4.5-6.0");
}

TEST(LibRecordTextTest, FieldsGoOnTheirPlaceInTheText) {
  CLibRecordText component;
  component.SetText(1, "NAME: |SC3|CN1\nNUM PEAKS: 1\n(78 999)\n");
  component.SetRW("12");
  component.SetRetentionTime("5.25");
  component.SetRC("2");
  // In kind 1 the retention time joins the NAME line even though RW was set before it. RW and RC
  // get lines of their own ahead of the peak block, in the order they were set.
  EXPECT_EQ(text_of(component), "\nNAME: |SC3|CN1|RT5.25\n|RW12\n|RC2\nNUM PEAKS:1\n(78 999)\n");
  component.SetRetentionTime("6");
  EXPECT_EQ(text_of(component), "\nNAME: |SC3|CN1|RT6\n|RW12\n|RC2\nNUM PEAKS:1\n(78 999)\n");

  CLibRecordText library;
  library.SetText(4, "NAME:Benzene\nNUM PEAKS: 1\n(78 999)\n");
  library.SetComments("first");
  library.SetSource("lib");
  EXPECT_EQ(text_of(library),
            "\nNAME:Benzene\nCOMMENTS:first\nSOURCE:lib\nNUM PEAKS:1\n(78 999)\n");
  // Setting a field again rewrites its line in place, so COMMENTS stays above SOURCE instead of
  // moving down to the peak block.
  library.SetComments("second");
  EXPECT_EQ(text_of(library),
            "\nNAME:Benzene\nCOMMENTS:second\nSOURCE:lib\nNUM PEAKS:1\n(78 999)\n");
}

TEST(LibRecordTextTest, TaggedLinesKindWritesOneFieldALine) {
  CLibRecordText record;
  record.SetText(1, kEluRecord);
  std::string text;
  record.GetText(2, text);
  // The added 1 keeps the line feed in front of NUM PEAKS, so the expected head ends with a
  // complete line.
  std::string head = text.substr(0, text.find("\nNUM PEAKS:") + 1);
  // Of the many tags in the source only SC, RT and SN remain, and RT now precedes SN although the
  // source has them the other way round. The profile block is gone too, while all 16 peaks stay.
  EXPECT_EQ(head, "\n|SC81\n|RT1.6683\n|SN864\n");
  EXPECT_EQ(read_pairs(record).size(), 16u);
}

TEST(LibRecordTextTest, AddNameOnKind4SetsTheNameLine) {
  CLibRecordText record;
  record.SetText(4, "NAME:Benzene\nNUM PEAKS: 1\n(78 999)\n");
  // The new name is trimmed and takes the place of Benzene, even with false as the second
  // argument: kind 4 has a single name line. The answer is 1 for a change and 0 for a blank name
  // or the name already held.
  EXPECT_EQ(record.AddName("  Benzol ", false), 1);
  std::vector<std::string> names;
  EXPECT_EQ(record.GetNames(names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"Benzol"});
  EXPECT_EQ(record.AddName("Benzol", false), 0);  // the name line is there already
  EXPECT_EQ(record.AddName("  ", false), 0);
  EXPECT_EQ(text_of(record), "\nNAME:Benzol\nNUM PEAKS:1\n(78 999)\n");
}

TEST(LibRecordTextTest, Kind3NamesAreTheNameLines) {
  CLibRecordText record;
  record.SetText(3, "NAME:Benzene\nNUM PEAKS: 0\n");
  std::vector<std::string> names;
  EXPECT_EQ(record.GetNames(names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"Benzene"});
  // The answer is the number of names set, and their order is kept when they are read back.
  EXPECT_EQ(record.SetNames({"Benzene", "Benzol", "Cyclohexatriene"}), 3);
  record.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Benzene", "Benzol", "Cyclohexatriene"}));
  // With true the new name replaces all three earlier ones instead of joining them.
  EXPECT_EQ(record.AddName("Phene", true), 1);
  record.GetNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Phene"});
  EXPECT_NE(text_of(record).find("\nNAME:Phene\n"), std::string::npos);
  EXPECT_EQ(record.SetNames({}), 0);
}

TEST(LibRecordTextTest, LibraryRecordFromAComponentRecordHasNoEmptyLine) {
  CLibRecordText record;
  record.SetOption(false);
  record.SetText(1, kEluRecord);
  std::string rt, ri, text;
  // The getters run while the record is still of kind 1. The answer is the value's length, 6 for
  // 1.6683, and 0 for the retention index the record does not have.
  EXPECT_EQ(record.GetRetentionTime(rt), 6);
  EXPECT_EQ(record.GetRetentionIndex(ri), 0);
  record.GetText(3, text);
  record.SetCasNo("EXAMPLE-1");
  // The conversion has taken the name from the SC tag, so true is needed here to put the new name
  // in its place rather than beside it.
  EXPECT_EQ(record.AddName("Compound at 1.668 min", true), 1);
  record.SetComments("copied");
  record.SetSource("/data/user.msl");
  record.GetCurrentText(text);
  EXPECT_EQ(text,
            "\nNAME:Compound at 1.668 min\nRT:1.6683\nCASNO:EXAMPLE-1\nCOMMENTS:copied\n"
            "SOURCE:/data/user.msl\nNUM PEAKS:3\n(57 999) (71 644) (85 423)\n");
  std::string id;
  record.GetIdText(id);
  // The CAS number fills the leading C tag and the retention time its RT tag, while comments and
  // source show up only in the record text.
  EXPECT_EQ(id, "|CEXAMPLE-1|RT1.6683\nCompound at 1.668 min");
}

TEST(LibRecordTextTest, IdentificationTextFillsMissingFields) {
  CLibRecordText record;
  record.SetText(3, "NAME:Benzene\nRT:5.2\nNUM PEAKS: 0\n");
  // The tags fill only what the text lacks: CAS number and RI are added to it, while RT9 loses to
  // the 5.2 already there, and the identification text is corrected to 5.2 as well.
  EXPECT_GT(record.SetIdText("|C71-43-2|RI700|RT9\nBenzene\nBenzol\n"), 0);
  std::string value;
  record.GetRetentionIndex(value);
  EXPECT_EQ(value, "700");
  record.GetRetentionTime(value);
  EXPECT_EQ(value, "5.2");  // the text's own value wins
  EXPECT_EQ(id_line(record), "|C71-43-2|RI700|RT5.2");
  EXPECT_EQ(text_of(record), "\nNAME:Benzene\nCASNO:71-43-2\nRI:700\nRT:5.2\nNUM PEAKS:0\n");
  std::vector<std::string> names;
  // The second name, Benzol, comes from the identification text, as the record text just checked
  // has only the NAME line of Benzene.
  EXPECT_EQ(record.GetNames(names), 2);
}

TEST(LibRecordTextTest, ConversionToKind1KeepsTaggedFieldsInPlace) {
  CLibRecordText record;
  record.SetText(4, "NAME:Benzene\nCOMMENTS:dropped\nRT:5.2\nRI:700\nRC:3\nNUM PEAKS: 1\n(78 9)\n");
  std::string text;
  record.GetText(1, text);
  // RI and RT go onto the NAME line, RI first whatever their order in the source, while RC gets
  // its own tagged line. Comments have no place in kind 1 and are dropped.
  EXPECT_EQ(text, "\nNAME: |SCBenzene|RI700|RT5.2\n|RC3\nNUM PEAKS:1\n(78 9)\n");
}

TEST(LibRecordTextTest, SetTextNTakesAtMostTheBufferLessOne) {
  CLibRecordText record;
  EXPECT_EQ(record.SetTextN(4, nullptr, 10), 0);
  EXPECT_EQ(record.SetTextN(4, "NAME:x", 0), 0);
  const char buffer[] = "NAME:Benzene\nNUM PEAKS: 1\n(78 999)\n";
  // A size of 10 takes 9 characters, "NAME:Benz", leaving one for a terminator. The cut falls
  // before the peak block, so no pairs can be read.
  EXPECT_GT(record.SetTextN(4, buffer, 10), 0);
  std::vector<std::string> names;
  record.GetNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Benz"});
  EXPECT_EQ(read_pairs(record).size(), 0u);
}

TEST(LibRecordTextTest, RetentionTimeValueIsWrittenAsFixedPoint) {
  CLibRecordText record;
  record.SetText(3, "NAME:Benzene\nNUM PEAKS: 0\n");
  // The number is written with six decimals, to the record text and to the identification text
  // alike. 5.25 is exact as a float, so no rounding digits appear.
  EXPECT_GT(record.SetRetentionTimeValue(5.25f), 0);
  std::string value;
  record.GetRetentionTime(value);
  EXPECT_EQ(value, "5.250000");
  EXPECT_EQ(id_line(record), "|C|RT5.250000");
}

TEST(LibRecordTextTest, ProfileBlockBelongsToKind1Only) {
  CLibRecordText record;
  record.SetText(1, kEluRecord);
  brenix::ProfileValues profile;
  profile.count = 7;
  // The values run 0, 10.4, 20.8, 31.2, 41.6, 52 and 62.4. They are written as whole numbers,
  // rounded to the nearest, five to a line, so 20.8 becomes 21 and the last one reads back as 62.
  for (int i = 0; i < 7; ++i) profile.value[i] = i * 10.4;
  CLibRecordText fresh;
  fresh.SetText(1, "NAME: |SC1\nNUM PEAKS: 0\n");
  EXPECT_EQ(fresh.WriteReBlock(&profile), 7);
  EXPECT_EQ(text_of(fresh), "\nNAME: |SC1\nRE\n0 10 21 31 42 \n52 62 \nNUM PEAKS:0\n");
  brenix::ProfileValues back;
  EXPECT_EQ(fresh.ReadReBlock(&back), 7);
  EXPECT_EQ(back.value[6], 62);
  // A second block takes the place of the first.
  profile.count = 2;
  EXPECT_EQ(fresh.WriteReBlock(&profile), 2);
  EXPECT_EQ(text_of(fresh), "\nNAME: |SC1\nRE\n0 10 \nNUM PEAKS:0\n");
  // The profile still holds the values filled in above, since only its count was lowered, so
  // raising the count to 6 brings 21, 31, 42 and 52 back. The longer block has to replace the
  // shorter one completely.
  profile.count = 6;
  EXPECT_EQ(fresh.WriteReBlock(&profile), 6);
  EXPECT_EQ(text_of(fresh), "\nNAME: |SC1\nRE\n0 10 21 31 42 \n52 \nNUM PEAKS:0\n");
  std::string ignored;
  record.GetText(3, ignored);
  // After the conversion to kind 3 the profile block can be neither read nor written, and both
  // calls answer 0, although this record had nine values as kind 1.
  EXPECT_EQ(record.ReadReBlock(&back), 0);
  EXPECT_EQ(record.WriteReBlock(&profile), 0);
}

TEST(LibRecordTextTest, MassBankRecordsReadTheirPeaks) {
  auto records = library_support::massbank_records(0.351);
  if (!records) GTEST_SKIP() << "no test data";
  int checked = 0;
  for (const auto& source : *records) {
    // Records with more than 2000 peaks are left out because the reader stops at that number, so
    // their full list could not match.
    if (source.peaks.empty() || source.peaks.size() > 2000) continue;
    CLibRecordText record;
    record.SetText(3, library_support::library_text({source}, "\r\n"));
    std::vector<Pair> expected;
    for (const auto& peak : source.peaks)
      expected.push_back({peak.mz, static_cast<double>(peak.abundance), 0, 0});
    // ASSERT stops at the first record that differs, so one broken rule does not report every
    // record of the set.
    ASSERT_EQ(read_pairs(record), expected) << source.name;
    std::vector<std::string> names;
    record.GetNames(names);
    ASSERT_EQ(names, std::vector<std::string>{std::string(library_support::trim(source.name))});
    ++checked;
  }
  // The lower limit keeps the test from passing when nearly all records were skipped.
  EXPECT_GT(checked, 100);
}

// The pairs of one .ELU record's peak block as the engine wrote them, and how many carry a note.
struct WrittenPairs {
  int pairs = 0;
  int noted = 0;
};

// Counts straight from the raw text with plain string searches, so the result does not depend on
// the reader it is compared with.
WrittenPairs written_pairs(const std::string& record) {
  WrittenPairs written;
  // The search starts at NUM PEAKS, so a bracket in the NAME line such as "(%98.5)" is not taken
  // for a pair.
  for (std::size_t open = record.find('(', record.find("NUM PEAKS")); open != std::string::npos;
       open = record.find('(', open + 1)) {
    ++written.pairs;
    std::size_t close = record.find(')', open);
    std::string pair = record.substr(open, close - open);
    // The engine puts a blank behind the abundance. In "(57,999 " it is the last character, so
    // there is no note; in "(43,379 N0.0" more text follows it, so the pair is noted.
    if (pair.find(' ') + 1 < pair.size()) ++written.noted;
  }
  return written;
}

// Every component record of the .ELU the program writes for the example run gives its pairs, and
// without annotated peaks only those without note.
TEST(LibRecordTextTest, ExampleRunComponentsReadTheirPeaks) {
  testing_support::TempDir dir;
  std::string skip;
  if (!example_run::analyse(dir, &skip)) {
    // A false answer covers both a failed run and missing prerequisites. A failure already
    // recorded must stay one, so the test is skipped only when there is none.
    if (HasFailure()) return;
    GTEST_SKIP() << skip;
  }
  const std::string elu = dir.read("EXAMPLE.ELU");
  ASSERT_FALSE(elu.empty());
  int records = 0;
  for (std::size_t start = 0; start < elu.size();) {
    std::size_t end = elu.find("\r\n\r\n", start);
    // A record ends with an empty line, and the 4 steps over both line ends so the next one begins
    // on its first character. The last record may end with the file instead.
    end = end == std::string::npos ? elu.size() : end + 4;
    const std::string record = elu.substr(start, end - start);
    start = end;
    // Only a position of exactly 0 means that the block starts with NAME:, so other blocks of the
    // file are passed over without being counted.
    if (record.find("NAME:") != 0) continue;
    ++records;
    SCOPED_TRACE(record.substr(0, 40));
    WrittenPairs written = written_pairs(record);
    CLibRecordText all, clean;
    all.SetText(1, record);
    // The option has to be set on this record before its text, so that the same source gives a
    // full and a reduced list to compare.
    clean.SetOption(false);
    clean.SetText(1, record);
    EXPECT_EQ(static_cast<int>(read_pairs(all).size()), written.pairs);
    EXPECT_EQ(static_cast<int>(read_pairs(clean).size()), written.pairs - written.noted);
    std::string rt;
    all.GetRetentionTime(rt);
    EXPECT_EQ(rt, brenix::ExtractTaggedValue(record, "|RT"));
  }
  EXPECT_GT(records, 0);
}

}  // namespace
