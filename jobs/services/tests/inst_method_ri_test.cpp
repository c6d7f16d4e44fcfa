// The retention-index context of a run: method texts the test writes into a ".D" folder, as 8-bit
// text and as UTF-16, the data paths that find them, and the method texts of two real runs.
#include "jobs/services/inst_method_ri.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/services/record_parm.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace brenix {
namespace {

// Method texts are 8-bit: "\260" is the degree sign, "\265" the micro sign.

constexpr int kCapacity = 4000;  // what the main program passes
constexpr const char* kCompound = "Decane RI 1000";

// One ramp set of the oven program, as the method prints it. The result drops the degree sign and
// the space before it: "10 \260C/min" becomes "10C/min".
struct Ramp {
  std::string rate;
  std::string value;
  std::string hold;
};

// The parts of a method text in the instrument's layout that the cases change.
struct Method {
  // Feeds two lines: 03 as "2017-01-09 (11h 51m 37s)" and 29 as "2017N/XX-0109".
  std::string date = "Mon Jan 09 11:51:37 2017";
  // Decides which inlet's heater temperature and gas are reported; the cases also spell the rear
  // one "rEAR", as letter case must not matter.
  std::string location = "Front";
  // The lines between "Oven" and the oven's "(Initial)" line.
  std::vector<std::string> oven_head = {"Equilibration Time                  0.5 min",
                                        "Oven Program                         On"};
  std::vector<Ramp> ramps = {{"10 \260C/min", "150 \260C", "0 min"}};
  bool rear_inlet = false;  // a front inlet on N2 and a rear one on He
  bool split_ratio = true;
  bool column = true;
  // The lines between "Column" and the column's "(Initial)" flow line.
  std::vector<std::string> column_head = {"Column Outlet Pressure               0 psi", "Column #1",
                                          "Flow"};
  // The result keeps only what follows the label, here "HP-5MS", and the phase class is looked up
  // with that text.
  std::string description = "Description  HP-5MS";
  std::string dimensions = "Dimensions                           30 m x 250 \265m x 0.25 \265m";
};

// Builds the text section by section in a fixed order. Order and line counts matter, because the
// reader expects labels at certain steps; a line added here can shift what is read or leave the
// result empty.
std::string method_text(const Method& m) {
  std::vector<std::string> lines = {
      "",
      "",
      "               INSTRUMENT CONTROL PARAMETERS:    Test GC",
      "               --------------------------------------",
      "",
      "   C:\\acq\\1\\METHODS\\TEST.M",
      "      " + m.date,
      "",
      "Control Information",
      "------- -----------",
      "",
      "Sample Inlet      :  GC",
      "Injection Source  :  GC ALS",
      "Mass Spectrometer :  Enabled",
      "",
      "Injection Location:  " + m.location,
      "",
      "Oven",
  };
  lines.insert(lines.end(), m.oven_head.begin(), m.oven_head.end());
  lines.insert(lines.end(), {"(Initial)                            50 \260C",
                             "Hold Time                            2 min",
                             "Post Run                             0 \260C", "Program"});
  // Sets are numbered from 1 in the text, so m.ramps[0] gives "#1 Rate", "#1 Value" and "#1 Hold
  // Time".
  for (std::size_t i = 0; i < m.ramps.size(); ++i) {
    const std::string number = "#" + std::to_string(i + 1);
    lines.push_back(number + " Rate                      " + m.ramps[i].rate);
    lines.push_back(number + " Value                     " + m.ramps[i].value);
    lines.push_back(number + " Hold Time                 " + m.ramps[i].hold);
  }
  lines.insert(lines.end(), {"", "Front Injector", ""});
  // The two inlets differ in gas and temperature, so the result shows which one was read: 260C and
  // He can only come from the back inlet, 200 and N2 only from the front one.
  if (m.rear_inlet) {
    lines.insert(lines.end(), {"Front SS Inlet N2", "Mode                             Split",
                               "Heater                               On    200 \260C", ""});
    lines.insert(lines.end(), {"Back SS Inlet He", "Mode                             Split",
                               "Heater", "(Initial)                            260 \260C"});
  } else {
    lines.insert(lines.end(), {"Front SS Inlet He", "Mode                             Split",
                               "Heater                               On    250 \260C"});
  }
  // These lines follow whichever inlet was written last, so with two inlets the pressure and the
  // split ratio belong to the back one.
  lines.push_back("Pressure                             On    16.168 psi");
  if (m.split_ratio) lines.push_back("Split Ratio                          20 :1");
  lines.insert(lines.end(), {"Split Flow                           50 mL/min", "",
                             "Thermal Aux 2 (MSD Transfer Line)", "Temperature",
                             "Setpoint                             On",
                             "(Initial)                            280 \260C", ""});
  if (m.column) {
    lines.push_back("Column");
    lines.insert(lines.end(), m.column_head.begin(), m.column_head.end());
    lines.insert(lines.end(),
                 {"(Initial)                            1.2 mL/min",
                  "Post Run                             1 mL/min", "",
                  "Column Information                   Test column 30-5", m.description,
                  "Temperature Range                    -60 \260C--325 \260C", m.dimensions,
                  "Column lock                          Unlocked",
                  "In                                   Front SS Inlet He",
                  "Out                                  MSD", ""});
  }
  lines.insert(lines.end(), {"MSD Transfer Line", "Temperature", "Setpoint On",
                             "(Initial)                            300 \260C", "", "[MSZones]", "",
                             "MS Source                : 230 C   maximum 250 C",
                             "MS Quad                  : 150 C   maximum 200 C", "",
                             "                        TUNE PARAMETERS for SN: US12345678", ""});
  std::string text;
  // Lines end in CR LF, yet the expected values carry no carriage return, so the reader has to
  // strip it.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The 8-bit text as UTF-16 LE with the byte-order mark FF FE.
std::string utf16_copy(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    // The 8-bit codes used here equal their Unicode code points, so a zero high byte is all the
    // conversion needed: the degree sign \260 becomes the bytes B0 00.
    wide += c;
    wide += '\0';
  }
  return wide;
}

// A run folder "<name>" in a temporary folder, holding the method text.
struct RunFolder {
  // Declared before folder, which is built from it. The object has to stay in scope while a test
  // reads the run, since the files live in this temporary folder.
  testing_support::TempDir dir;
  std::string folder;
  RunFolder(const std::string& name, const std::string& method,
            const char* method_name = "acqmeth.txt")
      : folder(dir.file(name)) {
    // The run folder has to exist before the two files can be written into it.
    platform::make_folders(folder);
    dir.write(name + "/" + method_name, method);
    // An empty data file is enough, because only its path is used to find the method text; some
    // cases even name a data file that was never written.
    dir.write(name + "/DATA.MS", "");
  }
};

// GetInstMethodRI with the main program's capacity, the phase table given by the test.
std::string ri_text(const std::string& data_path, const std::string& table_path,
                    const char* compound = kCompound, double retention_time = 12.3456) {
  // A fresh record for each call keeps values of one case out of the next. The table and the
  // compound are set before the method is read, and the text is taken last.
  RecordParm record(data_path);
  record.SetPhaseClassFile(table_path);
  record.SetCompound(compound, retention_time);
  record.ReadMethod();
  return record.GetRIText();
}

// The value of each "RIDATA_nn:" line, and the line before them ("RI:..."), keyed -1.
std::map<int, std::string> lines_of(const std::string& text) {
  // Checks the shape of the text while splitting it: an optional "RI:" line first, then 33 lines
  // numbered without a gap. It fails on an empty text, so tests that expect no text compare the
  // result of ri_text directly.
  std::map<int, std::string> lines;
  std::size_t start = 0;
  int expected = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "a line without its end";
    // Without this break, npos + 1 would wrap to 0 and the loop would start over at the beginning
    // of the text for ever.
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("RI:", 0) == 0 && expected == 0) {
      lines[-1] = line;
      continue;
    }
    // The prefix is ten characters long, with the number padded to two digits: 5 gives
    // "RIDATA_05:", 12 gives "RIDATA_12:".
    EXPECT_EQ(line.substr(0, 10),
              "RIDATA_" + std::string(expected < 10 ? "0" : "") + std::to_string(expected) + ":");
    lines[expected++] = line.size() > 10 ? line.substr(10) : "";
  }
  EXPECT_EQ(expected, 33) << text;
  return lines;
}

TEST(InstMethodRITest, OneRampMethodGivesEveryLine) {
  RunFolder run("12345_run.D", method_text(Method{}));
  testing_support::TempDir tables;
  // "DB-1" does not occur in the description "HP-5MS" but "HP-5" does, so the second entry decides
  // and the class is SSNP.
  const std::string table = tables.write("_Phaseclass.txt", "SNP|DB-1\r\nSSNP|HP-5\r\n");
  const std::string data_path = run.folder + "/DATA.MS";
  const std::string expected =
      "RI:SSNP=Decane RI 1000\n"
      "RIDATA_00:12345\n"
      "RIDATA_01:Decane RI 1000\n"
      "RIDATA_02:12.346\n"
      "RIDATA_03:2017-01-09 (11h 51m 37s)\n"
      "RIDATA_04:GC\n"
      "RIDATA_05:Front SS Inlet He\n"
      "RIDATA_06:20 :1\n"
      "RIDATA_07:250C\n"
      "RIDATA_08:Ramp\n"
      "RIDATA_09:50C\n"
      "RIDATA_10:2 min\n"
      "RIDATA_11:10C/min\n"
      "RIDATA_12:150C\n"
      "RIDATA_13:0 min\n"
      "RIDATA_14:\n"
      "RIDATA_15:Test column 30-5\n"
      "RIDATA_16:HP-5MS\n"
      "RIDATA_17:SSNP\n"
      "RIDATA_18:30 m\n"
      "RIDATA_19:250 um\n"
      "RIDATA_20:0.25 um\n"
      "RIDATA_21:He\n"
      "RIDATA_22:1.2 mL/min\n"
      "RIDATA_23:280C\n"
      "RIDATA_24:230 C   maximum 250 C\n"
      "RIDATA_25:Test GC\n"
      "RIDATA_26:US12345678\n"
      "RIDATA_27:1\n"
      "RIDATA_28:" +
      data_path +
      "\n"
      "RIDATA_29:2017N/XX-0109\n"
      "RIDATA_30:Capillary\n"
      "RIDATA_31:\n"
      "RIDATA_32:Normal alkane RI\n";
  EXPECT_EQ(ri_text(data_path, table), expected);
}

// Each case changes one part of the default method and lists only the lines worth checking; lines
// it leaves out are not compared.
TEST(InstMethodRITest, MethodVariantsChangeTheirLines) {
  const Ramp ramp1{"10 \260C/min", "150 \260C", "0 min"};
  const Ramp ramp2{"5 \260C/min", "200 \260C", "1 min"};
  const Ramp ramp3{"20 \260C/min", "300 \260C", "5 min"};
  Method three_ramps;
  three_ramps.ramps = {ramp1, ramp2, ramp3};
  Method many_ramps;  // more ramp sets than are kept
  many_ramps.ramps.assign(kMaxOvenRamps + 2, ramp2);
  // The expected program is the start value with its hold time, then one "~rate=>value(hold)"
  // piece for each set that is kept.
  std::string many_program = "50C(2 min)";
  for (std::size_t i = 0; i < kMaxOvenRamps; ++i) many_program += "~5C/min=>200C(1 min)";
  Method no_ramp;
  no_ramp.ramps.clear();
  Method rear;
  rear.location = "rEAR";
  rear.rear_inlet = true;
  Method no_split;
  no_split.split_ratio = false;
  Method no_column;
  no_column.column = false;
  // A label without a value leaves the class "UNKN", but reading goes on: the dimensions below it
  // still arrive.
  Method no_description;
  no_description.description = "Description";
  Method plain_description;
  plain_description.description = "HP-5MS UI";
  Method colon_dimensions;
  colon_dimensions.dimensions = "350 \260C: 30 m x 320 \265m x 1 \265m";
  Method two_dimensions;
  two_dimensions.dimensions = "Dimensions    30 m x 250 um";
  Method old_year;
  old_year.date = "Mon Jan 09 11:51:37 1975";
  // A month name that is not known counts as January, so day 17 gives "2019-01-17" and "0117".
  Method odd_month;
  odd_month.date = "Tue Xyz 17 10:13:52 2019";

  struct Case {
    const char* name;
    Method method;
    std::map<int, std::string> lines;  // -1: the "RI:" line
  } cases[] = {
      {"three ramp sets",
       three_ramps,
       {{8, "Complex"},
        {9, ""},
        {10, ""},
        {11, ""},
        {12, ""},
        {13, ""},
        {14, "50C(2 min)~10C/min=>150C(0 min)~5C/min=>200C(1 min)~20C/min=>300C(5 min)"},
        {21, "He"}}},
      {"more ramp sets than kept", many_ramps, {{8, "Complex"}, {14, many_program}, {21, "He"}}},
      {"no ramp set", no_ramp, {{8, "NoProgram"}, {9, ""}, {14, ""}, {21, "He"}}},
      {"a rear inlet", rear, {{7, "260C"}, {21, "He"}, {23, "300C"}, {6, "20 :1"}}},
      {"no split ratio",
       no_split,
       {{-1, "RI:Decane RI 1000"},
        {5, ""},
        {6, ""},
        {7, "250C"},
        {15, ""},
        {16, ""},
        {17, ""},
        {18, ""},
        {19, ""},
        {20, ""},
        {21, "He"},
        {22, ""},
        {23, ""},
        {24, ""},
        {25, "Test GC"},
        {26, ""},
        {27, "1"}}},
      {"no column section",
       no_column,
       {{-1, "RI:Decane RI 1000"},
        {5, ""},
        {15, ""},
        {16, ""},
        {17, "UNKN"},
        {18, ""},
        {22, ""},
        {23, "280C"},
        {24, ""},
        {26, ""}}},
      {"an empty description",
       no_description,
       {{-1, "RI:Decane RI 1000"}, {16, ""}, {17, "UNKN"}, {20, "0.25 um"}}},
      {"a description line without its label",
       plain_description,
       {{-1, "RI:SSNP=Decane RI 1000"}, {16, "HP-5MS UI"}, {17, "SSNP"}}},
      {"dimensions after a colon", colon_dimensions, {{18, "30 m"}, {19, "320 um"}, {20, "1 um"}}},
      {"two dimensions", two_dimensions, {{18, ""}, {19, ""}, {20, ""}, {21, "He"}}},
      {"a year out of range", old_year, {{3, "2017-01-09 (11h 51m 37s)"}, {29, "2017N/XX-0109"}}},
      {"an unknown month", odd_month, {{3, "2019-01-17 (10h 13m 52s)"}, {29, "2019N/XX-0117"}}},
  };
  testing_support::TempDir tables;
  const std::string table = tables.write("_Phaseclass.txt", "SSNP|HP-5\r\n");
  for (const Case& c : cases) {
    // The same expectations hold for both encodings, so each case runs once as 8-bit text and once
    // as UTF-16.
    for (bool wide : {false, true}) {
      const std::string text = method_text(c.method);
      RunFolder run("12345_run.D", wide ? utf16_copy(text) : text);
      const std::map<int, std::string> lines = lines_of(ri_text(run.folder + "/DATA.MS", table));
      for (const auto& [number, value] : c.lines) {
        const auto found = lines.find(number);
        // Has to stop the test, because the iterator is dereferenced next; number -1 is missing
        // from the map when the text has no "RI:" line.
        ASSERT_NE(found, lines.end()) << c.name << ": line " << number;
        EXPECT_EQ(found->second, value)
            << c.name << ": line " << number << (wide ? ", UTF-16" : "");
      }
    }
  }
}

// A section whose label stands further down than the line its step reads it from is laid out in a
// way the reading steps do not describe: the text gives no method data rather than shifted values.
TEST(InstMethodRITest, SectionsOfAnotherLayoutGiveNoText) {
  // Six lines stand between "Oven" and the "(Initial)" line here, against two in the default
  // method.
  Method oven;  // the oven's setpoint block after further settings
  oven.oven_head = {"Equilibration Time                  1 min",
                    "Max Temperature                     250 \260C",
                    "Maximum Temperature Override        Disabled",
                    "Slow Fan                            Disabled",
                    "Temperature",
                    "Setpoint                            On"};
  // The column information comes before "Flow" here, while the default method has it after the
  // flow values.
  Method column;  // the column's information before its flow
  column.column_head = {"Column Outlet Pressure              0 psi", "Column #1",
                        "Column Information                  Test column 30-5",
                        "HP-5MS UI                           ", "Flow"};
  testing_support::TempDir tables;
  const std::string table = tables.write("_Phaseclass.txt", "SSNP|HP-5\r\n");
  struct Case {
    const char* name;
    Method method;
  } cases[] = {{"oven", oven}, {"column", column}};
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      const std::string text = method_text(c.method);
      RunFolder run("12345_run.D", wide ? utf16_copy(text) : text);
      EXPECT_EQ(ri_text(run.folder + "/DATA.MS", table), "") << c.name << (wide ? ", UTF-16" : "");
    }
  }
}

TEST(InstMethodRITest, EveryFixtureGivesTheSameTextAsUtf16) {
  Method rear;
  rear.location = "Rear";
  rear.rear_inlet = true;
  Method three_ramps;
  three_ramps.ramps.assign(3, Ramp{"10 \260C/min", "150 \260C", "0 min"});
  testing_support::TempDir tables;
  const std::string table = tables.write("_Phaseclass.txt", "SSNP|HP-5\r\n");
  for (const Method& method : {Method{}, rear, three_ramps}) {
    const std::string text = method_text(method);
    RunFolder narrow("12345_run.D", text);
    RunFolder wide("12345_run.D", utf16_copy(text));
    const std::string narrow_text = ri_text(narrow.folder + "/DATA.MS", table);
    const std::string wide_text = ri_text(wide.folder + "/DATA.MS", table);
    // Two empty texts would otherwise compare as equal, and the substr calls below would throw
    // when "RIDATA_29:" is not found.
    ASSERT_FALSE(narrow_text.empty());
    // The data paths differ only in the temporary folder, which line 28 shows.
    EXPECT_EQ(narrow_text.substr(0, narrow_text.find("RIDATA_28:")),
              wide_text.substr(0, wide_text.find("RIDATA_28:")));
    EXPECT_EQ(narrow_text.substr(narrow_text.find("RIDATA_29:")),
              wide_text.substr(wide_text.find("RIDATA_29:")));
  }
}

// In the second case "HP", "HP-5M" and "HP-5" all occur in "HP-5MS". The expected class is that of
// "HP-5M", neither the first nor the last entry, so the longest match decides whatever the order
// of the table.
TEST(InstMethodRITest, PhaseClassOfTheFirstLine) {
  struct Case {
    const char* table;
    const char* compound;
    const char* first_line;  // empty: no "RI:" line
    const char* phase_class;
  } cases[] = {
      {"SSNP|HP-5\r\n", kCompound, "RI:SSNP=Decane RI 1000", "SSNP"},
      {"SNP|HP\r\nSP|HP-5M\r\nSSNP|HP-5\r\n", kCompound, "RI:SP=Decane RI 1000", "SP"},
      {"SNP|DB-1\r\n", kCompound, "RI:Decane RI 1000", "UNKN"},
      {"SSNP|HP-5\r\n", "", "", "SSNP"},
  };
  RunFolder run("12345_run.D", method_text(Method{}));
  testing_support::TempDir tables;
  for (const Case& c : cases) {
    const std::string table = tables.write("_Phaseclass.txt", c.table);
    std::map<int, std::string> lines =
        lines_of(ri_text(run.folder + "/DATA.MS", table, c.compound));
    // operator[] adds an empty string when there is no "RI:" line, which is what the case with an
    // empty compound expects.
    EXPECT_EQ(lines[-1], c.first_line) << c.table;
    EXPECT_EQ(lines[17], c.phase_class) << c.table;
    EXPECT_EQ(lines[1], c.compound) << c.table;
  }
  // A phase table that does not open leaves the class unknown.
  std::map<int, std::string> lines =
      lines_of(ri_text(run.folder + "/DATA.MS", tables.file("none")));
  EXPECT_EQ(lines[-1], "RI:Decane RI 1000");
  EXPECT_EQ(lines[17], "UNKN");
}

TEST(InstMethodRITest, DataPathsFindTheMethodText) {
  struct Case {
    const char* folder;       // the run folder the test makes
    const char* method_name;  // the method text's name in it
    const char* data_path;    // below the temporary folder
    const char* sample_number;
  } cases[] = {
      {"RUN1.D", "acqmeth.txt", "RUN1.D/DATA.MS", ""},
      {"RUN1.D", "acqmeth.txt", "run1.d/data.ms", ""},
      {"RUN1.D", "acqmeth.txt", "RUN1.D\\DATA.MS", ""},
      {"RUN1.D", "ACQMETH.TXT", "RUN1.D/RUN1.MS", ""},
      {"RUN1.D", "AcqMeth.txt", "run1.D/run1.ms", ""},
      {"12345_run.D", "acqmeth.txt", "12345_run.D/DATA.MS", "12345"},
      {"0042.D", "acqmeth.txt", "0042.D/x.ms", "0042"},
  };
  const std::string text = method_text(Method{});
  for (const Case& c : cases) {
    RunFolder run(c.folder, text, c.method_name);
    const std::string data_path = run.dir.path() + "/" + c.data_path;
    std::map<int, std::string> lines = lines_of(ri_text(data_path, run.dir.file("none")));
    EXPECT_EQ(lines[25], "Test GC") << c.data_path;
    // The sample number stays text, so "0042" keeps its zeros; a folder name that starts with a
    // letter, such as "RUN1.D", has none.
    EXPECT_EQ(lines[0], c.sample_number) << c.data_path;
    EXPECT_EQ(lines[28], data_path) << c.data_path;
  }
}

TEST(InstMethodRITest, PathsWithoutAMethodTextGiveNothing) {
  RunFolder run("RUN1.D", method_text(Method{}));
  const char* const paths[] = {
      "RUN1.D",              // a folder: one dot only
      "RUN1.D/DATA",         // no dot in the file name
      "RUN1.D/sub/DATA.MS",  // the file's folder has no dot
      "RUN2.D/DATA.MS",      // no such run
      "",
  };
  // The empty path has to stay empty; with the temporary folder in front it would test a different
  // case.
  for (const char* path : paths) {
    const std::string data_path = std::string(*path ? run.dir.path() + "/" : "") + path;
    EXPECT_EQ(ri_text(data_path, run.dir.file("none")), "") << data_path;
  }
}

// GetInstMethodRI answers 1 in all these calls, even for a text cut short or a run that does not
// exist, so a caller can only tell from the buffer whether there is any text.
TEST(InstMethodRITest, ExportCopiesWithinTheCapacity) {
  RunFolder run("12345_run.D", method_text(Method{}));
  const std::string data_path = run.folder + "/DATA.MS";
  // Filled with 'z' so that the zeros expected behind the text can only come from the call.
  std::vector<char> buffer(kCapacity, 'z');
  ASSERT_EQ(GetInstMethodRI(buffer.data(), kCapacity, data_path.c_str(), kCompound, 12.3456), 1);
  const std::string whole(buffer.data());
  EXPECT_EQ(whole.rfind("RI:Decane RI 1000\nRIDATA_00:12345\n", 0), 0u);
  // The test program has no phase table beside it.
  EXPECT_EQ(whole, ri_text(data_path, run.dir.file("none")));
  EXPECT_EQ(std::string(buffer.data() + whole.size(), buffer.data() + kCapacity),
            std::string(kCapacity - whole.size(), '\0'))
      << "the rest of the buffer is cleared";

  // One byte of the capacity is always taken by the NUL: 10 leaves room for 9 characters, and 1
  // leaves room for none.
  struct Case {
    int capacity;
    std::size_t copied;
  } cases[] = {{10, 9}, {1, 0}, {2, 1}};
  for (const Case& c : cases) {
    // The four bytes past the stated capacity are guards; they must still read "zzzz" after the
    // call.
    std::vector<char> small(static_cast<std::size_t>(c.capacity) + 4, 'z');
    EXPECT_EQ(GetInstMethodRI(small.data(), c.capacity, data_path.c_str(), kCompound, 12.3456), 1);
    EXPECT_EQ(std::string(small.data()), whole.substr(0, c.copied)) << c.capacity;
    EXPECT_EQ(std::string(small.data() + c.capacity, 4), "zzzz") << c.capacity;
  }

  std::vector<char> none(16, 'z');
  // No such run folder exists, so the text is empty and the call clears all 16 bytes.
  const std::string missing = run.dir.path() + "/OTHER.D/DATA.MS";
  EXPECT_EQ(GetInstMethodRI(none.data(), 16, missing.c_str(), kCompound, 1.0), 1);
  EXPECT_EQ(std::string(none.data(), 16), std::string(16, '\0'));
  EXPECT_EQ(GetInstMethodRI(none.data(), 16, nullptr, nullptr, 1.0), 1);
  EXPECT_EQ(none[0], '\0');
}

TEST(InstMethodRITest, BuiltLibraryReadsTheShippedPhaseTable) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  platform::ModuleHandle library = platform::load_module(platform::join_path(*bin, "brenix32.dll"));
  ASSERT_NE(library, nullptr) << platform::module_error();
  using Export = int (*)(char*, int, const char*, const char*, double);
  // The symbol comes back untyped, so the Export signature above has to match the library's
  // function exactly; the compiler cannot check it.
  auto export_function =
      reinterpret_cast<Export>(platform::module_symbol(library, "GetInstMethodRI"));
  ASSERT_NE(export_function, nullptr);
  // These classes come from the phase table that belongs to the built library and not from one
  // written by the test, so a change to that table can change the results here.
  struct Case {
    const char* description;
    const char* phase_class;
  } cases[] = {
      {"Description  HP-5MS", "SSNP"},
      {"Description  VF-5ms", "SSNP"},
      {"Description  DB-1", "SNP"},
      {"Description  DB-WAX", "SP"},
  };
  for (const Case& c : cases) {
    Method method;
    method.description = c.description;
    RunFolder run("12345_run.D", method_text(method));
    const std::string data_path = run.folder + "/DATA.MS";
    std::vector<char> buffer(kCapacity);
    ASSERT_EQ(export_function(buffer.data(), kCapacity, data_path.c_str(), kCompound, 1.0), 1);
    std::map<int, std::string> lines = lines_of(buffer.data());
    EXPECT_EQ(lines[17], c.phase_class) << c.description;
    EXPECT_EQ(lines[-1], "RI:" + std::string(c.phase_class) + "=" + kCompound) << c.description;
  }
  // Comes last because export_function points into the library and must not be called once it is
  // unloaded.
  platform::free_module(library);
}

// The real method texts, each in a ".D" folder of its own name in a temporary folder.
std::optional<std::map<int, std::string>> real_lines(const char* run, bool wide_copy = false) {
  // Gives nullopt when the test data is not installed, which the callers turn into a skipped test
  // instead of a failure.
  std::optional<std::string> source =
      testing_support::test_data_path(std::string("agilent-msd/") + run + "/acqmeth.txt");
  if (!source) return std::nullopt;
  std::string bytes;
  EXPECT_TRUE(platform::read_whole_file(*source, bytes));
  RunFolder folder(run, wide_copy ? utf16_copy(bytes) : bytes);
  // The phase table named here does not exist, so no class can be found. The lines are returned by
  // value, as the temporary folder is gone after the return.
  return lines_of(ri_text(folder.folder + "/DATA.MS", folder.dir.file("none")));
}

TEST(InstMethodRITest, RealSplitlessMethod) {
  std::optional<std::map<int, std::string>> lines = real_lines("pyms-GC01_0812_066.D");
  if (!lines) GTEST_SKIP() << "no test data";
  // This method has no split ratio, and the same lines stay empty as in the "no split ratio" case
  // above; heater temperature, gas and instrument name are still read.
  const std::map<int, std::string> expected = {{-1, "RI:Decane RI 1000"},
                                               {3, "2008-12-18 (16h 47m 41s)"},
                                               {4, "GC"},
                                               {5, ""},
                                               {6, ""},
                                               {7, "250C"},
                                               {8, "NoProgram"},
                                               {15, ""},
                                               {16, ""},
                                               {17, ""},
                                               {18, ""},
                                               {19, ""},
                                               {20, ""},
                                               {21, "He"},
                                               {22, ""},
                                               {23, ""},
                                               {24, ""},
                                               {25, "Demo 7890-7975C"},
                                               {26, ""},
                                               {27, "1"},
                                               {29, "2008N/XX-1218"}};
  for (const auto& [number, value] : expected) EXPECT_EQ(lines->at(number), value) << number;
  // A UTF-16 copy reads the same.
  std::optional<std::map<int, std::string>> wide = real_lines("pyms-GC01_0812_066.D", true);
  ASSERT_TRUE(wide);
  (*wide)[28] = (*lines)[28];  // the temporary folders differ
  EXPECT_EQ(*wide, *lines);
}

// The newer layout of a real run (its oven setpoints and column information stand elsewhere)
// gives no method data; its UTF-16 lines still read as text.
TEST(InstMethodRITest, RealMethodOfTheNewerLayoutGivesNoText) {
  std::optional<std::string> source =
      testing_support::test_data_path("agilent-msd/rainbow-yellow.D/acqmeth.txt");
  if (!source) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*source, bytes));
  RunFolder folder("rainbow-yellow.D", bytes);
  const std::string data_path = folder.folder + "/DATA.MS";
  // Compared directly with an empty string, because lines_of would insist on its 33 lines.
  EXPECT_EQ(ri_text(data_path, folder.dir.file("none")), "");
  RecordParm record(data_path);
  std::string line;
  // Reads a line from a fresh record without reading the method. Finding the heading as plain text
  // shows that the UTF-16 was decoded, so the empty result above comes from the layout and not
  // from the encoding.
  ASSERT_TRUE(record.ReadLine(line));
  EXPECT_NE(line.find("INSTRUMENT CONTROL PARAMETERS:    5977B GCMS"), std::string::npos) << line;
}

}  // namespace
}  // namespace brenix
