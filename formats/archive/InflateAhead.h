#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovin {

class InflateStream;

// Inflates a member ahead of a reader that goes forwards through it, on a thread of its own,
// through a queue of turns of blocks holding at most about kQueuedBytes (two turns at least), so
// that inflating and parsing run side by side. It starts once kStartAfter reads in a row went
// forwards, and stops when the stream is to move (Stop); a reader that jumps about never starts it.
// What the thread meets is handed over with its block: the messages it reported are reported again
// by the reader's thread, its running out of memory is thrown there.
class InflateAhead {
 public:
  // Readers take pieces of a megabyte at once: the queue holds two, so that the thread is a piece
  // ahead while one is parsed, and a while of not being run does not hold the reader up.
  static constexpr std::size_t kQueuedBytes = 2 << 20;
  static constexpr int kStartAfter = 3;
  // Blocks inflated for one turn of the queue: handing over each on its own costs more than
  // inflating it.
  static constexpr int kBlocksPerTurn = 8;

  InflateAhead(InflateStream& stream, int blockSize);
  ~InflateAhead() { Stop(); }
  InflateAhead(const InflateAhead&) = delete;
  InflateAhead& operator=(const InflateAhead&) = delete;

  // The next block of the stream for the reader, as InflateStream::Read gives it.
  int Read(std::uint8_t* out);
  // Ends the thread and drops what it inflated ahead: the stream is then the owner's to move
  // or start again, and the reader's reads count anew.
  void Stop();
  // Where the reader is in the stream.
  std::uint32_t Position() const { return position_; }
  void SetPosition(std::uint32_t offset) { position_ = offset; }

 private:
  // The bytes of up to kBlocksPerTurn blocks; fewer when the data ends.
  struct Block {
    std::vector<std::uint8_t> bytes;
    int got = 0;
    int taken = 0;  // by the reader
    std::vector<std::u16string> messages;
    std::exception_ptr failure;
  };
  void Inflate();
  bool Start();

  InflateStream& stream_;
  const int blockSize_;
  const std::size_t turns_;  // queued at most
  std::uint32_t position_ = 0;
  int forwards_ = 0;  // reads in a row since the last stop
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> queued_;
  Block current_;                    // the one the reader takes its blocks from
  std::vector<std::uint8_t> spare_;  // the bytes of the block the reader took last, to fill again
  bool stop_ = false;
  bool ended_ = false;  // the thread met the end of the data, or a failure
  std::thread thread_;
};

}  // namespace tovin
