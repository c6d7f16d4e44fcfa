// Library record texts read by file position and from memory, and written back.
#include "main/libraries/records/library_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Holds what one read produced. The helpers below build a new one per call, so values left by an
// earlier read cannot satisfy a later check.
struct Read {
  LibraryRecordFields fields;
  // make_unique value-initialises the spectrum, so a slot no reader touched compares as 0.
  std::unique_ptr<MzSpectrum> spectrum = std::make_unique<MzSpectrum>();
};

// Wraps the text in a stream and reads the record that starts at byte `position`. The m/z offset
// is 0, so a peak's slot number equals its m/z. The path is never opened here; it ends up in the
// source field.
Read read_from_file(const std::string& text, std::int64_t position = 0) {
  Read read;
  std::istringstream file(text);
  read_record_at(file, position, "/lib/t.MSL", 0, 0, read.fields, *read.spectrum);
  return read;
}

// Reads the same kind of text through the in-memory parser, which has to answer 0. The check is a
// non-fatal EXPECT, so the caller still gets a Read and its own comparisons run as well.
Read read_from_text(const std::string& text) {
  Read read;
  EXPECT_EQ(parse_library_record_text("/lib/t.MSL", 0, 0, text, read.fields, *read.spectrum), 0);
  return read;
}

// Returns the bytes the writer produces for one record. The spectrum is a non-const reference
// because the writer scales its abundances in place, so a caller sees changed peaks afterwards.
// `record_text` is the record's original text, from which synonym lines are copied; most callers
// leave it empty.
std::string write(const LibraryRecordFields& fields, MzSpectrum& spectrum,
                  const std::string& library, const std::string& record_text = "") {
  std::ostringstream out;
  EXPECT_EQ(write_library_record(out, spectrum, 0, fields, library, record_text), 0);
  return out.str();
}

// One field of a record through both readers: what each one stores.
TEST(LibraryRecordTest, BothReadersTakeTheFieldsAsTheyStand) {
  // A pointer to member lets one loop check a different field per case. The expected pairs differ
  // mainly at the line end: the file reader keeps it and turns \r\n into \n, while the text reader
  // drops it. So "Name: x\r\n" gives " x\n" from the file and " x" from text. A CAS number cut at
  // its semicolon has no line end left in either. With a tab inside the RI line, the file reader
  // stores the whole rest of the line and leaves RT empty, whereas the text reader splits the two.
  struct Case {
    const char* name;
    const char* text;
    std::string LibraryRecordFields::*field;
    const char* from_file;
    const char* from_text;
  } cases[] = {
      {"name keeps blank and line end", "Name: x\r\nNUM PEAKS: 0\r\n", &LibraryRecordFields::name,
       " x\n", " x"},
      {"CAS cut at ;", "NAME:a\nCASNO: 64-17-5; 123\nNUM PEAKS: 0\n", &LibraryRecordFields::cas,
       " 64-17-5", " 64-17-5"},
      {"empty CASNO", "NAME:a\nCASNO:\nNUM PEAKS: 0\n", &LibraryRecordFields::cas, "\n", ""},
      {"RI and RT on one line", "NAME:a\nRI: 1234\tRT: 5.5\nNUM PEAKS: 0\n",
       &LibraryRecordFields::ri, " 1234\tRT: 5.5\n", " 1234"},
      {"RT only in the text reader", "NAME:a\nRI: 1234\tRT: 5.5\nNUM PEAKS: 0\n",
       &LibraryRecordFields::rt, "", " 5.5"},
      {"short value not taken", "NAME:a\nFORM:\nNUM PEAKS: 0\n", &LibraryRecordFields::formula, "",
       ""},
      {"comment", "NAME:a\nCOMMENT: w |RI:12\nNUM PEAKS: 0\n", &LibraryRecordFields::comment,
       " w |RI:12\n", " w |RI:12"},
      {"source from the path", "NAME:a\nNUM PEAKS: 0\n", &LibraryRecordFields::source, "/lib/t.MSL",
       "/lib/t.MSL"},
      {"fields after the count are not read", "NAME:a\nnum peaks: 0\n\n\nFORM: C2\n",
       &LibraryRecordFields::formula, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_from_file(c.text).fields.*c.field, c.from_file) << c.name;
    EXPECT_EQ(read_from_text(c.text).fields.*c.field, c.from_text) << c.name;
  }
}

// The file reader stops at a count line, not at a blank line or a new NAME. The first record has
// no count, so reading runs on: NAME and FORM are overwritten by the second record, but CASNO
// survives from the first because the second has none. A record without a count therefore yields a
// mixture of two.
TEST(LibraryRecordTest, ARecordWithoutCountReadsOnIntoTheNext) {
  const std::string text =
      "NAME:first\nFORM: C1\nCASNO: 50-00-0\n\nNAME:second\nFORM: C2\nNUM PEAKS: 1\n(44 10)\n\n";
  Read read = read_from_file(text);
  EXPECT_EQ(read.fields.name, "second\n");
  EXPECT_EQ(read.fields.formula, " C2\n");
  EXPECT_EQ(read.fields.cas, " 50-00-0");
  EXPECT_FLOAT_EQ(read.spectrum->abundance[44], 10);
}

// A slot is the m/z minus the offset: with offset 40, m/z 40 falls on slot 0 and m/z 41 on slot 1.
// The file reader stores both. The text reader skips slot 0, so its result starts at 41.
TEST(LibraryRecordTest, APeakAtTheOffsetGoesToSlotZeroOnlyFromTheFile) {
  const std::string text = "NAME:a\nNUM PEAKS: 2\n(40 5) (41 7)\n\n";
  Read from_file;
  std::istringstream file(text);
  read_record_at(file, 0, "t.MSL", 40, 0, from_file.fields, *from_file.spectrum);
  EXPECT_FLOAT_EQ(from_file.spectrum->abundance[0], 5);
  EXPECT_FLOAT_EQ(from_file.spectrum->abundance[1], 7);
  Read from_text;
  // The parser gets the full record text, with the name and count lines still in front of the
  // peaks.
  EXPECT_EQ(parse_peaks_from_text(text, 40, 0, *from_text.spectrum), 1);
  EXPECT_FLOAT_EQ(from_text.spectrum->abundance[0], 0);
  EXPECT_FLOAT_EQ(from_text.spectrum->abundance[1], 7);
  // first_mz and highest_mz hold real m/z values, not slots: 41 here, where the slot is 1. The
  // skipped peak at 40 does not widen the range.
  EXPECT_EQ(from_text.spectrum->first_mz, 41);
  EXPECT_EQ(from_text.spectrum->highest_mz, 41);
}

// The search needs a line feed directly before the count line, so a text that opens with "NUM
// PEAKS: 4" gives 0. Letter case and the blank after the colon do not matter. 0 thus stands for
// "no count line found" as well as for a count of zero.
TEST(LibraryRecordTest, CountLinesAreFoundAfterALineFeedInAnyCase) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"NAME:a\nNum Peaks: 12\n", 12},
      {"NAME:a\nnum peaks:3\n", 3},
      {"NUM PEAKS: 4\n", 0},  // not behind a line feed
      {"NAME:a\nPEAK: 44 10\n", 0},
  };
  for (const Case& c : cases) {
    // Each text is searched from its start; a cursor carried over from the case before would refer
    // to another string.
    std::size_t cursor = 0;
    EXPECT_EQ(find_num_peaks(c.text, cursor), c.count) << c.text;
  }
}

// Position 32 is the second record's first byte: 8 bytes for the name line, 14 for the count line,
// 8 for the peak and 2 for the blank line, each \r\n counted as two. The returned text has plain
// \n ends, so it is shorter than the range it came from. The last record runs to the end of the
// file, and an index outside 0 to 1 gives nullopt.
TEST(LibraryRecordTest, RecordTextsEndAtTheNextNameLine) {
  const std::string text = "NAME:a\r\nNUM PEAKS: 1\r\n(44 1)\r\n\r\nName:b\r\nNUM PEAKS: 0\r\n";
  const std::vector<std::int64_t> positions = {0, 32};
  std::istringstream file(text);
  EXPECT_EQ(read_record_text(file, positions, 2, 0), "NAME:a\nNUM PEAKS: 1\n(44 1)\n\n");
  EXPECT_EQ(read_record_text(file, positions, 2, 1), "Name:b\nNUM PEAKS: 0\n");
  EXPECT_EQ(read_record_text(file, positions, 2, 2), std::nullopt);
  EXPECT_EQ(read_record_text(file, positions, 2, -1), std::nullopt);
  // A record ends where the next one starts, also inside its lines: the text takes the lines
  // that fit in the bytes up to there, the first one always.
  const std::vector<std::int64_t> inside = {0, 20};
  // The name line ends at byte 8 and the count line at byte 22. With the next record starting at
  // 20, the count line no longer fits and is left out whole, not cut.
  EXPECT_EQ(read_record_text(file, inside, 2, 0), "NAME:a\n");
  const std::vector<std::int64_t> short_first = {0, 3};
  // The limit of 3 lies inside the first line, which is returned complete all the same.
  EXPECT_EQ(read_record_text(file, short_first, 2, 0), "NAME:a\n");
}

// The fields come from a record with no peaks, while the peaks come from a separate spectrum,
// hence the written count of 2. RI and MP stand only in the comment of the input; the writer takes
// them out, formats them with two decimals, puts them back behind the comment and also gives each
// its own line. The name's stored \n is replaced, not doubled, by the written \r\n.
TEST(LibraryRecordTest, WrittenRecordsKeepOneLineEndAndTheirTags) {
  auto spectrum = std::make_unique<MzSpectrum>();
  // The largest abundance is scaled to 999, so 250 of 500 becomes 499.5 and is written as 500.
  spectrum->abundance[44] = 250;
  spectrum->abundance[45] = 500;
  Read read = read_from_file("Name: x\nCOMMENT: word |RI: 1234.5|MP: 80\nNUM PEAKS: 0\n");
  const std::string text = write(read.fields, *spectrum, "/lib/t.MSL");
  EXPECT_EQ(text,
            "NAME: x\r\n"
            "COMMENT: word|RI:1234.50|MP:80.00\r\n"
            "RI:1234.50\r\n"
            "MP:80.00\r\n"
            "SOURCE:/lib/t.MSL\r\n"
            "NUM PEAKS:  2 \r\n"
            "( 44  500) ( 45  999) \r\n"
            "\r\n");
  EXPECT_FLOAT_EQ(spectrum->largest, 999);  // normalised in place
  EXPECT_FLOAT_EQ(spectrum->abundance[45], 999);
}

// Synonyms are copied from the original record text, since a plain field set does not carry them
// here. Their tags keep their spelling, but blanks at the line end go: "Synon: b  " is written as
// "Synon: b". The extension is compared without regard to case, and a path that is nothing but
// ".msp" does not count as an MSP file.
TEST(LibraryRecordTest, SynonymsGoOnlyIntoMspFiles) {
  const std::string record = "Name: a\nSynon: b  \nSYNON: c\nNum Peaks: 1\n44 10\n";
  struct Case {
    const char* library;
    bool synonyms;
  } cases[] = {{"/l/x.MSL", false}, {"/l/x.msp", true}, {"/l/x.MSP", true}, {".msp", false}};
  for (const Case& c : cases) {
    auto spectrum = std::make_unique<MzSpectrum>();
    spectrum->abundance[44] = 10;
    Read read = read_from_text(record);
    const std::string text = write(read.fields, *spectrum, c.library, record);
    // Searching for both lines as one string also checks that they stay adjacent and in order.
    EXPECT_EQ(text.find("Synon: b\r\nSYNON: c\r\n") != std::string::npos, c.synonyms) << c.library;
  }
}

// The flag follows the RI: a .CSL record with one gets CALIB 1, and one without gets CALIB 0. A
// null calib_line means the text must hold no CALIB line at all, as for .MSL.
TEST(LibraryRecordTest, CalibrationLibrariesGetACalibFlag) {
  struct Case {
    const char* library;
    const char* ri;
    const char* calib_line;
  } cases[] = {
      {"/l/c.CSL", " 1200", "CALIB: 1\r\n"},
      {"/l/c.csl", "", "CALIB: 0\r\n"},
      {"/l/c.MSL", " 1200", nullptr},
  };
  for (const Case& c : cases) {
    auto spectrum = std::make_unique<MzSpectrum>();
    spectrum->abundance[44] = 10;
    // The calib field stays unset, so the written flag can only have come from the RI and the
    // library's extension.
    LibraryRecordFields fields;
    fields.name = "n";
    fields.ri = c.ri;
    const std::string text = write(fields, *spectrum, c.library);
    if (c.calib_line == nullptr)
      EXPECT_EQ(text.find("CALIB:"), std::string::npos) << c.library;
    else
      EXPECT_NE(text.find(c.calib_line), std::string::npos) << c.library;
  }
}

// The refusal has to come before the first byte is written. A name line without peaks left in the
// stream would be read together with the next record, as the file reader does not stop without a
// count.
TEST(LibraryRecordTest, RecordsWithoutPeaksAreNotWritten) {
  auto spectrum = std::make_unique<MzSpectrum>();
  LibraryRecordFields fields;
  fields.name = "n";
  std::ostringstream out;
  EXPECT_EQ(write_library_record(out, *spectrum, 0, fields, "/l/t.MSL", ""), -1);
  EXPECT_TRUE(out.str().empty());
}

// Commas, semicolons, blanks, tabs and line ends are stripped from the end of the value, so " 0.2,
// ;\n" becomes " 0.2" with its leading blank kept. If nothing remains, the line is dropped instead
// of being written with an empty value.
TEST(LibraryRecordTest, RetentionWindowsOfSeparatorsOnlyAreLeftOut) {
  struct Case {
    const char* rw;
    const char* line;
  } cases[] = {{" 0.2, ;\n", "RW: 0.2\r\n"}, {" ,;\t\n", nullptr}};
  for (const Case& c : cases) {
    auto spectrum = std::make_unique<MzSpectrum>();
    spectrum->abundance[44] = 10;
    LibraryRecordFields fields;
    fields.name = "n";
    fields.rw = c.rw;
    const std::string text = write(fields, *spectrum, "/l/t.MSL");
    if (c.line == nullptr)
      EXPECT_EQ(text.find("RW:"), std::string::npos);
    else
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
  }
}

// A tag reaches from its bar to the next bar or the end of the comment. In "word |RI: 1234.5|MP:
// 80" taking RI leaves the MP tag with its own bar. In "|RI:x|RI: 7|" the first tag has no number,
// so the second supplies 7; both are removed, and the bar left at the end goes too. Blanks left at
// the end are trimmed, which turns "word " into "word".
TEST(LibraryRecordTest, CommentTagsAreTakenOut) {
  struct Case {
    const char* comment;
    const char* tag;
    int found;
    double value;
    const char* rest;
  } cases[] = {
      {"word |RI: 1234.5|MP: 80", "|RI:", 1, 1234.5, "word |MP: 80"},
      {"word |MP: 80", "|MP:", 1, 80, "word"},
      {"|RI:x|RI: 7|", "|RI:", 1, 7, ""},
      {"plain", "|RI:", 0, 0, "plain"},
  };
  for (const Case& c : cases) {
    std::string comment = c.comment;
    // Starting from 0 gives the case without a tag a known value to compare with.
    double value = 0;
    EXPECT_EQ(take_comment_tag(comment, c.tag, value), c.found) << c.comment;
    EXPECT_DOUBLE_EQ(value, c.value) << c.comment;
    EXPECT_EQ(comment, c.rest) << c.comment;
  }
}

// Without a record text the view is composed from the fields and the spectrum, with the single
// peak of 5 scaled to 999. An empty spectrum then gives -1. When a record text is passed, its
// lines are shown instead, trimmed and ended with \r\n, and the spectrum may be empty. `out` is
// reused across the calls, so the last check also shows that old contents do not remain.
TEST(LibraryRecordTest, TextViewShowsLabelledFieldsAndPeaks) {
  auto spectrum = std::make_unique<MzSpectrum>();
  spectrum->abundance[44] = 5;
  LibraryRecordFields fields;
  fields.name = " x\n";
  fields.cas = " 50-00-0";
  std::string out;
  EXPECT_EQ(show_record_text(out, *spectrum, 0, fields, "/l/t.MSL", ""), 0);
  EXPECT_EQ(out, "NAME: x\r\nCASNO: 50-00-0\r\nSOURCE:/l/t.MSL\r\nNUM PEAKS:1\r\n( 44  999) \r\n");
  auto empty = std::make_unique<MzSpectrum>();
  EXPECT_EQ(show_record_text(out, *empty, 0, fields, "/l/t.MSL", ""), -1);
  EXPECT_EQ(show_record_text(out, *empty, 0, fields, "/l/t.MSL", " a \nb\n"), 0);
  EXPECT_EQ(out, "a\r\nb\r\n");
}

}  // namespace

// The pairs written for a count of peaks, with the answer telling whether the count was used up.
TEST(LibraryRecordTest, PeakPairsStopWhenTheCountIsUsedUp) {
  // Offset 10 turns slot 1 into m/z 11. Abundances are scaled to the largest in the whole
  // spectrum, not the largest written: with five peaks, slot 1 gives 100 / 500 * 999 = 199.8,
  // written as 200, also when only three pairs are asked for. A line takes five pairs, and exactly
  // five leave no empty line behind. The answer is kPeakCountUsedUp when writing pairs brought the
  // count to its end; a count of 0 gives 0, as does running out of peaks.
  struct Case {
    const char* name;
    int count;
    int peaks;  // slots 1..peaks hold 100, 200, ...
    const char* text;
    int answer;
  } cases[] = {
      {"five of five: one line", 5, 5, "( 11  200) ( 12  400) ( 13  599) ( 14  799) ( 15  999) \n",
       kPeakCountUsedUp},
      {"three of five", 3, 5, "( 11  200) ( 12  400) ( 13  599) \n", kPeakCountUsedUp},
      {"seven of seven: two lines", 7, 7,
       "( 11  143) ( 12  285) ( 13  428) ( 14  571) ( 15  714) \n( 16  856) ( 17  999) \n",
       kPeakCountUsedUp},
      {"peaks run out first", 8, 3, "( 11  333) ( 12  666) ( 13  999) \n", 0},
      {"count 0", 0, 3, "", 0},
      {"no peak", 4, 0, "", 0},
  };
  for (const Case& c : cases) {
    auto spectrum = std::make_unique<MzSpectrum>();
    // Filling starts at slot 1, so slot 0 stays empty and m/z 10 does not turn up in the expected
    // texts.
    for (int p = 1; p <= c.peaks; ++p) spectrum->abundance[p] = 100.0f * p;
    std::string out;
    EXPECT_EQ(write_peak_pairs(c.count, out, 10, *spectrum), c.answer) << c.name;
    EXPECT_EQ(out, c.text) << c.name;
  }
}
