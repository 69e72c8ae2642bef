/*
 * Worker threads take indices from next_ under one mutex, run the task unlocked and mark it in
 * done_, while the caller's Wait moves the window forward. One condition variable serves both
 * sides, hence notify_all throughout.
 */
#include "core/OrderedPool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace tovin {

int OrderedPool::DefaultWorkers() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(processors, 2);
}

OrderedPool::OrderedPool(int count, int workers, int ahead, Task task)
    : count_(std::max(count, 0)),
      ahead_(std::max(ahead, 1)),
      task_(std::move(task)),
      done_(static_cast<std::size_t>(count_), 0) {
  // More threads than tasks would have nothing to do.
  workers = std::clamp(workers, 0, count_);
  try {
    threads_.reserve(static_cast<std::size_t>(workers));
    for (int k = 0; k < workers; ++k) threads_.emplace_back(&OrderedPool::Work, this, k);
  } catch (const std::system_error&) {
    // Fewer threads do the same work, only slower.
  }
}

OrderedPool::~OrderedPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool OrderedPool::Wait(int index) {
  // Without threads no task would ever be marked done, and the wait below would not end.
  if (index < 0 || index >= count_ || threads_.empty()) return false;
  std::unique_lock lock(mutex_);
  // The window never moves back when an earlier index is waited for.
  waited_ = std::max(waited_, index);
  changed_.notify_all();
  changed_.wait(lock, [&] { return done_[static_cast<std::size_t>(index)] != 0; });
  return true;
}

void OrderedPool::Work(int worker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // With ahead_ 2 and waited_ 0, indices 0 to 2 go out; 3 needs Wait(1).
    changed_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ <= waited_ + ahead_; });
    if (stop_ || next_ >= count_) return;
    const int index = next_++;
    lock.unlock();
    task_(index, worker);
    lock.lock();
    done_[static_cast<std::size_t>(index)] = 1;
    changed_.notify_all();
  }
}

}  // namespace tovin
