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

#include "sumgrid/count.hpp"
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
  const sumgrid::testing::NamedFile sets[] = {
      {"worked", "examples/worked.txt"},
      {"empty-grid", "examples/empty-grid.txt"},
      {"most-completions", "bench/most_completions_puzzles.txt"},
  };
  for (const auto& [label, p] : sumgrid::testing::load_named_sets(SUMGRID_SOURCE_DIR, sets)) {
    const Grid grid = sumgrid::testing::make_grid(p.cells);
    const std::uint64_t computed = sumgrid::count_completions(grid, p.targets);
    const std::uint64_t enumerated = sumgrid::plain::count_completions(grid, p.targets);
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
