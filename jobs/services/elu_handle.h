// The index of a component file (.ELU) for the outside search: one node per model line with its
// offset, amount, retention time, component number and marks.
#pragma once

#include <cstdint>
#include <vector>

#include "jobs/services/brenix_export.h"

constexpr int kEluPathLength = 260;  // characters of the path a handle keeps, with its NUL

// One model line of the file (a NAME line with |SC, |RT, |RA and |OR), in file order.
struct EluNode {
  std::int32_t offset = 0;          // byte offset of the NAME line
  float relative_amount = 0;        // |RA
  float retention_time = 0;         // |RT
  std::int16_t component = 0;       // from 1, in file order
  std::int16_t scan = 0;            // |SC
  std::int32_t model_order = 0;     // |OR
  std::int32_t cn = 0;              // |CN, 0 when absent
  std::int32_t nt = 0;              // |NT, 0 when absent
  std::uint8_t best = 0;            // 1 for the model of its component with the smallest |OR
  std::uint8_t selected = 1;        // searched when set
  std::int16_t identification = 0;  // |CN again
};

// Made by get_elu_handle and freed by release_elu_handle; the nodes are held in file order.
struct EluHandle {
  char path[kEluPathLength] = {};
  std::vector<EluNode> nodes;
  std::int32_t mode = 0;  // the all-models flag given at creation
  float threshold = 0;
  float largest_amount = 0;  // the largest |RA, 0 without models
  std::int16_t component_count = 0;
  std::int16_t model_count = 0;
  std::int16_t listed_count = 0;
};

// Indexes the component file at `path`; null when it cannot be opened or memory runs out.
BRENIX_API EluHandle* get_elu_handle(const char* path, int all_models);
// Frees the handle with its nodes; null is allowed.
BRENIX_API void release_elu_handle(EluHandle* handle);
// Keeps the models of at most `max_components` components selected, the largest amounts first.
// The selected models and their distinct components are counted into *models and *components
// (null allowed), which then follow the trimming. The two flags are not used.
BRENIX_API void set_max_ncomp(EluHandle* handle, int max_components, int selected_only,
                              int all_models, int* models, int* components);

// Sets the selected mark of model `index` (from 0, file order) when the handle holds
// `model_count` models: 1 when set, else 0.
int SetEluModelSelected(EluHandle* handle, int model_count, int index, int mark);
