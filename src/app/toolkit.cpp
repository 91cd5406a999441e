/*
 * Keeps the one toolkit in use in an atomic pointer, readable from any thread.
 */
#include "app/toolkit.h"

#include <atomic>

namespace quorvella {
namespace {

std::atomic<Toolkit*> current{nullptr};

}  // namespace

void UseToolkit(Toolkit* toolkit) {
  current = toolkit;
}

Toolkit* CurrentToolkit() {
  return current;
}

}  // namespace quorvella
