#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fakes/PictureEncoding.h"
#include "fakes/RecordingSurface.h"
#include "layout/JpegDecoding.h"
#include "layout/PngDecoding.h"

namespace {

using namespace tovin;

// A photograph-like picture: smooth gradients, edges every 40 pixels and grain, so that it
// compresses about as a camera's pictures do (some 1.3 bits per pixel in JPEG).
std::vector<int> Photo(int x, int y) {
  const int grain = static_cast<int>(
      (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 27);
  const int edge = ((x / 40 + y / 40) % 2) * 50;
  return {(x / 16 + grain) % 256, (y / 12 + edge) % 256, (x + y) / 28 % 256};
}

// A drawing with soft transparency, less regular than the PNG filters like.
std::vector<int> Drawing(int x, int y) {
  const int grain = (x * 7 + y * 13) % 9;
  const int edge = ((x / 40 + y / 40) % 2) * 50;
  return {(x / 16 + grain) % 256, (y / 12 + edge) % 256, (x + y) / 28 % 256, 128 + (x % 64)};
}

void Run(benchmark::State& state, const std::string& bytes, bool jpeg) {
  testing::RecordingSurface surface;
  ImageRequest request{&surface, 1000, 800, 0, MakeGammaTable(2200000)};
  for (auto _ : state) {
    testing::MemoryBytes stream(bytes, 4096);
    DecodedImage image = jpeg ? DecodeJpeg(stream, request) : DecodePng(stream, request);
    if (!image.bitmap) state.SkipWithError("no bitmap");
    benchmark::DoNotOptimize(image.bitmap->Pixels().data());
  }
}

// Goal: under 60 ms; the library's 1/2 scale does most of the work.
void BM_Jpeg4000x3000To1000x800(benchmark::State& state) {
  static const std::string jpeg = testing::EncodeJpeg(4000, 3000, Photo);
  state.counters["bytes"] = static_cast<double>(jpeg.size());
  Run(state, jpeg, true);
}
BENCHMARK(BM_Jpeg4000x3000To1000x800)->Unit(benchmark::kMillisecond);

// Goal: under 80 ms.
void BM_PngWithAlpha2000x2000To1000x800(benchmark::State& state) {
  static const std::string png = testing::EncodePng(2000, 2000, true, Drawing);
  state.counters["bytes"] = static_cast<double>(png.size());
  Run(state, png, false);
}
BENCHMARK(BM_PngWithAlpha2000x2000To1000x800)->Unit(benchmark::kMillisecond);

}  // namespace
