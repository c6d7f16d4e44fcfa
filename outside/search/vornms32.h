// The search library's two entry points and the records that cross its boundary with them.
//
// Export list (ordinal: name):
//   2: vornms_command
//   8: vornms_spectra_count
//
// Records that hold pointers keep their field order; their sizes below are those of 32-bit builds
// and grow on 64-bit. Records without pointers keep their byte layout everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#define VORNMS_API extern "C" __attribute__((visibility("default")))

inline constexpr int kVornMaxPeaks = 800;
inline constexpr int kVornHitCapacity = 6000;
inline constexpr int kVornNameLength = 512;
inline constexpr int kVornMaxHits = 100;

// Command codes of vornms_command, in the order a connection uses them.
enum VornCommand : int {
  kVornLoadLibraries = 0,
  kVornClose = 1,
  kVornFetchHit = 2,
  kVornSetQuery = 19,
  kVornSearch = 20,
  kVornTrimName = 36,
  kVornVersion = 38,
};

// Error words the library writes into a command block; 0 is success.
enum VornError : int {
  kVornOk = 0,
  kVornNoSpectra = 1,     // a listed folder has no readable spectra file
  kVornNoConnection = 2,  // the block was never opened with command 0
  kVornBadQuery = 3,      // query peaks or options out of range
  kVornBadReference = 4,  // the hit to fetch names no listed entry
  kVornUnknownCommand = 5,
};

// Library kinds, one byte per listed library.
enum VornLibraryKind : std::uint8_t {
  kVornMainLibrary = 1,
  kVornUserLibrary = 2,
  kVornReplicateLibrary = 4,
};

// Query and hit spectrum buffer.
struct VornSpectrum {
  std::int32_t peak_count;
  std::int32_t mz[kVornMaxPeaks];
  std::int32_t abundance[kVornMaxPeaks];
  std::uint8_t unused[24];
};
static_assert(sizeof(VornSpectrum) == 6428);

// Search options of command 19.
struct VornSearchOptions {
  std::int32_t mode_letter;     // 'Q' quick identity, 'I' normal identity, sign-extended
  std::int32_t one_a;           // 1
  std::int32_t rank_by_second;  // non-zero: the second factor ranks
  std::int32_t low_mz;          // -1: no limit
  std::int32_t high_mz;         // -1: no limit
  std::int32_t one_b;           // 1
  std::uint8_t unused[36];
};
static_assert(sizeof(VornSearchOptions) == 60);

#pragma pack(push, 1)
// One hit reference: the entry number in its library, the library number and the 0-based position
// of that library in the block's list.
struct VornHitReference {
  std::int32_t entry;
  std::uint8_t library_number;
  std::int8_t library_position;
};
static_assert(sizeof(VornHitReference) == 6);

// The record command 2 fills for one hit.
struct VornHitRecord {
  std::uint8_t unused0[16];
  std::int32_t entry;  // offset 16
  std::int32_t cas;    // offset 20; 0: none
  std::uint8_t unused24[12];
  char name[kVornNameLength];  // offset 36
  char formula[94];            // offset 548, to the end
};
static_assert(sizeof(VornHitRecord) == 642);
static_assert(offsetof(VornHitRecord, entry) == 16 && offsetof(VornHitRecord, cas) == 20);
static_assert(offsetof(VornHitRecord, name) == 36 && offsetof(VornHitRecord, formula) == 548);
#pragma pack(pop)

// The hit list that command 20 fills; the caller allocates the arrays with the stated capacities.
struct HitList {
  std::int32_t reference_capacity;
  VornHitReference* references;
  std::int32_t hit_count;
  std::int32_t score_capacity;
  std::int32_t* first_factor;   // tenths, 0-999
  std::int32_t* second_factor;  // tenths, 0-999
  std::int32_t* probability;    // hundredths of a percent
  std::int32_t compared;        // spectra compared for the query
  char* names;                  // score_capacity x name_length characters
  std::int32_t names_size;
  std::int32_t name_length;
  std::int32_t unused44;
  std::int32_t* cas;
  std::int32_t unused52[16];
};
static_assert(sizeof(void*) != 4 || sizeof(HitList) == 116);

// The command block of one connection (or of one name trim).
struct VornCommandBlock {
  std::int32_t library_count;
  char* library_paths;          // paths joined with CR between them
  std::uint8_t* library_kinds;  // one VornLibraryKind a library
  char* work_folder;
  std::uint8_t* library_numbers;  // 1, 2, 3 ... in list order
  std::int32_t unused20;
  std::int32_t hit_entry;          // hit to fetch: entry number
  std::int16_t hit_library;        // hit to fetch: library number, then list position
  std::int16_t hit_library_upper;  // 0
  char* text;                      // version text (38), name buffer (36)
  VornSpectrum* query;
  VornSearchOptions* options;
  std::int32_t unused44[3];
  VornSpectrum* hit_spectrum;
  std::int32_t unused60;
  HitList* hit_list;
  std::int32_t unused68[2];
  VornHitRecord* hit_record;
  std::int32_t unused80[2];
  std::int32_t error;
  std::int32_t unused92;
};
static_assert(sizeof(void*) != 4 || sizeof(VornCommandBlock) == 96);

// Runs one command on the block; the outcome is the block's error word (the result mirrors it).
VORNMS_API int vornms_command(int code, VornCommandBlock* block);
// The number of spectra in the library folder, -1 when its spectra file cannot be read.
VORNMS_API int vornms_spectra_count(const char* folder);
