/*
 * Holds the single test hook that each split runs once its book is read.
 */
#include "split/cuts/split_tuning.h"

namespace quorvella {
namespace {

std::function<void()> book_read_hook;

}  // namespace

void SetBookReadHook(std::function<void()> hook) {
  book_read_hook = std::move(hook);
}

void RunBookReadHook() {
  if (book_read_hook) book_read_hook();
}

}  // namespace quorvella
