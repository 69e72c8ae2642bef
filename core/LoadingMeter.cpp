/*
 * Turns a stream of byte counts into sparse calls on a LoadingDisplay. Update drops calls until
 * the next 64 KB boundary is passed, then moves the bar, records a sample in a ring and, once the
 * window is shown, refreshes the text from the ring's sum. Begin restarts the delay before
 * showing.
 */
#include "core/LoadingMeter.h"

#include <chrono>

#include "platform/Format.h"

namespace tovin {

namespace {

constexpr std::uint32_t kUpdateStep = 65536;
constexpr std::uint32_t kShowAfterMs = 700;
constexpr std::uint32_t kTextEveryMs = 500;
constexpr std::uint32_t kRateWindowMs = 1000;

std::uint32_t SteadyTick() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

LoadingMeter::LoadingMeter(LoadingDisplay& display, Clock clock)
    : display_(display), clock_(clock ? std::move(clock) : Clock(SteadyTick)) {
  startTick_ = clock_();
}

void LoadingMeter::Begin(std::uint32_t total) {
  total_ = total;
  display_.SetRange(total);
  startTick_ = clock_();
}

void LoadingMeter::Update(std::uint32_t done) {
  if (done <= nextUpdate_) return;
  // Rounds up to a 64 KB multiple: 70000 gives 131072. The 64-bit sum cannot wrap near 4 GB.
  nextUpdate_ = static_cast<std::uint32_t>(
      ((static_cast<std::uint64_t>(done) + kUpdateStep - 1) / kUpdateStep) * kUpdateStep);
  display_.SetProgress(done);

  std::uint32_t now = clock_();
  std::uint32_t delta = done - lastDone_;
  lastDone_ = done;
  // Drops samples older than a second, and the oldest of a full ring to make room.
  while (count_ > 0 && (now - ring_[head_].tick > kRateWindowMs || count_ == kRingSize)) {
    sum_ -= ring_[head_].bytes;
    head_ = (head_ + 1) % kRingSize;
    --count_;
  }
  ring_[(head_ + count_) % kRingSize] = {now, delta};
  ++count_;
  sum_ += delta;

  if (!shown_) {
    if (now - startTick_ <= kShowAfterMs) return;
    shown_ = true;
    display_.ShowNow();
  }
  if (now - lastText_ > kTextEveryMs) {
    std::uint32_t span = now - ring_[head_].tick;
    // 524288 bytes over 500 ms give 1024 KB/s.
    std::uint64_t rate = span == 0 ? 0 : (sum_ * 1000 / span) >> 10;
    display_.SetTextNow(FormatText(u"%d KB  %d KB/s", {done >> 10, rate}));
    lastText_ = now;
  }
}

}  // namespace tovin
