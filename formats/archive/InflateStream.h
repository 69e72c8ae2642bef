#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tovin {

// The uncompressed bytes of one raw deflate stream, read forwards in pieces, with random access:
// while it inflates it keeps a checkpoint (the inflater's state with its 32 KB history, and the
// position in the input) about every megabyte of output, and a move to an offset resumes from
// the nearest checkpoint before it instead of from the start. At most kMaxCheckpoints are kept,
// spaced further apart in a larger stream, so the memory stays bounded whatever the stream claims
// (under 90 KB each).
//
// It inflates with ISA-L's inflater, several times faster than zlib's. Where that one stops short
// of the stream's end (damaged data, input cut off), zlib's inflates the stream again from its
// start and takes over there, so a damaged stream ends exactly where zlib ends it.
//
// The stream never delivers more than its declared size nor reads more input than its
// compressed size; a deflate error ends its data there.
class InflateStream {
 public:
  // Reads up to n compressed bytes at offset (from the stream's start) into buffer; answers the
  // count, 0 at the end or on error.
  using Input = std::function<int(std::uint64_t offset, std::uint8_t* buffer, int n)>;

  static constexpr int kMaxCheckpoints = 128;
  static constexpr std::uint32_t kCheckpointSpacing = 1 << 20;
  // kZlib inflates with zlib's inflater alone, keeping no checkpoints: what the fast one is
  // measured against.
  enum class Inflater { kFast, kZlib };

  // checkpointSpacing: the least output between two checkpoints.
  InflateStream(int inputBlockSize, Input input,
                std::uint32_t checkpointSpacing = kCheckpointSpacing,
                Inflater inflater = Inflater::kFast);
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // Starts a new stream (its checkpoints are dropped) of the given sizes.
  void Start(std::uint64_t compressedSize, std::uint32_t size);
  // Inflates up to n bytes at the position into out; fewer at the end of the data.
  int Read(std::uint8_t* out, int n);
  // Moves the position to offset (at most the size), inflating what lies between the nearest
  // checkpoint and offset.
  void MoveTo(std::uint32_t offset);
  std::uint32_t Position() const { return position_; }
  std::uint32_t Size() const { return size_; }

  // How many checkpoints are kept now.
  std::size_t CheckpointCount() const { return checkpoints_.size(); }

 private:
  struct Checkpoint {
    std::uint32_t output;             // offset in the uncompressed bytes
    std::uint64_t input;              // offset of the next compressed byte the inflater is to take
    std::vector<std::uint8_t> state;  // the fast inflater's, its history included
  };
  // What one call of an inflater came to.
  enum class Step { kGoing, kEnded, kStuck };
  struct Fast;
  struct Exact;

  void Restart(const Checkpoint* from);
  void KeepCheckpoint(std::uint32_t output);
  // Fetches the next compressed bytes, if any are left.
  void Refill();
  Step Inflate(std::uint8_t* out, std::uint32_t& room);
  // Inflates with zlib from the start up to offset and goes on with it from there.
  bool TakeOverExactly(std::uint32_t offset);

  std::unique_ptr<Fast> fast_;
  std::unique_ptr<Exact> exact_;  // made when the fast one first stops short
  const bool zlibOnly_;
  bool exactly_ = false;  // zlib's inflater is the one in use
  Input input_;
  std::vector<std::uint8_t> inputBuffer_;
  const std::uint8_t* nextIn_ = nullptr;  // in inputBuffer_, not yet inflated
  std::uint32_t availIn_ = 0;
  std::vector<Checkpoint> checkpoints_;
  std::uint64_t compressedSize_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t leastSpacing_;
  std::uint32_t spacing_ = kCheckpointSpacing;
  std::uint32_t nextCheckpoint_ = 0;  // the output at which the next checkpoint is due
  std::uint64_t inputOffset_ = 0;     // of the next compressed byte to fetch
  std::uint32_t position_ = 0;
  bool ended_ = false;
};

}  // namespace tovin
