// The record index of CResultMS: record starts, components, best models, selections, record and
// hit texts, m/z limits, component spectra, the two ways of opening, and real libraries and
// results.
#include "jobs/services/result_ms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/lib_record_text.h"
#include "platform/files.h"
#include "platform/testing/built_program.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"

namespace brenix {
namespace {

using testing_support::TempDir;

// Writes component, library and result texts to a temporary folder, opens them with CResultMS and
// checks the index it builds and the texts and spectra it reads back through it. Opening a file
// finds the record starts, groups the records into components, picks a best model for each and
// marks all records; the selection calls then change the marks. Small written files cover the
// single rules. The last tests repeat the checks on real library records and on files the program
// writes, with expected values taken from the raw bytes.
constexpr double kMassDefectOffset = 0.351;  // the engine's default

// One .ELU record with the given tags on its NAME line and one peak, CR LF line ends.
std::string elu_record(const std::string& tags) {
  // The empty line at the end closes the record.
  return "NAME: " + tags + "\r\nNUM PEAKS: 1\r\n(50,999 )\r\n\r\n";
}

std::string elu_text(const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& t : tags) text += elu_record(t);
  return text;
}

// The marks of every record as a text of 0 and 1.
std::string marks(const CResultMS& result) {
  // One character a record in file order: "010" means that only record 1 is marked.
  std::string text;
  for (int i = 0; i < result.GetRecordCount(); ++i) text += result.IsSelected(i) ? '1' : '0';
  return text;
}

class ResultMSTest : public ::testing::Test {
 protected:
  // Writes `text` as `name` and opens it for reading and writing.
  void open(const std::string& name, const std::string& text) {
    // The 0 keeps the contents; 1 would empty the file. An earlier file of the same `result` is
    // replaced, so a test can open one case after another.
    ASSERT_EQ(result.OpenFile(dir.write(name, text), 0), 1) << name;
  }
  TempDir dir;
  // Declared after `dir`, so it is destroyed before the folder is removed.
  CResultMS result;
};

// Neighbouring records with the same |RT text form a component, and the smallest |OR in it is the
// best model. The scan number plays no part: in the last case both records have no |SC, and "1.5"
// and "1.50" still differ.
TEST_F(ResultMSTest, ComponentsFollowTheRetentionTimeTextAndTheBestModelHasTheSmallestOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> tags;
    int components;
    std::string best;  // the best models, as marks
  } cases[] = {
      {"three models of one component",
       {"|SC10|RT1.50|OR2", "|SC10|RT1.50|OR1", "|SC10|RT1.50|OR3"},
       1,
       "010"},
      {"an absent order comes last", {"|SC10|RT1.50", "|SC10|RT1.50|OR5"}, 1, "01"},
      {"the first of equal orders", {"|SC10|RT1.50|OR1", "|SC10|RT1.50|OR1"}, 1, "10"},
      {"no orders at all", {"|SC10|RT1.50", "|SC10|RT1.50"}, 1, "10"},
      {"two components",
       {"|SC10|RT1.50|OR2", "|SC10|RT1.50|OR1", "|SC20|RT2.50", "|SC20|RT2.50|OR3"},
       2,
       "0101"},
      {"a time that comes back starts a new component",
       {"|SC10|RT1.50", "|SC20|RT2.50", "|SC10|RT1.50"},
       3,
       "111"},
      {"the time is compared as text", {"|RT1.5|OR1", "|RT1.50|OR1"}, 2, "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open("RUN.ELU", elu_text(c.tags));
    EXPECT_EQ(result.GetRecordCount(), static_cast<int>(c.tags.size()));
    EXPECT_EQ(result.GetComponentCount(), c.components);
    EXPECT_EQ(result.GetBestModelCount(), c.components);
    EXPECT_EQ(marks(result), std::string(c.tags.size(), '1'));  // all marked after indexing
    EXPECT_EQ(result.GetIdentifiedCount(), static_cast<int>(c.tags.size()));
    // Threshold 0 passes every amount, so the marks left show just the best models.
    result.SelectByThreshold(0, kClassAll, 0);  // marks the best models only
    EXPECT_EQ(marks(result), c.best);
  }
}

// Five records: best and other models, identified (|CN) and not, of several amounts.
const std::vector<std::string> kSelectionRecords = {
    "|SC1|RT1.0|OR1|RA10|CN5",  // best, identified
    "|SC1|RT1.0|OR2|RA30|CN5",  // other model, identified
    "|SC2|RT2.0|OR1|RA20",      // best, unidentified
    "|SC2|RT2.0|OR2|RA40",      // other model, unidentified
    "|SC3|RT3.0|RA5|CN7",       // best, identified
    "|SC4|RT4.0|RA20",          // best, unidentified, as large as record 2
};

// A record is marked when its |RA is at or above the threshold, it belongs to the class and it is
// a best model or all models are wanted. Threshold 20 with all models marks the amounts 30, 20, 40
// and 20: "011101".
TEST_F(ResultMSTest, SelectByThresholdMarksAmountsAtOrAboveItInTheClass) {
  open("RUN.ELU", elu_text(kSelectionRecords));
  EXPECT_DOUBLE_EQ(result.GetMaxAmount(), 40);
  struct Case {
    double threshold;
    int component_class;
    // Just the value 1 includes the other models; the case with 2 gives the best ones, as 0 does.
    int all_models;
    std::string marked;
  } cases[] = {
      {0, kClassAll, 0, "101011"},           {15, kClassAll, 0, "001001"},
      {20, kClassAll, 1, "011101"},          {15, kClassUnidentified, 1, "001101"},
      {0, kClassIdentified, 1, "110010"},    {0, kClassIdentified, 2, "100010"},
      {10, kClassUnidentified, 0, "001001"}, {100, kClassAll, 1, "000000"},
      {0, kClassAll, 1, "111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threshold << " class " << c.component_class
                                    << " all-models " << c.all_models);
    // Starting with everything marked shows that the call also clears marks, not just sets them.
    result.SelectByThreshold(0, kClassAll, 1);  // everything marked before
    const int count = result.SelectByThreshold(c.threshold, c.component_class, c.all_models);
    EXPECT_EQ(marks(result), c.marked);
    EXPECT_EQ(count, static_cast<int>(std::count(c.marked.begin(), c.marked.end(), '1')));
  }
}

// Takes the best models of the class in order of falling amount. Of the amounts 10, 20, 5 and 20,
// a count of 3 takes both 20s and the 10: "101001". A count above the number available takes what
// there is, and 0 or less takes nothing.
TEST_F(ResultMSTest, SelectLargestMarksTheLargestBestModelsOfTheClass) {
  open("RUN.ELU", elu_text(kSelectionRecords));
  struct Case {
    int count;
    int component_class;
    std::string marked;
  } cases[] = {
      {0, kClassAll, "000000"},          {-1, kClassAll, "000000"},
      {1, kClassAll, "001000"},          {2, kClassAll, "001001"},
      {3, kClassAll, "101001"},          {10, kClassAll, "101011"},
      {5, kClassUnidentified, "001001"}, {1, kClassIdentified, "100000"},
      {10, kClassIdentified, "100010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.count << " class " << c.component_class);
    // All marks are set first, so a count of 0 has to clear them.
    result.SelectByThreshold(0, kClassAll, 1);
    const int count = result.SelectLargest(c.count, c.component_class);
    EXPECT_EQ(marks(result), c.marked);
    EXPECT_EQ(count, static_cast<int>(std::count(c.marked.begin(), c.marked.end(), '1')));
  }
}

TEST_F(ResultMSTest, SelectLargestTakesEqualAmountsInFileOrder) {
  // Enough components that the ordering cannot get away with a simple insertion sort.
  std::vector<std::string> tags;
  // Eleven are asked for: record 30 with its 20 first, then the first ten of the equal 10s,
  // records 0 to 9.
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    // Each record has its own |RT and so is a component of its own and its best model; no record
    // is left out for being a lesser model.
    tags.push_back("|SC" + std::to_string(i) + "|RT" + std::to_string(i) + "|RA" +
                   (i == 30 ? "20" : "10"));
    expected += i < 10 || i == 30 ? '1' : '0';
  }
  open("RUN.ELU", elu_text(tags));
  EXPECT_EQ(result.SelectLargest(11, kClassAll), 11);
  EXPECT_EQ(marks(result), expected);
}

// A listed number selects a component through the first record that carries it, and all records of
// that component keep their numbers. For {6, 3} the 6 is found in record 4, so records 3 and 4
// stay as 0 and 6, and the 3 keeps records 0 and 1. Other records get 0.
TEST_F(ResultMSTest, SelectComponentsKeepsTheIdentificationsOfListedComponentsOnly) {
  const std::string text = elu_text({
      "|SC1|RT1.0|CN3",
      "|SC1|RT1.0|CN4",
      "|SC2|RT2.0|CN5",
      "|SC3|RT3.0",
      "|SC3|RT3.0|CN6",
  });
  struct Case {
    std::vector<int> listed;
    int count;  // the count passed
    std::vector<int> numbers;
    std::string marked;
  } cases[] = {
      {{5}, 1, {0, 0, 5, 0, 0}, "11111"},
      // The first record with the number gives its whole component.
      {{4}, 1, {3, 4, 0, 0, 0}, "11111"},
      {{6, 3}, 2, {3, 4, 0, 0, 6}, "11111"},
      {{9}, 1, {0, 0, 0, 0, 0}, "11111"},
      // Only the count given is looked at.
      {{5, 3}, 1, {0, 0, 5, 0, 0}, "11111"},
      // No list: every identification is dropped and the marks stay as they were.
      {{}, 0, {0, 0, 0, 0, 0}, "00000"},
      {{5}, -1, {0, 0, 0, 0, 0}, "00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    // Opened again for each case, since the numbers dropped by the previous one come back only
    // from the file.
    open("RUN.ELU", text);
    std::vector<int> numbers;
    ASSERT_EQ(result.GetComponentNumbers(numbers), 5);
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5, 0, 6}));
    // The records have no |RA, so none reaches 100. The full marks expected for the lists with a
    // positive count must then come from SelectComponents.
    result.SelectByThreshold(100, kClassAll, 1);  // clears every mark
    // The answer is the number of records, not of the listed or kept ones.
    EXPECT_EQ(result.SelectComponents(c.count, c.listed.data()), 5);
    // The count is kept as passed, -1 included.
    EXPECT_EQ(result.GetListedCount(), c.count);
    result.GetComponentNumbers(numbers);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(marks(result), c.marked);
  }
}

// NAME starts a record in any case of letters. Text before the first record belongs to none, and
// lines behind an empty line are left out up to the next record start.
TEST_F(ResultMSTest, RecordTextsAreTrimmedLinesUpToAnEmptyLineOrTheNextRecord) {
  open("LIB.MSL",
       "comment before the first record\r\n"
       "NAME:first  \r\n"
       "  CASNO:50-00-0\t\r\n"
       "NUM PEAKS:1\r\n"
       "(30 999)\r\n"
       "name:second\n"  // a record start ends the record before without an empty line
       "NUM PEAKS:1\n"
       "(31 999)\n"
       "\n"
       "lines behind the empty line\n"
       "NAME:third");
  ASSERT_EQ(result.GetRecordCount(), 3);
  EXPECT_EQ(result.GetComponentCount(), 1);  // no |RT: one component
  // Blanks and tabs at both ends of a line are gone, and the lines are joined by a single LF
  // whatever the file uses, with none at the end.
  EXPECT_EQ(result.GetRecordText(0), "NAME:first\nCASNO:50-00-0\nNUM PEAKS:1\n(30 999)");
  EXPECT_EQ(result.GetRecordText(1), "name:second\nNUM PEAKS:1\n(31 999)");
  EXPECT_EQ(result.GetRecordText(2), "NAME:third");
  // An index outside the records gives an empty text.
  EXPECT_EQ(result.GetRecordText(-1), "");
  EXPECT_EQ(result.GetRecordText(3), "");
}

// A .FIN with three component blocks: two hits, one hit in a block cut short before its spectrum,
// one hit.
const char kFinText[] =
    "STATE:|F80\r\nNOISE: LoHi=40:300 \r\nLAST: \r\n3 Identified Compounds\r\n\r\n"
    "************************\r\n|SC81|RT1.6683|CN2\r\n"
    "|CA50000|FO|NAfirst hit\r\n|CO|LI1|FM90\r\n\r\nLIBRARY SPECTRUM\r\nNAME: Library Entry #1\r\n"
    "|ca60000|FO|NAsecond hit\r\n|CO|LI2|FM80\r\n\r\n"
    "EXTRACTED SPECTRUM\r\nNAME: |SC81|CN2|RT1.6683|RA19.0\r\nNUM PEAKS: 1\r\n(57,999 )\r\n\r\n"
    "************************\r\n|SC90|RT1.8\r\n"
    "|CA70000|FO|NAcut short\r\n\r\n"
    "************************\r\n|SC99|RT1.9\r\n"
    "|CA80000|FO|NAlast block\r\n\r\n"
    "EXTRACTED SPECTRUM\r\nNAME: |SC99|CN3|RT1.9|RA5.0\r\nNUM PEAKS: 1\r\n(60,999 )\r\n\r\n";

// The block cut short has no extracted spectrum and so no record. Record 1 is therefore the
// spectrum of the third block, SC99.
TEST_F(ResultMSTest, FinRecordsStartAtTheirExtractedSpectrum) {
  open("RUN.FIN", kFinText);
  ASSERT_EQ(result.GetRecordCount(), 2);
  EXPECT_EQ(result.GetComponentCount(), 2);
  EXPECT_EQ(result.GetRecordText(1),
            "EXTRACTED SPECTRUM\nNAME: |SC99|CN3|RT1.9|RA5.0\nNUM PEAKS: 1\n(60,999 )");
  // The larger of the two spectra's |RA values, 19.0 and 5.0.
  EXPECT_DOUBLE_EQ(result.GetMaxAmount(), 19.0);
}

// A hit runs from its |CA line, in any case of letters, to the next hit, the extracted spectrum or
// the next block. Unlike record texts, hit texts keep the file's own CR LF and empty lines.
TEST_F(ResultMSTest, HitTextsAreTheLinesOfOneHitOfOneBlock) {
  open("RUN.FIN", kFinText);
  struct Case {
    // The component counts the star-marked blocks, not the records: 1 is the block cut short,
    // although record 1 belongs to the third block. The two agree when each block has its
    // spectrum.
    int component, hit;
    std::string text;
  } cases[] = {
      {0, 0,
       "|CA50000|FO|NAfirst hit\r\n|CO|LI1|FM90\r\n\r\nLIBRARY SPECTRUM\r\n"
       "NAME: Library Entry #1\r\n"},
      {0, 1, "|ca60000|FO|NAsecond hit\r\n|CO|LI2|FM80\r\n\r\n"},
      {0, 2, ""},  // a block of two hits has no third
      {1, 0, "|CA70000|FO|NAcut short\r\n\r\n"},
      {1, 1, ""},  // not the hit of the next block
      {0, -1, ""},
      {-1, 0, ""},
      {2, 0, ""},  // beyond the record count
  };
  for (const Case& c : cases)
    EXPECT_EQ(result.GetHitText(c.component, c.hit), c.text) << c.component << " " << c.hit;
}

// The limits are read from LoHi= wherever it stands in the first NOISE line, found without regard
// to case. Without usable limits both are -1.
TEST_F(ResultMSTest, MzLimitsComeFromTheNoiseLine) {
  struct Case {
    const char* text;
    int low, high;
  } cases[] = {
      {"STATE:|F80\r\nNOISE: K=0.73 LoHi=35:400 Xnz=13\r\nLAST: \r\n", 35, 400},
      {"NOISE: LoHi=35:400", 35, 400},
      {"noise: LoHi=50:300 \n", 50, 300},
      {"STATE:|F80\r\nLAST: \r\n", -1, -1},  // no NOISE line
      {"NOISE: \r\n", -1, -1},
      {"NOISE: LoHi=35:0\r\n", -1, -1},  // a high limit below 1 and below the low one
      {"NOISE: LoHi=0:0\r\n", 0, 0},
      {"NOISE: LoHi=35:400\r\nNOISE: LoHi=1:2\r\n", 35, 400},  // the first line only
      {"", -1, -1},
  };
  for (const Case& c : cases) {
    open("RUN.FIN", c.text);
    // Started at 7, so a call that left them unset would not pass for -1 or 0.
    int low = 7, high = 7;
    result.GetMzLimits(&low, &high);
    EXPECT_EQ(low, c.low) << c.text;
    EXPECT_EQ(high, c.high) << c.text;
  }
}

// Reading must not leave an empty library behind. After the failed open the object acts as closed:
// no records, and appending answers 0.
TEST_F(ResultMSTest, ReadOnlyOpenOfAMissingFileCreatesNothing) {
  const std::string path = dir.file("USER.MSL");
  EXPECT_FALSE(result.OpenFileReadOnly(path));
  EXPECT_FALSE(result.IsOpenFile(path));
  EXPECT_EQ(result.GetRecordCount(), 0);
  EXPECT_EQ(result.AppendText("NAME:x\r\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(result.OpenFileReadOnly(dir.path()));  // a folder is no text file
}

TEST_F(ResultMSTest, ReadOnlyOpenIndexesAndNeverWrites) {
  const std::string text = elu_text({"|SC1|RT1.0", "|SC2|RT2.0"});
  const std::string path = dir.write("RUN.ELU", text);
  ASSERT_TRUE(result.OpenFileReadOnly(path));
  EXPECT_TRUE(result.IsOpenFile(path));
  EXPECT_FALSE(result.IsOpenFile(dir.file("run.elu")));  // compared with case
  EXPECT_EQ(result.GetRecordCount(), 2);
  // Refused with 0 although the file is open; the comparison below shows that its bytes are
  // unchanged.
  EXPECT_EQ(result.AppendText("NAME:x\r\n"), 0);
  EXPECT_EQ(dir.read("RUN.ELU"), text);
  // Closing drops the index as well as the file, so texts asked for afterwards are empty.
  result.CloseFile();
  EXPECT_FALSE(result.IsOpenFile(path));
  EXPECT_EQ(result.GetRecordCount(), 0);
  EXPECT_EQ(result.GetRecordText(0), "");
}

// Follows one library through creating, appending, reopening and emptying. Records are counted
// just after an open, which indexes the file anew.
TEST_F(ResultMSTest, WritersOpenCreatesAMissingLibraryAndAppends) {
  const std::string path = dir.file("USER.MSL");
  ASSERT_EQ(result.OpenFile(path, 0), 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(result.GetRecordCount(), 0);
  EXPECT_EQ(result.AppendText("NAME:one\r\nNUM PEAKS:1\r\n(40 999)\r\n\r\n"), 1);
  ASSERT_EQ(result.OpenFile(path, 0), 1);  // contents kept
  EXPECT_EQ(result.GetRecordCount(), 1);
  // Goes behind the record already there, although the file was opened again in between.
  EXPECT_EQ(result.AppendText("NAME:two\r\nNUM PEAKS:1\r\n(41 999)\r\n\r\n"), 1);
  EXPECT_EQ(result.GetRecordText(0), "NAME:one\nNUM PEAKS:1\n(40 999)");  // read after a write
  ASSERT_EQ(result.OpenFile(path, 0), 1);
  EXPECT_EQ(result.GetRecordCount(), 2);
  EXPECT_EQ(result.GetRecordText(1), "NAME:two\nNUM PEAKS:1\n(41 999)");
  ASSERT_EQ(result.OpenFile(path, 1), 1);  // truncated
  EXPECT_EQ(result.GetRecordCount(), 0);
  EXPECT_EQ(dir.read("USER.MSL"), "");
  // The folders do not exist, and opening creates just the file, not the way to it. The failed
  // open also closes the library opened before.
  EXPECT_EQ(result.OpenFile(dir.file("no/such/folder/X.MSL"), 0), 0);
  EXPECT_FALSE(result.IsOpenFile(path));
}

// The pairs of a record text's peak block: m/z, abundance and whether a note follows.
struct TextPeak {
  int mz;
  int abundance;
  bool noted;
};

// A small parser of its own, so the expected peaks do not come from the code under test. "(58,12
// N0.4)" gives m/z 58, abundance 12 and a note; in "(57,999 )" just a blank follows the abundance,
// so there is none.
std::vector<TextPeak> peaks_of(std::string_view text) {
  std::vector<TextPeak> peaks;
  // The search starts here because the NAME line can hold brackets too, as in "57(%98.5)".
  std::size_t at = text.find("NUM PEAKS");
  while (at != std::string_view::npos && (at = text.find('(', at)) != std::string_view::npos) {
    const std::string pair(text.substr(at + 1, text.find(')', at) - at - 1));
    char* end = nullptr;
    TextPeak peak;
    peak.mz = static_cast<int>(std::strtol(pair.c_str(), &end, 10));
    // `end` stands on the comma after the m/z, so the abundance starts one character later.
    peak.abundance = static_cast<int>(std::strtol(end + 1, &end, 10));
    peak.noted = std::string_view(end).find_first_not_of(' ') != std::string_view::npos;
    peaks.push_back(peak);
    // Steps past this bracket, or the same pair would be found again.
    ++at;
  }
  return peaks;
}

// Each tag of the NAME line goes to its own field, as text or as a number. The numbers of the RE
// block become the profile, and the pairs become m/z, abundance and flag.
TEST_F(ResultMSTest, EluSpectrumHoldsTheTagsProfileAndPeaksOfTheRecord) {
  open("RUN.ELU",
       "NAME: |SC81|CN2|MP2-MODN:57(%98.5)-105|AM192234|PC74|SN968|WD3.6|TA1.0|TR1220.6|FR76-79"
       "|RT1.6683|MN0.0066|RA19.0|RI1234.5|CLalkane|MO5: 57 71|FG0.970|XN1909937|OR1\r\n"
       "RE\r\n0 39911 \r\n162080 359759 495573\r\n"
       "NUM PEAKS: 3\r\n(43,373 )(57,999 )(58,12 N0.4)\r\n\r\n");
  auto spectrum = std::make_unique<EluSpectrum>();
  // A field the parse did not set would show this pattern instead of 0.
  std::memset(spectrum.get(), 0x55, sizeof(EluSpectrum));  // zeroed by the parse
  const std::string text = result.GetEluSpectrum(0, true, spectrum.get());
  EXPECT_EQ(text, result.GetRecordText(0));
  const EluSpectrum& s = *spectrum;
  EXPECT_EQ(s.scan, 81);
  EXPECT_EQ(s.component, 2);
  EXPECT_STREQ(s.model_peaks, "2-MODN:57(%98.5)-105");
  EXPECT_EQ(s.amount, 192234);
  EXPECT_STREQ(s.purity, "74");
  EXPECT_DOUBLE_EQ(s.signal_to_noise, 968);
  EXPECT_STREQ(s.width, "3.6");
  EXPECT_DOUBLE_EQ(s.tailing, 1.0);
  EXPECT_DOUBLE_EQ(s.tr, 1220.6);
  EXPECT_EQ(s.first_scan, 76);
  EXPECT_EQ(s.last_scan, 79);
  EXPECT_DOUBLE_EQ(s.retention_time, 1.6683);
  EXPECT_STREQ(s.mn, "0.0066");
  EXPECT_STREQ(s.relative_amount, "19.0");
  EXPECT_DOUBLE_EQ(s.retention_index, 1234.5);
  EXPECT_STREQ(s.class_text, "alkane");
  // The tag holds "5: 57 71"; the text is cut to four characters, and the order is the number at
  // its start.
  EXPECT_STREQ(s.model_order_text, "5: 5");  // four characters
  EXPECT_EQ(s.model_order, 5);
  EXPECT_DOUBLE_EQ(s.fg, 0.970);
  EXPECT_DOUBLE_EQ(s.xn, 1909937);
  // Four scans 76 to 79: the fifth value is not read.
  EXPECT_EQ(s.has_profile, 1);
  // Scans 76 to 79 are four values, so 495573 is left out and the fifth slot stays 0.
  const double profile[] = {0, 39911, 162080, 359759, 0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(s.profile[i], profile[i]) << i;
  ASSERT_EQ(s.peak_count, 3);
  EXPECT_EQ(s.mz[2], 58);
  EXPECT_EQ(s.abundance[2], 12);
  // The note "N0.4" is split into its letter and its value.
  EXPECT_EQ(s.peak_flags[2], 'N');
  EXPECT_DOUBLE_EQ(s.peak_flag_values[2], 0.4);
  EXPECT_EQ(s.peak_flags[0], '\0');

  // Without the flagged peaks; a text given is parsed instead of the record.
  const std::string given = "NAME: |SC5|FR1-1\nNUM PEAKS: 2\n(40,10 N0.1)(41,20 )";
  // Record 7 does not exist. The given text is used all the same, and is also what the call
  // returns.
  EXPECT_EQ(result.GetEluSpectrum(7, false, spectrum.get(), given), given);
  EXPECT_EQ(s.scan, 5);
  // No RE line, so no profile, and the fields left from the first record are cleared.
  EXPECT_EQ(s.has_profile, 0);
  EXPECT_STREQ(s.model_peaks, "");
  // The flagged m/z 40 is dropped and 41 moves to the first place.
  ASSERT_EQ(s.peak_count, 1);
  EXPECT_EQ(s.mz[0], 41);

  // Outside the records: nothing parsed.
  EXPECT_EQ(result.GetEluSpectrum(1, true, spectrum.get()), "");
  EXPECT_EQ(s.scan, 5);
}

// Gives longer texts and more values than the arrays hold. The excess must be dropped without
// spilling into the fields that follow.
TEST_F(ResultMSTest, EluSpectrumKeepsAtMostItsCapacities) {
  auto spectrum = std::make_unique<EluSpectrum>();
  std::string text =
      "NAME: |SC1|FR1-200|MP" + std::string(300, 'm') + "|PC" + std::string(100, 'p') + "\nRE\n";
  // Value i + 1 stands in slot i, so the last slot kept must equal the capacity. The values run
  // over several lines of five.
  for (int i = 0; i < 200; ++i) text += std::to_string(i + 1) + (i % 5 == 4 ? "\n" : " ");
  // One peak without a note, so each peak flag must be 0 below; a profile written too far could
  // show up there.
  result.GetEluSpectrum(0, true, spectrum.get(), text + "NUM PEAKS: 1\n(40,10 )");
  EXPECT_EQ(std::string(spectrum->model_peaks), std::string(kEluModelPeakTextLength, 'm'));
  EXPECT_EQ(std::string(spectrum->purity), std::string(kEluFieldTextLength, 'p'));
  EXPECT_DOUBLE_EQ(spectrum->profile[kEluProfileCapacity - 1], kEluProfileCapacity);
  // Nothing written behind the profile.
  EXPECT_EQ(std::count(spectrum->peak_flags, spectrum->peak_flags + kEluPeakCapacity, '\0'),
            kEluPeakCapacity);

  text = "NAME: |SC1\nNUM PEAKS: 900\n";
  // The m/z again counts from 1, so the last peak kept must have the capacity as its m/z.
  for (int i = 0; i < 900; ++i) text += "(" + std::to_string(i + 1) + ",10 )";
  result.GetEluSpectrum(0, true, spectrum.get(), text);
  EXPECT_EQ(spectrum->peak_count, kEluPeakCapacity);
  EXPECT_EQ(spectrum->mz[kEluPeakCapacity - 1], kEluPeakCapacity);
  EXPECT_DOUBLE_EQ(spectrum->fg, 0);  // the field behind the peaks
}

TEST(ResultMSRealDataTest, MassBankLibraryIndexesEveryRecordWithCrLfAndLf) {
  // The records are the expected values; the library file is written from them, once with each
  // line end. Without the data the test is skipped.
  auto records = library_support::massbank_records(kMassDefectOffset);
  if (!records) GTEST_SKIP() << "no test data";
  ASSERT_EQ(records->size(), 1722u);
  TempDir dir;
  for (const char* line_end : {"\r\n", "\n"}) {
    SCOPED_TRACE(line_end[0] == '\r' ? "CR LF" : "LF");
    const std::string path =
        dir.write("MASSBANK.MSP", library_support::library_text(*records, line_end));
    CResultMS result;
    ASSERT_TRUE(result.OpenFileReadOnly(path));
    ASSERT_EQ(result.GetRecordCount(), 1722);
    // Library records have no |RT, so they all fall into one component.
    EXPECT_EQ(result.GetComponentCount(), 1);
    for (int i = 0; i < result.GetRecordCount(); ++i) {
      const library_support::SpectrumRecord& record = (*records)[i];
      // Read at the stored offset, the record's text is its own lines from its NAME line on.
      std::string expected = library_support::library_text({record}, "\n");
      // Removes the LF of the empty line and the one before it, because a record text ends without
      // a line end.
      expected.resize(expected.size() - 2);  // the empty line behind it
      const std::string text = result.GetRecordText(i);
      // Stops at the first difference, since an offset that is wrong for one record would likely
      // fail for many after it.
      ASSERT_EQ(text, expected) << "record " << i;

      CLibRecordText library;
      // The text read through the index goes through the library parser, so a record cut at the
      // wrong place would also show in its name, formula or peaks.
      library.SetText(kLibraryRecordKind, text);
      std::string converted;
      library.GetText(kLibraryRecordKind, converted);
      std::vector<std::string> names;
      library.GetNames(names);
      ASSERT_FALSE(names.empty()) << record.name;
      EXPECT_EQ(names[0], record.name);
      std::string cas, formula;
      library.GetCasNo(cas);
      library.GetFormula(formula);
      EXPECT_EQ(cas, record.cas) << record.name;
      EXPECT_EQ(formula, record.formula) << record.name;
      auto peaks = std::make_unique<PeakList>();
      ASSERT_EQ(library.ReadPeaks(peaks.get()), static_cast<int>(record.peaks.size()))
          << record.name;
      for (std::size_t p = 0; p < record.peaks.size(); ++p) {
        EXPECT_EQ(peaks->mz[p], record.peaks[p].mz) << record.name;
        EXPECT_EQ(peaks->abundance[p], record.peaks[p].abundance) << record.name;
      }
    }
  }
}

// The component and result files the program writes for the synthetic example, analysed in a
// temporary copy of the program folder.
class ExampleResultFilesTest : public ::testing::Test {
 protected:
  // Works on copies, so the program folder is left as it was, and the results appear in the
  // temporary folder beside the copied data. The program runs once for each test of this class. A
  // skip or failure here keeps the test's body from running.
  void SetUp() override {
    std::optional<std::string> bin = testing_support::built_program_folder();
    if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
    const std::string program = dir.file("bin");
    std::filesystem::copy(*bin, program, std::filesystem::copy_options::recursive);
    std::filesystem::copy(*bin + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
    // The library path points into the copied program folder, not the original.
    const std::string ini = dir.write(
        "example.ini", "[DA-ZIDO PARMS]\r\nLIB=" + program + "/dazido.msl\r\nHIGHMZAUTO=1\r\n");
    ASSERT_EQ(testing_support::run_program_unattended(program, ini, dir.file("EXAMPLE.D"),
                                                      dir.file("win.ini")),
              0);
  }
  TempDir dir;
};

// The expected scans, best models and peaks are read straight from the file's bytes and compared
// with the index and with each parsed spectrum.
TEST_F(ExampleResultFilesTest, EveryComponentOfTheComponentFileIsIndexedAndParsed) {
  const std::string bytes = dir.read("EXAMPLE.ELU");
  ASSERT_FALSE(bytes.empty());
  // The scan of each record in file order, and its model order: the program ranks the models of
  // each component from 1, so the models of order 1 are the components' best.
  std::vector<std::string> scans;
  std::string best;
  for (std::size_t at = bytes.find("NAME: |SC"); at != std::string::npos;
       at = bytes.find("NAME: |SC", at + 1)) {
    // "NAME: |SC" is nine characters long, so the scan number starts at `at + 9` and ends at the
    // next bar.
    scans.push_back(bytes.substr(at + 9, bytes.find('|', at + 9) - at - 9));
    // The whole value is compared, so order 10 does not pass for 1.
    best +=
        ExtractTaggedValue(bytes.substr(at, bytes.find('\n', at) - at), "|OR") == "1" ? '1' : '0';
  }
  // Each component has exactly one model of order 1, so counting them counts the components.
  const int components = static_cast<int>(std::count(best.begin(), best.end(), '1'));
  ASSERT_GT(components, 1);

  CResultMS result;
  ASSERT_TRUE(result.OpenFileReadOnly(dir.file("EXAMPLE.ELU")));
  ASSERT_EQ(result.GetRecordCount(), static_cast<int>(scans.size()));
  EXPECT_EQ(result.GetComponentCount(), components);
  EXPECT_EQ(result.GetBestModelCount(), components);
  result.SelectByThreshold(0, kClassAll, 0);
  EXPECT_EQ(marks(result), best);
  auto spectrum = std::make_unique<EluSpectrum>();
  for (int i = 0; i < result.GetRecordCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    // Both ways go into the same spectrum, so peaks left over from the longer one would show as a
    // wrong count.
    for (bool include_flagged : {true, false}) {
      const std::string text = result.GetEluSpectrum(i, include_flagged, spectrum.get());
      // rfind from position 0 tests just the beginning of the text.
      ASSERT_EQ(text.rfind("NAME: |SC" + scans[i] + "|", 0), 0u) << text;
      EXPECT_EQ(spectrum->scan, std::atoi(scans[i].c_str()));
      // An unidentified component has no |CN; the empty text converts to 0.
      EXPECT_EQ(spectrum->component, std::atoi(ExtractTaggedValue(text, "|CN").c_str()));
      EXPECT_STREQ(spectrum->model_peaks, ExtractTaggedValue(text, "|MP").c_str());
      EXPECT_EQ(spectrum->amount, std::atoi(ExtractTaggedValue(text, "|AM").c_str()));
      EXPECT_STREQ(spectrum->relative_amount, ExtractTaggedValue(text, "|RA").c_str());
      // The record text is joined by LF, so a line that holds just RE stands between two of them.
      EXPECT_EQ(spectrum->has_profile, text.find("\nRE\n") != std::string::npos ? 1 : 0);
      std::vector<TextPeak> peaks = peaks_of(text);
      // With the flagged peaks left out, the expected list loses its noted ones, keeping the order
      // of the rest.
      std::erase_if(peaks, [&](const TextPeak& p) { return p.noted && !include_flagged; });
      ASSERT_EQ(spectrum->peak_count, static_cast<int>(peaks.size()));
      for (std::size_t p = 0; p < peaks.size(); ++p) {
        EXPECT_EQ(spectrum->mz[p], peaks[p].mz);
        EXPECT_EQ(spectrum->abundance[p], peaks[p].abundance);
        EXPECT_EQ(spectrum->peak_flags[p] != '\0', peaks[p].noted);
      }
    }
  }
}

// Counts blocks and hits by going through the lines of the file, then asks for each hit by block
// and number.
TEST_F(ExampleResultFilesTest, EveryComponentBlockOfTheResultFileIsIndexedWithItsHits) {
  const std::string bytes = dir.read("EXAMPLE.FIN");
  ASSERT_FALSE(bytes.empty());
  int blocks = 0;
  std::vector<int> hits;  // per block
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    // The last line may have no LF; the limit keeps the step from going past the end.
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    // The beginning is enough, so the exact number of stars does not matter.
    if (line.starts_with("********************")) {
      ++blocks;
      hits.push_back(0);
    } else if (line.starts_with("|CA") && blocks > 0) {
      // A |CA line counts for the block opened last; lines before the first block are passed over.
      ++hits.back();
    }
  }
  ASSERT_GT(blocks, 0);

  CResultMS result;
  ASSERT_TRUE(result.OpenFileReadOnly(dir.file("EXAMPLE.FIN")));
  // As the counts agree, block numbers can be used as record numbers in the loop below.
  EXPECT_EQ(result.GetRecordCount(), blocks);  // one extracted spectrum a block
  int low = 0, high = 0;
  result.GetMzLimits(&low, &high);
  EXPECT_GT(low, 0);
  EXPECT_GT(high, low);
  for (int block = 0; block < blocks; ++block) {
    EXPECT_EQ(result.GetRecordText(block).rfind("EXTRACTED SPECTRUM\nNAME: |SC", 0), 0u);
    for (int hit = 0; hit < hits[block]; ++hit) {
      const std::string text = result.GetHitText(block, hit);
      EXPECT_EQ(text.rfind("|CA", 0), 0u) << block << " " << hit;
      EXPECT_NE(bytes.find(text), std::string::npos) << text;  // the file's own CR LF lines
    }
    // One past the last hit must be empty and not run on into the next block's first hit.
    EXPECT_EQ(result.GetHitText(block, hits[block]), "");
  }
}

}  // namespace
}  // namespace brenix
