// Seeded random puzzles for differential tests: the same corpus on every
// machine, since only the engine (whose output the standard fixes) is used,
// never a distribution (whose output it does not).
#pragma once

#include <cstdint>
#include <random>

#include "testkit/puzzles.hpp"

namespace sumgrid::testing {

class PuzzleSource {
 public:
  explicit PuzzleSource(std::uint64_t seed) : engine_(seed) {}

  // An integer in lo..hi.
  std::int32_t between(std::int32_t lo, std::int32_t hi) {
    const auto span = static_cast<std::uint64_t>(std::int64_t{hi} - lo + 1);
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(engine_() % span));
  }

  // A filled grid of values 1..9, with `wild` cells holding values in
  // wild_lo..wild_hi instead.
  Rows filled(int wild = 0, std::int32_t wild_lo = -30, std::int32_t wild_hi = 40) {
    Rows v{};
    for (auto& x : v) x = between(1, 9);
    for (int n = 0; n < wild; ++n)
      v[static_cast<std::size_t>(between(0, 15))] = between(wild_lo, wild_hi);
    return v;
  }

  // `count` distinct cells of `full` given, the others open (a cell whose
  // value is 0 stays open even when chosen).
  Rows give(const Rows& full, int count) {
    Rows cells{};
    std::array<bool, 16> chosen{};
    for (int placed = 0; placed < count; ++placed) {
      auto k = static_cast<std::size_t>(between(0, 15));
      while (chosen[k]) k = (k + 1) % 16;
      chosen[k] = true;
      cells[k] = full[k];
    }
    return cells;
  }

  // A puzzle with exactly one completion, like a puzzle book's: the targets
  // of a random grid of values 1..9, and a minimal set of that grid's cells
  // given (opening any one of them would admit a second completion; most
  // such puzzles have 4 to 7 givens). Cells are opened in random order as
  // long as the plain search finds the completion unique, which takes a
  // fraction of a millisecond per puzzle.
  Puzzle well_posed();

  // Moves `times` units between targets, keeping the row and column totals
  // equal half of the time.
  void nudge(Targets& t, int times) {
    for (int n = 0; n < times; ++n) {
      const int delta = between(0, 1) != 0 ? between(1, 3) : -between(1, 3);
      t[static_cast<std::size_t>(between(0, 9))] += delta;
      if (between(0, 1) != 0) t[static_cast<std::size_t>(between(0, 9))] -= delta;
    }
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace sumgrid::testing
