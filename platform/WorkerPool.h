#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"

namespace tovin {

// Jobs done on worker threads, their results handed back through Take to the thread that asks.
// The work shares nothing mutable with its caller but what it is given and what it gives back;
// it reports its failures through its results. Each worker reads the settings through a store of
// its own (WorkerSettings) over the file of the process-wide one. Going away stops the workers and
// waits for them: jobs not begun are dropped, and the work may watch Stopping() to end a long job
// early.
template <typename Job, typename Result>
class WorkerPool {
 public:
  using Work = std::function<void(Job& job, std::vector<Result>& results)>;

  // maxWaiting: Add waits while this many jobs wait, so that a producer runs no further ahead of
  // the workers than that.
  WorkerPool(int workers, Work work, std::size_t maxWaiting = 512)
      : work_(std::move(work)),
        maxWaiting_(maxWaiting),
        settings_(SettingsStore::DefaultLocation()) {
    for (int k = 0; k < std::max(workers, 1); ++k) threads_.emplace_back([this] { Run(); });
  }
  ~WorkerPool() {
    Stop();
    for (std::thread& thread : threads_) thread.join();
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Add(Job job) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] { return stop_ || jobs_.size() < maxWaiting_; });
    if (stop_) return;
    jobs_.push_back(std::move(job));
    wake_.notify_one();
  }
  // No more jobs come: Finished can become true.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // The results given since the last call, the oldest max of them.
  std::vector<Result> Take(std::size_t max = SIZE_MAX) {
    std::lock_guard lock(mutex_);
    if (results_.size() <= max) return std::exchange(results_, {});
    std::vector<Result> taken(std::make_move_iterator(results_.begin()),
                              std::make_move_iterator(results_.begin() + max));
    results_.erase(results_.begin(), results_.begin() + max);
    return taken;
  }
  // Closed, every job done and every result taken.
  bool Finished() {
    std::lock_guard lock(mutex_);
    return closed_ && jobs_.empty() && busy_ == 0 && results_.empty();
  }
  // No job is begun from now on, and Add no longer waits.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    space_.notify_all();
  }
  bool Stopping() const { return stop_; }

 private:
  void Run() {
    WorkerSettings settings(settings_);
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
      }
      space_.notify_one();
      std::vector<Result> results;
      work_(job, results);
      std::lock_guard lock(mutex_);
      for (Result& result : results) results_.push_back(std::move(result));
      --busy_;
    }
  }

  Work work_;
  std::size_t maxWaiting_;
  std::filesystem::path settings_;
  std::mutex mutex_;
  std::condition_variable wake_;   // a job waits, or the pool stops
  std::condition_variable space_;  // a waiting job was begun
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  int busy_ = 0;
  bool closed_ = false;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace tovin
