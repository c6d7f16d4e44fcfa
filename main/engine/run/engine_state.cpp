// The engine's program-wide state.
#include "main/engine/run/engine_state.h"

#include <memory>

namespace {

std::unique_ptr<EngineState>& state_slot() {
  static std::unique_ptr<EngineState> state = std::make_unique<EngineState>();
  return state;
}

}  // namespace

EngineState& engine_state() {
  return *state_slot();
}

void reset_engine_state() {
  state_slot() = std::make_unique<EngineState>();
}
