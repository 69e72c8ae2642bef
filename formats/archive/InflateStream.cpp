#include "formats/archive/InflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace tovin {

namespace {

constexpr int kRawDeflate = -15;
constexpr unsigned kWindowSize = 32768;
// data_type bits inflate reports with Z_BLOCK: stopped at a block boundary, that block the last.
constexpr int kAtBlockBoundary = 128;
constexpr int kLastBlock = 64;

}  // namespace

struct InflateStream::Inflater {
  Inflater() {
    if (inflateInit2(&stream, kRawDeflate) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream); }
  z_stream stream{};
};

InflateStream::InflateStream(int inputBlockSize, Input input, std::uint32_t checkpointSpacing)
    : inflater_(std::make_unique<Inflater>()),
      input_(std::move(input)),
      inputBuffer_(static_cast<std::size_t>(std::max(inputBlockSize, 1))),
      leastSpacing_(std::max<std::uint32_t>(checkpointSpacing, 1)) {}

InflateStream::~InflateStream() = default;

void InflateStream::Start(std::uint64_t compressedSize, std::uint32_t size) {
  compressedSize_ = compressedSize;
  size_ = size;
  spacing_ = std::max(leastSpacing_, size / kMaxCheckpoints + 1);
  nextCheckpoint_ = spacing_;
  checkpoints_.clear();
  Restart(nullptr);
}

void InflateStream::Restart(const Checkpoint* from) {
  z_stream& stream = inflater_->stream;
  inflateReset(&stream);
  stream.next_in = nullptr;
  stream.avail_in = 0;
  ended_ = false;
  position_ = from ? from->output : 0;
  inputOffset_ = from ? from->input : 0;
  if (!from) return;
  if (from->bits > 0) {
    std::uint8_t partial = 0;
    if (input_(from->input - 1, &partial, 1) != 1) {
      ended_ = true;
      return;
    }
    inflatePrime(&stream, from->bits, partial >> (8 - from->bits));
  }
  inflateSetDictionary(&stream, from->window.data(), static_cast<uInt>(from->window.size()));
}

bool InflateStream::Refill() {
  z_stream& stream = inflater_->stream;
  std::uint64_t left = compressedSize_ - inputOffset_;
  int wanted = static_cast<int>(std::min<std::uint64_t>(left, inputBuffer_.size()));
  int got = wanted > 0 ? input_(inputOffset_, inputBuffer_.data(), wanted) : 0;
  if (got <= 0) return false;
  inputOffset_ += static_cast<std::uint64_t>(got);
  stream.next_in = inputBuffer_.data();
  stream.avail_in = static_cast<uInt>(got);
  return true;
}

void InflateStream::KeepCheckpoint(std::uint32_t output) {
  z_stream& stream = inflater_->stream;
  Checkpoint point{output, inputOffset_ - stream.avail_in, stream.data_type & 7, {}};
  point.window.resize(kWindowSize);
  uInt length = kWindowSize;
  if (inflateGetDictionary(&stream, point.window.data(), &length) != Z_OK) return;
  point.window.resize(length);
  checkpoints_.push_back(std::move(point));
}

int InflateStream::Read(std::uint8_t* out, int n) {
  if (ended_ || position_ >= size_ || n <= 0) return 0;
  z_stream& stream = inflater_->stream;
  const uInt wanted =
      static_cast<uInt>(std::min<std::uint32_t>(static_cast<std::uint32_t>(n), size_ - position_));
  stream.next_out = out;
  stream.avail_out = wanted;
  while (stream.avail_out > 0) {
    if (stream.avail_in == 0 && !Refill()) {
      ended_ = true;
      break;
    }
    const std::uint32_t reached = position_ + (wanted - stream.avail_out);
    const bool pointDue = reached >= nextCheckpoint_;
    const uInt before = stream.avail_out;
    const uInt inputBefore = stream.avail_in;
    int result = inflate(&stream, pointDue ? Z_BLOCK : Z_SYNC_FLUSH);
    if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) {
      ended_ = true;
      break;
    }
    // Stopping at a block boundary may take neither input nor room (the end-of-block code was
    // among the bits already held), so it is looked at before the lack of progress is.
    if (pointDue && (stream.data_type & kAtBlockBoundary) && !(stream.data_type & kLastBlock)) {
      const std::uint32_t at = position_ + (wanted - stream.avail_out);
      KeepCheckpoint(at);
      nextCheckpoint_ = at + spacing_;
      continue;
    }
    if (stream.avail_out == before && stream.avail_in == inputBefore) {
      // No progress with input and room on offer: the data is damaged.
      ended_ = true;
      break;
    }
  }
  const std::uint32_t produced = wanted - stream.avail_out;
  position_ += produced;
  return static_cast<int>(produced);
}

void InflateStream::MoveTo(std::uint32_t offset) {
  offset = std::min(offset, size_);
  // The furthest checkpoint at or before the offset.
  auto after = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), offset,
      [](std::uint32_t value, const Checkpoint& point) { return value < point.output; });
  const Checkpoint* nearest = after == checkpoints_.begin() ? nullptr : &*std::prev(after);
  const std::uint32_t nearestOutput = nearest ? nearest->output : 0;
  if (offset < position_ || nearestOutput > position_) Restart(nearest);
  std::uint8_t scratch[16384];
  while (position_ < offset) {
    int step = static_cast<int>(std::min<std::uint32_t>(offset - position_, sizeof scratch));
    if (Read(scratch, step) < step) break;
  }
}

}  // namespace tovin
