#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/QuietBook.h"
#include "core/TextFile.h"

namespace tovin::bench {

// Opens each book in turn, three times a round, and reads its first paragraphs (all of them when
// the book has fewer), as the reader reads its first page: the median seconds of each book.
inline std::vector<double> MedianOpenTimes(benchmark::State& state,
                                           const std::vector<std::filesystem::path>& books,
                                           int paragraphs) {
  std::vector<std::vector<double>> times(books.size());
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t k = 0; k < books.size(); ++k) {
        auto start = std::chrono::steady_clock::now();
        auto book = OpenQuietly(books[k]);
        if (!book) state.SkipWithError("a book did not open");
        const int count = book ? std::min(paragraphs, book->Main().ParagraphCount(0)) : 0;
        for (int p = 0; p < count; ++p) benchmark::DoNotOptimize(book->GetParagraph(0, p));
        times[k].push_back(Seconds(start));
      }
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& book : times) medians.push_back(Median(std::move(book)));
  return medians;
}

}  // namespace tovin::bench
