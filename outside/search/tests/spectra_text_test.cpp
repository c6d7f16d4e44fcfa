// Reading the spectra text of a search library: keys, peak forms, rounding and summing.
#include "outside/search/spectra_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vornms {
namespace {

using Peaks = std::vector<std::pair<int, double>>;

// Turns peaks into pairs, which gtest can compare with operator==; LibraryPeak has none.
Peaks peaks_of(const LibrarySpectrum& spectrum) {
  Peaks peaks;
  for (const LibraryPeak& peak : spectrum.peaks) peaks.push_back({peak.mz, peak.abundance});
  return peaks;
}

TEST(SpectraText, PeakLinesOfEveryForm) {
  struct Case {
    const char* name;
    const char* peak_lines;
    Peaks peaks;
  };
  // In the summing case 56.6, 57.2 and 57 all round to m/z 57, and 10 + 5 + 1 gives 16. The quoted
  // annotations are skipped because a word must start with a digit to count, and 3000000000 tries
  // a mass beyond 32 bits.
  const Case cases[] = {
      {"pairs a line", "57 999\n41 100\n", {{41, 100}, {57, 999}}},
      {"semicolons", "41 100; 57 999;\n", {{41, 100}, {57, 999}}},
      {"library line form", "(41 100) (57 999)\r\n", {{41, 100}, {57, 999}}},
      {"commas and tabs", "41,100\t57,999\n", {{41, 100}, {57, 999}}},
      {"masses rounded, equal m/z summed", "56.6 10\n57.2 5\n57 1\n", {{57, 16}}},
      {"annotations skipped", "41 100 \"C3H5\"\n57 999 \"C4H9\"\n", {{41, 100}, {57, 999}}},
      {"m/z below 1 and no abundance dropped", "0.2 50\n41 0\n43 7\n", {{43, 7}}},
      {"m/z above the largest dropped", "100000 5\n100001 9\n3000000000 9\n", {{100000, 5}}},
      {"exponent abundances", "116.1 2.5e+06\n", {{116, 2500000}}},
      {"abundances rounded, below one half dropped",
       "41 0.4\n43 2.6\n44 0.5\n",
       {{43, 3}, {44, 1}}},
  };
  for (const Case& c : cases) {
    // The count of 9 matches none of the cases, which shows that the peak lines alone decide.
    std::string text = std::string("Name: X\nNum Peaks: 9\n") + c.peak_lines + "\n";
    auto spectra = parse_spectra_text(text);
    ASSERT_EQ(spectra.size(), 1u) << c.name;
    EXPECT_EQ(peaks_of(spectra[0]), c.peaks) << c.name;
  }
}

TEST(SpectraText, KeysWithoutRegardToCaseAndRecordsSplit) {
  // The first record has CR LF ends and a blank line after it, the second runs straight into
  // "Name: Third", and the third is closed by the end of the text.
  const std::string text =
      "NAME: First\r\ncas#: 50-00-0\r\nFORMULA: CH2O\r\nnum peaks: 2\r\n29 999\r\n30 500\r\n\r\n"
      "Name:Second\nNum Peaks: 1\n41 10\nName: Third\nCASNO: 64-17-5\nFORM:C2H6O\nNUM PEAKS:1\n"
      "(31 999)\n";
  auto spectra = parse_spectra_text(text);
  ASSERT_EQ(spectra.size(), 3u);
  EXPECT_EQ(spectra[0].name, "First");
  EXPECT_EQ(spectra[0].cas, 50000);
  EXPECT_EQ(spectra[0].formula, "CH2O");
  EXPECT_EQ(peaks_of(spectra[0]), (Peaks{{29, 999}, {30, 500}}));
  EXPECT_EQ(spectra[1].name, "Second");
  EXPECT_EQ(spectra[1].cas, 0);
  EXPECT_EQ(peaks_of(spectra[1]), (Peaks{{41, 10}}));
  // 64-17-5 without its hyphens, read through the CASNO spelling of the key.
  EXPECT_EQ(spectra[2].cas, 64175);
  EXPECT_EQ(spectra[2].formula, "C2H6O");
  EXPECT_EQ(peaks_of(spectra[2]), (Peaks{{31, 999}}));
}

// The first record has all its fields, the second neither CAS number nor formula, so the writer
// leaves those two lines out and the parser must give the defaults back.
TEST(SpectraText, WrittenTextReadsBackTheSame) {
  std::vector<LibrarySpectrum> spectra(2);
  spectra[0] = {"Formaldehyde", "CH2O", 50000, {{29, 999}, {30, 512}}};
  spectra[1] = {"No CAS", "", 0, {{41, 1}}};
  std::string text = spectra_text(spectra);
  EXPECT_NE(text.find("CAS#: 50-00-0\r\n"), std::string::npos);
  auto back = parse_spectra_text(text);
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].name, spectra[i].name);
    EXPECT_EQ(back[i].formula, spectra[i].formula);
    EXPECT_EQ(back[i].cas, spectra[i].cas);
    EXPECT_EQ(peaks_of(back[i]), peaks_of(spectra[i]));
  }
}

}  // namespace
}  // namespace vornms
