// The thread pool: every index once, on the workers it names, the progress
// reaching the count, and a failure brought back to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "network/parallel.h"

namespace tovrin {
namespace {

TEST(Parallel, CallsEveryIndexOnceOnItsWorkers) {
  for (int threads : {1, 3, 16}) {
    for (int count : {0, 1, 2, 500}) {
      std::vector<int> calls(static_cast<std::size_t>(count), 0);
      std::vector<int> worker_of(static_cast<std::size_t>(count), -1);
      int last_progress = -1;
      for_each_index(
          count, threads,
          [&](int index, int worker) {
            ++calls[static_cast<std::size_t>(index)];
            worker_of[static_cast<std::size_t>(index)] = worker;
          },
          [&](int done) {
            EXPECT_GE(done, last_progress);
            last_progress = done;
          },
          1);
      EXPECT_EQ(calls, std::vector<int>(static_cast<std::size_t>(count), 1));
      for (int w : worker_of) {
        EXPECT_GE(w, 0);
        EXPECT_LT(w, std::min(threads, count));
      }
      EXPECT_EQ(last_progress, count);
    }
  }
  EXPECT_GE(available_threads(), 1);
}

TEST(Parallel, AFailureStopsTheWorkAndReachesTheCaller) {
  // Each call takes a millisecond: without the stop the rest would take 2.5 s.
  std::atomic<int> calls{0};
  EXPECT_THROW(for_each_index(10000, 4,
                              [&](int index, int) {
                                ++calls;
                                if (index == 0) throw std::runtime_error("gauge 1");
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                              }),
               std::runtime_error);
  EXPECT_LT(calls.load(), 100);
}

}  // namespace
}  // namespace tovrin
