// The search library stand-in: libraries of MSP text compared with a square-root dot product.
#include "outside/search/vornms32.h"

int vornms_command(int, VornCommandBlock* block) {
  if (block != nullptr) block->error = kVornUnknownCommand;
  return kVornUnknownCommand;
}

int vornms_spectra_count(const char*) {
  return -1;
}
