/*
 * Inflates a raw deflate stream forwards and goes back in it by restoring saved inflater states.
 * Read alternates Refill, which fetches compressed bytes through input_, with Inflate, which runs
 * the inflater that exactly_ selects; both inflaters draw on the same nextIn_ and availIn_.
 * Checkpoints hold ISA-L state, so they are taken while the fast inflater is in use, and a restart
 * returns to it even after zlib took over, unless zlib alone was asked for. Start must come before
 * the first Read, as the sizes are zero until then.
 */
#include "formats/archive/InflateStream.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace tovin {

namespace {

// To zlib a negative window size means data without header or checksum; 15 stands for a window of
// 32 KB.
constexpr int kRawDeflate = -15;

}  // namespace

// ISA-L's state holds everything the inflater needs to go on, the history among it, in plain
// fields; only its first bytes up to the end of the history in use mean anything.
struct InflateStream::Fast {
  Fast() { Reset(); }
  void Reset() { isal_inflate_init(&state); }
  // The history buffer is cut at its valid part, which keeps checkpoints small; this relies on
  // tmp_out_buffer coming after the fields that must be kept.
  std::size_t StateBytes() const {
    return offsetof(inflate_state, tmp_out_buffer) +
           static_cast<std::size_t>(std::max(state.tmp_out_valid, 0));
  }
  inflate_state state;
};

struct InflateStream::Exact {
  Exact() {
    if (inflateInit2(&stream, kRawDeflate) != Z_OK) throw std::bad_alloc();
  }
  ~Exact() { inflateEnd(&stream); }
  z_stream stream{};
};

InflateStream::InflateStream(int inputBlockSize, Input input, std::uint32_t checkpointSpacing,
                             Inflater inflater)
    : fast_(std::make_unique<Fast>()),
      zlibOnly_(inflater == Inflater::kZlib),
      input_(std::move(input)),
      inputBuffer_(static_cast<std::size_t>(std::max(inputBlockSize, 1))),
      leastSpacing_(std::max<std::uint32_t>(checkpointSpacing, 1)) {}

InflateStream::~InflateStream() = default;

void InflateStream::Start(std::uint64_t compressedSize, std::uint32_t size) {
  compressedSize_ = compressedSize;
  size_ = size;
  // The spacing exceeds size / kMaxCheckpoints, which bounds their number: a stream of 1 GB gets
  // 8388609 bytes between checkpoints instead of the usual 1048576.
  spacing_ = std::max(leastSpacing_, size / kMaxCheckpoints + 1);
  nextCheckpoint_ = spacing_;
  checkpoints_.clear();
  Restart(nullptr);
}

void InflateStream::Restart(const Checkpoint* from) {
  // Input already fetched belongs to the old position and is dropped; the next Read fetches from
  // inputOffset_.
  nextIn_ = nullptr;
  availIn_ = 0;
  ended_ = false;
  position_ = from ? from->output : 0;
  inputOffset_ = from ? from->input : 0;
  exactly_ = zlibOnly_;
  if (exactly_) {
    if (!exact_) exact_ = std::make_unique<Exact>();
    inflateReset(&exact_->stream);
    return;
  }
  fast_->Reset();
  // The copied state still holds the buffer pointers of the time it was saved; Inflate sets them
  // anew before each call.
  if (from) std::memcpy(&fast_->state, from->state.data(), from->state.size());
}

void InflateStream::Refill() {
  std::uint64_t left = compressedSize_ - inputOffset_;
  int wanted = static_cast<int>(std::min<std::uint64_t>(left, inputBuffer_.size()));
  int got = wanted > 0 ? input_(inputOffset_, inputBuffer_.data(), wanted) : 0;
  if (got <= 0) return;
  inputOffset_ += static_cast<std::uint64_t>(got);
  nextIn_ = inputBuffer_.data();
  availIn_ = static_cast<std::uint32_t>(got);
}

void InflateStream::KeepCheckpoint(std::uint32_t output) {
  const auto* state = reinterpret_cast<const std::uint8_t*>(&fast_->state);
  // Bytes fetched but not yet consumed must be fetched again after a restore: with 65536 fetched
  // and 1000 left over, the input offset kept is 64536.
  checkpoints_.push_back({output, inputOffset_ - availIn_,
                          std::vector<std::uint8_t>(state, state + fast_->StateBytes())});
}

InflateStream::Step InflateStream::Inflate(std::uint8_t* out, std::uint32_t& room) {
  const std::uint32_t roomBefore = room;
  const std::uint32_t inputBefore = availIn_;
  bool ended = false;
  bool failed = false;
  if (exactly_) {
    z_stream& stream = exact_->stream;
    stream.next_in = const_cast<std::uint8_t*>(nextIn_);
    stream.avail_in = availIn_;
    stream.next_out = out;
    stream.avail_out = room;
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    nextIn_ = stream.next_in;
    availIn_ = stream.avail_in;
    room = stream.avail_out;
    ended = result == Z_STREAM_END;
    // Z_BUF_ERROR means that zlib could not progress, which is no damage in itself; the progress
    // check below judges it.
    failed = result != Z_OK && result != Z_BUF_ERROR && !ended;
  } else {
    inflate_state& state = fast_->state;
    state.next_in = const_cast<std::uint8_t*>(nextIn_);
    state.avail_in = availIn_;
    state.next_out = out;
    state.avail_out = room;
    const int result = isal_inflate(&state);
    nextIn_ = state.next_in;
    availIn_ = state.avail_in;
    room = state.avail_out;
    ended = state.block_state == ISAL_BLOCK_FINISH;
    failed = result < 0;
    // The fast inflater finds damage a few symbols after it, having written them: what this
    // call wrote is left to zlib.
    if (failed) room = roomBefore;
  }
  if (ended) return Step::kEnded;
  // No progress with input and room on offer: the data is damaged.
  if (failed || (room == roomBefore && availIn_ == inputBefore)) return Step::kStuck;
  return Step::kGoing;
}

// zlib cannot continue from ISA-L's state, so it repeats the stream from its start and throws the
// output away up to offset. False means that it ended or got stuck before reaching offset.
// position_ is left alone, as the caller already has those bytes.
bool InflateStream::TakeOverExactly(std::uint32_t offset) {
  if (!exact_) exact_ = std::make_unique<Exact>();
  inflateReset(&exact_->stream);
  exactly_ = true;
  nextIn_ = nullptr;
  availIn_ = 0;
  inputOffset_ = 0;
  std::uint8_t scratch[16384];
  std::uint32_t done = 0;
  while (done < offset) {
    if (availIn_ == 0) Refill();
    std::uint32_t room = std::min<std::uint32_t>(offset - done, sizeof scratch);
    const std::uint32_t wanted = room;
    const Step step = Inflate(scratch, room);
    done += wanted - room;
    if (step != Step::kGoing && done < offset) return false;
  }
  return true;
}

int InflateStream::Read(std::uint8_t* out, int n) {
  if (ended_ || position_ >= size_ || n <= 0) return 0;
  const std::uint32_t wanted =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(n), size_ - position_);
  std::uint32_t room = wanted;
  while (room > 0) {
    const std::uint32_t reached = position_ + (wanted - room);
    // Without more input an inflater may still hold bits enough for more output.
    if (availIn_ == 0) Refill();
    const Step step = Inflate(out + (wanted - room), room);
    if (step == Step::kEnded) {
      ended_ = true;
      break;
    }
    if (step == Step::kStuck) {
      // zlib decides where a stream that the fast inflater cannot go on with ends.
      if (!exactly_ && TakeOverExactly(position_ + (wanted - room))) continue;
      ended_ = true;
      break;
    }
    const std::uint32_t at = position_ + (wanted - room);
    // A restart does not set nextCheckpoint_ back, so output inflated a second time adds no
    // duplicates and the list stays in ascending order, as the binary search in MoveTo needs.
    if (!exactly_ && at >= nextCheckpoint_ && at > reached) {
      KeepCheckpoint(at);
      nextCheckpoint_ = at + spacing_;
    }
  }
  const std::uint32_t produced = wanted - room;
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
  // Going on from the present position is cheaper unless the offset lies behind it or a checkpoint
  // lies further on. With checkpoints at 1 and 2 MB, a move from 3 MB to 2.5 MB restores the
  // second and inflates half a megabyte; one from 2.2 MB to 2.5 MB restores nothing.
  if (offset < position_ || nearestOutput > position_) Restart(nearest);
  std::uint8_t scratch[16384];
  while (position_ < offset) {
    int step = static_cast<int>(std::min<std::uint32_t>(offset - position_, sizeof scratch));
    // A short read means that the data has ended, so the position stays before offset.
    if (Read(scratch, step) < step) break;
  }
}

}  // namespace tovin
