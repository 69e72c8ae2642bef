#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovin {

// Runs task(index, worker) for every index from 0 to count - 1 on worker threads, handing the
// indices out in order and never more than `ahead` past the one the caller waits for, so that
// what the tasks make is taken in order while the memory of those done and not yet taken stays
// bounded. `worker` numbers the thread (0 to Workers() - 1): what a task keeps of its thread is
// that thread's own.
//
// A task must not throw; it reports its failure through what it makes. A pool whose threads
// cannot be started has none, and Wait answers false for every index: the caller does the
// work itself.
class OrderedPool {
 public:
  using Task = std::function<void(int index, int worker)>;

  // As many threads as the processors this process may run on, and at least 2.
  static int DefaultWorkers();

  OrderedPool(int count, int workers, int ahead, Task task);
  // Hands out no more tasks and waits for those running.
  ~OrderedPool();
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  int Workers() const { return static_cast<int>(threads_.size()); }
  // Waits until the task of index has run; false when no thread ran it.
  bool Wait(int index);

 private:
  void Work(int worker);

  const int count_;
  const int ahead_;
  Task task_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_ = 0;    // the next index handed out
  int waited_ = 0;  // the index the caller waits for, or waited for last
  bool stop_ = false;
  std::vector<char> done_;
  std::vector<std::thread> threads_;
};

}  // namespace tovin
