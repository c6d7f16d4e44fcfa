// The index of a final-results text and the copies of its header and component blocks.
#include "jobs/services/fin_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/services/tests/example_run.h"
#include "jobs/services/tests/fin_text.h"
#include "platform/c_locale.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

constexpr char kSeparator[] = "************************";

const std::vector<fin_text::Component> kTwo = {{"First compound", 5.0, 300, 2},
                                               {"Second compound", 9.25, 540, 7}};

// Position of the `n`th (from 0) line of `text` that begins with `prefix`; -1 when there is none.
std::int64_t line_start(const std::string& text, std::string_view prefix, int n = 0) {
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (std::string_view(text).substr(at).starts_with(prefix) && n-- == 0)
      return static_cast<std::int64_t>(at);
    if (text.find('\n', at) == std::string::npos) break;
  }
  return -1;
}

struct LineEnds {
  const char* name;
  bool crlf;
};
const LineEnds kLineEnds[] = {{"CR LF", true}, {"LF", false}};

TEST(CFinFileTest, IndexesEachBlockAtTheByteOffsetsOfItsLines) {
  for (const LineEnds& ends : kLineEnds) {
    SCOPED_TRACE(ends.name);
    TempDir dir;
    const std::string lf = fin_text::text("RUN1", kTwo);
    const std::string text = ends.crlf ? fin_text::crlf(lf) : lf;
    CFinFile fin(dir.write("RUN1.FIN", text));
    ASSERT_EQ(fin.GetCount(), 2);
    EXPECT_EQ(fin.GetStatedCount(), 2);
    EXPECT_EQ(fin.GetQaQcPosition(), line_start(text, "QA/QC"));
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      FinComponentEntry entry;
      ASSERT_EQ(fin.GetRecord(i + 1, &entry), 0);
      EXPECT_EQ(entry.scan, kTwo[i].scan);
      EXPECT_DOUBLE_EQ(entry.retention_time, kTwo[i].retention_time);
      EXPECT_EQ(entry.component_number, kTwo[i].number);
      EXPECT_EQ(entry.hit_count, 1);
      EXPECT_EQ(entry.block_position, line_start(text, kSeparator, i));
      EXPECT_EQ(entry.first_hit_position, line_start(text, "|CA", i));
      EXPECT_EQ(entry.extracted_spectrum_position, line_start(text, "EXTRACTED SPECTRUM", i));
      EXPECT_EQ(entry.scan_spectra_position, line_start(text, "SCAN SPECTRA", i));
      EXPECT_EQ(entry.scan_spectra_count, 2);
    }
  }
}

// The component line's tags: the text after the tag up to the next "|", as a number.
TEST(CFinFileTest, ReadsTheTagsOfTheComponentLine) {
  struct Case {
    const char* line;
    int scan;
    double retention_time;
    int number;
    int hits;
  } cases[] = {
      {"|SC81|RT1.6683|CN2|Nh4", 81, 1.6683, 2, 4},
      {"|SC81.9|RT2.5e1|CN-3.7|Nh1", 81, 25.0, -3, 1},  // truncated towards 0
      {"|SC12|NH9|RT7.5|CN4", 12, 7.5, 4, 0},           // |NH is not |Nh
      {"|SC12 scans|RT 3.25 min|CN5", 12, 3.25, 5, 0},  // the number ends where it ends
      {"|SC|RT|CN|Nh", 0, 0, 0, 0},
      {"|SC99999999999|RT1|CN1|Nh1", 0, 1, 1, 1},  // beyond 32 bits: no scan
      {"|SC7|RT1.5|CN3|RT9.0|Nh2", 7, 1.5, 3, 2},  // the first occurrence counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    const std::string text = fin_text::head("RUN1") +
                             "1 Identified Compounds\n\n************************\n" + c.line +
                             "\n|CA|NAx\n|CO|FN90\n|CA|NAy\n";
    CFinFile fin(dir.write("RUN1.FIN", text));
    FinComponentEntry entry;
    ASSERT_EQ(fin.GetRecord(1, &entry), 0);
    EXPECT_EQ(entry.scan, c.scan);
    EXPECT_DOUBLE_EQ(entry.retention_time, c.retention_time);
    EXPECT_EQ(entry.component_number, c.number);
    EXPECT_EQ(entry.hit_count, c.hits);
    EXPECT_EQ(entry.first_hit_position, static_cast<std::int32_t>(text.find("|CA")));
    EXPECT_EQ(entry.extracted_spectrum_position, 0);
    EXPECT_EQ(entry.scan_spectra_position, 0);
  }
}

TEST(CFinFileTest, IndexesOnlyTheBlocksBetweenTheCountLineAndQaQc) {
  struct Case {
    const char* name;
    std::string text;
    int count;
    int stated;
  } cases[] = {
      {"no component", fin_text::text("RUN1", {}), 0, 0},
      {"no count line", fin_text::head("RUN1") + fin_text::block(kTwo[0]), 0, 0},
      // A block after QA/QC belongs to no component list.
      {"block after QA/QC", fin_text::text("RUN1", {kTwo[0]}) + fin_text::block(kTwo[1]), 1, 1},
      // "identified compounds" at the start of a line is no count line.
      {"count text at line start",
       fin_text::head("RUN1") + "Identified compounds follow\n3 identified compounds\n" +
           fin_text::block(kTwo[0]),
       1, 3},
      {"stated count differs",
       fin_text::head("RUN1") + "7 Identified Compounds\n" + fin_text::block(kTwo[0]) +
           fin_text::block(kTwo[1]),
       2, 7},
      {"empty file", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CFinFile fin;
    EXPECT_EQ(fin.Open(dir.write("RUN1.FIN", c.text)), 0);
    EXPECT_EQ(fin.GetCount(), c.count);
    EXPECT_EQ(fin.GetStatedCount(), c.stated);
  }
}

// Ordinals run from 1; an entry asked for that does not exist has block position -1.
TEST(CFinFileTest, GetRecordOutsideTheComponentsGivesMinusOne) {
  TempDir dir;
  CFinFile fin(dir.write("RUN1.FIN", fin_text::text("RUN1", kTwo)));
  ASSERT_EQ(fin.GetCount(), 2);
  for (int ordinal : {0, -1, 3}) {
    SCOPED_TRACE(ordinal);
    FinComponentEntry entry;
    entry.block_position = 123;
    EXPECT_EQ(fin.GetRecord(ordinal, &entry), -1);
    EXPECT_EQ(entry.block_position, -1);
  }
  EXPECT_EQ(fin.GetRecord(1, nullptr), -1);
}

TEST(CFinFileTest, AFileThatDoesNotOpenLeavesAnEmptyObject) {
  TempDir dir;
  CFinFile fin(dir.write("RUN1.FIN", fin_text::text("RUN1", kTwo)));
  ASSERT_EQ(fin.GetCount(), 2);
  EXPECT_TRUE(fin.GetLastError().empty());
  // A FIFO is refused, never opened: opening it would wait for a writer.
  ASSERT_TRUE(testing_support::make_fifo(dir.file("PIPE.FIN")));
  for (const std::string& path : {dir.file("MISSING.FIN"), dir.path(), dir.file("PIPE.FIN")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fin.Open(path), 1);
    EXPECT_EQ(fin.GetCount(), 0);
    EXPECT_NE(fin.GetLastError().find(path), std::string::npos) << fin.GetLastError();
    FinComponentEntry entry;
    EXPECT_EQ(fin.GetRecord(1, &entry), -1);
    std::string header;
    EXPECT_EQ(fin.ReadHeaderText(header), -1);
    EXPECT_EQ(fin.Read(), 1);
    std::ostringstream out;
    EXPECT_EQ(fin.WriteHeader(out, 1), 0);
    EXPECT_EQ(fin.WriteRecord(out, 1, true), -1);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(CFinFileTest, HeaderTextDropsBlankLinesAndTrailingBlanks) {
  struct Case {
    const char* name;
    std::string text;
    std::string header;
  } cases[] = {
      {"as the engine writes it", fin_text::crlf(fin_text::text("RUN1", kTwo)),
       "STATE:|F80|W10|S12|L40|M300|D-1|TY0|RE1|FL/lib/dazido.msl|mI0\n"
       "|HDRUN1::made-up spectra::none::01 Jan 2024|FI/data/RUN1.D/DATA.MS\n"
       "NOISE: K=0.73 %1=0 MinAb=5 LoHi=40:300 Xnz=13 pk/u=0.993 SumAb=1.00e+07 Nulls=0\n"
       "LAST: |EL14|NC8  ^ITotTM=3.5\n"},
      {"blank lines and tabs",
       "\r\nSTATE:|F80 \t\r\n \r\n\r\nNOISE: K=1\r\n2 Identified Compounds\r\n",
       "STATE:|F80\nNOISE: K=1\n"},
      {"count line first", "0 Identified Compounds\n", ""},
      {"no count line", "STATE:|F80\nNOISE: K=1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CFinFile fin(dir.write("RUN1.FIN", c.text));
    std::string header = "left over";
    EXPECT_EQ(fin.ReadHeaderText(header), static_cast<int>(c.header.size()));
    EXPECT_EQ(header, c.header);
    // WriteHeader writes nothing for a file without header text.
    std::ostringstream out;
    const std::int64_t count_line = fin.WriteHeader(out, 4);
    if (c.header.empty()) {
      EXPECT_EQ(count_line, 0);
      EXPECT_EQ(out.str(), "");
    } else {
      EXPECT_EQ(out.str(), fin_text::crlf(c.header + "4        Identified Compounds\n\n"));
      EXPECT_EQ(count_line, static_cast<std::int64_t>(fin_text::crlf(c.header).size()));
    }
  }
}

// A failed output is an error, not a header written.
TEST(CFinFileTest, WriteHeaderAndRecordIntoAFailedOutputGiveMinusOne) {
  TempDir dir;
  CFinFile fin(dir.write("RUN1.FIN", fin_text::text("RUN1", kTwo)));
  std::ofstream out(dir.file("missing/RUN1.FMN"), std::ios::binary);
  ASSERT_FALSE(out.is_open());
  EXPECT_EQ(fin.WriteHeader(out, 2), -1);
  EXPECT_EQ(fin.WriteRecord(out, 1, false), -1);
}

TEST(CFinFileTest, WriteRecordCopiesTheBlockUpToItsEnd) {
  const fin_text::Component& first = kTwo[0];
  const fin_text::Component& last = kTwo[1];
  struct Case {
    const char* name;
    int ordinal;
    bool with_scan_spectra;
    std::string block;
  } cases[] = {
      {"up to the next block", 1, true, fin_text::block(first)},
      // The blank line before the QA/QC section is the block's last line.
      {"up to QA/QC", 2, true, fin_text::block(last) + "\n"},
      {"without scan spectra", 1, false,
       fin_text::block_head(first) + fin_text::extracted_spectrum(first)},
      {"last without scan spectra", 2, false,
       fin_text::block_head(last) + fin_text::extracted_spectrum(last)},
  };
  for (const LineEnds& ends : kLineEnds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ends.name) + ": " + c.name);
      TempDir dir;
      const std::string lf = fin_text::text("RUN1", kTwo);
      CFinFile fin(dir.write("RUN1.FIN", ends.crlf ? fin_text::crlf(lf) : lf));
      std::ostringstream out;
      out << "before\r\n";
      out.seekp(0);  // the block goes to the end whatever the output's position
      ASSERT_EQ(fin.WriteRecord(out, c.ordinal, c.with_scan_spectra), 0);
      EXPECT_EQ(out.str(), "before\r\n" + fin_text::crlf(c.block));
    }
  }
}

// Lines written as "scan spectra" or "qa/qc" end a copied block as the upper-case ones do.
TEST(CFinFileTest, WriteRecordEndsAtSectionsInEitherCase) {
  const fin_text::Component& c = kTwo[0];
  TempDir dir;
  const std::string text = fin_text::head("RUN1") + "1 Identified Compounds\n\n" +
                           fin_text::block_head(c) + "scan spectra(1)\nScan #1\n";
  CFinFile fin(dir.write("RUN1.FIN", text));
  std::ostringstream out;
  ASSERT_EQ(fin.WriteRecord(out, 1, false), 0);
  EXPECT_EQ(out.str(), fin_text::crlf(fin_text::block_head(c)));

  const std::string qaqc = fin_text::head("RUN1") + "1 Identified Compounds\n\n" +
                           fin_text::block_head(c) + "qa/qc:\nbleed\n";
  CFinFile lower(dir.write("RUN2.FIN", qaqc));
  std::ostringstream all;
  ASSERT_EQ(lower.WriteRecord(all, 1, true), 0);
  EXPECT_EQ(all.str(), fin_text::crlf(fin_text::block_head(c)));
}

// The file changed under the index: the block no longer starts where it was found.
TEST(CFinFileTest, WriteRecordOfAFileChangedSinceIndexingFails) {
  TempDir dir;
  const std::string path = dir.write("RUN1.FIN", fin_text::text("RUN1", kTwo));
  CFinFile fin(path);
  ASSERT_EQ(fin.GetCount(), 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "X" << fin_text::text("RUN1", kTwo);
  std::ostringstream out;
  EXPECT_EQ(fin.WriteRecord(out, 1, true), -1);
  // Indexed again, the blocks are found where they are now.
  EXPECT_EQ(fin.Read(), 0);
  EXPECT_EQ(fin.WriteRecord(out, 1, true), 0);
  EXPECT_EQ(out.str(), fin_text::crlf(fin_text::block(kTwo[0])));
}

// Every component the program lists in the .FIN of the synthetic example run, at its separator
// line, with the scan and retention time of its component line.
TEST(CFinFileTest, ReadsEveryComponentOfTheExampleRun) {
  TempDir dir;
  std::string skip;
  if (!example_run::analyse(dir, &skip)) {
    if (!HasFailure()) GTEST_SKIP() << skip;
    return;
  }
  const std::string text = dir.read("EXAMPLE.FIN");
  const std::int64_t qaqc = line_start(text, "QA/QC");
  ASSERT_GT(qaqc, 0);
  CFinFile fin(dir.file("EXAMPLE.FIN"));
  EXPECT_EQ(fin.GetQaQcPosition(), qaqc);
  int listed = 0;
  for (std::int64_t at = line_start(text, kSeparator); at >= 0 && at < qaqc;
       at = line_start(text, kSeparator, listed)) {
    ++listed;
    SCOPED_TRACE(listed);
    FinComponentEntry entry;
    ASSERT_EQ(fin.GetRecord(listed, &entry), 0);
    EXPECT_EQ(entry.block_position, at);
    const std::string component = text.substr(text.find('\n', at) + 1, 40);
    EXPECT_TRUE(component.starts_with("|SC" + std::to_string(entry.scan) + "|RT")) << component;
    EXPECT_NEAR(entry.retention_time,
                platform::atof_c(component.substr(component.find("|RT") + 3).c_str()), 1e-9);
  }
  EXPECT_GT(listed, 0);
  EXPECT_EQ(fin.GetCount(), listed);
  EXPECT_EQ(fin.GetStatedCount(), listed);
}

}  // namespace
