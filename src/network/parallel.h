// Work on every gauge of a network, shared among a few threads: a small
// fixed pool of std::jthread takes indexes from one atomic counter, and each
// call writes only what belongs to its index (its slot of a result) or to
// its worker (its own work storage).  Nothing else is shared while the
// threads run, so the results are the same for every number of threads.
#pragma once

#include <functional>

namespace tovrin {

// The processors available (std::thread::hardware_concurrency), at least 1.
int available_threads();

// Calls work(index, worker) once for every index 0..count-1, on
// min(threads, count) worker threads numbered 0, 1, ... (each call gets the
// number of the thread it runs on, for storage of its own).  Indexes are
// taken in increasing order as threads come free.  Meanwhile the calling
// thread calls progress(done) (when given) about every `interval_ms`
// milliseconds with the number of calls finished, and once more with count
// at the end.  When a call throws, the threads take no further index, and
// the first exception is rethrown here once every thread has stopped.
// Requires threads >= 1.
void for_each_index(int count, int threads, const std::function<void(int index, int worker)>& work,
                    const std::function<void(int done)>& progress = {}, int interval_ms = 200);

}  // namespace tovrin
