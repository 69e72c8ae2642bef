#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/LoadProgress.h"

namespace tovin {

// What the loading window shows, as the meter drives it.
class LoadingDisplay {
 public:
  virtual ~LoadingDisplay() = default;
  virtual void SetRange(std::uint32_t total) = 0;
  virtual void SetProgress(std::uint32_t done) = 0;
  // Makes the window visible and paints it at once (the event loop does not run while parsing).
  virtual void ShowNow() = 0;
  // Sets the "%d KB  %d KB/s" line and paints it at once.
  virtual void SetTextNow(const std::u16string& text) = 0;
};

// The progress logic of the loading window: the bar moves at most once per 64 KB; the window
// appears only when parsing has taken more than 700 ms, and its text, the kilobytes done and the
// rate over the last second, changes at most twice a second.
class LoadingMeter : public LoadProgress {
 public:
  using Clock = std::function<std::uint32_t()>;  // milliseconds
  explicit LoadingMeter(LoadingDisplay& display, Clock clock = {});

  void Begin(std::uint32_t total) override;
  void Update(std::uint32_t done) override;

  bool Shown() const { return shown_; }

 private:
  struct Sample {
    std::uint32_t tick;
    std::uint32_t bytes;
  };
  static constexpr int kRingSize = 128;

  LoadingDisplay& display_;
  Clock clock_;
  std::uint32_t total_ = 0;
  std::uint32_t nextUpdate_ = 0;
  std::uint32_t startTick_ = 0;
  std::uint32_t lastDone_ = 0;
  std::array<Sample, kRingSize> ring_{};
  int head_ = 0;
  int count_ = 0;
  std::uint64_t sum_ = 0;
  std::uint32_t lastText_ = 0;
  bool shown_ = false;
};

}  // namespace tovin
