// Counting completions: count_completions() against counting by enumeration
// with the plain search, puzzle by puzzle, on named sets: "worked" and
// "empty-grid" (examples/), and "most-completions"
// (most_completions_puzzles.txt: the empty grids with the most completions
// found, the plain count's slowest).
// Before anything is timed, both counts are taken once and must agree; the
// run stops if they do not.
//
//   count_benchmark [--benchmark_filter=most] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

#include "testkit/plain_search.hpp"
#include "testkit/puzzle_file.hpp"

namespace {

using sumgrid::Grid;
using sumgrid::testing::Puzzle;

void count_by_computation(benchmark::State& state, const Puzzle& puzzle, std::uint64_t count) {
  const Grid grid = sumgrid::testing::make_grid(puzzle.cells);
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(sumgrid::count_completions(grid, puzzle.targets));
  }
  state.counters["completions"] = static_cast<double>(count);
}

void count_by_enumeration(benchmark::State& state, const Puzzle& puzzle, std::uint64_t count) {
  const Grid grid = sumgrid::testing::make_grid(puzzle.cells);
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(sumgrid::plain::count_completions(grid, puzzle.targets));
  }
  state.counters["completions"] = static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, const char*> sets[] = {
      {"worked", "examples/worked.txt"},
      {"empty-grid", "examples/empty-grid.txt"},
      {"most-completions", "bench/most_completions_puzzles.txt"},
  };
  for (const auto& [name, file] : sets) {
    const auto puzzles =
        sumgrid::testing::load_puzzles(std::string(SUMGRID_SOURCE_DIR) + "/" + file);
    for (std::size_t k = 0; k < puzzles.size(); ++k) {
      const Puzzle& p = puzzles[k];
      const Grid grid = sumgrid::testing::make_grid(p.cells);
      const std::uint64_t computed = sumgrid::count_completions(grid, p.targets);
      const std::uint64_t enumerated = sumgrid::plain::count_completions(grid, p.targets);
      std::string label = name;
      if (puzzles.size() > 1) label += '/' + std::to_string(k + 1);
      if (computed != enumerated) {
        std::cerr << "count_benchmark: the counts disagree on " << label << ": " << computed
                  << " computed, " << enumerated << " enumerated\n";
        return 1;
      }
      benchmark::RegisterBenchmark(("count/" + label).c_str(), count_by_computation, p, computed)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("plain/" + label).c_str(), count_by_enumeration, p, computed)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
