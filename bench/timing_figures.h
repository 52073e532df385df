// What the timing benchmarks share: percentiles of measured delays, and a
// load that keeps every core busy while they measure.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

// The p-th percentile (0..1) of the delays in ns, in µs.
inline double percentileUs(std::vector<int64_t> delays, double p) {
  if (delays.empty()) return 0;
  std::sort(delays.begin(), delays.end());
  const size_t at = std::min(delays.size() - 1, static_cast<size_t>(p * (delays.size() - 1)));
  return delays[at] / 1000.0;
}

// While it lives (and was asked to), a spinning thread on every core.
class CoreLoad {
 public:
  explicit CoreLoad(bool busy) : spinning_(busy) {
    for (unsigned i = 0; busy && i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
      threads_.emplace_back([this] {
        volatile uint64_t spin = 0;
        while (spinning_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  ~CoreLoad() {
    spinning_ = false;
    for (auto& t : threads_) t.join();
  }
  CoreLoad(const CoreLoad&) = delete;
  CoreLoad& operator=(const CoreLoad&) = delete;

 private:
  std::atomic<bool> spinning_;
  std::vector<std::thread> threads_;
};

}  // namespace bench
