#pragma once

#include <functional>

#include "forms/core/errors.h"

namespace korvex_test {

// The number of the run-time error a step raises, 0 when it raises none.
inline int error_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const forms::RuntimeError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace korvex_test
