#include "network/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tovrin {

int available_threads() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void for_each_index(int count, int threads, const std::function<void(int index, int worker)>& work,
                    const std::function<void(int done)>& progress, int interval_ms) {
  if (count <= 0) {
    if (progress) progress(0);
    return;
  }
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_failure;
  std::mutex mutex;  // guards first_failure and the wake-up of the caller
  std::condition_variable finished;

  auto worker = [&](int number) {
    for (;;) {
      const int index = next.fetch_add(1);
      if (index >= count || failed.load()) break;
      try {
        work(index, number);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!first_failure) first_failure = std::current_exception();
        failed.store(true);
      }
      done.fetch_add(1);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    finished.notify_all();
  };

  const int pool = std::min(std::max(threads, 1), count);
  {
    std::vector<std::jthread> running;
    running.reserve(static_cast<std::size_t>(pool));
    for (int number = 0; number < pool; ++number) running.emplace_back(worker, number);
    std::unique_lock<std::mutex> lock(mutex);
    const auto interval = std::chrono::milliseconds(std::max(interval_ms, 1));
    while (!finished.wait_for(lock, interval, [&] {
      return done.load() == count || failed.load();
    })) {
      if (progress) {
        lock.unlock();
        progress(done.load());
        lock.lock();
      }
    }
  }  // the threads are joined here
  if (first_failure) std::rethrow_exception(first_failure);
  if (progress) progress(count);
}

}  // namespace tovrin
