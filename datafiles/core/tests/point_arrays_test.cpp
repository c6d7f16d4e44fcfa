// Growing the mass and abundance arrays of a scan, and byte buffers.
#include "datafiles/core/point_arrays.h"

#include <gtest/gtest.h>

namespace {

// Checks the two growing helpers, which take the caller's pointers and size by address and update
// them in place. Both start from null and 0, return 0 on success and leave the caller to free the
// memory with delete[].
TEST(PointArraysTest, ShrinkingOnlyRecordsAndGrowingCopiesTheRecordedValues) {
  double* masses = nullptr;
  double* abundances = nullptr;
  unsigned count = 0;
  ASSERT_EQ(dorax::GrowPointArrays(&masses, &abundances, &count, 100), 0);
  EXPECT_EQ(count, 100u);
  for (unsigned i = 0; i < count; ++i) {
    masses[i] = 50.0 + i;
    abundances[i] = 10.0 * i;
  }
  double* kept_masses = masses;
  ASSERT_EQ(dorax::GrowPointArrays(&masses, &abundances, &count, 50), 0);
  EXPECT_EQ(count, 50u);
  EXPECT_EQ(masses, kept_masses) << "a smaller count reallocates nothing";

  ASSERT_EQ(dorax::GrowPointArrays(&masses, &abundances, &count, 80), 0);
  EXPECT_EQ(count, 80u);
  EXPECT_NE(masses, nullptr);
  // Only 50 values are compared though 100 were written: growing copies as many as the recorded
  // count, which the smaller request had cut to 50.
  for (unsigned i = 0; i < 50; ++i) {
    EXPECT_EQ(masses[i], 50.0 + i) << i;
    EXPECT_EQ(abundances[i], 10.0 * i) << i;
  }
  delete[] masses;
  delete[] abundances;
}

TEST(PointArraysTest, AByteBufferGrowsKeepingItsContentsAndNeverShrinks) {
  char* buffer = nullptr;
  unsigned size = 0;
  ASSERT_EQ(dorax::GrowByteBuffer(&buffer, &size, 4), 0);
  buffer[0] = 'a';
  buffer[3] = 'd';
  ASSERT_EQ(dorax::GrowByteBuffer(&buffer, &size, 2), 0);
  // Unlike the point count, which drops to the smaller request, the byte size stays at 4.
  EXPECT_EQ(size, 4u);
  ASSERT_EQ(dorax::GrowByteBuffer(&buffer, &size, 16), 0);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(buffer[3], 'd');
  delete[] buffer;
}

}  // namespace
