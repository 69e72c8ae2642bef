#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "QuietBook.h"
#include "fakes/FakeViewHost.h"
#include "layout/FontCache.h"
#include "settings/ColorProfile.h"
#include "view/PageLinks.h"
#include "view/ViewController.h"

namespace {

using namespace tovin;

// One paragraph of twenty thousand links, as a dictionary's index page may be.
std::filesystem::path LinkedBook() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tovin-links.fb2";
  std::ofstream out(file);
  out << R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<body><section id="top"><p>)";
  for (int i = 0; i < 20000; ++i) out << "<a l:href=\"#top\">w" << i << "</a> ";
  out << "</p></section></body></FictionBook>\n";
  return file;
}

// What the first Tab on a page costs: finding the page's links and note marks, here the few
// hundred links of a 1600 x 1200 page of that paragraph.
void BM_FirstTabOnAPageOfLinks(benchmark::State& state) {
  testing::FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  ViewController view(host, GaugeSources{}, &cache, &colours);
  view.SetSavesPositions(false);
  view.InitAfterAttach({0, 0, 1600, 1200});
  view.SetDocument(bench::OpenQuietly(LinkedBook()));
  std::size_t stops = 0;
  for (auto _ : state) {
    const std::vector<LinkStop> found = PageLinks(*view.GetDocument(), *view.Formatter(), true);
    stops = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["stops"] = static_cast<double>(stops);
}

BENCHMARK(BM_FirstTabOnAPageOfLinks)->Unit(benchmark::kMicrosecond);

}  // namespace
