// analysis/parallel.cpp - long computations split over the processor's cores.
#include "analysis/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {
namespace {

// The cores this process may run on (a program started under taskset gets
// the ones it was given), at most 16.
int DefaultThreads() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // If the affinity call fails, hardware_concurrency stands in; it may return 0, which the clamp
  // raises to 1.
  int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                  ? CPU_COUNT(&allowed)
                  : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, 16);
}

// The local static is set up on first use, and the language makes that initialisation thread-safe.
std::atomic<int>& Threads() {
  static std::atomic<int> threads{DefaultThreads()};
  return threads;
}

}  // namespace

int ComputeThreads() { return Threads().load(); }

void SetComputeThreads(int threads) { Threads().store(std::clamp(threads, 1, 64)); }

void ParallelFor(std::int64_t count, const std::function<void(std::int64_t)>& body) {
  const auto threads = static_cast<std::int64_t>(ComputeThreads());
  // On this path an exception leaves directly and the later items do not run.
  if (threads <= 1 || count <= 1) {
    for (std::int64_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<std::int64_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_error;
  std::mutex error_guard;
  const auto work = [&] {
    for (;;) {
      // Relaxed order is enough: the flag only stops the handing out of items, while the exception
      // itself is guarded by the mutex and read after the join.
      if (failed.load(std::memory_order_relaxed)) return;
      const std::int64_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        body(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(error_guard);
        if (!first_error) first_error = std::current_exception();
        failed.store(true);
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    // The caller works too, so 8 threads and 3 items start only 2 helpers.
    const std::int64_t extra = std::min(threads, count) - 1;
    helpers.reserve(static_cast<std::size_t>(extra));
    for (std::int64_t t = 0; t < extra; ++t) helpers.emplace_back(work);
    work();
  }  // the helpers are joined here
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace qv
