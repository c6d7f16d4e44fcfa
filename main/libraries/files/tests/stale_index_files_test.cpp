// The mass-index files removed at program end: only "ms*.idx" files of the program folder, and
// their records in the INI.
#include "main/libraries/files/stale_index_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main/engine/context/tests/engine_fixture.h"
#include "platform/files.h"

namespace {

// Fills a program folder with matching and near-matching names, runs the cleanup once, and then
// compares both the folder and the INI text with what should remain. The fixture supplies the
// temporary folder and the INI path, and the expected text shows that write_ini puts the main
// section's header in front of the given lines.
class StaleIndexFilesTest : public EngineFixture {};

TEST_F(StaleIndexFilesTest, DeletesIndexFilesAndTheirRecords) {
  // The record exists twice, as a key of the main section and as a section of its own; both must
  // vanish while LOMASS stays.
  write_ini("BUILTINDEXFOR=x\r\nLOMASS=40\r\n[BUILTINDEXFOR]\r\nMS1_0=/data/run1.D/DATA.MS\r\n");
  const std::string folder = dir.file("bin");
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder + "/ms2_0.idx");  // a folder is never deleted
  const char* deleted[] = {"MS1_0.IDX", "ms.idx", "Ms3_1.Idx"};
  // Names that miss the pattern in one way or another: a further extension after .IDX, no leading
  // "ms", or another extension.
  const char* kept[] = {"MS1_0.IDX.bak", "data.idx", "ms1_0.dat", "dazido.msl"};
  for (const char* name : deleted) dir.write(std::string("bin/") + name, "index");
  for (const char* name : kept) dir.write(std::string("bin/") + name, "other");
  dir.write("MS.IDX", "beside the data, not in the program folder");

  delete_stale_index_files(folder, ini.c_str());

  for (const char* name : deleted) EXPECT_FALSE(platform::file_exists(folder + "/" + name)) << name;
  for (const char* name : kept) EXPECT_TRUE(platform::file_exists(folder + "/" + name)) << name;
  EXPECT_TRUE(platform::folder_exists(folder + "/ms2_0.idx"));
  EXPECT_TRUE(platform::file_exists(dir.file("MS.IDX")));
  EXPECT_EQ(dir.read("dazido.ini"), "[DA-ZIDO PARMS]\r\nLOMASS=40\r\n");
}

TEST_F(StaleIndexFilesTest, MissingProgramFolderIsNoFailure) {
  write_ini("LOMASS=40\r\n");
  // With no folder to search, the INI comes out unchanged.
  delete_stale_index_files(dir.file("no-such-folder"), ini.c_str());
  EXPECT_EQ(dir.read("dazido.ini"), "[DA-ZIDO PARMS]\r\nLOMASS=40\r\n");
}

}  // namespace
