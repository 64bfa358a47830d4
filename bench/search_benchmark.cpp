// The solver's search against the plain search, puzzle by puzzle, on named
// sets: "worked" and "empty-grid" (examples/), "hard" (hard_puzzles.txt) and
// "solver-hard" (solver_hard_puzzles.txt).
// Before anything is timed, both searches solve every puzzle once and must
// agree; the run stops if they do not.
//
//   search_benchmark [--benchmark_filter=hard] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/plain_search.hpp"
#include "testkit/puzzle_file.hpp"

namespace {

using sumgrid::Grid;
using sumgrid::testing::Puzzle;

struct Outcome {
  int result;
  Grid grid;
  std::uint64_t work;  // nodes for the solver; calls for the plain search
};

Outcome solve_with_solver(const Puzzle& p) {
  Outcome o{0, sumgrid::testing::make_grid(p.cells), 0};
  sumgrid::SearchStats stats;
  o.result = sumgrid::solve_from(0, o.grid, p.targets, stats);
  o.work = stats.nodes + stats.probes;
  return o;
}

Outcome solve_with_plain(const Puzzle& p) {
  Outcome o{0, sumgrid::testing::make_grid(p.cells), 0};
  o.result = sumgrid::plain::solve_from(0, o.grid, p.targets, o.work);
  return o;
}

bool agree(const Outcome& a, const Outcome& b) {
  if (a.result != b.result || a.grid.fixed != b.grid.fixed) return false;
  for (int i = 0; i < 16; ++i) {
    if (a.grid.fixed[i] != 0 && a.grid.values[i] != b.grid.values[i]) return false;
  }
  return true;
}

template <Outcome (*Solve)(const Puzzle&)>
void run(benchmark::State& state, const Puzzle& puzzle, std::uint64_t work) {
  for (auto _ : state) {
    Grid grid = sumgrid::testing::make_grid(puzzle.cells);
    if constexpr (Solve == solve_with_solver) {
      benchmark::DoNotOptimize(sumgrid::solve_from(0, grid, puzzle.targets));
    } else {
      std::uint64_t calls = 0;
      benchmark::DoNotOptimize(sumgrid::plain::solve_from(0, grid, puzzle.targets, calls));
    }
    benchmark::ClobberMemory();
  }
  state.counters["work"] = static_cast<double>(work);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, const char*> sets[] = {
      {"worked", "examples/worked.txt"},
      {"empty-grid", "examples/empty-grid.txt"},
      {"hard", "bench/hard_puzzles.txt"},
      {"solver-hard", "bench/solver_hard_puzzles.txt"},
  };
  for (const auto& [name, file] : sets) {
    const auto puzzles =
        sumgrid::testing::load_puzzles(std::string(SUMGRID_SOURCE_DIR) + "/" + file);
    for (std::size_t k = 0; k < puzzles.size(); ++k) {
      const Puzzle& p = puzzles[k];
      const Outcome fast = solve_with_solver(p);
      const Outcome plain = solve_with_plain(p);
      std::string label = name;
      if (puzzles.size() > 1) label += '/' + std::to_string(k + 1);
      if (!agree(fast, plain)) {
        std::cerr << "search_benchmark: the searches disagree on " << label << '\n';
        return 1;
      }
      benchmark::RegisterBenchmark(("solver/" + label).c_str(), run<solve_with_solver>, p,
                                   fast.work)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("plain/" + label).c_str(), run<solve_with_plain>, p, plain.work)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
