// Component records parsed for the outside search: tags, profile, peaks and malformed blocks.
#include "jobs/services/elu_record_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using brenix::EluSpectrum;

// The ranges and counts agree with the data: scans 78 to 84 are 84 - 78 + 1 = 7 profile values,
// and seven peaks follow. Both run over two lines, so the reader has to continue past a line end.
constexpr char kRecord[] =
    "NAME: |SC81|CN2|MP3-MODN:57(%45.2)-71-85|AM12345|PC57|SN120|WD4.5|TA1.2|TR0.8|FR78-84"
    "|RT1.6683|MN0.0065|RA15.1|IS1469775|XN1521844|RI1234.5|CLC1|MO5: 57 71|FG0.778|OR2|NT0\r\n"
    "RE\r\n10 20 30 40 50 \r\n60 70 \r\n"
    "NUM PEAKS: 7\r\n(57,999 )(71,640 N0.5)(85,300 )(43,20 U3.0)(99,1 )\r\n(100,2 )(101,3 "
    ")\r\n\r\n";

TEST(ReadEluSpectrumTest, ReadsTheTagsProfileAndPeaksOfARecord) {
  // The reader must pass over lines ahead of the NAME line.
  std::istringstream in(std::string("noise line\r\n") + kRecord);
  auto s = std::make_unique<EluSpectrum>();
  ASSERT_TRUE(brenix::ReadEluSpectrum(in, s.get()));
  EXPECT_EQ(s->scan, 81);
  EXPECT_EQ(s->component, 2);
  // The text behind the two-letter tag is kept whole, with its own colon, brackets and hyphens;
  // the field ends at the next bar.
  EXPECT_STREQ(s->model_peaks, "3-MODN:57(%45.2)-71-85");
  EXPECT_EQ(s->amount, 12345);
  EXPECT_STREQ(s->purity, "57");
  EXPECT_DOUBLE_EQ(s->signal_to_noise, 120);
  EXPECT_STREQ(s->width, "4.5");
  EXPECT_DOUBLE_EQ(s->tailing, 1.2);
  EXPECT_DOUBLE_EQ(s->tr, 0.8);
  EXPECT_EQ(s->first_scan, 78);
  EXPECT_EQ(s->last_scan, 84);
  EXPECT_DOUBLE_EQ(s->retention_time, 1.6683);
  EXPECT_STREQ(s->mn, "0.0065");
  EXPECT_STREQ(s->relative_amount, "15.1");
  EXPECT_DOUBLE_EQ(s->retention_index, 1234.5);
  EXPECT_STREQ(s->class_text, "C1");
  // The text field keeps the first four characters of "5: 57 71", while the number in front is
  // read separately as 5.
  EXPECT_STREQ(s->model_order_text, "5: 5");
  EXPECT_EQ(s->model_order, 5);
  EXPECT_DOUBLE_EQ(s->fg, 0.778);
  EXPECT_DOUBLE_EQ(s->xn, 1521844);
  EXPECT_EQ(s->has_profile, 1);
  const double profile[] = {10, 20, 30, 40, 50, 60, 70};
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(s->profile[i], profile[i]) << i;
  ASSERT_EQ(s->peak_count, 7);
  // A letter and number behind the abundance become flag and value, as N0.5 gives 'N' and 0.5.
  // Peaks without them must hold zero in both.
  struct Peak {
    int mz, abundance;
    char flag;
    double value;
  } peaks[] = {{57, 999, 0, 0}, {71, 640, 'N', 0.5}, {85, 300, 0, 0}, {43, 20, 'U', 3.0},
               {99, 1, 0, 0},   {100, 2, 0, 0},      {101, 3, 0, 0}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s->mz[i], peaks[i].mz);
    EXPECT_EQ(s->abundance[i], peaks[i].abundance);
    EXPECT_EQ(s->peak_flags[i], peaks[i].flag);
    EXPECT_DOUBLE_EQ(s->peak_flag_values[i], peaks[i].value);
  }
}

TEST(ReadEluSpectrumTest, FailsOnAMalformedOrCutRecord) {
  // Each text breaks one rule of the format. The blank behind the abundance is required even when
  // no flag follows. A second NAME line ahead of the peaks fails the read instead of starting a
  // new record. With six peaks announced, the five present fill their line, so the reader finds
  // the end of the text when it wants the next one.
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"no NAME line", "RE\n1 2\nNUM PEAKS: 1\n(57,999 )\n"},
      {"a missing )", "NAME: |SC1\nNUM PEAKS: 2\n(57,999 )(71,640 \n"},
      {"no ( before a peak", "NAME: |SC1\nNUM PEAKS: 2\n(57,999 ) 71,640 )\n"},
      {"no comma behind the m/z", "NAME: |SC1\nNUM PEAKS: 1\n(57 999 )\n"},
      {"no blank behind the abundance", "NAME: |SC1\nNUM PEAKS: 1\n(57,999)\n"},
      {"a NAME line before the peaks", "NAME: |SC1\nRE\n1 2\nNAME: |SC2\nNUM PEAKS: 1\n(57,9 )\n"},
      {"the text ends inside the peaks",
       "NAME: |SC1\nNUM PEAKS: 6\n(1,1 )(2,2 )(3,3 )(4,4 )(5,5 )\n"},
      {"the text ends before the peaks", "NAME: |SC1\nRE\n1 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    auto s = std::make_unique<EluSpectrum>();
    EXPECT_FALSE(brenix::ReadEluSpectrum(in, s.get()));
  }
}

// A record of 900 peaks keeps the first 800 and leaves the stream at the next record.
TEST(ReadEluSpectrumTest, KeepsTheFirst800PeaksAndStaysInStep) {
  std::string text = "NAME: |SC1|FR1-150\nRE\n";
  // The values count up from 1, five to a line, so profile element 99 must be 100.
  for (int i = 0; i < 150; ++i) text += std::to_string(i + 1) + (i % 5 == 4 ? " \n" : " ");
  text += "NUM PEAKS: 900";
  // The m/z is the peak's number from 1, so element 799, the last one kept, must be 800. The
  // remaining 100 peaks still have to be read past, or the next record would not be found.
  for (int i = 0; i < 900; ++i) text += (i % 5 == 0 ? "\n(" : "(") + std::to_string(i + 1) + ",5 )";
  text += "\n\nNAME: |SC2|CN7\nNUM PEAKS: 1\n(44,999 )\n\n";
  std::istringstream in(text);
  auto s = std::make_unique<EluSpectrum>();
  ASSERT_TRUE(brenix::ReadEluSpectrum(in, s.get()));
  EXPECT_EQ(s->peak_count, 800);
  EXPECT_EQ(s->mz[799], 800);
  EXPECT_DOUBLE_EQ(s->profile[99], 100);
  // The same spectrum is filled again on purpose: the second record has no RE block, and
  // has_profile must be 0 despite the profile read before.
  ASSERT_TRUE(brenix::ReadEluSpectrum(in, s.get()));
  EXPECT_EQ(s->scan, 2);
  EXPECT_EQ(s->component, 7);
  EXPECT_EQ(s->has_profile, 0);
  ASSERT_EQ(s->peak_count, 1);
  EXPECT_EQ(s->mz[0], 44);
}

}  // namespace
