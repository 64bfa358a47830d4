// The solver's search against the plain search, puzzle by puzzle, on named
// sets: "worked" and "empty-grid" (examples/), "hard" (hard_puzzles.txt) and
// "solver-hard" (solver_hard_puzzles.txt); then both over "well-posed", a
// seeded set of puzzles with one completion each, as puzzles per second; and
// the enumeration of every completion of the empty grid, as completions per
// second.
// Before anything is timed, both searches solve every puzzle once, or
// enumerate once, and must agree; the run stops if they do not.
//
//   search_benchmark [--benchmark_filter=hard] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "testkit/plain_search.hpp"
#include "testkit/puzzle_file.hpp"
#include "testkit/random_puzzles.hpp"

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
  while (state.KeepRunning()) {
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

// Every puzzle of the set, solved once per iteration.
template <Outcome (*Solve)(const Puzzle&)>
void run_set(benchmark::State& state, const std::vector<Puzzle>& puzzles) {
  while (state.KeepRunning()) {
    for (const Puzzle& p : puzzles) {
      Grid grid = sumgrid::testing::make_grid(p.cells);
      if constexpr (Solve == solve_with_solver) {
        benchmark::DoNotOptimize(sumgrid::solve_from(0, grid, p.targets));
      } else {
        std::uint64_t calls = 0;
        benchmark::DoNotOptimize(sumgrid::plain::solve_from(0, grid, p.targets, calls));
      }
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(puzzles.size()));
}

// The well-posed set: the same puzzles on every machine.
std::vector<Puzzle> well_posed_set() {
  sumgrid::testing::PuzzleSource source(20261213);
  std::vector<Puzzle> puzzles(300);
  for (Puzzle& p : puzzles) p = source.well_posed();
  return puzzles;
}

// Keeps the completions it is shown, values row by row.
class Recorder final : public sumgrid::CompletionVisitor {
 public:
  bool visit(const Grid& completed) override {
    seen.push_back(sumgrid::testing::values_of(completed));
    return true;
  }
  std::vector<sumgrid::testing::Rows> seen;
};

// Counts the completions it is shown.
class Counter final : public sumgrid::CompletionVisitor {
 public:
  bool visit(const Grid& completed) override {
    benchmark::DoNotOptimize(completed.values.data());
    ++count;
    return true;
  }
  std::uint64_t count = 0;
};

// Whether both enumerate the same completions of `p` in the same order.
bool enumerations_agree(const Puzzle& p) {
  Grid grid = sumgrid::testing::make_grid(p.cells);
  Recorder by_solver;
  sumgrid::for_each_completion(grid, p.targets, by_solver);
  std::vector<sumgrid::testing::Rows> by_plain;
  grid = sumgrid::testing::make_grid(p.cells);
  sumgrid::plain::for_each_completion(grid, p.targets, [&](const Grid& completed) {
    by_plain.push_back(sumgrid::testing::values_of(completed));
    return true;
  });
  return !by_plain.empty() && by_solver.seen == by_plain;
}

void enumerate_with_solver(benchmark::State& state, const Puzzle& p) {
  std::uint64_t completions = 0;
  while (state.KeepRunning()) {
    Grid grid = sumgrid::testing::make_grid(p.cells);
    Counter counter;
    completions += sumgrid::for_each_completion(grid, p.targets, counter);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(completions));
}

void enumerate_with_plain(benchmark::State& state, const Puzzle& p) {
  std::uint64_t completions = 0;
  while (state.KeepRunning()) {
    Grid grid = sumgrid::testing::make_grid(p.cells);
    completions += sumgrid::plain::for_each_completion(grid, p.targets, [](const Grid& completed) {
      benchmark::DoNotOptimize(completed.values.data());
      return true;
    });
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(completions));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const sumgrid::testing::NamedFile sets[] = {
      {"worked", "examples/worked.txt"},
      {"empty-grid", "examples/empty-grid.txt"},
      {"hard", "bench/hard_puzzles.txt"},
      {"solver-hard", "bench/solver_hard_puzzles.txt"},
  };
  for (const auto& [label, p] : sumgrid::testing::load_named_sets(SUMGRID_SOURCE_DIR, sets)) {
    const Outcome fast = solve_with_solver(p);
    const Outcome plain = solve_with_plain(p);
    if (!agree(fast, plain)) {
      std::cerr << "search_benchmark: the searches disagree on " << label << '\n';
      return 1;
    }
    benchmark::RegisterBenchmark(("solver/" + label).c_str(), run<solve_with_solver>, p, fast.work)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("plain/" + label).c_str(), run<solve_with_plain>, p, plain.work)
        ->Unit(benchmark::kMicrosecond);
  }

  const auto well_posed = well_posed_set();
  for (std::size_t k = 0; k < well_posed.size(); ++k) {
    if (!agree(solve_with_solver(well_posed[k]), solve_with_plain(well_posed[k]))) {
      std::cerr << "search_benchmark: the searches disagree on well-posed/" << k + 1 << '\n';
      return 1;
    }
  }
  benchmark::RegisterBenchmark("solver/well-posed", run_set<solve_with_solver>, well_posed)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/well-posed", run_set<solve_with_plain>, well_posed)
      ->Unit(benchmark::kMicrosecond);

  const Puzzle& empty = sumgrid::testing::kEmptyExample;
  if (!enumerations_agree(empty)) {
    std::cerr << "search_benchmark: the enumerations of the empty grid disagree\n";
    return 1;
  }
  benchmark::RegisterBenchmark("solver/enumerate/empty-grid", enumerate_with_solver, empty)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("plain/enumerate/empty-grid", enumerate_with_plain, empty)
      ->Unit(benchmark::kMillisecond);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
