// The check before a signal point is given.
#include "datafiles/core/signal_point.h"

#include <gtest/gtest.h>

namespace {

// Checks the gate that a reader's GetSignal passes before it writes a value. CanGivePoint needs
// both a good status and a values pointer, and it may change the file's status.
TEST(SignalPointTest, APointIsGivenOnlyWithAGoodStatusAndRoomForItsValues) {
  struct Case {
    const char* name;
    std::int16_t status;
    bool room;
    bool given;
    std::int16_t statusAfter;
  } cases[] = {
      {"good, with room", kStatusOk, true, true, kStatusOk},
      {"good, without room", kStatusOk, false, false, kStatusReadFailure},
      {"out of range, with room", kStatusOutOfRange, true, false, kStatusOutOfRange},
      {"out of range, without room", kStatusOutOfRange, false, false, kStatusOutOfRange},
  };
  for (const Case& c : cases) {
    dorax::TGenericFile file;
    file.status = c.status;
    double value = 0;
    const SignalPoint point{0, c.room ? &value : nullptr};
    EXPECT_EQ(dorax::CanGivePoint(file, point), c.given) << c.name;
    // A missing buffer turns only a good status into a read failure; an earlier error is kept, so
    // the first cause survives.
    EXPECT_EQ(file.status, c.statusAfter) << c.name;
  }
}

}  // namespace
