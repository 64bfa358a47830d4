// Hunts for puzzles on which a search works hardest, to keep the hard set in
// bench/ honest. Deterministic for a given seed.
//
//   hunt_hard_puzzles product [samples] [seed]    climbs towards the puzzles
//                                                 with the most product nodes
//   hunt_hard_puzzles reference [samples] [seed] [integral]
//                                                 samples puzzles and ranks them
//                                                 by reference calls (slow); with
//                                                 "integral", only targets that
//                                                 pass integral()
//
// Prints the hardest puzzles found, one per line as the 26 input numbers,
// followed by both node counts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sumgrid/solver.hpp"
#include "support/reference_search.hpp"

namespace {

using sumgrid::Grid;
using sumgrid::Targets;
using Cells = std::array<std::int32_t, 16>;  // row by row, 0 = open

struct Candidate {
  Targets targets;
  Cells cells;
  std::uint64_t score = 0;
};

Grid grid_of(const Cells& cells) {
  Grid grid;
  grid.values.fill(1);
  for (int k = 0; k < 16; ++k) {
    if (cells[k] != 0) {
      grid.values[sumgrid::cell_index(k / 4, k % 4)] = cells[k];
      grid.fixed[sumgrid::cell_index(k / 4, k % 4)] = 1;
    }
  }
  return grid;
}

std::uint64_t product_nodes(const Candidate& c) {
  Grid grid = grid_of(c.cells);
  sumgrid::SearchStats stats;
  sumgrid::solve_from(0, grid, c.targets, stats);
  return stats.nodes + stats.probes;
}

std::uint64_t reference_calls(const Candidate& c) {
  Grid grid = grid_of(c.cells);
  std::uint64_t calls = 0;
  sumgrid::reference::solve_from(0, grid, c.targets, calls);
  return calls;
}

// Whether the targets pass the two checks any grid of integers passes: rows
// and columns with the same total, and an even sum of rows 1 and 2, columns
// 0 and 3 and both diagonals. Puzzles that fail them are decided at once by
// every search worth measuring, so the climb steps around them.
bool integral(const Targets& t) {
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  for (int k = 0; k < 4; ++k) {
    columns += t[sumgrid::column_target(k)];
    rows += t[sumgrid::row_target(k)];
  }
  const std::int64_t doubled = std::int64_t{t[7]} + t[8] + t[0] + t[3] + t[4] + t[5];
  return columns == rows && doubled % 2 == 0;
}

// Targets of a random grid, then nudged so that most puzzles have no solution
// or only a few; sometimes a few cells are given.
Candidate random_candidate(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> digit(1, 9);
  Cells full{};
  for (auto& v : full) v = digit(rng);
  Candidate c{};
  for (int k = 0; k < 4; ++k) {
    c.targets[sumgrid::column_target(k)] = full[0 + k] + full[4 + k] + full[8 + k] + full[12 + k];
    c.targets[sumgrid::row_target(k)] =
        full[4 * k] + full[4 * k + 1] + full[4 * k + 2] + full[4 * k + 3];
  }
  c.targets[sumgrid::kMainDiagonal] = full[0] + full[5] + full[10] + full[15];
  c.targets[sumgrid::kAntiDiagonal] = full[3] + full[6] + full[9] + full[12];
  std::uniform_int_distribution<int> line(0, 9);
  std::uniform_int_distribution<int> nudge(-2, 2);
  const int nudges = std::uniform_int_distribution<int>(0, 3)(rng);
  for (int n = 0; n < nudges; ++n) c.targets[line(rng)] += nudge(rng);
  const int givens = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? digit(rng) % 4 : 0;
  std::uniform_int_distribution<int> cell(0, 15);
  for (int n = 0; n < givens; ++n) {
    const int k = cell(rng);
    c.cells[k] = full[k];
  }
  return c;
}

// Moves one unit from one target to another (or to a row and a column), or
// clears or sets a cell, keeping the targets integral where it can.
Candidate mutate(const Candidate& from, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> line(0, 9);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int attempt = 0; attempt < 20; ++attempt) {
    Candidate c = from;
    c.targets[line(rng)] += coin(rng) != 0 ? 1 : -1;
    c.targets[line(rng)] += coin(rng) != 0 ? 1 : -1;
    if (std::uniform_int_distribution<int>(0, 7)(rng) == 0) {
      c.cells[std::uniform_int_distribution<int>(0, 15)(rng)] =
          std::uniform_int_distribution<int>(0, 2)(rng) == 0
              ? std::uniform_int_distribution<int>(1, 9)(rng)
              : 0;
    }
    if (integral(c.targets)) return c;
  }
  return from;
}

void print(const Candidate& c, bool with_reference) {
  for (const auto t : c.targets) std::printf("%d ", t);
  for (const auto v : c.cells) std::printf("%d ", v);
  std::printf(" # product nodes+probes %llu", static_cast<unsigned long long>(product_nodes(c)));
  if (with_reference)
    std::printf(", reference calls %llu", static_cast<unsigned long long>(reference_calls(c)));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "product";
  const long samples = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
  const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  if (mode != "product" && mode != "reference") {
    std::fprintf(stderr, "usage: hunt_hard_puzzles product|reference [samples] [seed]\n");
    return 2;
  }
  std::mt19937_64 rng(seed);
  std::vector<Candidate> best;
  const auto keep = [&](Candidate c) {
    best.push_back(c);
    std::sort(best.begin(), best.end(),
              [](const auto& a, const auto& b) { return a.score > b.score; });
    if (best.size() > 8) best.pop_back();
  };

  if (mode == "reference") {
    const bool integral_only = argc > 4 && std::string(argv[4]) == "integral";
    for (long n = 0; n < samples; ++n) {
      Candidate c = random_candidate(rng);
      while (integral_only && !integral(c.targets)) c = random_candidate(rng);
      c.score = reference_calls(c);
      keep(c);
    }
  } else {
    // Restarts of a hill climb on the product's node count.
    for (long n = 0; n < samples; ++n) {
      Candidate c = random_candidate(rng);
      c.score = product_nodes(c);
      for (int step = 0; step < 200; ++step) {
        Candidate next = mutate(c, rng);
        next.score = product_nodes(next);
        if (next.score >= c.score) c = next;
      }
      keep(c);
    }
  }
  for (const auto& c : best) print(c, mode == "reference" || best.size() <= 8);
  return 0;
}
