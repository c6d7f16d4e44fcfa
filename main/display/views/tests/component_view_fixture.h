// A view set with its component arrays over a context and a temporary folder of its own, made
// anew for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "platform/testing/temp_dir.h"

class ComponentViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_component_arrays(kAllocNew, master_.get()), 0);
    master_->context = &context_;
  }
  void TearDown() override { alloc_view_set(master_, kAllocFree); }
  PlotView& view() { return *master_; }

  testing_support::TempDir dir_;
  AnalysisContext context_;
  std::unique_ptr<PlotView> master_;
};
