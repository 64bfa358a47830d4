// Making puzzles: the generator with its own uniqueness test (the exact
// count) against the same generator judged by the plain search, enumerating
// until it meets a second completion. Both must make the same puzzles from
// the same seed; that is checked before anything is timed. Then the rate of
// each symmetry of the givens (--symmetry), without a difficulty and with
// --difficulty hard: generate/SYMMETRY and generate/SYMMETRY/hard.
//
//   generate_benchmark [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>
#include <string>

#include "sumgrid/generator.hpp"
#include "testkit/plain_search.hpp"

namespace {

using sumgrid::Grid;
using sumgrid::Targets;

bool plain_has_one_completion(const Grid& grid, const Targets& targets) {
  Grid copy = grid;
  std::uint64_t seen = 0;
  sumgrid::plain::for_each_completion(copy, targets, [&](const Grid&) { return ++seen < 2; });
  return seen == 1;
}

template <sumgrid::UniquenessTest Unique>
void generate(benchmark::State& state) {
  sumgrid::Random random(1);
  while (state.KeepRunning()) {
    Grid grid;
    Targets targets{};
    sumgrid::generate_puzzle(random, grid, targets, Unique);
    benchmark::DoNotOptimize(grid);
  }
  state.SetItemsProcessed(state.iterations());
}

// Puzzles with the givens' pattern symmetric under `symmetry`, of
// `difficulty` when one is given.
void generate_shaped(benchmark::State& state, sumgrid::Symmetry symmetry,
                     std::optional<sumgrid::Difficulty> difficulty) {
  sumgrid::Random random(1);
  std::int64_t missed = 0;
  while (state.KeepRunning()) {
    Grid grid;
    Targets targets{};
    missed +=
        sumgrid::generate_puzzle(random, sumgrid::Shape{symmetry, {}}, difficulty, grid, targets)
            ? 0
            : 1;
    benchmark::DoNotOptimize(grid);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["missed"] = static_cast<double>(missed);
}

bool same_puzzles(int count) {
  sumgrid::Random a(2026);
  sumgrid::Random b(2026);
  for (int n = 0; n < count; ++n) {
    Grid ga;
    Grid gb;
    Targets ta{};
    Targets tb{};
    sumgrid::generate_puzzle(a, ga, ta, sumgrid::has_one_completion);
    sumgrid::generate_puzzle(b, gb, tb, plain_has_one_completion);
    if (ta != tb || ga.values != gb.values || ga.fixed != gb.fixed) return false;
  }
  return true;
}

}  // namespace

BENCHMARK(generate<sumgrid::has_one_completion>)
    ->Name("generate/count")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(generate<plain_has_one_completion>)
    ->Name("generate/plain")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!same_puzzles(200)) {
    std::cerr << "generate_benchmark: the two judges make different puzzles\n";
    return 1;
  }
  for (const sumgrid::Symmetry symmetry :
       {sumgrid::Symmetry::none, sumgrid::Symmetry::rotate, sumgrid::Symmetry::mirror,
        sumgrid::Symmetry::diagonal}) {
    const std::string name = "generate/" + std::string(sumgrid::symmetry_name(symmetry));
    for (const std::optional<sumgrid::Difficulty> difficulty :
         {std::optional<sumgrid::Difficulty>{}, std::optional{sumgrid::Difficulty::hard}}) {
      const std::string full = difficulty ? name + "/hard" : name;
      benchmark::RegisterBenchmark(full.c_str(), [symmetry, difficulty](benchmark::State& state) {
        generate_shaped(state, symmetry, difficulty);
      })->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
