// A small library written by a test, a slot indexed on it and a recording user interface: the
// ground of the library editing tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/engine/run/engine_state.h"
#include "main/libraries/files/library_list.h"
#include "main/libraries/files/library_slot.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace library_edit_testing {

struct TestRecord {
  std::string name;
  std::string cas;  // no CAS line when empty
  int mz;
};

inline std::string test_record_text(const TestRecord& r) {
  std::string text = "NAME: " + r.name + "\r\n";
  if (!r.cas.empty()) text += "CASNO: " + r.cas + "\r\n";
  return text + "NUM PEAKS: 2\r\n(" + std::to_string(r.mz) + " 999) (" + std::to_string(r.mz + 1) +
         " 300) \r\n\r\n";
}

inline std::string test_library_text(const std::vector<TestRecord>& records) {
  std::string text;
  for (const TestRecord& r : records) text += test_record_text(r);
  return text;
}

// Records "R0" .. "R<n-1>" with the CAS numbers "<100 + i>-00-0" and the base peak 40 + i.
inline std::vector<TestRecord> numbered_records(int n, bool with_cas = true) {
  std::vector<TestRecord> records;
  for (int i = 0; i < n; ++i)
    records.push_back(
        {"R" + std::to_string(i), with_cas ? std::to_string(100 + i) + "-00-0" : "", 40 + i});
  return records;
}

class LibraryEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    auto owned = std::make_unique<platform::RecordingUserInterface>();
    ui = owned.get();
    previous_ = platform::install_user_interface(std::move(owned));
  }
  void TearDown() override {
    for (LibrarySlot* slot : {&target, &source}) library_index_buffers(0, *slot);
    platform::install_user_interface(std::move(previous_));
  }

  // Writes the library and fills the slot's list from it in file order (empty for a library
  // without records).
  void open_library(LibrarySlot& slot, LibraryList& list, const std::string& name,
                    const std::string& text) {
    if (slot.capacity == 0) ASSERT_EQ(library_index_buffers(1, slot), 0);
    slot.path = dir.write(name, text);
    slot.modification_time = 0;
    load_library_list(nullptr, list, slot.capacity, slot, kSortByFileOrder);
  }

  static void select_positions(LibraryList& list, const std::vector<int>& positions) {
    for (int p : positions) list.selected[p] = 1;
    if (!positions.empty()) list.caret = positions.front();
  }

  testing_support::TempDir dir;
  platform::RecordingUserInterface* ui = nullptr;
  LibrarySlot target;
  LibrarySlot source;
  LibraryList target_list;
  LibraryList source_list;
  MzSpectrum spectrum{};

 private:
  std::unique_ptr<platform::UserInterface> previous_;
};

}  // namespace library_edit_testing
