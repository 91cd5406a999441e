/*
 * The calling thread and each helper that starts pull indices from one atomic counter, so each
 * index runs exactly once.
 */
#include "split/writing/on_threads.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvella {

void ForEachOnThreads(size_t count, size_t threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  const auto take = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error&) {
      // Stop starting helpers: the calling thread's take() below still reaches every index.
      break;
    }
  }
  take();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace quorvella
