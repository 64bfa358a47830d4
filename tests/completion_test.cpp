// The solver's exact completion test against brute force: on partly filled
// grids small enough to try every filling, it must say yes exactly when one
// filling meets all ten targets.
#include "completion.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PuzzleSource;
using testing::Rows;

// Every open cell from 1 to 9.
constexpr detail::Bounds kDigits = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                    {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}};

// Whether some filling of the open cells, each within its bounds, meets all
// ten targets: every filling tried.
bool brute_force(Grid grid, const Targets& targets, const detail::Bounds& bounds = kDigits) {
  std::vector<int> open;
  for (int i = 0; i < 16; ++i) {
    if (grid.fixed[i] == 0) open.push_back(i);
  }
  for (int i : open) grid.values[i] = bounds.lo[i];
  while (true) {
    if (grid_is_solved(grid, targets) != 0) return true;
    std::size_t k = 0;
    while (k < open.size() && grid.values[open[k]] == bounds.hi[open[k]]) {
      grid.values[open[k]] = bounds.lo[open[k]];
      ++k;
    }
    if (k == open.size()) return false;
    ++grid.values[open[k]];
  }
}

// A grid with `open` open cells, the others fixed at `full`'s values.
Grid partly_filled(const Rows& full, int open, PuzzleSource& source) {
  Grid grid = testing::filled_grid(full);
  for (int n = 0; n < open;) {
    const int i = source.between(0, 15);
    if (grid.fixed[i] != 0) {
      grid.fixed[i] = 0;
      grid.values[i] = source.between(-5, 20);  // never read
      ++n;
    }
  }
  return grid;
}

TEST(CanComplete, MatchesBruteForce) {
  PuzzleSource source(7);
  int yes = 0;
  int cases = 0;
  for (int open = 0; open <= 5; ++open) {
    for (int n = 0; n < (open <= 3 ? 1500 : 150); ++n) {
      const Rows full = source.filled(source.between(0, 1) != 0 ? 1 : 0);
      Targets targets = testing::targets_of(full);
      if (source.between(0, 1) != 0) source.nudge(targets, source.between(1, 2));
      const Grid grid = partly_filled(full, open, source);
      const bool expected = brute_force(grid, targets);
      ASSERT_EQ(detail::can_complete(grid, targets), expected)
          << "open cells " << open << ", targets of\n"
          << testing::puzzle_text({targets, testing::values_of(grid)});
      yes += expected ? 1 : 0;
      ++cases;
    }
  }
  EXPECT_GT(yes, cases / 10);
  EXPECT_LT(yes, cases - cases / 10);
}

// Within bounds narrower than 1..9 it answers for the fillings within them:
// the grids are those above, with every open cell given random bounds, often
// ones that leave out the grid's own values.
TEST(CanComplete, WithinBoundsMatchesBruteForce) {
  PuzzleSource source(11);
  int yes = 0;
  int cases = 0;
  for (int open = 1; open <= 5; ++open) {
    for (int n = 0; n < (open <= 3 ? 1500 : 150); ++n) {
      const Rows full = source.filled();
      Targets targets = testing::targets_of(full);
      if (source.between(0, 3) == 0) source.nudge(targets, 1);
      const Grid grid = partly_filled(full, open, source);
      detail::Bounds bounds = kDigits;
      for (int i = 0; i < 16; ++i) {
        if (grid.fixed[i] != 0 || source.between(0, 2) == 0) continue;
        bounds.lo[i] = source.between(1, 9);
        bounds.hi[i] = source.between(bounds.lo[i], 9);
      }
      const bool expected = brute_force(grid, targets, bounds);
      ASSERT_EQ(detail::can_complete(grid, targets, bounds), expected)
          << "open cells " << open << ", targets of\n"
          << testing::puzzle_text({targets, testing::values_of(grid)});
      yes += expected ? 1 : 0;
      ++cases;
    }
  }
  EXPECT_GT(yes, cases / 10);
  EXPECT_LT(yes, cases - cases / 10);
}

TEST(CanComplete, DecidesAnEmptyGridByItsTargets) {
  const Grid empty = testing::make_grid({});
  EXPECT_TRUE(detail::can_complete(empty, testing::kExampleTargets));
  // Rows and columns with different totals.
  EXPECT_FALSE(detail::can_complete(empty, Targets{20, 20, 20, 20, 20, 20, 20, 20, 20, 21}));
  // Rows 1 and 2, columns 0 and 3 and the diagonals with an odd total.
  EXPECT_FALSE(detail::can_complete(empty, Targets{20, 20, 20, 20, 20, 21, 20, 20, 20, 20}));
  // A diagonal below four ones.
  EXPECT_FALSE(detail::can_complete(empty, Targets{20, 20, 20, 20, 3, 20, 20, 20, 20, 20}));
}

}  // namespace
}  // namespace sumgrid
