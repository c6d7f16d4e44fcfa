// The run's model-peak table.
#include "main/engine/peaks/model_peak.h"

int prune_model_peaks(int scan, int count, ModelPeak* models, int* key, int width) {
  int kept = 0;
  int new_key = 0;
  for (int i = 0; i < count; ++i) {
    if (models[i].apex_scan < scan - 3 * width) continue;
    if (key != nullptr && *key == i) new_key = kept;
    models[kept++] = models[i];
  }
  // A key equal to the old count names no model, so the loop cannot meet it and it is set here.
  if (key != nullptr) *key = (*key == count) ? kept : new_key;
  return kept;
}
