// Companion files of multi-file formats: found beside the main file, named by the caller, created
// beside an output.
#include "datafiles/core/companion_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/shimadzu/sh_dir_file.h"
#include "datafiles/vendors/shimadzu/sh_record_file.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::CompanionFiles;
using dorax::DataFileLibrary;
using dorax::kContextSlots;
using dorax::ReadContext;
using testing_support::TempDir;

// The whole file behind `input`, also after a format object has read from it.
std::string Contents(std::istream& input) {
  // A stream read to its end keeps its eof and fail bits, and seekg does nothing on a failed
  // stream, so the state is cleared before rewinding.
  input.clear();
  input.seekg(0);
  std::ostringstream bytes;
  bytes << input.rdbuf();
  return bytes.str();
}

// Gives null both when slot 0 holds no object and when the object there is not a CompanionFiles,
// so callers check the pointer before use. The context keeps ownership.
const CompanionFiles* CompanionsOf(const ReadContext& context) {
  return dynamic_cast<const CompanionFiles*>(context.objects[0].get());
}

// A closed context has format id 0 and no object or stream in any slot. The tests apply this after
// a failed open as well as after a close, so a partly finished open must leave nothing behind.
void ExpectClosed(const ReadContext& context, const std::string& what) {
  EXPECT_EQ(context.formatId, 0) << what;
  for (const auto& object : context.objects) EXPECT_EQ(object, nullptr) << what;
  for (const auto& stream : context.streams) EXPECT_EQ(stream, nullptr) << what;
}

// After a successful open: the main stream reads `main` and each companion slot holds the stream
// of the file named in `slots` (its name inside `folder`), handed to the format object with its
// path; every other slot is empty.
void ExpectOpened(const ReadContext& context, const std::string& folder, const std::string& main,
                  const std::map<int, std::string>& slots, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on with its
  // next case.
  ASSERT_NE(context.streams[0], nullptr) << what;
  EXPECT_EQ(Contents(*context.streams[0]), main) << what;
  const CompanionFiles* companions = CompanionsOf(context);
  ASSERT_NE(companions, nullptr) << what;
  // Slot 0 is the main file, checked above, so the companions start at slot 1.
  for (int slot = 1; slot < kContextSlots; ++slot) {
    const auto named = slots.find(slot);
    if (named == slots.end()) {
      EXPECT_EQ(context.streams[slot], nullptr) << what << " slot " << slot;
      EXPECT_EQ(companions->inputs[slot], nullptr) << what << " slot " << slot;
      continue;
    }
    ASSERT_NE(context.streams[slot], nullptr) << what << " slot " << slot;
    // The format object holds a plain pointer to the same stream that the context owns, not a
    // second stream on the file.
    EXPECT_EQ(companions->inputs[slot], context.streams[slot].get()) << what << " slot " << slot;
    // The path must carry the spelling found on disk: opening run1.mx beside a stored RUN1.MX has
    // to give a path that ends in RUN1.MX.
    EXPECT_EQ(companions->paths[slot], folder + "/" + named->second) << what << " slot " << slot;
    // Each test file contains its own name, so the content proves which file was really opened.
    EXPECT_EQ(Contents(*context.streams[slot]), named->second) << what << " slot " << slot;
  }
}

// One row of the open test. When answer is not zero, main and slots are not looked at; when answer
// is zero and slots is empty, only the main stream is compared.
struct Case {
  const char* what;
  std::vector<std::string> files;  // written into a folder "x.y", each holding its own name
  std::string opened;              // the path given, inside that folder
  std::int16_t id;
  std::int16_t answer;
  std::string main;  // the file read as the main file
  std::map<int, std::string> slots;
};

// Each case runs in a folder of its own with a fresh library, so no file or open context carries
// over. The folder's name contains a dot, which shows up any search that cuts the whole path
// instead of the file name.
TEST(CompanionFiles, ReadFileOpenFindsTheCompanionsBesideTheMainFile) {
  // Several rows ask for a name in another case than the one on disk. In the first-dot row,
  // run1.v2.mx is cut to run1, so run1.mi and run1.mx are opened although run1.v2.mi exists too.
  // In the Kratos rows slot 2 takes the exact masses and slot 3 the nominal ones, and slot 3 stays
  // empty when exact masses are found.
  const Case cases[] = {
      {"INCOS by its index", {"RUN1.MI", "RUN1.MX"}, "run1.mx", 4, 0, "RUN1.MI", {{1, "RUN1.MX"}}},
      {"INCOS by its data file",
       {"run1.mi", "run1.mx"},
       "run1.mi",
       4,
       0,
       "run1.mi",
       {{1, "run1.mx"}}},
      {"INCOS cut at the first dot of the name",
       {"run1.v2.mi", "run1.mx", "run1.mi"},
       "run1.v2.mx",
       4,
       0,
       "run1.mi",
       {{1, "run1.mx"}}},
      {"INCOS without its index", {"run1.mi"}, "run1.mi", 4, 1, "", {}},
      {"INCOS needs .mi or .mx in the name", {"run1", "run1.mx"}, "run1", 4, 1, "", {}},
      {"Inficon by its index",
       {"SCAN.ACQ", "SCAN.IDX"},
       "scan.idx",
       16,
       0,
       "SCAN.ACQ",
       {{1, "SCAN.IDX"}}},
      {"Inficon without its index", {"scan.acq"}, "scan.acq", 16, 1, "", {}},
      {"EzChrom results", {"run1", "Rrun1"}, "run1", 6, 0, "run1", {{1, "Rrun1"}}},
      {"EzChrom without results", {"run1.dat"}, "run1.dat", 6, 1, "", {}},
      {"ZezedIruz function 3",
       {"_HEADER.TXT", "_FUNCTNS.INF", "_FUNC003.IDX", "_FUNC003.DAT", "_FUNC004.IDX"},
       "_header.txt",
       19,
       0,
       "_HEADER.TXT",
       {{1, "_FUNCTNS.INF"}, {2, "_FUNC003.IDX"}, {3, "_FUNC003.DAT"}}},
      {"ZezedIruz without the data of its function",
       {"_header.txt", "_functns.inf", "_func001.idx", "_func002.dat"},
       "_header.txt",
       19,
       1,
       "",
       {}},
      {"ZezedIruz without a function",
       {"_header.txt", "_functns.inf"},
       "_header.txt",
       19,
       1,
       "",
       {}},
      {"ZezedIruz without its functions table",
       {"_header.txt", "_func001.idx", "_func001.dat"},
       "_header.txt",
       19,
       1,
       "",
       {}},
      {"Kratos without exact masses",
       {"1234.run", "1234.STATS", "1234.nominal", "1234.tic"},
       "1234.run",
       20,
       0,
       "1234.run",
       {{1, "1234.STATS"}, {3, "1234.nominal"}, {4, "1234.tic"}}},
      {"Kratos exact masses leave the nominal ones",
       {"1234.run", "1234.stats", "1234.exact", "1234.nominal"},
       "1234.run",
       20,
       0,
       "1234.run",
       {{1, "1234.stats"}, {2, "1234.exact"}}},
      {"Kratos without statistics", {"1234.run", "1234.exact"}, "1234.run", 20, 1, "", {}},
      {"Grams MS chromatogram",
       {"scan.SPC", "scan.CGM"},
       "scan.spc",
       24,
       0,
       "scan.SPC",
       {{1, "scan.CGM"}}},
      {"Grams MS without its chromatogram", {"scan.spc"}, "scan.spc", 24, 1, "", {}},
      {"formats without companions", {"run1.ms"}, "run1.ms", 3, 0, "run1.ms", {}},
  };
  for (const Case& c : cases) {
    TempDir temp;
    const std::string folder = temp.file("x.y");
    std::filesystem::create_directory(folder);
    for (const std::string& name : c.files) temp.write("x.y/" + name, name);
    DataFileLibrary library;
    const std::string given = folder + "/" + c.opened;
    // The library gets a copy of the path, which is compared with the original afterwards:
    // matching names without regard to case must not rewrite the caller's text.
    std::string path = given;
    EXPECT_EQ(library.ReadFileOpen(path.c_str(), c.id), c.answer) << c.what;
    EXPECT_EQ(path, given) << c.what;
    if (c.answer != kStatusOk) {
      ExpectClosed(library.read_context(), c.what);
      continue;
    }
    EXPECT_EQ(library.read_context().formatId, c.id) << c.what;
    // ExpectOpened insists on a CompanionFiles object, which a format without companions need not
    // have, so here only the main stream is compared.
    if (c.slots.empty()) {
      EXPECT_EQ(Contents(*library.read_context().streams[0]), c.main) << c.what;
      continue;
    }
    ExpectOpened(library.read_context(), folder, c.main, c.slots, c.what);
    EXPECT_EQ(library.ReadFileClose(), kStatusOk);
    ExpectClosed(library.read_context(), c.what);
  }
}

// The markers .mx and .run stand only in the folder names. A search through the full path would
// find them and go on, so both opens must fail. For the second, a statistics file lies ready
// beside the main file, so its absence cannot be the reason for the failure.
TEST(CompanionFiles, MarkersInUpperFoldersDoNotCount) {
  TempDir temp;
  std::filesystem::create_directory(temp.file("a.mx"));
  std::filesystem::create_directory(temp.file("b.run"));
  temp.write("a.mx/run1", "data");
  temp.write("b.run/1234", "run");
  temp.write("b.run/1234.stats", "stats");
  DataFileLibrary library;
  EXPECT_EQ(library.ReadFileOpen(temp.file("a.mx/run1").c_str(), 4), kStatusReadFailure);
  EXPECT_EQ(library.ReadFileOpen(temp.file("b.run/1234").c_str(), 20), kStatusReadFailure);
}

// A block of 260-character path slots.
std::vector<char> PathBlock(const std::vector<std::string>& paths) {
  // The slots lie one after another at a fixed size, so path i starts at i times that size, for
  // instance slot 3 at byte 780. The zero fill ends each path and makes the unused slots empty
  // strings.
  std::vector<char> block(dorax::kPathSlotSize * kContextSlots, '\0');
  // string::copy adds no terminator, so at most one character less than the slot is copied and the
  // last zero survives. A longer path is cut. The list must not hold more paths than there are
  // slots.
  for (std::size_t i = 0; i < paths.size(); ++i)
    paths[i].copy(block.data() + dorax::kPathSlotSize * i, dorax::kPathSlotSize - 1);
  return block;
}

// With named paths nothing is searched for: other.index serves scan.acq although the names have
// nothing in common, and each file must land in the slot where it was named.
TEST(CompanionFiles, ReadFileOpenWithPathsTakesTheNamedFiles) {
  TempDir temp;
  for (const char* name :
       {"scan.acq", "other.index", "run.r01", "run.d01", "k.run", "k.st", "k.nm", "k.tic"})
    temp.write(name, name);
  const std::string folder = temp.path();
  // The rows separate an empty path from a missing file. Kratos accepts an empty slot 2 and leaves
  // it closed, but a name in slot 6 that does not exist fails the whole open. Inficon needs its
  // index, so there an empty path fails as well.
  struct NamedCase {
    const char* what;
    std::vector<std::string> names;  // slot i, inside the folder; empty stays empty
    std::int16_t id;
    std::int16_t answer;
    std::map<int, std::string> slots;
  } cases[] = {
      {"Inficon", {"scan.acq", "other.index"}, 16, 0, {{1, "other.index"}}},
      {"Inficon with an empty index path", {"scan.acq", ""}, 16, 1, {}},
      {"INCOS with a missing index", {"scan.acq", "missing.mx"}, 4, 1, {}},
      {"a missing main file", {"missing.acq", "other.index"}, 16, 1, {}},
      {"Kratos slots as named",
       {"k.run", "k.st", "", "k.nm", "k.tic"},
       20,
       0,
       {{1, "k.st"}, {3, "k.nm"}, {4, "k.tic"}}},
      {"Kratos with a missing file", {"k.run", "k.st", "", "", "", "", "missing"}, 20, 1, {}},
  };
  for (const NamedCase& c : cases) {
    std::vector<std::string> paths;
    // An empty name has to stay empty. With the folder put before it, it would turn into a path to
    // the folder itself and no longer mean an unused slot.
    for (const std::string& name : c.names)
      paths.push_back(name.empty() ? "" : folder + "/" + name);
    const std::vector<char> block = PathBlock(paths);
    DataFileLibrary library;
    EXPECT_EQ(library.ReadFileOpenWithPaths(block.data(), c.id), c.answer) << c.what;
    if (c.answer != kStatusOk) {
      ExpectClosed(library.read_context(), c.what);
      continue;
    }
    ExpectOpened(library.read_context(), folder, c.names[0], c.slots, c.what);
  }
}

// Unlike the index of Inficon or INCOS, a directory path that leads nowhere does not fail the
// open; slot 1 just stays empty. The second open runs without a close in between and must fill the
// slot that the first left empty.
TEST(CompanionFiles, ANamedShimadzuDirectoryIsOptional) {
  TempDir temp;
  const std::string record = temp.write("run.r01", "record");
  const std::string directory = temp.write("run.d01", "directory");
  DataFileLibrary library;
  const std::vector<char> without = PathBlock({record, temp.file("missing.d01")});
  ASSERT_EQ(library.ReadFileOpenWithPaths(without.data(), kFormatShimadzu), kStatusOk);
  EXPECT_EQ(library.read_context().streams[1], nullptr);
  const std::vector<char> with = PathBlock({record, directory});
  ASSERT_EQ(library.ReadFileOpenWithPaths(with.data(), kFormatShimadzu), kStatusOk);
  ASSERT_NE(library.read_context().streams[1], nullptr);
  EXPECT_EQ(Contents(*library.read_context().streams[1]), "directory");
}

// The second path names no existing file, and still the open succeeds with slot 1 empty, which
// shows that it is not tried for this format.
TEST(CompanionFiles, OtherFormatsOpenTheirFirstPathAsReadFileOpenDoes) {
  TempDir temp;
  const std::vector<char> block = PathBlock({temp.write("RUN1.TXT", "1 2\n"), "ignored"});
  DataFileLibrary library;
  ASSERT_EQ(library.ReadFileOpenWithPaths(block.data(), kFormatAscii), kStatusOk);
  EXPECT_EQ(Contents(*library.read_context().streams[0]), "1 2\n");
  EXPECT_EQ(library.read_context().streams[1], nullptr);
  EXPECT_NE(library.read_context().objects[0]->dateText[0], '\0') << "stamped as by ReadFileOpen";
}

// A directory object that reads the file it is bound to: "DA" and the record file's path on the
// second line make a directory file.
struct ReadingDirectory : dorax::TShDirFile {
  // Consumes the first line and takes a second one only after "DA", so for other content
  // recordName keeps what it held. The count lets the tests tell whether the library read the
  // directory at all, and how often.
  std::istream& BindInputStream(std::istream& input) override {
    std::string kind;
    std::getline(input, kind);
    is_directory = kind == "DA";
    if (is_directory) std::getline(input, recordName);
    ++binds;
    return input;
  }
  // Before the first bind is_directory is false, so an object that has read nothing answers 102,
  // as for a file that is not a directory.
  std::int16_t GetFileType() override { return is_directory ? 101 : 102; }
  bool is_directory = false;
  int binds = 0;
};

// Serves Shimadzu alone, with the record object in slot 0 and the directory object in slot 1. Any
// other id is refused, with no fallback to the library's own factory.
bool ShimadzuFactory(std::int16_t id, dorax::FormatObjects& objects, bool, dorax::LibraryCache&) {
  if (id != kFormatShimadzu) return false;
  objects[0] = std::make_unique<dorax::TShRecordFile>();
  objects[1] = std::make_unique<ReadingDirectory>();
  return true;
}

// Needs an open Shimadzu run, since the slot is dereferenced unchecked and a wrong type makes the
// cast throw. The reference lasts only as long as that open, so the tests fetch it anew each time.
const ReadingDirectory& DirectoryOf(const DataFileLibrary& library) {
  return dynamic_cast<const ReadingDirectory&>(*library.read_context().objects[1]);
}

// One library goes through the ways of naming a run. Each file has a content of its own, so the
// main stream shows which record file was chosen.
TEST(CompanionFiles, AShimadzuRunOpensAtItsRecordFile) {
  TempDir temp;
  temp.write("elsewhere.r07", "named record");
  const std::string record = temp.write("RUN.R01", "record");
  DataFileLibrary library(ShimadzuFactory);

  // The directory file names the record file beside it.
  temp.write("named.d01", "DA\nelsewhere.r07\n");
  // The second line of the directory file is a bare name, which has to be resolved in the
  // directory file's folder and not in the working directory.
  ASSERT_EQ(library.ReadFileOpen(temp.file("named.d01").c_str(), kFormatShimadzu), kStatusOk);
  EXPECT_EQ(Contents(*library.read_context().streams[0]), "named record");
  EXPECT_EQ(DirectoryOf(library).binds, 1);
  ASSERT_NE(library.read_context().streams[1], nullptr)
      << "the directory stays open for the header";

  // It names a file that does not open: the record file of the same name.
  temp.write("RUN.D01", "DA\n" + temp.file("missing.r01") + "\n");
  // The named record file does not exist, so the choice falls to the one that shares the name,
  // here RUN.R01, although the caller wrote run.d01.
  ASSERT_EQ(library.ReadFileOpen(temp.file("run.d01").c_str(), kFormatShimadzu), kStatusOk);
  EXPECT_EQ(Contents(*library.read_context().streams[0]), "record");

  // Given the record file, the directory beside it is read and both names are kept.
  ASSERT_EQ(library.ReadFileOpen(record.c_str(), kFormatShimadzu), kStatusOk);
  EXPECT_EQ(Contents(*library.read_context().streams[0]), "record");
  EXPECT_EQ(DirectoryOf(library).binds, 1);
  // The directory's path is kept as spelled on disk, and the record's path as the caller gave it.
  EXPECT_EQ(DirectoryOf(library).directoryName, temp.file("RUN.D01"));
  EXPECT_EQ(DirectoryOf(library).recordName, record);

  // A record file without its directory opens alone.
  const std::string lone = temp.write("lone.r01", "lone record");
  ASSERT_EQ(library.ReadFileOpen(lone.c_str(), kFormatShimadzu), kStatusOk);
  EXPECT_EQ(library.read_context().streams[1], nullptr);
  // The count is back at zero because the open made a new directory object, and without a
  // directory file nothing was bound to it.
  EXPECT_EQ(DirectoryOf(library).binds, 0);

  // A directory file that cannot be opened fails the open.
  EXPECT_EQ(library.ReadFileOpen(temp.file("missing.d01").c_str(), kFormatShimadzu),
            kStatusReadFailure);
}

// The output's companion is created by the open itself, under the main name with its extension
// replaced: run1.spc gets run1.cgm.
TEST(CompanionFiles, AGramsMsOutputCreatesItsChromatogramBesideIt) {
  TempDir temp;
  std::filesystem::create_directory(temp.file("x.y"));
  DataFileLibrary library;
  ASSERT_EQ(library.WriteFileOpen(temp.file("x.y/run1.spc").c_str(), 24), kStatusOk);
  const auto* companions =
      dynamic_cast<const CompanionFiles*>(library.write_context().objects[0].get());
  ASSERT_NE(companions, nullptr);
  ASSERT_NE(library.write_context().streams[1], nullptr);
  // The format object writes through a plain pointer to the stream in slot 1; the context remains
  // its owner.
  EXPECT_EQ(companions->output, library.write_context().streams[1].get());
  EXPECT_EQ(library.WriteFileClose(), kStatusOk);
  EXPECT_TRUE(std::filesystem::exists(temp.file("x.y/run1.cgm")));

  // The folder x.y has a dot but the file name has none, so there is no extension to replace and
  // the open must fail.
  EXPECT_EQ(library.WriteFileOpen(temp.file("x.y/run1").c_str(), 24), kStatusWriteFailure)
      << "no extension in the name";
  // The folder does not exist, so the output cannot be created. After the failure the write
  // context must be back at format id 0.
  EXPECT_EQ(library.WriteFileOpen(temp.file("missing/run1.spc").c_str(), 24), kStatusWriteFailure);
  EXPECT_EQ(library.write_context().formatId, 0);
  EXPECT_FALSE(std::filesystem::exists(temp.file("x.y.cgm")));
}

}  // namespace
