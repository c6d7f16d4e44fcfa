// Cache files of parsed libraries: the entries they give back, when they are used, and when not.
#include "main/engine/search/library_cache_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/search/library_cache.h"
#include "main/engine/search/library_loader.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/testing/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// Checks that a library loaded from its cache file equals a fresh parse, and that a cache file
// which no longer fits is passed over and replaced. Most tests write a library, load it in a reset
// engine state to create the cache file, change something, and load again. The parse counter then
// tells which way the load went, and a field by field comparison with a direct parse tells whether
// the entries are right. Other tests call the encoder and decoder directly, to try lengths,
// alignment and refusals without the engine.
constexpr const char* kText =
    "NAME:A\nRI: 1200,1300\nRT: 5.5,6.5\nRW: 3\nLOG: 1\nRF: 0.25\nRC: 1.5\nRSN: 57\n"
    "PEAK: 57 12.34\nNum Peaks: 3\n(41 100)(57 50)(41 20)\n\n"
    "NAME:B\nTYPE: REV\nCALIB: 1\nRI: 1500,1600\nNum Peaks: 1\n(91 10)\n\n";

// Gives each test a cache folder of its own below the fixture's directory, and the helpers to
// load, parse and compare. The engine state is process-wide, so tests go through fresh_load when
// they need a load that remembers nothing.
class LibraryCacheFileTest : public EngineFixture {
 protected:
  // Every field of every entry, in order.
  static void expect_identical(const LibraryEntries& actual,
                               const LibraryEntries& expected) {
    // A failed ASSERT leaves this helper but not the test that called it. It is needed here
    // because the loop indexes both lists by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(i);
      const LibraryEntry& a = actual[i];
      const LibraryEntry& e = expected[i];
      ASSERT_EQ(a.peaks.size(), e.peaks.size());
      for (std::size_t p = 0; p < a.peaks.size(); ++p) {
        EXPECT_EQ(a.peaks[p].mz, e.peaks[p].mz);
        EXPECT_EQ(a.peaks[p].abundance, e.peaks[p].abundance);
      }
      EXPECT_EQ(a.text_position, e.text_position);
      EXPECT_EQ(a.record_number, e.record_number);
      EXPECT_EQ(a.library, e.library);
      EXPECT_EQ(a.reverse_only, e.reverse_only);
      EXPECT_EQ(a.peak_mz, e.peak_mz);
      EXPECT_EQ(a.peak_value, e.peak_value);
      EXPECT_EQ(a.rsn_mz, e.rsn_mz);
      EXPECT_EQ(a.smallest_abundance, e.smallest_abundance);
      EXPECT_EQ(a.log, e.log);
      EXPECT_EQ(a.calib, e.calib);
      // Compared exactly, floating-point values included: a cached entry has to give back the
      // parsed value itself, not one close to it.
      EXPECT_EQ(a.retention_index, e.retention_index);
      EXPECT_EQ(a.retention_window, e.retention_window);
      EXPECT_EQ(a.retention_time, e.retention_time);
      EXPECT_EQ(a.rf, e.rf);
      EXPECT_EQ(a.rc, e.rc);
    }
  }

  // A library file dated long ago, like one nobody is editing.
  std::string write_library(const std::string& name, const std::string& text) {
    std::string path = dir.write(name, text);
    // A fixed time makes two writes of the same name agree in modification time, so a test that
    // changes the text does not change the date as well.
    fs::last_write_time(path, kLongAgo);
    return path;
  }

  // A load in a fresh process state, whose cache file, when it writes one, is written when it
  // returns; gives the load's result.
  static int fresh_load(const std::string& path, int ri_column = 0) {
    // Drops what the process holds from earlier loads and starts the parse count again, so that
    // parses() afterwards speaks of this load alone.
    reset_engine_state();
    std::int32_t column = ri_column;
    const int result = library_request(kLibraryLoad, &column, 0, 0, 0, path.c_str());
    // The write runs beside the load. Without this wait a test could look for the cache file, or
    // damage it, before it is complete.
    finish_cache_file_writes(engine_library_cache());
    return result;
  }
  static int parses() { return engine_library_cache().parses; }

  // The store holds the blocks of its entries' peaks.
  static LibraryStore parsed(const std::string& path, int ri_column = 0) {
    LibraryStore store;
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    // This parse goes straight to the loader with a store of its own, which makes it the reference
    // for what the engine's load gives.
    EXPECT_GT(load_msl_library(store, path, 0, ri_column, 0), 0);
    return store;
  }

  static std::string cache_file(const std::string& path, int ri_column = 0) {
    // An empty string stands for a library without a cache path, so the file checks that follow
    // fail instead of reading an empty optional.
    return library_cache_file_path(path, ri_column).value_or("");
  }
  std::string cache_folder() const { return dir.file("cache/kelvo"); }
  // The bytes of the library's cache file; nothing when it cannot be read.
  static std::optional<std::string> cache_bytes(const std::string& path) {
    const std::optional<platform::MappedFile> mapped = platform::map_private_file(cache_file(path));
    if (!mapped) return std::nullopt;
    // Copied, because the mapping ends with this function while the tests keep the bytes across
    // later loads that replace the file.
    return std::string(mapped->bytes());
  }

  // One value for the whole run, not one per call: files written at different moments must carry
  // the same time for the same-time cases to mean anything.
  static inline const fs::file_time_type kLongAgo =
      fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Declared in the derived class, so the fixture's dir already exists when its path is taken, and
  // the variable is put back before dir goes away.
  testing_support::ScopedEnvironment cache_home{"XDG_CACHE_HOME", dir.file("cache").c_str()};
};

TEST_F(LibraryCacheFileTest, CacheFileGivesTheEntriesOfTheParse) {
  // The real library is optional test data; without it the test is skipped, not failed.
  auto massbank = library_support::massbank_records();
  if (!massbank) GTEST_SKIP() << "no test data";
  struct Case {
    const char* name;
    std::size_t records;  // 0: the real library as it is
  } cases[] = {{"MassBank", 0}, {"perturbed 20,000", 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records =
        c.records ? library_support::perturbed_records(*massbank, c.records) : *massbank;
    // Written with CR LF line ends, where kText has bare LF, so both kinds pass through the parse
    // and the cache.
    const std::string path =
        write_library(std::string(c.name) + ".msl", library_support::library_text(records, "\r\n"));
    const int total = static_cast<int>(records.size());
    ASSERT_EQ(fresh_load(path), total);
    ASSERT_EQ(parses(), 1);
    ASSERT_TRUE(fs::is_regular_file(cache_file(path)));
    // The second load starts from an empty state with the library untouched. A count of 0 parses
    // shows that the entries compared below came from the cache file.
    ASSERT_EQ(fresh_load(path), total);
    EXPECT_EQ(parses(), 0);
    expect_identical(engine_library().entries, parsed(path).entries);
  }
  // The folder made by the loads gives its owner full access and nobody else any. A folder open to
  // others is refused, as a later test shows.
  EXPECT_EQ(fs::status(cache_folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// After a parse the entries' peaks are those of the bytes kept for the cache file, for the target
// library and for the second one behind it, and the parse's own blocks are given up.
TEST_F(LibraryCacheFileTest, ParsedEntriesViewThePeaksOfTheKeptBytes) {
  const std::string path = write_library("lib.msl", kText);
  const std::string second = write_library("second.msl", "NAME:X\nNum Peaks: 2\n(60 20)(61 5)\n\n");
  ASSERT_EQ(fresh_load(path), 2);
  std::int32_t column = 0;
  // No reset before this load, so the second library joins the first: the result 3 is the total of
  // 2 and 1 entries.
  ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, second.c_str()), 3);
  EXPECT_EQ(parses(), 2);
  const LibraryStore& store = engine_library();
  EXPECT_EQ(store.peak_blocks.size(), 2u);
  const auto& files = engine_library_cache().files;
  ASSERT_EQ(files.size(), 2u);
  for (std::size_t row = 0; row < store.entries.size(); ++row) {
    SCOPED_TRACE(row);
    // The files are listed newest first. Rows 0 and 1 belong to the library loaded first and are
    // looked up in files[1]; row 2 belongs to the second one, in files[0].
    const std::string_view bytes = files[row < 2 ? 1 : 0].bytes;
    const char* first = reinterpret_cast<const char*>(store.entries[row].peaks.data());
    EXPECT_GE(first, bytes.data());
    // Only the ends are compared: a start at or after the first byte and an end at or before the
    // last place the whole peak run inside the kept bytes.
    EXPECT_LE(first + store.entries[row].peaks.size_bytes(), bytes.data() + bytes.size());
  }
  const LibraryEntries target(store.entries.begin(), store.entries.begin() + 2);
  expect_identical(target, parsed(path).entries);
  LibraryEntries standards(store.entries.begin() + 2, store.entries.end());
  for (LibraryEntry& entry : standards) entry.library = 0;  // as a parse alone numbers it
  expect_identical(standards, parsed(second).entries);
}

// The cache file is written beside what follows the load; the end of the process state waits for
// it, so that the next process finds it whole.
TEST_F(LibraryCacheFileTest, TheEndOfTheProcessStateWaitsForTheCacheFileWrite) {
  const std::string path = write_library("lib.msl", kText);
  reset_engine_state();
  std::int32_t column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, path.c_str()), 2);
  // Takes the place of finish_cache_file_writes: this test must not call that helper, as the reset
  // itself has to wait for the write.
  reset_engine_state();
  ASSERT_TRUE(fs::is_regular_file(cache_file(path)));
  ASSERT_EQ(fresh_load(path), 2);
  EXPECT_EQ(parses(), 0);
}

TEST_F(LibraryCacheFileTest, KeepsEveryFieldAndTheReverseSwitchOfTheLoad) {
  const std::string path = write_library("lib.msl", kText);
  // Two loads for each column: the first makes that column's cache file and the second has to be
  // served from it. Each is compared with a parse for the same column, because a record can give a
  // different RI and RT for each.
  for (int column : {0, 1}) {
    SCOPED_TRACE(column);
    ASSERT_EQ(fresh_load(path, column), 2);
    ASSERT_EQ(fresh_load(path, column), 2);
    EXPECT_EQ(parses(), 0);
    expect_identical(engine_library().entries, parsed(path, column).entries);
  }
  // Kept as the records say: a load with the reverse-only switch marks every entry.
  reset_engine_state();
  std::int32_t column = 0;
  // The third argument is the reverse-only switch. Record A is not marked in the text, so finding
  // 1 on it shows that the switch is applied after the cached entries are read, and 0 parses shows
  // that it needs no cache file of its own.
  ASSERT_EQ(library_request(kLibraryLoad, &column, 1, 0, 0, path.c_str()), 2);
  EXPECT_EQ(parses(), 0);
  for (const LibraryEntry& entry : engine_library().entries) EXPECT_EQ(entry.reverse_only, 1);
}

TEST_F(LibraryCacheFileTest, TheNextLoadOfTheProcessUsesTheCacheFileAsItWasRead) {
  const std::string path = write_library("lib.msl", kText);
  ASSERT_EQ(fresh_load(path), 2);
  // This load, not the first, reads the cache file, so from here on the process holds the file's
  // bytes.
  ASSERT_EQ(fresh_load(path), 2);
  ASSERT_EQ(parses(), 0);
  // Replaced as every write replaces it, the cache file the process read stays as it was read.
  ASSERT_TRUE(platform::write_private_file(cache_file(path), "not a cache file"));
  // Frees the loaded library but not the process state. The load below can then succeed without a
  // parse only from the bytes already held, as the file on disk is now useless.
  ASSERT_EQ(library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr), 0);
  std::int32_t column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, path.c_str()), 2);
  EXPECT_EQ(parses(), 0);
  expect_identical(engine_library().entries, parsed(path).entries);
}

TEST_F(LibraryCacheFileTest, AChangedLibraryIsParsedAgainAndAnUnchangedOneNot) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    bool parsed_again;
  } cases[] = {
      {"unchanged", [](const std::string&) {}, false},
      {"modification time",
       [](const std::string& path) {
         // One second is enough: any difference from the recorded time counts, not just a large
         // one.
         fs::last_write_time(path, kLongAgo + std::chrono::seconds(1));
       },
       true},
      {"size",
       [this](const std::string&) {
         std::string text = kText;
         // Adds 6 bytes. write_library gives the file the same old date, so the modification time
         // cannot be what reveals the change.
         text.replace(text.find("(91 10)"), 7, "(91 10)(92 5)");
         write_library("lib.msl", text);
       },
       true},
      {"replaced by a file of the same size and time",
       [this](const std::string& path) {
         std::string text = kText;
         text.replace(text.find("(57 50)"), 7, "(58 50)");
         // Both texts have the same length and date. The rename puts another file at the path, so
         // what differs is the file itself and not its size or time.
         fs::rename(write_library("new.msl", text), path);
       },
       true},
      {"written in place at the same size with its time put back",
       [](const std::string& path) {
         // Taken before the write, as the loop below needs the old change time to compare with.
         const platform::FileStatus before = *platform::file_status(path);
         std::string text = kText;
         text.replace(text.find("(57 50)"), 7, "(58 50)");
         // Written again until the change time moves on: file systems date changes by a clock
         // that may step only every few milliseconds.
         do {
           std::ofstream(path, std::ios::binary) << text;
           // Setting the time back hides the write from a check of the modification time, but it
           // cannot set the change time, which the system moves by itself.
           fs::last_write_time(path, kLongAgo);
         } while (platform::file_status(path)->changed_ns == before.changed_ns);
         const platform::FileStatus after = *platform::file_status(path);
         // Confirms that the case tests what it says: inode, size and modification time are as
         // before, which leaves the change time to give the write away.
         EXPECT_EQ(after.inode, before.inode);
         EXPECT_EQ(after.size, before.size);
         EXPECT_EQ(after.modified_ns, before.modified_ns);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_library("lib.msl", kText);
    // Restores the original library for each case. Its parses are not counted, since the cache
    // file may still hold the changed text of the case before.
    ASSERT_EQ(fresh_load(path), 2);
    c.change(path);
    ASSERT_GT(fresh_load(path), 0);
    EXPECT_EQ(parses(), c.parsed_again ? 1 : 0);
    expect_identical(engine_library().entries, parsed(path).entries);
    // The cache file now holds the library as it is.
    ASSERT_GT(fresh_load(path), 0);
    // A stale cache file must be replaced as well as ignored; if it stayed, each later load would
    // parse again.
    EXPECT_EQ(parses(), 0);
  }
  // Another column is another cache file.
  const std::string path = write_library("lib.msl", kText);
  ASSERT_EQ(fresh_load(path, 0), 2);
  ASSERT_EQ(fresh_load(path, 1), 2);
  // The cache file for column 0 already exists here, yet the load for column 1 has to parse:
  // entries read for one column must not serve another.
  EXPECT_EQ(parses(), 1);
  EXPECT_NE(cache_file(path, 0), cache_file(path, 1));
}

// The bytes with the byte at `at` changed by `delta`.
std::string changed(std::string bytes, std::size_t at, int delta) {
  // at() throws if the offset lies outside the bytes, so a shorter format cannot turn a damage
  // case into a silent no-op.
  bytes.at(at) = static_cast<char>(bytes.at(at) + delta);
  return bytes;
}
// These offsets are tied to the cache file's layout. If a header field is added or moved, the
// version and count cases would damage some other field, so change them together.
constexpr std::size_t kVersionAt = 8;  // the format version follows the 8-byte magic
constexpr std::size_t kCountAt = 60;   // the entry count follows the identity and path length

TEST_F(LibraryCacheFileTest, DamagedCacheFilesAreIgnoredAndReplaced) {
  const std::string path = write_library("lib.msl", kText);
  const std::string other = write_library("other.msl", "NAME:X\nNum Peaks: 1\n(60 20)\n\n");
  ASSERT_EQ(fresh_load(other), 1);
  // A complete and valid cache file, but for another library. Put under this library's name, it
  // can be told apart only by the identity stored in it.
  const std::optional<std::string> other_bytes = cache_bytes(other);
  ASSERT_TRUE(other_bytes);
  ASSERT_EQ(fresh_load(path), 2);
  const std::optional<std::string> good = cache_bytes(path);
  ASSERT_TRUE(good);

  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
  } cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut inside the header", [](std::string bytes) { return bytes.substr(0, 30); }},
      {"cut by one byte", [](std::string bytes) { return bytes.substr(0, bytes.size() - 1); }},
      {"a byte too many", [](std::string bytes) { return bytes + '\0'; }},
      {"a changed peak byte",
       [](std::string bytes) { return changed(bytes, bytes.size() - 3, 16); }},
      {"another format version", [](std::string bytes) { return changed(bytes, kVersionAt, 1); }},
      {"another magic", [](std::string bytes) { return changed(bytes, 0, 1); }},
      {"a larger entry count", [](std::string bytes) { return changed(bytes, kCountAt, 1); }},
      {"a smaller entry count", [](std::string bytes) { return changed(bytes, kCountAt, -1); }},
      {"another library's file", [&](std::string) { return *other_bytes; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::write_private_file(cache_file(path), c.damage(*good)));
    // The load must still succeed: a damaged cache file costs one parse and never the library.
    ASSERT_EQ(fresh_load(path), 2);
    EXPECT_EQ(parses(), 1);
    expect_identical(engine_library().entries, parsed(path).entries);
    // The file written anew equals the first one byte for byte, so the encoding of an unchanged
    // library must not depend on the time or on leftover memory.
    EXPECT_EQ(cache_bytes(path), good);
  }
}

// Decoded entries view their peaks where they lie in the bytes, aligned whatever the length of the
// library's path; bytes that start at an odd address are refused instead of read unaligned.
TEST_F(LibraryCacheFileTest, DecodedPeaksLieAlignedInTheBytesForEveryPathLength) {
  // Four names of consecutive lengths, so the path length takes each remainder modulo 4 and any
  // padding after it has to vary.
  for (const char* name : {"a.msl", "ab.msl", "abc.msl", "abcd.msl"}) {
    SCOPED_TRACE(name);
    const std::string path = write_library(name, kText);
    const LibraryStore store = parsed(path);
    const LibraryFileIdentity id{path, *platform::file_status(path)};
    // The decoded entries point into this string, so it must stay alive and unchanged until the
    // last check on them.
    const std::string bytes(encode_library_cache(id, 0, store.entries).bytes());
    LibraryEntries decoded;
    ASSERT_TRUE(decode_library_cache(bytes, id, 0, decoded));
    expect_identical(decoded, store.entries);
    for (const LibraryEntry& entry : decoded) {
      ASSERT_FALSE(entry.peaks.empty());
      const char* first = reinterpret_cast<const char*>(entry.peaks.data());
      EXPECT_GE(first, bytes.data());
      EXPECT_LE(first + entry.peaks.size_bytes(), bytes.data() + bytes.size());
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(LibraryPeak), 0u);
    }
    std::string shifted = " " + bytes;  // the string's own bytes start aligned, so these do not
    decoded.clear();
    EXPECT_FALSE(decode_library_cache(std::string_view(shifted).substr(1), id, 0, decoded));
    // Emptied before the call, so anything found here would have been left behind by the refused
    // decoding.
    EXPECT_TRUE(decoded.empty());
  }
}

TEST_F(LibraryCacheFileTest, DecodingChecksEveryLengthAgainstTheBytes) {
  const std::string path = write_library("lib.msl", kText);
  const LibraryStore store = parsed(path);
  const LibraryEntries& entries = store.entries;
  const LibraryFileIdentity id{path, *platform::file_status(path)};
  const std::string bytes(encode_library_cache(id, 0, entries).bytes());
  LibraryEntries decoded;
  ASSERT_TRUE(decode_library_cache(bytes, id, 0, decoded));
  expect_identical(decoded, entries);
  // The entries are appended behind those there.
  ASSERT_TRUE(decode_library_cache(bytes, id, 0, decoded));
  // Decoding the same bytes twice must give 2 + 2 entries in file order, which is how a second
  // library can be placed behind the first.
  LibraryEntries twice = entries;
  twice.insert(twice.end(), entries.begin(), entries.end());
  expect_identical(decoded, twice);
  // Every shorter prefix is refused and leaves the entries there as they were.
  decoded = entries;
  // Cutting at each length in turn makes the data end inside every field once. The output is
  // checked after each cut, because a decoder that appends entries before it has verified them
  // would leave some behind.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    ASSERT_FALSE(decode_library_cache(std::string_view(bytes).substr(0, length), id, 0, decoded))
        << length;
    expect_identical(decoded, entries);
  }
  EXPECT_FALSE(decode_library_cache(bytes, id, 1, decoded));  // made for another column
  // Same file status, other path: the path alone has to be enough to refuse the bytes.
  LibraryFileIdentity moved = id;
  moved.resolved_path += ".old";
  EXPECT_FALSE(decode_library_cache(bytes, moved, 0, decoded));
  expect_identical(decoded, entries);
}

TEST_F(LibraryCacheFileTest, DecodesEveryPeakCountUpToTheMostARecordKeeps) {
  const std::string path = write_library("lib.msl", kText);
  const LibraryFileIdentity id{path, *platform::file_status(path)};
  struct Case {
    std::size_t peaks;
    // kMaxLibraryPeaks itself is already too many; the largest count accepted is one less. The
    // encoder writes the longer entry all the same, and it is the decoder that refuses it.
    bool decoded;
  } cases[] = {{0, true}, {1, true}, {kMaxLibraryPeaks - 1, true}, {kMaxLibraryPeaks, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peaks);
    LibraryEntries entries(2);
    entries[0].record_number = 0;
    // A second entry behind the varied one shows that its peaks are still found at the right
    // place, whether the first has none or the most allowed.
    entries[1].record_number = 1;
    entries[1].peak_mz = 57;
    // The entries only view their peaks, so this vector and the one below must outlive them and
    // must not grow after they are assigned.
    std::vector<LibraryPeak> many;
    for (std::size_t p = 0; p < c.peaks; ++p)
      many.push_back({static_cast<std::int16_t>(1000 - p), static_cast<std::int16_t>(p % 999 + 1)});
    // As 16 bits, -2 is FFFE and 32767 is 7FFF: together they set each bit of the m/z, the sign
    // included, so a field stored too narrow or without its sign is noticed.
    const std::vector<LibraryPeak> extremes = {{-2, 999}, {32767, 1}};  // every bit of both fields
    entries[0].peaks = many;
    entries[1].peaks = extremes;
    LibraryEntries decoded;
    const std::string bytes(encode_library_cache(id, 0, entries).bytes());
    EXPECT_EQ(decode_library_cache(bytes, id, 0, decoded), c.decoded);
    if (c.decoded) {
      expect_identical(decoded, entries);
    } else {
      EXPECT_TRUE(decoded.empty());
    }
  }
}

TEST_F(LibraryCacheFileTest, AnUnusableCacheFolderOrFileIsLeftAlone) {
  const std::string path = write_library("lib.msl", kText);
  const std::string elsewhere = dir.file("elsewhere");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> check;
  } cases[] = {
      {"a folder others may look into",
       [&] {
         fs::create_directories(cache_folder());
         // Set explicitly, since the rights of a newly created folder depend on the process's
         // umask.
         fs::permissions(cache_folder(), fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
       },
       [&] { EXPECT_TRUE(fs::is_empty(cache_folder())); }},
      {"a linked folder",
       [&] {
         fs::create_directories(elsewhere);
         // The target is private to its owner, so the link is the one thing that can make the
         // folder unusable in this case.
         fs::permissions(elsewhere, fs::perms::owner_all);
         fs::create_directories(dir.file("cache"));
         fs::create_directory_symlink(elsewhere, cache_folder());
       },
       [&] { EXPECT_TRUE(fs::is_empty(elsewhere)); }},
      {"a file where the folder belongs",
       [&] {
         fs::create_directories(dir.file("cache"));
         dir.write("cache/kelvo", "not a folder");
       },
       [&] { EXPECT_EQ(dir.read("cache/kelvo"), "not a folder"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link left by the case before without following it, which is why the folder behind
    // it is removed separately.
    fs::remove_all(dir.file("cache"));
    fs::remove_all(elsewhere);
    c.prepare();
    // Two runs, because the first alone parses in any case. If it had managed to leave a usable
    // cache file somewhere, the second would report 0 parses.
    for (int run = 0; run < 2; ++run) {
      ASSERT_EQ(fresh_load(path), 2);  // no cache file, and the load does not fail for it
      EXPECT_EQ(parses(), 1);
    }
    c.check();
  }
}

TEST_F(LibraryCacheFileTest, ALinkedCacheFileIsNeitherReadNorWrittenThrough) {
  const std::string path = write_library("lib.msl", kText);
  ASSERT_EQ(fresh_load(path), 2);
  const std::string file = cache_file(path);
  const std::string kept = dir.file("kept.cache");
  fs::rename(file, kept);
  fs::create_symlink(kept, file);
  // Dated back so that a write through the link would show as a newer time below.
  fs::last_write_time(kept, kLongAgo);
  ASSERT_EQ(fresh_load(path), 2);
  // The file behind the link is a valid cache file for this library, so the parse shows that it
  // was refused for being reached through a link and not for its content.
  EXPECT_EQ(parses(), 1);
  EXPECT_EQ(fs::last_write_time(kept), kLongAgo);  // the file behind the link stays as it was
  // symlink_status looks at the name itself without following it: the link has been replaced by a
  // regular file, which the next load can use.
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
  ASSERT_EQ(fresh_load(path), 2);
  EXPECT_EQ(parses(), 0);
}

}  // namespace
