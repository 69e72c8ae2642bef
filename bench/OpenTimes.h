#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/QuietBook.h"

namespace tovin::bench {

// Opens each book in turn, three times a round, and reads its first page of paragraphs, as the
// reader does: the median seconds of each book.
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
        for (int p = 0; book && p < paragraphs; ++p)
          benchmark::DoNotOptimize(book->GetParagraph(0, p));
        times[k].push_back(Seconds(start));
      }
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& book : times) medians.push_back(Median(std::move(book)));
  return medians;
}

}  // namespace tovin::bench
