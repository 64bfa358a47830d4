// Grading and making puzzles of a chosen difficulty, in puzzles per second.
//
// Grading, on named sets, beside the exact count of completions on the same
// puzzles (what a difficulty by search effort would start from) and beside
// the explanation (the same rules, every step logged and pruned):
//   minimal        the plain generator's puzzles (seed 11): mixed grades
//   easy .. expert the generator's puzzles of that difficulty (seed 2026)
//   hard-files     bench/hard_puzzles.txt and bench/solver_hard_puzzles.txt
// Making puzzles: the generator for each difficulty that exists, beside the
// plain generator (minimal puzzles, any grade).
//
// Before anything is timed, every puzzle of a difficulty set is checked to
// have exactly that grade, and every puzzle of every set to be graded alike
// by grade_puzzle and explain_puzzle; the run stops if not.
//
//   grade_benchmark [--benchmark_filter=grade/] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "sumgrid/count.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
#include "testkit/puzzle_file.hpp"
#include "testkit/puzzles.hpp"

namespace {

using sumgrid::Difficulty;
using sumgrid::Grid;
using sumgrid::Targets;

struct Puzzle {
  Grid grid;
  Targets targets{};
};
using PuzzleSet = std::vector<Puzzle>;

constexpr Difficulty kLevels[] = {Difficulty::easy, Difficulty::medium, Difficulty::hard,
                                  Difficulty::expert};

PuzzleSet minimal(int count) {
  PuzzleSet set(static_cast<std::size_t>(count));
  sumgrid::Random random(11);
  for (Puzzle& p : set) sumgrid::generate_puzzle(random, p.grid, p.targets);
  return set;
}

PuzzleSet of_difficulty(Difficulty difficulty, int count) {
  PuzzleSet set(static_cast<std::size_t>(count));
  sumgrid::Random random(2026);
  for (Puzzle& p : set) {
    if (!sumgrid::generate_puzzle(random, difficulty, p.grid, p.targets)) return {};
  }
  return set;
}

PuzzleSet from_files() {
  PuzzleSet set;
  for (const char* file : {"bench/hard_puzzles.txt", "bench/solver_hard_puzzles.txt"}) {
    for (const auto& p :
         sumgrid::testing::load_puzzles(std::string(SUMGRID_SOURCE_DIR) + "/" + file)) {
      set.push_back({sumgrid::testing::make_grid(p.cells), p.targets});
    }
  }
  return set;
}

void grade(benchmark::State& state, const PuzzleSet& set) {
  while (state.KeepRunning()) {
    for (const Puzzle& p : set) benchmark::DoNotOptimize(sumgrid::grade_puzzle(p.grid, p.targets));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

void count(benchmark::State& state, const PuzzleSet& set) {
  while (state.KeepRunning()) {
    for (const Puzzle& p : set) {
      benchmark::DoNotOptimize(sumgrid::count_completions(p.grid, p.targets));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

void explain(benchmark::State& state, const PuzzleSet& set) {
  while (state.KeepRunning()) {
    for (const Puzzle& p : set) {
      const sumgrid::Explanation explanation = sumgrid::explain_puzzle(p.grid, p.targets);
      benchmark::DoNotOptimize(explanation.step_count);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}

void generate_level(benchmark::State& state, Difficulty difficulty) {
  sumgrid::Random random(1);
  while (state.KeepRunning()) {
    Grid grid;
    Targets targets{};
    benchmark::DoNotOptimize(sumgrid::generate_puzzle(random, difficulty, grid, targets));
  }
  state.SetItemsProcessed(state.iterations());
}

void generate_plain(benchmark::State& state) {
  sumgrid::Random random(1);
  while (state.KeepRunning()) {
    Grid grid;
    Targets targets{};
    sumgrid::generate_puzzle(random, grid, targets);
    benchmark::DoNotOptimize(grid);
  }
  state.SetItemsProcessed(state.iterations());
}

// Builds and checks the sets and registers the benchmarks; false when a
// check fails.
bool register_sets() {
  static std::vector<std::pair<std::string, PuzzleSet>> sets;
  sets.emplace_back("minimal", minimal(2000));
  for (const Difficulty d : kLevels) {
    sets.emplace_back(std::string(sumgrid::difficulty_name(d)), of_difficulty(d, 300));
  }
  sets.emplace_back("hard-files", from_files());
  for (const auto& [name, set] : sets) {
    if (set.empty()) {
      std::cerr << "grade_benchmark: no puzzles for " << name << '\n';
      return false;
    }
    const auto level = sumgrid::parse_difficulty(name);
    for (const Puzzle& p : set) {
      const sumgrid::Grade g = sumgrid::grade_puzzle(p.grid, p.targets);
      if (level && g != sumgrid::grade_of(*level)) {
        std::cerr << "grade_benchmark: a puzzle of " << name << " is graded "
                  << sumgrid::grade_name(g) << '\n';
        return false;
      }
      if (sumgrid::explain_puzzle(p.grid, p.targets).grade != g) {
        std::cerr << "grade_benchmark: grade and explanation disagree on " << name << '\n';
        return false;
      }
    }
    benchmark::RegisterBenchmark(("grade/" + name).c_str(), grade, set);
    benchmark::RegisterBenchmark(("count/" + name).c_str(), count, set);
    benchmark::RegisterBenchmark(("explain/" + name).c_str(), explain, set);
  }
  for (const Difficulty d : kLevels) {
    benchmark::RegisterBenchmark(("generate/" + std::string(sumgrid::difficulty_name(d))).c_str(),
                                 generate_level, d)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("generate/plain", generate_plain)->Unit(benchmark::kMicrosecond);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    if (!register_sets()) return 1;
  } catch (const std::exception& error) {
    std::cerr << "grade_benchmark: " << error.what() << '\n';
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
