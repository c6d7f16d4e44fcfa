// The cached file library: opening, reading whole and closing real files through the exports
// with the cache off and on; writing through a memory copy in 4 KiB writes; one eviction pass.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "filecache/file_cache.h"
#include "filecache/lutrix_exports.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kRounds = 100;  // opens of each file per iteration

// The fallback path is relative, so without KELVO_TESTDATA it resolves against the working
// directory of the run.
std::string testdata() {
  const char* folder = std::getenv("KELVO_TESTDATA");
  return folder != nullptr ? folder : "../shared/testdata";
}

// The component files of the RAW folder and an unpacked copy of the library, in `dir`.
std::vector<std::string> sample_files(const testing_support::TempDir& dir) {
  std::vector<std::string> files;
  std::filesystem::path raw = testdata() + "/vendor-other/rainbow-indigo.raw";
  // directory_iterator throws on a missing folder, so the test comes first and an absent sample
  // just leaves the list shorter.
  if (std::filesystem::is_directory(raw))
    for (const auto& entry : std::filesystem::directory_iterator(raw)) {
      std::string copy = dir.file(entry.path().filename().string());
      std::filesystem::copy_file(entry.path(), copy);
      // copy_file carries the source's permissions over; without this a copy of a read-only sample
      // could not be opened for writing.
      std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
      files.push_back(copy);
    }
  gzFile packed =
      gzopen((testdata() + "/msp-libraries/massbank-EI-ccby-ccbysa.msp.gz").c_str(), "rb");
  if (packed != nullptr) {
    std::string text;
    char chunk[1 << 16];
    // gzread gives 0 at the end and a negative number on an error. Both end the loop, so append
    // sees positive counts alone.
    int got;
    while ((got = gzread(packed, chunk, sizeof chunk)) > 0) text.append(chunk, got);
    gzclose(packed);
    files.push_back(dir.write("massbank.msp", text));
  }
  return files;
}

// The argument is handed to PerfUseCache: 0 runs the rounds with the cache off, 1 with it on. Each
// open is followed by a size query, one read of the whole file and a close.
void BM_OpenReadCloseThroughExports(benchmark::State& state) {
  testing_support::TempDir dir;
  std::vector<std::string> files = sample_files(dir);
  if (files.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  PerfUseCache(static_cast<int>(state.range(0)));
  filecache::CFileCache& cache = filecache::CFileCache::Instance();
  PerfClearCache(1);
  // The cache is process-wide and its counters are not reset by Clear, so the starting values are
  // kept and subtracted after the loop.
  std::uint64_t opens = cache.opens(), hits = cache.hits(), bytes = 0, disk_bytes = 0;
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (const std::string& name : files) {
        // Must be asked before the open, so that the answer tells whether this open finds the file
        // already held.
        bool cached = state.range(0) != 0 && PerfIsFileExistentInCache(name.c_str());
        HANDLE file = PerfCreateFileHelper(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD size = PerfGetFileSizeCache(file, nullptr);
        // The buffer grows to the largest file met and is then reused, so later rounds do not
        // allocate.
        if (buffer.size() < size) buffer.resize(size);
        DWORD got = 0;
        PerfReadFile(file, buffer.data(), size, &got, nullptr);
        bytes += got;
        if (!cached) disk_bytes += got;  // an uncached open reads the whole file from disk
        PerfCloseHandle(file);
      }
  }
  std::uint64_t asked = cache.opens() - opens;
  // No counted opens would make this 0 / 0, so the rate is then given as 0.
  state.counters["hit_rate"] =
      asked == 0 ? 0.0 : static_cast<double>(cache.hits() - hits) / static_cast<double>(asked);
  state.counters["bytes_read"] = static_cast<double>(bytes);
  state.counters["disk_bytes"] = static_cast<double>(disk_bytes);
  PerfClearCache(1);
  // The setting outlives this function, so it is put back to 0 for the benchmarks that run next.
  PerfUseCache(0);
}
BENCHMARK(BM_OpenReadCloseThroughExports)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteThroughMemoryCopy(benchmark::State& state) {
  testing_support::TempDir dir;
  std::string path = dir.file("written.dat");
  std::vector<char> block(4096, 'x');
  // The argument is in MiB: 25 << 20 is 26,214,400 bytes, or 6,400 writes of 4,096.
  const std::size_t total = static_cast<std::size_t>(state.range(0)) << 20;
  for (auto _ : state) {
    // CREATE_ALWAYS empties the file, so each iteration starts from a copy of 0 bytes and includes
    // its growth. Opening and closing are timed too, as the object lives inside the loop. The
    // largest run, 100 MiB, stays below kMemoryCopyLimit and keeps its copy.
    filecache::CFileIOWithCaching file(path.c_str(), GENERIC_READ | GENERIC_WRITE, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr,
                                       filecache::kMemoryCopyLimit);
    DWORD put = 0;
    for (std::size_t done = 0; done < total; done += block.size())
      file.Write(block.data(), static_cast<DWORD>(block.size()), &put, nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_WriteThroughMemoryCopy)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// An idle object of a chosen size and last access.
class IdleObject : public filecache::CIO {
 public:
  IdleObject(DWORD size, std::int64_t accessed) : size_(size), accessed_(accessed) {}
  int GetKind() const override { return 0; }
  DWORD Seek(LONG, PLONG, DWORD) override { return 0; }
  BOOL Read(LPVOID, DWORD, LPDWORD, OVERLAPPED*) override { return TRUE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD, OVERLAPPED*) override { return TRUE; }
  DWORD GetSize(LPDWORD) override { return size_; }
  BOOL SetEnd() override { return TRUE; }
  // Fills in the access time alone, the one field of the record that Evict reads.
  BOOL GetStatus(filecache::FileStatusRecord& status) override {
    status.accessed = accessed_;
    return TRUE;
  }
  BOOL Truncate() override { return TRUE; }
  BOOL Flush() override { return TRUE; }

 private:
  DWORD size_;
  std::int64_t accessed_;
};

void BM_EvictionPassOverIdleObjects(benchmark::State& state) {
  constexpr int kObjects = 10000;
  filecache::CFileCache& cache = filecache::CFileCache::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    cache.Clear();
    for (int i = 0; i < kObjects; ++i) {
      // 7919 shares no factor with 10,000, so the access times are a shuffle of 0 to 9,999 without
      // repeats: 0, 7919, 5838 and so on. The sort in Evict therefore gets unsorted input.
      std::unique_ptr<filecache::CIO> object =
          std::make_unique<IdleObject>(1024, (i * 7919) % kObjects);
      cache.Add(object, "idle" + std::to_string(i));
    }
    // An open object one byte short of a pass; the pass below then frees up to its charge.
    std::unique_ptr<filecache::CIO> big = std::make_unique<IdleObject>(
        static_cast<DWORD>(filecache::kEvictionThreshold - cache.total() - 1), 0);
    // A nonzero count keeps this object out of the candidates. The idle objects total 10,240,000
    // bytes, far below its charge of 1,600,362,495, so the timed pass removes all of them and
    // "left" ends at 1.
    big->open_count = 1;
    cache.Add(big, "big");
    state.ResumeTiming();
    cache.Evict();
  }
  state.counters["left"] = static_cast<double>(cache.size());
  cache.Clear();
}
BENCHMARK(BM_EvictionPassOverIdleObjects)->Unit(benchmark::kMillisecond);

}  // namespace
