/*
 * Runs an InflateStream on a second thread and hands its output to the reader through a bounded
 * queue. The first reads go straight to the stream; once the thread runs, the stream is the
 * thread's until Stop has joined it, and Read copies from current_, refilled from queued_. mutex_
 * guards the queue, the spare buffer and the two flags while the thread runs, and changed_ wakes
 * whichever side waits. position_ counts what the reader was given, not how far the thread has
 * inflated.
 */
#include "formats/archive/InflateAhead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "formats/archive/InflateStream.h"
#include "platform/ErrorReport.h"

namespace tovin {

// With blocks of 32 KB a turn is 256 KB, so 8 turns may be queued; with 256 KB blocks the quotient
// is 1 and the minimum of 2 applies.
InflateAhead::InflateAhead(InflateStream& stream, int blockSize)
    : stream_(stream),
      blockSize_(blockSize),
      turns_(std::max<std::size_t>(
          2, kQueuedBytes / (static_cast<std::size_t>(blockSize) * kBlocksPerTurn))) {}

bool InflateAhead::Start() {
  stop_ = ended_ = false;
  try {
    thread_ = std::thread(&InflateAhead::Inflate, this);
  } catch (const std::system_error&) {
    return false;  // the reader inflates for itself
  }
  return true;
}

void InflateAhead::Stop() {
  // Reset before the early return, so that a move made before the thread exists also starts the
  // count again.
  forwards_ = 0;
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  queued_.clear();
  current_ = Block();
}

void InflateAhead::Inflate() {
  for (;;) {
    Block block;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || queued_.size() < turns_; });
      if (stop_) return;
      block.bytes = std::move(spare_);
    }
    {
      KeptErrors kept;
      try {
        block.bytes.resize(static_cast<std::size_t>(blockSize_) * kBlocksPerTurn);
        // In one call: the inflater writes long runs straight into the block.
        block.got = std::max(stream_.Read(block.bytes.data(), blockSize_ * kBlocksPerTurn), 0);
      } catch (...) {
        block.failure = std::current_exception();
      }
      block.messages = kept.Messages();
    }
    const bool last = block.got < blockSize_ * kBlocksPerTurn || block.failure;
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(block));
      // Set under the same lock as the push, so a reader that finds the queue empty and ended_ set
      // has taken the last block.
      ended_ = last;
    }
    changed_.notify_all();
    if (last) return;
  }
}

int InflateAhead::Read(std::uint8_t* out) {
  if (!thread_.joinable() && (++forwards_ < kStartAfter || !Start())) {
    const int got = stream_.Read(out, blockSize_);
    position_ += static_cast<std::uint32_t>(std::max(got, 0));
    return got;
  }
  if (current_.taken >= current_.got && !current_.failure) {
    bool taken = false;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !queued_.empty() || ended_; });
      if (!queued_.empty()) {
        spare_ = std::move(current_.bytes);
        current_ = std::move(queued_.front());
        queued_.pop_front();
        taken = true;
      }
    }
    changed_.notify_all();
    // Past the end the thread is gone, and the stream answers for itself.
    if (!taken) {
      Stop();
      return stream_.Read(out, blockSize_);
    }
    for (const std::u16string& message : current_.messages) ReportErrorText(message);
  }
  if (current_.taken >= current_.got && current_.failure) {
    // Copied first, because Stop empties current_.
    const std::exception_ptr failure = current_.failure;
    Stop();
    std::rethrow_exception(failure);
  }
  const int got = std::min(blockSize_, current_.got - current_.taken);
  std::memcpy(out, current_.bytes.data() + current_.taken, static_cast<std::size_t>(got));
  current_.taken += got;
  position_ += static_cast<std::uint32_t>(got);
  return got;
}

}  // namespace tovin
