// The fixture of the reader's tests: a data set written into a temporary folder and open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/testing/temp_dir.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader::testing {

// Writes a data set of one function whose header gives `header`, opens it as `handle_` and
// closes it after the test; the test adds the component files it needs to `dir_`.
class OpenDataSetTest : public ::testing::Test {
 protected:
  explicit OpenDataSetTest(std::string header) : header_(std::move(header)) {}

  void SetUp() override {
    RawHandlesInit();
    write_data_set(dir_.path(), header_);
    ASSERT_EQ(RawReadOpen(dir_.path().c_str(), &handle_), kRawOk);
  }
  void TearDown() override { RawReadClose(handle_); }

  testing_support::TempDir dir_;
  std::int32_t handle_ = -1;

 private:
  std::string header_;
};

}  // namespace rawreader::testing
