/*
 * Holds one SplitTuning for the process: Tuning returns a reference to it, and SetTuning
 * overwrites it.
 */
#include "split/split_tuning.h"

namespace quorvella {
namespace {

SplitTuning tuning;

}  // namespace

const SplitTuning& Tuning() {
  return tuning;
}

void SetTuning(const SplitTuning& sizes) {
  tuning = sizes;
}

}  // namespace quorvella
