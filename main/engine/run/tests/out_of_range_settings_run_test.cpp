// Whole runs under analysis settings at the edges of what the INI can say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/tests/analysis_settings_fixture.h"
#include "main/engine/run/run_driver.h"

namespace {

// A whole run of a synthetic file under settings at the edges of what the INI can say: the loader
// makes them safe, so the run ends normally; where it put the defaults back, it finds the three
// compounds it finds with the defaults.
TEST_F(AnalysisSettingsTest, RunWithOutOfRangeSettingsCompletes) {
  const std::vector<ExampleCompound> compounds = {
      {"Toluene-like", {{91, 999}, {92, 620}, {65, 110}, {63, 60}, {51, 40}}, 60, 2e5},
      {"Hexanone-like", {{43, 999}, {58, 560}, {100, 120}, {71, 90}, {85, 40}}, 62, 2e5},
      {"Chlorobenzene-like", {{112, 999}, {77, 460}, {114, 320}, {51, 150}, {50, 80}}, 120, 2e5},
  };
  struct Case {
    const char* keys;
    bool defaults_restored;  // the run is the run of the defaults
  } cases[] = {
      {"MASSDEFECTOFFSET=nan\r\nRTWINDOW=inf\r\n", true},
      {"MASSDEFECTOFFSET=1e10\r\nSN_EX=nan\r\nTHRESHOLD_EX=inf\r\n", true},
      {"MASSDEFECTOFFSET=-1e10\r\nPEAKWIDTH=-2147483648\r\n", true},
      {"MASSDEFECTOFFSET=-0.5\r\nPEAKWIDTH=-5\r\nNIONS=-2147483648\r\nINSTYPE=1\r\n", false},
      {"PEAKWIDTH=2147483647\r\n", false},
      {"RESOLUTION=-2147483648\r\n", false},
      {"RESOLUTION=2147483647\r\n", false},
      {"SCANDIR=-2147483648\r\nINSTYPE=1\r\n", false},
      {"SCANDIR=99999999999\r\n", false},
      {"RTNOLIB=-2147483648\r\nRTMAX=-2147483648\r\nRTLEVEL=-1\r\nANALMODE=6\r\n", false},
      {"THRESHOLD=2147483647\r\n", false},
      {"NIONS=2147483647\r\nINSTYPE=1\r\n", false},
      {"NSCANSET=2\r\nDONOTUSEAUTORANGE=1\r\nLOWMASS0=nan\r\nHIGHMASS0=1e10\r\n", false},
      {"NSCANSET=2\r\nDONOTUSEAUTORANGE=1\r\nLOWMASS0=-1e300\r\nHIGHMASS0=150\r\n", false},
  };
  const std::string data = example_data_file(compounds, {200, 40, 199});
  const std::string library = dir.write("targets.msl", example_library_text(compounds));
  for (const Case& c : cases) {
    dir.write("RUN1.D/DATA.MS", data);
    // Of two equal keys the first is read, so the case's keys win over the run's own.
    load_keys_fresh(std::string(c.keys) + "LIB=" + library +
                    "\r\nLOMASS=40\r\nMXMASS=200\r\nHIGHMZAUTO=1\r\nSCANDIR=0\r\nMINMF=60\r\n");
    set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
    context().data_file_type = 0;
    settings().preprocessing_needed = 1;
    ASSERT_EQ(analyze_data_file(&context()), 0) << c.keys;
    std::string fin = dir.read("RUN1.FIN");
    if (c.defaults_restored)
      EXPECT_NE(fin.find("\r\n3 Identified Compounds\r\n"), std::string::npos) << c.keys;
    else
      EXPECT_NE(fin.find("LAST: |EL"), std::string::npos) << c.keys;
  }
}

}  // namespace
