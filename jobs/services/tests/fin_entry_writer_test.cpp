// The block of one searched component: which hits are chosen and how hits and component are
// written.
#include "jobs/services/fin_entry_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/services/search_connection.h"
#include "jobs/services/tests/fake_search_library.h"

namespace {

// A block opened on the fake with two libraries, and a component of two peaks.
struct WriterFixture {
  // Declared first, the fake is destroyed last, after the block and the spectrum.
  FakeSearchLibrary fake;
  VornCommandBlock block{};
  std::unique_ptr<brenix::EluSpectrum> spectrum = std::make_unique<brenix::EluSpectrum>();

  WriterFixture() {
    // The fake has to be in place before the block is opened, so that commands sent while opening
    // reach it.
    fake.install();
    char main_path[] = "/libs/MAINLIB";
    // Hits in this library are expected under the name REPLIB: folder and extension are cut off,
    // and the dot in rep.d must not be taken for the extension's.
    char replicates[] = "/data/rep.d/REPLIB.X";
    const SearchLibraryEntry libraries[] = {{main_path, kVornMainLibrary, {}},
                                            {replicates, kVornReplicateLibrary, {}}};
    EXPECT_EQ(brenix::OpenSearchBlock(&block, 2, libraries, "/work"), 0);
    brenix::EluSpectrum& s = *spectrum;
    s.scan = 81;
    s.component = 2;
    std::strcpy(s.model_peaks, "3-MODN:57(%45.2)-71-85");
    s.amount = 12345;
    std::strcpy(s.purity, "57");
    s.signal_to_noise = 120;
    std::strcpy(s.width, "4.5");
    s.tailing = 1.2;
    s.tr = 0.8;
    // Scans 78 to 80 make three profile values, which must match the elements filled below.
    s.first_scan = 78;
    s.last_scan = 80;
    s.retention_time = 1.6683;
    std::strcpy(s.mn, "0.0065");
    std::strcpy(s.relative_amount, "15.1");
    s.fg = 0.778;
    s.xn = 1521844;
    s.has_profile = 1;
    s.profile[0] = 10;
    s.profile[1] = 20;
    s.profile[2] = 30;
    s.peak_count = 2;
    s.mz[0] = 57;
    s.abundance[0] = 999;
    s.mz[1] = 71;
    s.abundance[1] = 640;
    // Just the second peak carries a flag, so both written forms occur: "(57,999 )" and "(71,640
    // N0.5)".
    s.peak_flags[1] = 'N';
    s.peak_flag_values[1] = 0.5;
  }
  // The destructor's body runs before the members go, so the fake still answers while the block is
  // closed.
  ~WriterFixture() { brenix::CloseSearchBlock(&block); }

  // Searches with the fake's hits and writes the block; its text, empty when none was written.
  std::string write(int mode, int n) {
    // The search fills the block's hit list, from which WriteFinEntry then chooses, so it has to
    // come first. Set the fake's hits and the options before calling write.
    EXPECT_EQ(brenix::SendSearchCommand(kVornSearch, &block), 0);
    std::ostringstream out;
    const int written = brenix::WriteFinEntry(out, *spectrum, &block, mode, n);
    // The result is 1 for a written block and 0 for none, and with 0 the stream must be untouched.
    EXPECT_EQ(written, out.str().empty() ? 0 : 1);
    return out.str();
  }
};

// The entry numbers of the "|LI" lines of a block, joined with ",".
std::string entries_of(const std::string& text) {
  // In "|LI7|FM99" the number starts three characters behind the bar and ends at the next bar,
  // which leaves "7".
  std::string entries;
  for (std::size_t at = text.find("|LI"); at != std::string::npos; at = text.find("|LI", at + 1))
    entries += (entries.empty() ? "" : ",") + text.substr(at + 3, text.find('|', at + 1) - at - 3);
  return entries;
}

TEST(WriteFinEntryTest, ChoosesHitsByMode) {
  // N is a count in mode 0 and a limit to be exceeded in modes 1 and 2. With N 800, mode 1 takes
  // 900, stops at 800 and never reaches the 950 behind it. Mode 2 sorts by probability first: with
  // N 1000 it takes 8000, then 2000, and stops at 500.
  struct Case {
    const char* name;
    int mode, n, rank_by_second;
    // Hits with the same CAS number count once, and the first in the order of choice stays. Mode 2
    // sorts before that, so of two hits with CAS 5 the one of probability 90 stays although it is
    // listed behind the one of 10.
    std::vector<FakeHit> hits;  // entry, position, first, second, probability, list CAS
    const char* entries;        // written, in order; empty: no block
  } cases[] = {
      {"mode 0 takes N",
       0,
       2,
       0,
       {{1, 0, 900, 0, 0, 11}, {2, 0, 800, 0, 0, 12}, {3, 0, 700, 0, 0, 13}},
       "1,2"},
      {"mode 0 with N 0 takes none", 0, 0, 0, {{1, 0, 900, 0, 0, 11}}, ""},
      {"mode 1 stops at the first hit at N",
       1,
       800,
       0,
       {{1, 0, 900, 0, 0, 11}, {2, 0, 800, 0, 0, 12}, {3, 0, 950, 0, 0, 13}},
       "1"},
      {"mode 1 ranks by the second factor when asked",
       1,
       800,
       1,
       {{1, 0, 900, 850, 0, 11}, {2, 0, 100, 820, 0, 12}, {3, 0, 950, 700, 0, 13}},
       "1,2"},
      {"mode 1 without a hit above N", 1, 900, 0, {{1, 0, 900, 0, 0, 11}}, ""},
      {"mode 2 by probability above N",
       2,
       1000,
       0,
       {{1, 0, 900, 0, 2000, 11}, {2, 0, 800, 0, 8000, 12}, {3, 0, 700, 0, 500, 13}},
       "2,1"},
      {"mode 2 stops at a probability of exactly N",
       2,
       2000,
       0,
       {{1, 0, 900, 0, 2000, 11}, {2, 0, 800, 0, 2001, 12}, {3, 0, 700, 0, 1999, 13}},
       "2"},
      {"mode 2 keeps the list order of equal probabilities",
       2,
       0,
       0,
       {{1, 0, 900, 0, 10, 11}, {2, 0, 800, 0, 30, 12}, {3, 0, 700, 0, 10, 13}},
       "2,1,3"},
      {"equal CAS numbers, 0 included, once",
       0,
       9,
       0,
       {{1, 0, 900, 0, 0, 0},
        {2, 0, 800, 0, 0, 0},
        {3, 0, 700, 0, 0, 5},
        {4, 0, 600, 0, 0, 5},
        {5, 0, 500, 0, 0, 7}},
       "1,3,5"},
      {"mode 2 reports the most probable of equal CAS numbers",
       2,
       0,
       0,
       {{1, 0, 900, 0, 10, 5}, {2, 0, 800, 0, 90, 5}},
       "2"},
      {"an unknown mode", 3, 1, 0, {{1, 0, 900, 0, 0, 11}}, ""},
      {"no hits", 0, 5, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterFixture fixture;
    fixture.fake.hits = c.hits;
    // The options belong to the opened block, so they can be changed between opening and
    // searching.
    fixture.block.options->rank_by_second = c.rank_by_second;
    const std::string text = fixture.write(c.mode, c.n);
    EXPECT_EQ(entries_of(text), c.entries);
    if (!text.empty()) {
      // One more than the commas is the number of entries: "1,3,5" has two and gives 3. An empty
      // list does not get here, as it writes no block.
      const std::string taken =
          std::to_string(std::count(c.entries, c.entries + std::strlen(c.entries), ',') + 1);
      // Both counts give the hits chosen, not the length of the library's list.
      EXPECT_NE(text.find("|NH" + taken + "|"), std::string::npos);
      EXPECT_NE(text.find("|Nh" + taken + "|"), std::string::npos);
    }
  }
}

TEST(WriteFinEntryTest, WritesTheComponentItsHitsAndItsRecord) {
  WriterFixture fixture;
  // The scores 999, 895 and 4950 are written as FM99, FR90 and PR50: the first is capped at 99,
  // the others round up from 89.5 and 49.5.
  FakeHit hit{7, 0, 999, 895, 4950, 0};
  // A negative number is written behind "EPA" with its minus sign as the hyphen.
  hit.record_cas = -64175;
  hit.name = "Benzene";
  hit.peaks = {{57, 999}, {71, 500}};
  fixture.fake.hits = {hit};
  // IL42 is the compared count that the fake reports. BENZENE in capitals proves that the name
  // answered by the trim command is written, not the one fetched. The retention index, class and
  // model order are unset here, and their tags are left out.
  EXPECT_EQ(fixture.write(0, 1),
            "************************\r\n"
            "|SC81|RT1.6683|MP57 m/z (71 85)|PC57%|MA999|CN2|MN0.0065%|MX12345|TO|NH1|AM12345"
            "|SN120|WD4.5|TA1.2|RA15.1%|Nh1|IL42|FG0.778|XN1521844\r\n"
            "|CAEPA-64175|FOC6H6|NA>BENZENE\r\n"
            "|CO|LI7|FM99|FR90|PR50\r\n\r\n"
            "LIBRARY SPECTRUM\r\n"
            "NAME: Library Entry #7 <MAINLIB>\r\n"
            "NUM PEAKS: 2\r\n( 57 999) ( 71 500) \r\n\r\n"
            "EXTRACTED SPECTRUM\r\n"
            "NAME: |SC81|CN2|MP3-MODN:57(%45.2)-71-85|AM12345|PC57|SN120|WD4.5|TA1.2|TR0.8"
            "|FR78-80|RT1.6683|MN0.0065|RA15.1\r\n"
            "RE\r\n10 20 30 \r\n"
            "NUM PEAKS: 2\r\n(57,999 )(71,640 N0.5)\r\n\r\n");
  ASSERT_EQ(fixture.fake.names_sent.size(), 1u);
  EXPECT_EQ(fixture.fake.names_sent[0], "Benzene");
  ASSERT_EQ(fixture.fake.fetched.size(), 1u);
  EXPECT_EQ(fixture.fake.fetched[0].first, 7);
  EXPECT_EQ(fixture.fake.fetched[0].second, 1);  // library number 1 at position 0
}

TEST(WriteFinEntryTest, WritesTheOptionalFieldsOfTheComponentLine) {
  WriterFixture fixture;
  fixture.fake.hits = {FakeHit{}};
  // The index is written with one decimal, so 1234.56 becomes 1234.6, in the component line and in
  // the NAME line of the extracted spectrum alike.
  fixture.spectrum->retention_index = 1234.56;
  std::strcpy(fixture.spectrum->class_text, "C1");
  fixture.spectrum->model_order = 5;
  std::strcpy(fixture.spectrum->model_order_text, "5: 5");
  const std::string text = fixture.write(0, 1);
  EXPECT_NE(text.find("|CN2|RI1234.6|CLC1|MN0.0065%|"), std::string::npos);
  // The model order text is written as it stands, with a percent sign behind it at the end of the
  // line.
  EXPECT_NE(text.find("|XN1521844|MO5: 5%\r\n"), std::string::npos);
  EXPECT_NE(text.find("|RA15.1|RI1234.6|CLC1\r\n"), std::string::npos);
}

TEST(WriteFinEntryTest, NamesTheHitsLibraryOnlyWithinTheList) {
  // Two libraries are open, so positions 0 and 1 have names. For 5 and -1 the brackets stay empty
  // and the hit is still written.
  struct Case {
    int position;
    const char* name;
  } cases[] = {{0, "<MAINLIB>"}, {1, "<REPLIB>"}, {5, "<>"}, {-1, "<>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    WriterFixture fixture;
    FakeHit hit;
    hit.library_position = static_cast<std::int8_t>(c.position);
    fixture.fake.hits = {hit};
    const std::string text = fixture.write(0, 1);
    EXPECT_NE(text.find(std::string("#1 ") + c.name + "\r\n"), std::string::npos) << text;
  }
}

TEST(WriteFinEntryTest, ScoresAreRoundedAndCappedAndTheCasFallsBackToTheList) {
  // Factors are tenths and the probability hundredths, rounded to whole numbers and capped at 99.
  // So 995 would round to 100 and gives 99, 5 gives 1, and 49 gives 0. A CAS number in the hit
  // record wins over the list's, as 50000 over 71432; a 0 there lets the list's number stand.
  struct Case {
    std::int32_t first, second, probability, list_cas, record_cas;
    const char* cas_and_scores;
  } cases[] = {
      {994, 995, 9949, 71432, 0, "|CA71432|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM99|FR99|PR99"},
      {4, 5, 49, 71432, 50000, "|CA50000|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM0|FR1|PR0"},
      {999, 999, 10000, 0, 0, "|CA0|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM99|FR99|PR99"},
      {500, 500, 5000, -12, 0, "|CAEPA-12|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM50|FR50|PR50"},
      // An odd tenth rounds up, a lower one down; so do the hundredths of the probability.
      {855, 854, 4949, 3, 0, "|CA3|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM86|FR85|PR49"},
      {854, 855, 4950, 3, 0, "|CA3|FOC6H6|NA>COMPOUND\r\n|CO|LI1|FM85|FR86|PR50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cas_and_scores);
    WriterFixture fixture;
    FakeHit hit{1, 0, c.first, c.second, c.probability, c.list_cas};
    hit.record_cas = c.record_cas;
    fixture.fake.hits = {hit};
    EXPECT_NE(fixture.write(0, 1).find(c.cas_and_scores), std::string::npos);
  }
}

// Spectra of more than five peaks: the hit's pairs start a line before the 1st, 6th and 11th,
// the component's five to a line.
TEST(WriteFinEntryTest, WritesSpectraFiveToALine) {
  WriterFixture fixture;
  FakeHit hit;
  hit.peaks.clear();
  // Eleven peaks, (41, 10) to (51, 110), fill two lines and start a third.
  for (int i = 1; i <= 11; ++i) hit.peaks.emplace_back(40 + i, 10 * i);
  fixture.fake.hits = {hit};
  brenix::EluSpectrum& s = *fixture.spectrum;
  s.peak_count = 6;
  for (int i = 0; i < 6; ++i) {
    s.mz[i] = 50 + i;
    s.abundance[i] = 100 + i;
    // The fixture flagged the second peak; without clearing it, that pair would be written with
    // its N0.5.
    s.peak_flags[i] = '\0';
  }
  const std::string text = fixture.write(0, 1);
  // The hit's numbers are padded to three places, so 10 appears as " 10" and 100 without a blank
  // between the pair's columns other than the separator.
  EXPECT_NE(text.find("NUM PEAKS: 11\r\n"
                      "( 41  10) ( 42  20) ( 43  30) ( 44  40) ( 45  50) \r\n"
                      "( 46  60) ( 47  70) ( 48  80) ( 49  90) ( 50 100) \r\n"
                      "( 51 110) \r\n\r\n"),
            std::string::npos)
      << text;
  // The component's pairs are not padded; the blank before the bracket is where a flag would
  // follow.
  EXPECT_NE(text.find("NUM PEAKS: 6\r\n"
                      "(50,100 )(51,101 )(52,102 )(53,103 )(54,104 )\r\n"
                      "(55,105 )\r\n\r\n"),
            std::string::npos)
      << text;
}

// A failed fetch ends the block behind the hits written so far; the block still counts.
TEST(WriteFinEntryTest, AFailedFetchEndsTheHits) {
  WriterFixture fixture;
  fixture.fake.hits = {FakeHit{1, 0, 900, 0, 0, 11}, FakeHit{2, 0, 800, 0, 0, 12}};
  // The first fetch succeeds and the second answers an error, so one hit is written in full before
  // the failure.
  fixture.fake.failures = {{kVornFetchHit, 2, kVornBadReference}};
  const std::string text = fixture.write(0, 2);
  EXPECT_EQ(entries_of(text), "1");
  // The count still says 2: it gives the hits chosen, not the hits that could be fetched.
  EXPECT_NE(text.find("|NH2|"), std::string::npos);
  // The component's own spectrum does not depend on the fetches and still closes the block.
  EXPECT_NE(text.find("EXTRACTED SPECTRUM"), std::string::npos);
}

// The caller reads no more hits than the list can hold, whatever count the library states.
TEST(WriteFinEntryTest, ReadsAtMostTheListsCapacity) {
  struct Case {
    // A stated count above the capacity is cut down to it, and a negative one counts as no hits.
    int stated, written;
  } cases[] = {{7000, kVornHitCapacity}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    WriterFixture fixture;
    fixture.fake.hits.resize(kVornHitCapacity);
    for (int i = 0; i < kVornHitCapacity; ++i) {
      fixture.fake.hits[static_cast<std::size_t>(i)].entry = i + 1;
      // The CAS numbers must differ, or hits with equal numbers would be taken once and the fetch
      // count would fall short.
      fixture.fake.hits[static_cast<std::size_t>(i)].list_cas = i + 1;
      fixture.fake.hits[static_cast<std::size_t>(i)].peaks = {};
    }
    fixture.fake.stated_count = c.stated;
    // In mode 0 N is a count; 100000 lies above both stated counts, so it cannot be what limits
    // the fetches.
    fixture.write(0, 100000);
    // Each hit taken is fetched once, so the number of fetches shows how many list places were
    // read.
    EXPECT_EQ(fixture.fake.count_of(kVornFetchHit), c.written);
  }
}

TEST(ModelPeakSummaryTest, SummarisesTheModelPeakText) {
  // The number in front must be positive and the peaks must follow a colon, otherwise the summary
  // is empty. The first peak is named, and up to four more stand in brackets: of the seven in
  // "7:1-2-3-4-5-6-7", 6 and 7 are dropped. A single peak gets no brackets, the bracketed
  // percentage is left out, and a text starting with TIC gives just that.
  struct Case {
    const char* text;
    const char* summary;
  } cases[] = {
      {"3:57-71-85", "57 m/z (71 85)"},
      {"3-MODN:57(%45.2)-71-85", "57 m/z (71 85)"},
      {"1-MODN:57(%80.0)", "57 m/z"},
      {"7:1-2-3-4-5-6-7", "1 m/z (2 3 4 5)"},
      {"TIC-MODN:43(%12.5)", "TIC"},
      {"0:57", ""},
      {"-2:57-71", ""},
      {"57-71", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(brenix::ModelPeakSummary(c.text), c.summary) << c.text;
}

}  // namespace
