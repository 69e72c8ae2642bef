/*
 * Times measuring and drawing a run of text and fetching fonts, on Qt surfaces with no window. The
 * run benchmarks create and select one font and size their arrays before the timed loop, which
 * then holds only the measuring or drawing. The last two go through a FontCache, one directly and
 * one through a DrawContext.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/qt/QtDrawingSurface.h"

namespace {

using namespace tovin;

// Fonts need the toolkit; one headless application serves every benchmark.
// 60 characters of ordinary book text.
const std::u16string kRun = u"Съешь же ещё этих мягких французских булок, the quick brown!";

FontRequest BookFont() {
  FontRequest request;
  request.face = u"Tahoma";
  request.height = 16;
  request.weight = 700;
  request.quality = FontQuality::ClearType;
  return request;
}

void BM_MeasureRun60(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QImage image(64, 64, QImage::Format_RGB32);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(BookFont());
  // The surface gets a bare pointer while font keeps ownership, so font must stay alive as long as
  // the surface uses it.
  surface.SelectFont(font.get());
  std::vector<int> extents(kRun.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface.MeasureText(kRun, 400, extents));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeasureRun60)->Repetitions(5)->ReportAggregatesOnly(true);

// Drawing the run at its measured positions, as a justified line is drawn.
void BM_DrawRun60(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QImage image(500, 40, QImage::Format_RGB32);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(BookFont());
  surface.SelectFont(font.get());
  std::vector<int> extents(kRun.size());
  // Drawing needs a position for every character, so the run is measured without a limit.
  surface.MeasureText(kRun, kNoExtentLimit, extents);
  std::vector<int> advances(kRun.size());
  // Extents are running totals from the start of the run, advances the step of each character: 7,
  // 15, 21 becomes 7, 8, 6.
  for (std::size_t i = 0; i < kRun.size(); ++i) advances[i] = extents[i] - (i ? extents[i - 1] : 0);
  for (auto _ : state) surface.TextOut(2, 2, 0, nullptr, kRun, advances);
}
BENCHMARK(BM_DrawRun60)->Repetitions(5)->ReportAggregatesOnly(true);

// A run with a character that needs shaping is laid out as a whole.
void BM_MeasureShapedRun60(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  auto font = surface.CreateFont(BookFont());
  surface.SelectFont(font.get());
  std::u16string run = kRun;
  // A combining acute accent replaces one letter, so the run keeps its 60 units and stays
  // comparable with BM_MeasureRun60.
  run[30] = u'\u0301';
  std::vector<int> extents(run.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface.MeasureText(run, 400, extents));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeasureShapedRun60)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FontCacheHit(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  FontCache cache;
  // Requests sizes 10 to 15 beforehand, the ones the loop cycles through, so each timed request
  // repeats an earlier one.
  for (int size = 10; size < 16; ++size) cache.Acquire(surface, size, 0, 0);
  int size = 10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.Acquire(surface, size, 0, 0));
    size = size == 15 ? 10 : size + 1;
  }
}
BENCHMARK(BM_FontCacheHit)->Repetitions(5)->ReportAggregatesOnly(true);

// Switching between two cached fonts through a context, as a line of mixed runs does.
void BM_SelectCachedFont(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  FontCache cache;
  DrawContext dc(surface, cache);
  bool italic = false;
  for (auto _ : state) {
    // The style alternates, so no call repeats the style of the call before it.
    dc.SelectStyledFont(0, italic ? kFontItalic : 0, true);
    italic = !italic;
  }
}
BENCHMARK(BM_SelectCachedFont)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
