// File-type detection on small files written from the byte layouts the tests look for, and on the
// real files of the test-data folder.
#include "datafiles/core/file_type_detection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using dorax::DetectFileType;
using testing_support::TempDir;

// `size` bytes of zeros with `pieces` written at their offsets.
std::string Bytes(std::size_t size,
                  std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
  // A piece given as a plain literal ends at its first zero byte, since it becomes a std::string
  // through its C-string constructor. Pieces that contain zeros must come as std::string, as Int32
  // returns them.
  std::string bytes(size, '\0');
  for (const auto& [offset, text] : pieces) {
    // Growing first keeps the offset inside the string; replace throws when it starts beyond the
    // end.
    if (bytes.size() < offset + text.size()) bytes.resize(offset + text.size(), '\0');
    bytes.replace(offset, text.size(), text);
  }
  return bytes;
}

// Lowest byte first: 1500 is 0x05DC and gives DC 05 00 00. The parameter is unsigned so that a
// negative offset can be passed as its bit pattern, as 0xFFFFFFF0 is for -16.
std::string Int32(std::uint32_t value) {
  std::string bytes(4, '\0');
  // The cast keeps the low 8 bits of the shifted value.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// The name is used as the file name in the temporary folder with its case kept, which lets rows
// check that matching ignores case.
struct File {
  std::string name;
  std::string bytes;
};

// One row of the table below; `what` is printed with a failure. An answer of 100 means that no
// test matched.
struct DetectionCase {
  const char* what;
  File file;
  // Some formats are recognised by a second file next to the typed one, such as "_functns.inf"
  // beside "_header.txt". Without it the same header file falls through to ASCII, type 8.
  std::vector<File> beside;  // companions written into the same folder
  std::int16_t answer;
  // Codes above 100 tell the files of one format apart. Shimadzu is type 2 for both of its kinds,
  // but 101 for the directory and 102 for a record. Formats without such codes give the same
  // answer both ways.
  std::int16_t member_answer;  // with member codes asked for
};

// Many rows come in pairs, a match and a near miss that differs in one condition, so a failure
// points at the condition that broke. The order of the tests matters too: a file refused by one
// test goes on to the next, as the Kratos row with 4100 bytes and no nominal masses does when it
// ends as Varian Star, 25.
TEST(FileTypeDetection, GeneratedFilesTypeByTheFirstTestThatMatches) {
  // Shared by two rows: under .jdx it is JCAMP MS, under .dat nothing matches, so the text alone
  // is not enough. The row on the first 299 bytes has 12 bytes of title line and 287 spaces, which
  // puts "MASS SPECTRUM" at offset 299, just past the part that counts.
  const std::string title_and_spectrum = "##TITLE= run 1\r\n##DATA TYPE= MASS SPECTRUM\r\n";
  // For EzChrom the number stored at 54 is two less than the position of the closing signature:
  // 100 leads to 102, and 1500 to 1502. The rows with 0x7FFFFFFF and 0xFFFFFFF0 store positions
  // outside the file and must end as 100 without a read there. For Kratos, 4096 bytes of exact
  // masses are accepted alone, while 4100 bytes need the nominal file beside them.
  const DetectionCase cases[] = {
      {"Agilent MS", {"run.ms", Bytes(300, {{0, "\x01\x32"}})}, {}, 0, 0},
      {"Agilent MS with .d in the path", {"RUN.D", Bytes(300, {{0, "\x01\x32"}})}, {}, 0, 0},
      {"Agilent MS needs its name", {"run.bin", Bytes(300, {{0, "\x01\x32"}})}, {}, 100, 100},
      {"Agilent GC", {"signal.ch", Bytes(300, {{0, "\x02\x33"}, {8, "D"}})}, {}, 5, 5},
      {"GCQ", {"scan.ms", Bytes(300, {{176, "\x10"}})}, {}, 3, 3},
      {"ITDS", {"run.dat", Bytes(300, {{0, "\x01"}})}, {}, 1, 1},
      {"ITDS needs zeros at 32-48",
       {"run.dat", Bytes(300, {{0, "\x01"}, {48, "x"}})},
       {},
       100,
       100},
      {"ICIS", {"run.dat", Bytes(300, {{0, "\x04\x08"}, {40, "x"}})}, {}, 22, 22},
      {"Shimadzu directory", {"run.d01", Bytes(300, {{0, "DA"}})}, {}, 2, 101},
      {"Shimadzu record OA", {"run.x01", Bytes(300, {{0, "OA"}})}, {}, 2, 102},
      {"Shimadzu record OB", {"run.r01", Bytes(300, {{0, "OB"}})}, {}, 2, 102},
      {"OB needs .r", {"run.x01", Bytes(300, {{0, "OB"}})}, {}, 100, 100},
      {"XCalibur", {"run.raw", Bytes(300, {{2, "F"}, {4, "i"}, {6, "n"}})}, {}, 27, 27},
      {"vendor bytes win over an excluded extension",
       {"data.ms.ini", Bytes(300, {{0, "\x01\x32"}})},
       {},
       0,
       0},
      {"EzChrom",
       {"run.dat", Bytes(104, {{0, "\x55\xAA"}, {54, Int32(100)}, {102, "\xAA\x55"}})},
       {},
       6,
       6},
      {"EzChrom signature beyond the first bytes",
       {"run.dat", Bytes(2000, {{0, "\x55\xAA"}, {54, Int32(1500)}, {1502, "\xAA\x55"}})},
       {},
       6,
       6},
      {"EzChrom signature offset past the end",
       {"run.ez", Bytes(300, {{0, "\x55\xAA"}, {54, Int32(0x7FFFFFFF)}})},
       {},
       100,
       100},
      {"EzChrom negative offset",
       {"run.ez", Bytes(300, {{0, "\x55\xAA"}, {54, Int32(0xFFFFFFF0)}})},
       {},
       100,
       100},
      {"Shrader", {"run.gcm", Bytes(300, {{0, Int32(1)}, {4, "AAAD"}})}, {}, 17, 17},
      {"Shrader needs A, C or D",
       {"run.gcm", Bytes(300, {{0, Int32(1)}, {4, "AAAB"}})},
       {},
       100,
       100},
      {"JCAMP MS", {"run.jdx", title_and_spectrum}, {}, 13, 13},
      {"JCAMP GC", {"run.dx", "##TITLE= chromatogram\r\n##XUNITS= SECONDS\r\n"}, {}, 12, 12},
      {"JCAMP GC .jcm", {"RUN.JCM", "##TITLE= x"}, {}, 12, 12},
      {"JCAMP: only the first 299 bytes count",
       {"run.jdx", "##TITLE= x\r\n" + std::string(287, ' ') + "MASS SPECTRUM"},
       {},
       12,
       12},
      {"JCAMP needs its extension", {"run.dat", title_and_spectrum}, {}, 100, 100},
      {"Grams MS", {"run.spc", Bytes(300, {{0, "\x44"}, {1, "M"}})}, {}, 24, 24},
      {"Grams MS needs both flags", {"run.spc", Bytes(300, {{0, "\x04"}, {1, "K"}})}, {}, 23, 23},
      {"Grams GC whatever the extension", {"run.xyz", Bytes(300, {{1, "L"}})}, {}, 23, 23},
      {"ZezedIruz",
       {"_HEADER.TXT", "$$ Version: 4.0\r\n$$ Acquired Name: run\r\n"},
       {{"_FUNCTNS.INF", "f"}},
       19,
       19},
      {"ZezedIruz needs its functions table", {"_header.txt", "$$ Version: 4.0\r\n"}, {}, 8, 8},
      {"ZezedIruz: the version after a NUL does not count",
       {"_header.txt", std::string("x\0$$ Version: 4.0", 17)},
       {{"_functns.inf", "f"}},
       8,
       8},
      {"Kratos with exact masses",
       {"abcd1234.run", Bytes(300, {})},
       {{"ABCD1234.EXACT", std::string(4096, 'e')}},
       20,
       110},
      {"Kratos with nominal masses",
       {"abcd1234.run", Bytes(300, {})},
       {{"abcd1234.exact", std::string(4100, 'e')}, {"abcd1234.nominal", std::string(32, 'n')}},
       20,
       110},
      {"Kratos exact masses of a partial record go on to Varian Star",
       {"abcd1234.run", Bytes(300, {{0, "\x1c"}, {8, "S"}})},
       {{"abcd1234.exact", std::string(4100, 'e')}},
       25,
       25},
      {"Kratos needs four digits",
       {"abc123.run", Bytes(300, {})},
       {{"abc123.exact", std::string(16, 'e')}},
       100,
       100},
      {"Varian Star", {"run.run", Bytes(300, {{0, "\x1c"}, {8, "7"}})}, {}, 25, 25},
      {"Varian Star needs a letter or digit at 8",
       {"run.run", Bytes(300, {{0, "\x1c"}, {8, "-"}})},
       {},
       100,
       100},
      {"Saturn 2000", {"run.sms", Bytes(300, {{0, "\x1c"}})}, {}, 21, 21},
      {"Saturn XMS", {"run.xms", Bytes(300, {{0, "\x1c"}})}, {}, 26, 26},
      {"INCOS index", {"run.mx", "index"}, {}, 4, 103},
      {"INCOS data", {"run.mi", "data"}, {}, 4, 104},
      {"Beckman Gold", {"run.chr", Bytes(300, {{0, "\x0b"}})}, {}, 7, 7},
      {"ChromPerfect", {"RUN.CPR", Bytes(300, {{3, "\r\n"}})}, {}, 18, 18},
      {"Inficon data", {"run.acq", Bytes(300, {{0, "\xCE\xFA\xCA\xCA"}})}, {}, 16, 105},
      {"Inficon data needs 300 bytes",
       {"run.acq", Bytes(299, {{0, "\xCE\xFA\xCA\xCA"}})},
       {},
       100,
       100},
      {"Inficon index", {"run.idx", "index"}, {}, 16, 106},
      {"ASCII of 10 bytes", {"run.txt", "0.0\t1.0\r\n\n"}, {}, 8, 8},
      {"ASCII empty", {"RUN.PRN", ""}, {}, 8, 8},
      {"ASCII .asc", {"run.asc", "1 2"}, {}, 8, 8},
      {"netCDF before the refinement", {"run.cdf", "CDF\x01"}, {}, 10, 10},
      {"Finnigan QNT", {"run.qnt", "q"}, {}, 14, 14},
      {"Finnigan QD", {"run.qd", "q"}, {}, 15, 15},
      {"nothing matches", {"run.bin", "plain bytes"}, {}, 100, 100},
  };
  // A new folder for each row keeps the companions of one row from satisfying the lookup of
  // another.
  for (const DetectionCase& c : cases) {
    TempDir temp;
    // Companions are written before detection runs, because the lookup happens during the call.
    for (const File& file : c.beside) temp.write(file.name, file.bytes);
    const std::string path = temp.write(c.file.name, c.file.bytes);
    // This level goes by name and leading bytes, so a .cdf file is answered with 10 unopened.
    // FindFileType later opens it to choose between 9, 10 and 100.
    EXPECT_EQ(DetectFileType(path, false), c.answer) << c.what;
    EXPECT_EQ(DetectFileType(path, true), c.member_answer) << c.what << " (member codes)";
  }
}

// The exclusion sits between two groups of tests. Agilent MS bytes in "data.ms.ini" still win in
// the table above, while the Grams GC byte used here comes too late.
TEST(FileTypeDetection, ExcludedExtensionsAreNoDataFilesWhateverFollows) {
  // Byte 1 "M" would type the file as Grams GC after the exclusion.
  const std::string bytes = Bytes(300, {{1, "M"}});
  // The mixed case of ".INI" and ".Zip" shows that the extension is compared without regard to
  // case.
  for (const char* extension :
       {".bat", ".exe", ".dll", ".ocx", ".bmp", ".cfg", ".hlp", ".doc", ".INI", ".html", ".Zip"}) {
    TempDir temp;
    EXPECT_EQ(DetectFileType(temp.write(std::string("run") + extension, bytes), false), 100)
        << extension;
  }
  TempDir temp;
  // ".docx" begins with the excluded ".doc" but is not equal to it, so the file reaches the Grams
  // GC test and byte 1 types it as 23.
  EXPECT_EQ(DetectFileType(temp.write("run.docx", bytes), false), 23) << "only whole extensions";
}

// The names end in .txt on purpose. Even an empty file with an ASCII extension types as 8, so an
// answer of 100 here can come only from the failure to read.
TEST(FileTypeDetection, WhatCannotBeReadIsNoDataFile) {
  TempDir temp;
  // A folder exists under its path, so a check for existence alone would not refuse it.
  std::filesystem::create_directory(temp.file("folder.txt"));
  EXPECT_EQ(DetectFileType(temp.file("folder.txt"), false), 100);
  EXPECT_EQ(DetectFileType(temp.file("missing.txt"), false), 100);
  EXPECT_EQ(DetectFileType("", false), 100);
}

// DetectFileType answers 10 for any of these .cdf names. FindFileType goes further and opens the
// file, so the result depends on whether it opens and on what it holds.
TEST(FileTypeDetection, FindFileTypeOpensNetCdfFilesToTellGcFromMs) {
  TempDir temp;
  dorax::DataFileLibrary library;
  // The signature is right but the rest is no netCDF, so the preliminary 10 turns into 100.
  EXPECT_EQ(library.FindFileType(temp.write("run.cdf", "CDF\x01 not a whole file").c_str(), 0),
            100);
  EXPECT_EQ(library.FindFileType(temp.write("run.txt", "1 2").c_str(), 1), 8);
  // A second argument of 1 asks for member codes, hence 106 instead of the plain 16.
  EXPECT_EQ(library.FindFileType(temp.write("run.idx", "1 2").c_str(), 1), 106);
  // A null path is answered like a file that matches nothing.
  EXPECT_EQ(library.FindFileType(nullptr, 0), 100);

  // Files the library writes, asked for by a name whose case differs from theirs.
  HeaderInfo header{};
  // Announces one scan, which the single WriteRecord below delivers.
  header.scanCount = 1;
  ASSERT_EQ(library.WriteFileOpen(temp.file("RUN2.CDF").c_str(), kFormatNetCdfMs), kStatusOk);
  ASSERT_EQ(library.FillHeaderInfo(&header), kStatusOk);
  // The scan record points at these locals instead of holding the values, so they must stay alive
  // until WriteRecord returns.
  double mass = 50;
  double abundance = 100;
  ScanRecord scan{};
  scan.pointCount = 1;
  scan.masses = &mass;
  scan.abundances = &abundance;
  ASSERT_EQ(library.WriteRecord(&scan), kStatusOk);
  ASSERT_EQ(library.WriteFileClose(), kStatusOk);
  // The same header is reused for the GC file with its count raised to 2, matching the two points
  // of the loop below.
  header.scanCount = 2;
  ASSERT_EQ(library.WriteFileOpen(temp.file("RUN3.CDF").c_str(), kFormatNetCdfGc), kStatusOk);
  ASSERT_EQ(library.FillHeaderInfo(&header), kStatusOk);
  double value = 1;
  // The point keeps a pointer to `value`, so the loop has to change only the time.
  SignalPoint point{0, &value};
  for (double time : {0.0, 500.0}) {
    point.time = time;
    ASSERT_EQ(library.WriteSignal(&point), kStatusOk);
  }
  ASSERT_EQ(library.WriteFileClose(), kStatusOk);
  // Both files came from the same library and share an extension, so it is their content that
  // separates MS from GC.
  EXPECT_EQ(library.FindFileType(temp.file("run2.cdf").c_str(), 0), kFormatNetCdfMs);
  EXPECT_EQ(library.FindFileType(temp.file("run3.cdf").c_str(), 0), kFormatNetCdfGc);
}

// Every file of the test-data folder, typed by the tests in their order: what the rules give, not
// what the files are. Paths are relative to the test-data folder.
struct RealFile {
  // Matched as an exact string against the path found on disk, so case and forward slashes must be
  // kept as they are.
  const char* path;
  // Expected from FindFileType with 0 as its second argument; the next field is for 1.
  std::int16_t answer;
  std::int16_t member_answer;
};

// The table must match the folder in both directions: a file without a row fails the test, and so
// does a row without a file. The netCDF rows hold the refined answers, 9 for GC and 10 for MS,
// because the test goes through FindFileType. Some rows rest on the extension alone, such as
// _FUNC001.IDX, which gets 16 and 106 just as the generated run.idx does with the text "index".
const RealFile kRealFiles[] = {
    {"MANIFEST.md", 100, 100},
    {"agilent-msd/entab-chemstation_MSD.MS", 0, 0},
    {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", 0, 0},
    {"agilent-msd/pyms-GC01_0812_066.D/GC.ini", 100, 100},
    {"agilent-msd/pyms-GC01_0812_066.D/PRE_POST.INI", 100, 100},
    {"agilent-msd/pyms-GC01_0812_066.D/acqmeth.txt", 8, 8},
    {"agilent-msd/pyms-GC01_0812_066.D/cnorm.ini", 100, 100},
    {"agilent-msd/rainbow-yellow.D/acqmeth.txt", 8, 8},
    {"agilent-msd/rainbow-yellow.D/data.ms", 0, 0},
    {"agilent-msd/rainbow-yellow.D/dataSim.ms", 0, 0},
    {"agilent-msd/rainbow-yellow.D/runstart.txt", 8, 8},
    {"agilent-msd/rainbow-yellow.D/sample_info.xml", 100, 100},
    {"agilent-msd/rainbow-yellow.D/tic_front.csv", 100, 100},
    {"andi-netcdf/aia-roundrobin-1993/FINNIGAN/CENTSCNH.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/FINNIGAN/CENTSCNL.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/FINNIGAN/CONTINUM.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/FINNIGAN/README", 100, 100},
    {"andi-netcdf/aia-roundrobin-1993/HP/CENTSCNH.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/HP/CENTSIDH.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNH.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNL.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/KRATOS/README", 23, 23},  // byte 1 is "K"
    {"andi-netcdf/aia-roundrobin-1993/TEST/QD.CDF", 10, 10},
    {"andi-netcdf/aia-roundrobin-1993/TEST/README", 100, 100},
    {"andi-netcdf/andi-sf-VARIAN1-chrom.CDF", 9, 9},
    {"andi-netcdf/cheminfo-agilent-gcms-tic.cdf", 9, 9},
    {"andi-netcdf/cheminfo-agilent-gcms.cdf", 10, 10},
    {"andi-netcdf/maltcms-glucoseA-short.cdf", 10, 10},
    // "MASS SPECTRUM" is not among the first letters of this dialect.
    {"jcamp/pyms-aa_4_aq_110124_056.func_0.JDX", 12, 12},
    {"jcamp/pyms-gc01_0812_066.jdx", 13, 13},
    {"msp-libraries/massbank-EI-ccby-ccbysa.msp.gz", 100, 100},
    {"mzdata/psi-tiny.mzData.xml", 100, 100},
    {"mzxml/matchms-testdata-LTQ-ESI.mzXML", 100, 100},
    {"mzxml/psi-tiny1.mzXML2.0.mzxml", 100, 100},
    {"mzxml/psi-tiny3.0.mzXML", 100, 100},
    {"ri-lists/riassigner-Alkanes_20210325.csv", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_CHRO001.DAT", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_CHRO002.DAT", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_CHROMS.INF", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_FUNC001.DAT", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_FUNC001.EE", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_FUNC001.IDX", 16, 106},
    {"vendor-other/rainbow-indigo.raw/_FUNC001.STS", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_FUNCTNS.INF", 100, 100},
    // Found only when "_functns.inf" is looked up without regard to case.
    {"vendor-other/rainbow-indigo.raw/_HEADER.TXT", 19, 19},
    {"vendor-other/rainbow-indigo.raw/_INLET.INF", 100, 100},
    {"vendor-other/rainbow-indigo.raw/_extern.inf", 100, 100},
    {"vendor-other/varian-STRD15.SMS", 21, 21},
};

TEST(FileTypeDetection, RealFilesTypeAsTheRulesGive) {
  // The data folder is optional, so a checkout without it skips the test instead of failing.
  const std::optional<std::string> root = testing_support::test_data_path("");
  if (!root) GTEST_SKIP() << "no test data";
  std::map<std::string, const RealFile*> expected;
  // The map stores pointers into kRealFiles, which lives as long as the program.
  for (const RealFile& file : kRealFiles) expected[file.path] = &file;

  dorax::DataFileLibrary library;
  int typed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(*root)) {
    if (!entry.is_regular_file()) continue;
    // generic_string gives forward slashes on every platform, which the keys of the table need.
    const std::string relative = std::filesystem::relative(entry.path(), *root).generic_string();
    const auto row = expected.find(relative);
    if (row == expected.end()) {
      // Recorded without stopping, so one run lists all files that lack a row.
      ADD_FAILURE() << relative << " is not in the table";
      continue;
    }
    std::string path = entry.path().string();
    // A separate copy taken before the calls, to show whether either of them wrote through the
    // pointer it was given.
    const std::string given = path;
    EXPECT_EQ(library.FindFileType(path.c_str(), 0), row->second->answer) << relative;
    EXPECT_EQ(library.FindFileType(path.c_str(), 1), row->second->member_answer) << relative;
    EXPECT_EQ(path, given);
    ++typed;
  }
  // Files without a row are not counted, so a lower number means that rows of the table had no
  // file on disk.
  EXPECT_EQ(typed, static_cast<int>(std::size(kRealFiles))) << "files of the table not found";
}

}  // namespace
