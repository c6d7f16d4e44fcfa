// A recording fake of the search library's entry points: it keeps every command with what the
// caller passed, answers scripted hit lists and fails the commands a test names.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "jobs/services/search_library.h"

struct FakeHit {
  std::int32_t entry = 1;
  std::int8_t library_position = 0;
  std::int32_t first = 900;   // tenths
  std::int32_t second = 900;  // tenths
  std::int32_t probability = 5000;
  std::int32_t list_cas = 0;    // the hit list's CAS number
  std::int32_t record_cas = 0;  // the hit record's; 0 takes the list's
  std::string name = "Compound";
  std::string formula = "C6H6";
  std::vector<std::pair<int, int>> peaks = {{57, 999}, {71, 500}};
};

// One command answered with an error word: the `occurrence`th (from 1) call of `code`.
struct FakeFailure {
  int code;
  int occurrence;
  int error;
};

struct FakeSearchLibrary {
  std::vector<int> codes;               // every command in call order
  std::string version;                  // the text of command 38
  std::string library_paths;            // the joined paths of command 0
  std::vector<int> kinds, numbers;      // of command 0
  std::vector<std::string> names_sent;  // the buffers of command 36, up to their first 0x01
  std::vector<std::vector<std::pair<int, int>>> queries;  // the peaks of each command 19
  std::vector<VornSearchOptions> options;                 // the options of each command 19
  std::vector<std::pair<int, int>> fetched;  // entry and library bytes of each command 2
  std::vector<FakeHit> hits;                 // answered by every command 20
  std::optional<int> stated_count;  // the hit count command 20 writes; none: the number of hits
  std::vector<FakeFailure> failures;

  static FakeSearchLibrary*& current() {
    static FakeSearchLibrary* fake = nullptr;
    return fake;
  }

  // Puts this fake in place of the search library for the life of the object.
  void install() {
    current() = this;
    brenix::search_library_calls() = {command, spectra_count};
  }
  ~FakeSearchLibrary() {
    if (current() == this) {
      brenix::reset_search_library_calls();
      current() = nullptr;
    }
  }

  int count_of(int code) const {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }

  static int spectra_count(const char*) { return 0; }

  static int command(int code, VornCommandBlock* block) {
    FakeSearchLibrary& self = *current();
    self.codes.push_back(code);
    block->error = kVornOk;
    for (const FakeFailure& failure : self.failures)
      if (failure.code == code && failure.occurrence == self.count_of(code)) {
        block->error = failure.error;
        return failure.error;
      }
    switch (code) {
      case kVornVersion:
        self.version = block->text != nullptr ? block->text : "(null)";
        break;
      case kVornLoadLibraries:
        self.library_paths = block->library_paths;
        self.kinds.assign(block->library_kinds, block->library_kinds + block->library_count);
        self.numbers.assign(block->library_numbers, block->library_numbers + block->library_count);
        break;
      case kVornSetQuery: {
        std::vector<std::pair<int, int>> peaks;
        for (int i = 0; i < block->query->peak_count; ++i)
          peaks.emplace_back(block->query->mz[i], block->query->abundance[i]);
        self.queries.push_back(peaks);
        self.options.push_back(*block->options);
        break;
      }
      case kVornSearch:
        self.fill_list(*block->hit_list);
        break;
      case kVornFetchHit:
        self.fetch(*block);
        break;
      case kVornTrimName: {
        std::string sent(block->text, kVornNameLength);
        self.names_sent.push_back(sent.substr(0, sent.find_first_of(std::string("\x01\0", 2))));
        // The answer shows that the caller takes it: the name in upper case.
        for (char* c = block->text; *c != '\0' && *c != '\x01'; ++c)
          *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        break;
      }
      default:
        break;
    }
    return block->error;
  }

  void fill_list(HitList& list) const {
    const int count = std::min(static_cast<int>(hits.size()), list.reference_capacity);
    for (int i = 0; i < count; ++i) {
      const FakeHit& hit = hits[static_cast<std::size_t>(i)];
      list.references[i] = {hit.entry, static_cast<std::uint8_t>(hit.library_position + 1),
                            hit.library_position};
      list.first_factor[i] = hit.first;
      list.second_factor[i] = hit.second;
      list.probability[i] = hit.probability;
      list.cas[i] = hit.list_cas;
    }
    list.hit_count = stated_count.value_or(count);
    list.compared = 42;
  }

  void fetch(VornCommandBlock& block) {
    fetched.emplace_back(block.hit_entry, block.hit_library);
    auto hit = std::find_if(hits.begin(), hits.end(),
                            [&block](const FakeHit& h) { return h.entry == block.hit_entry; });
    if (hit == hits.end()) {
      block.error = kVornBadReference;
      return;
    }
    VornHitRecord& record = *block.hit_record;
    record = VornHitRecord{};
    record.entry = hit->entry;
    record.cas = hit->record_cas;
    std::strncpy(record.name, hit->name.c_str(), sizeof record.name - 1);
    std::strncpy(record.formula, hit->formula.c_str(), sizeof record.formula - 1);
    VornSpectrum& spectrum = *block.hit_spectrum;
    spectrum.peak_count = static_cast<std::int32_t>(hit->peaks.size());
    for (std::size_t i = 0; i < hit->peaks.size(); ++i) {
      spectrum.mz[i] = hit->peaks[i].first;
      spectrum.abundance[i] = hit->peaks[i].second;
    }
  }
};
