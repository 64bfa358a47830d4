// Hunts for puzzles on which a search works hardest, to keep the sets in
// bench/ honest. Deterministic for a given seed.
//
//   hunt_hard_puzzles solver [samples] [seed]
//       hill-climbs from `samples` random starts towards the puzzles on which
//       the solver does the most work (nodes plus completion-test steps)
//   hunt_hard_puzzles plain [samples] [seed] [integral]
//       ranks `samples` random puzzles by the plain search's calls (slow);
//       with "integral", only targets that pass integral()
//   hunt_hard_puzzles spread [samples] [seed] [integral]
//       the solver's work on `samples` random puzzles, as the hunt draws its
//       starts: the median, the 99th and 99.9th percentiles and the maximum,
//       and the puzzle with the maximum; with "integral", only targets that
//       pass integral()
//
// The hunts print the eight hardest found, one per line as the 26 input numbers,
// followed by both searches' work.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sumgrid/grid.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace {

using sumgrid::Targets;
using sumgrid::testing::Puzzle;
using sumgrid::testing::PuzzleSource;

struct Candidate {
  Puzzle puzzle;
  std::uint64_t score = 0;
};

std::uint64_t solver_work(const Puzzle& p) {
  sumgrid::Grid grid = sumgrid::testing::make_grid(p.cells);
  sumgrid::SearchStats stats;
  sumgrid::solve_from(0, grid, p.targets, stats);
  return stats.nodes + stats.probes;
}

std::uint64_t plain_calls(const Puzzle& p) {
  sumgrid::Grid grid = sumgrid::testing::make_grid(p.cells);
  std::uint64_t calls = 0;
  sumgrid::plain::solve_from(0, grid, p.targets, calls);
  return calls;
}

// Whether the targets pass the two checks any grid of integers passes: rows
// and columns with the same total, and an even sum of rows 1 and 2, columns
// 0 and 3 and both diagonals. Puzzles that fail them are decided at once by
// the solver, so the climb steps around them.
bool integral(const Targets& t) { return sumgrid::totals_agree(t); }

// The targets of a random grid, mostly moved a little so that few puzzles
// keep a solution; sometimes a few cells given.
Puzzle random_puzzle(PuzzleSource& source) {
  const auto full = source.filled();
  Puzzle p{sumgrid::testing::targets_of(full), {}};
  source.nudge(p.targets, source.between(0, 3));
  if (source.between(0, 3) == 0) p.cells = source.give(full, source.between(1, 3));
  return p;
}

// Moves units between targets, and now and then sets or clears a cell,
// keeping the targets integral where it can.
Puzzle mutate(const Puzzle& from, PuzzleSource& source) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    Puzzle p = from;
    source.nudge(p.targets, 1);
    if (source.between(0, 7) == 0) {
      p.cells[sumgrid::testing::at(source.between(0, 3), source.between(0, 3))] =
          source.between(0, 2) == 0 ? source.between(1, 9) : 0;
    }
    if (integral(p.targets)) return p;
  }
  return from;
}

void print(const Puzzle& p) {
  std::string line;
  for (const auto t : p.targets) line += std::to_string(t) + ' ';
  for (const auto v : p.cells) line += ' ' + std::to_string(v);
  std::cout << line << "  # solver work " << solver_work(p) << ", plain search calls "
            << plain_calls(p) << '\n';
}

// The solver's work on `samples` random puzzles: its quantiles, and the
// puzzle that took the most.
void spread(PuzzleSource& source, long samples, bool integral_only) {
  std::vector<Candidate> all;
  for (long n = 0; n < samples; ++n) {
    Candidate c{random_puzzle(source)};
    while (integral_only && !integral(c.puzzle.targets)) c.puzzle = random_puzzle(source);
    c.score = solver_work(c.puzzle);
    all.push_back(c);
  }
  if (all.empty()) return;
  std::sort(all.begin(), all.end(),
            [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  // The least work that at least `fraction` of the puzzles do not exceed.
  const auto quantile = [&](double fraction) {
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(all.size() - 1));
    return all[rank].score;
  };
  std::cout << "solver work over " << all.size() << " random puzzles: median " << quantile(0.5)
            << ", 99th percentile " << quantile(0.99) << ", 99.9th percentile " << quantile(0.999)
            << ", maximum " << all.back().score << "\nthe maximum:\n";
  print(all.back().puzzle);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "solver";
  const long samples = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
  const auto seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1ULL;
  const bool integral_only = argc > 4 && std::string(argv[4]) == "integral";
  if (mode != "solver" && mode != "plain" && mode != "spread") {
    std::cerr << "usage: hunt_hard_puzzles solver|plain|spread [samples] [seed] [integral]\n";
    return 2;
  }

  PuzzleSource source(seed);
  if (mode == "spread") {
    spread(source, samples, integral_only);
    return 0;
  }
  std::vector<Candidate> best;
  const auto keep = [&](const Candidate& c) {
    best.push_back(c);
    std::sort(best.begin(), best.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    if (best.size() > 8) best.pop_back();
  };
  for (long n = 0; n < samples; ++n) {
    Candidate c{random_puzzle(source)};
    if (mode == "plain") {
      while (integral_only && !integral(c.puzzle.targets)) c.puzzle = random_puzzle(source);
      c.score = plain_calls(c.puzzle);
    } else {
      c.score = solver_work(c.puzzle);
      for (int step = 0; step < 200; ++step) {
        Candidate next{mutate(c.puzzle, source)};
        next.score = solver_work(next.puzzle);
        if (next.score >= c.score) c = next;
      }
    }
    keep(c);
  }
  for (const auto& c : best) print(c.puzzle);
  return 0;
}
