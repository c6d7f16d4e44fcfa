// A fake of the data-file library's exports: a file of scans numbered from 1, for tests of the
// engine's library route.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/engine/input/library_reader.h"

struct FakeScan {
  double time = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

struct FakeLibrary {
  std::vector<FakeScan> scans;
  std::string opened;
  int open_count = 0;
  int close_count = 0;
  int reads = 0;
  int fail_from_read = -1;  // reads from this one on fail
  char title[32] = "Title";
  char origin[32] = "Lab";
  char date[32] = "2007";

  static FakeLibrary*& current() {
    static FakeLibrary* library = nullptr;
    return library;
  }

  // Puts this fake in place of the library's exports for the life of the object.
  void install() {
    current() = this;
    data_library_calls() = {find, open, close, header, record};
  }
  ~FakeLibrary() {
    if (current() == this) {
      reset_data_library_calls();
      current() = nullptr;
    }
  }

  static std::int16_t find(const char* path, std::int32_t) {
    return std::strstr(path, ".cdf") ? 10 : 100;
  }
  static std::int16_t open(const char* path, std::int16_t) {
    current()->opened = path;
    ++current()->open_count;
    return 0;
  }
  static std::int16_t close() {
    ++current()->close_count;
    return 0;
  }
  static std::int16_t header(HeaderInfo* info, ReadRequest*) {
    FakeLibrary& self = *current();
    info->firstScan = 1;
    info->lastScan = static_cast<std::int32_t>(self.scans.size());
    info->title = self.title;
    info->miscText = self.origin;
    info->dateText = self.date;
    return 0;
  }
  static std::int16_t record(ScanRecord* out, ReadRequest* request) {
    FakeLibrary& self = *current();
    if (self.fail_from_read >= 0 && self.reads >= self.fail_from_read) return 1;
    ++self.reads;
    if (request->number < 1 || request->number > static_cast<int>(self.scans.size())) return 3;
    FakeScan& scan = self.scans[static_cast<std::size_t>(request->number - 1)];
    out->absoluteTime = scan.time;
    out->pointCount = static_cast<std::uint16_t>(scan.masses.size());
    out->masses = scan.masses.data();
    out->abundances = scan.abundances.data();
    return 0;
  }
};
