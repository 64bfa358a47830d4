// The search's policy: which stages a puzzle goes through and the budgets
// that hand it from one to the next. The stages themselves: the opening
// (opening.hpp) and the walk (walk.hpp).
#include "sumgrid/solver.hpp"

#include <bit>

#include "completion.hpp"
#include "opening.hpp"
#include "walk.hpp"

namespace sumgrid {
namespace {

using detail::Opening;
using detail::Search;

// How solve_from finds the first completion, in up to three stages, each of
// which skips only values that have no completion behind them and tries them
// in the plain search's order, so that all three meet the completions the
// plain search meets, in its order:
//
// 1. On a puzzle with few open cells, the opening walks like the plain
//    search, reading each cell's rules off the grid with nothing set up
//    beforehand. It settles the puzzles that the plain search settles in a
//    few steps, at no more cost. With more open cells the Search's set-up
//    pays off at once, and the Search starts at the first open cell.
// 2. The Search takes over where the opening stops. It sets up fourteen
//    groups of four cells whose sums every completion fixes, and cuts values
//    by each group and by pairs of open cells, so that a typical puzzle takes
//    a few dozen steps where the plain search takes thousands.
// 3. When the Search has not finished within a budget of steps, it starts
//    again and, before it goes past a value in rows 0 and 1, makes sure with
//    detail::can_complete() (exact, a few hundred steps at most) that a
//    completion is still possible. So it never backs out of rows 0 and 1,
//    which bounds any puzzle to microseconds. At each of those cells it first
//    narrows every open cell's bounds over the fourteen groups: values
//    outside them are passed over untested, and the exact test keeps within
//    them, which leaves it fewer sums to try. The values left it halves with
//    the test, asking about a span of them at once, rather than testing each
//    (docs/completion-test.md, "The search's cuts").

// ------------------------------------------------------------------ budgets

// Puzzles with at most this many open cells are left to the opening for a
// while: its steps are the cheapest, and with so few open cells the plain
// search's walk is usually short. With more, the Search's set-up pays off
// at once: the opening is left out, as walking the cells forced before any
// choice cost more than the Search's own steps over them (some 4% of a
// generated puzzle's instructions, and more of its time, as the opening's
// branches are hard to predict).
constexpr int kFewOpenCells = 7;
// The steps the opening may take on such a puzzle before it hands on.
constexpr std::uint64_t kOpeningSteps = 16;
// The open cells the Search may enter before it starts over with the exact
// test. The restart, narrowed and halved, costs up to some 100,000
// instructions on the hardest puzzles found, where the untested steps cost
// about 180 each: a smaller budget sends more ordinary puzzles to the
// restart (48 made the well-posed set some 20% slower, 75 some 2%), a larger
// one leaves the hardest puzzles longer (1500 took them to 50
// microseconds; 150 costs them 6,000 instructions more than 120). 100 would
// save them 4,000 more, but the empty grid, which finishes in 107 steps,
// would then restart at twice its cost. With 120, 22 of the well-posed
// set's 2000 puzzles restart, as with 150.
constexpr std::uint64_t kUntestedSteps = 120;

int search_from(int position, Grid& grid, const Targets& targets, SearchStats* stats) {
  int open = 0;
  for (int p = position; p < kEndPosition; ++p) open += 1 - grid.fixed[kCellAt[p]];
  const bool opens = open <= kFewOpenCells;
  Opening opening(grid, targets, kOpeningSteps, stats);
  if (opens) {
    const Opening::Outcome outcome = opening.run(position);
    if (outcome != Opening::Outcome::kHandedOn) {
      return outcome == Opening::Outcome::kCompleted ? 1 : 0;
    }
  }
  if (totals_agree(targets)) {
    Search search(grid, targets, stats);
    if (search.completable_at_once()) {
      if (opens) search.resume(opening.resume_at(), opening.path());
      search.limit_to(kUntestedSteps);
      if (search.run(position)) return 1;
      if (search.gave_up()) {
        search.test_rows_0_and_1(true);
        if (search.completable() && search.run(position)) return 1;
      }
    }
  }
  for (std::uint32_t trunk = opening.trunk(); trunk != 0; trunk &= trunk - 1) {
    grid.fixed[kCellAt[std::countr_zero(trunk)]] = 0;
  }
  return 0;
}

}  // namespace

int solve_from(int position, Grid& grid, const Targets& targets) {
  return search_from(position, grid, targets, nullptr);
}

int solve_from(int position, Grid& grid, const Targets& targets, SearchStats& stats) {
  return search_from(position, grid, targets, &stats);
}

std::uint64_t for_each_completion(Grid& grid, const Targets& targets, CompletionVisitor& visitor) {
  if (!totals_agree(targets)) return 0;
  const auto fixed_on_entry = grid.fixed;
  Search search(grid, targets, nullptr);
  search.enumerate_into(visitor);
  search.test_rows_0_and_1(false);
  if (search.completable_at_once() && search.completable()) search.run(0);
  grid.fixed = fixed_on_entry;  // a visitor that stopped the search left it filled
  return search.visited();
}

}  // namespace sumgrid
