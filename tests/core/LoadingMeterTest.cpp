#include <gtest/gtest.h>

#include <vector>

#include "core/LoadingMeter.h"

namespace tovin {
namespace {

struct RecordingDisplay : LoadingDisplay {
  void SetRange(std::uint32_t total) override { range = total; }
  void SetProgress(std::uint32_t done) override { progress.push_back(done); }
  void ShowNow() override { ++shows; }
  void SetTextNow(const std::u16string& text) override { texts.push_back(text); }

  std::uint32_t range = 0;
  std::vector<std::uint32_t> progress;
  int shows = 0;
  std::vector<std::u16string> texts;
};

class LoadingMeterTest : public ::testing::Test {
 protected:
  RecordingDisplay display;
  std::uint32_t now = 1000;
  LoadingMeter meter{display, [this] { return now; }};
};

TEST_F(LoadingMeterTest, AQuickParseNeverShowsTheWindow) {
  meter.Begin(10'000'000);
  EXPECT_EQ(display.range, 10'000'000u);
  for (std::uint32_t done = 0; done <= 10'000'000; done += 1000) {
    meter.Update(done);
    if (done % 100'000 == 0) now += 5;  // 500 ms in all
  }
  EXPECT_EQ(display.shows, 0);
  EXPECT_TRUE(display.texts.empty());
  // The bar moves at most once per 64 KB.
  EXPECT_LE(display.progress.size(), 10'000'000u / 65536 + 1);
  EXPECT_FALSE(meter.Shown());
}

TEST_F(LoadingMeterTest, ShowsAfter700MsAndUpdatesTheTextTwiceASecond) {
  meter.Begin(100'000'000);
  std::uint32_t done = 0;
  for (int step = 0; step < 300; ++step) {  // 10 ms and 100 KB a step
    now += 10;
    done += 102'400;
    meter.Update(done);
  }
  EXPECT_EQ(display.shows, 1);
  ASSERT_FALSE(display.texts.empty());
  // Shown at 710 ms, then a new text every 510 ms: at 710, 1220, 1730, 2240, 2750 ms.
  EXPECT_EQ(display.texts.size(), 5u);
  // The rate counts the samples of the last second over the time since the oldest of them.
  EXPECT_EQ(display.texts[0], u"7100 KB  10142 KB/s");
  EXPECT_EQ(display.texts.back(), u"27500 KB  10100 KB/s");
}

TEST_F(LoadingMeterTest, UpdatesWithinTheSameStepAreIgnored) {
  meter.Begin(1'000'000);
  meter.Update(10);
  meter.Update(20);     // not beyond 65536
  meter.Update(65536);  // not beyond 65536
  meter.Update(65537);
  EXPECT_EQ(display.progress, (std::vector<std::uint32_t>{10, 65537}));
}

}  // namespace
}  // namespace tovin
