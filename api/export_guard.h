// Keeps exceptions inside the library: an export's body whose exception becomes its failure answer.
#pragma once

namespace kelvo2 {

template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

template <typename Body>
void guarded_void(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace kelvo2
