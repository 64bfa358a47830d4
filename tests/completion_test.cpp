// The solver's exact completion test against brute force: on partly filled
// grids small enough to try every filling, it must say yes exactly when one
// filling meets all ten targets.
#include "completion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// One case for the test: a partly filled grid, its targets, and the bounds
// its open cells are held within.
struct Case {
  Grid grid;
  Targets targets;
  detail::Bounds bounds = kDigits;
};

// can_complete() against brute force on the cases `draw(open)` makes, with
// 1500 cases of each number of open cells from `fewest` to 3 and 150 of 4
// and 5 (brute force tries up to 9^5 fillings); and, so that neither answer
// is left untested, at least a tenth of them of each.
template <typename Draw>
void expect_brute_force_agrees(int fewest, Draw draw) {
  int yes = 0;
  int cases = 0;
  for (int open = fewest; open <= 5; ++open) {
    for (int n = 0; n < (open <= 3 ? 1500 : 150); ++n) {
      const Case c = draw(open);
      const bool expected = brute_force(c.grid, c.targets, c.bounds);
      // Eight pairs at a time where the numbers allow, and one at a time.
      for (const bool small : {detail::small_numbers(c.grid, c.targets), false}) {
        ASSERT_EQ(detail::can_complete(c.grid, c.targets, c.bounds, small), expected)
            << "open cells " << open << (small ? ", eight pairs at a time" : "") << ", targets of\n"
            << testing::puzzle_text({c.targets, testing::values_of(c.grid)});
      }
      yes += expected ? 1 : 0;
      ++cases;
    }
  }
  EXPECT_GT(yes, cases / 10);
  EXPECT_LT(yes, cases - cases / 10);
}

TEST(CanComplete, MatchesBruteForce) {
  PuzzleSource source(7);
  expect_brute_force_agrees(0, [&](int open) {
    const Rows full = source.filled(source.between(0, 1) != 0 ? 1 : 0);
    Targets targets = testing::targets_of(full);
    if (source.between(0, 1) != 0) source.nudge(targets, source.between(1, 2));
    return Case{partly_filled(full, open, source), targets};
  });
}

// Within bounds narrower than 1..9 it answers for the fillings within them:
// the grids are drawn as above, with every open cell given random bounds,
// often ones that leave out the grid's own values.
TEST(CanComplete, WithinBoundsMatchesBruteForce) {
  PuzzleSource source(11);
  expect_brute_force_agrees(1, [&](int open) {
    const Rows full = source.filled();
    Targets targets = testing::targets_of(full);
    if (source.between(0, 3) == 0) source.nudge(targets, 1);
    Case c{partly_filled(full, open, source), targets};
    for (int i = 0; i < 16; ++i) {
      if (c.grid.fixed[i] != 0 || source.between(0, 2) == 0) continue;
      c.bounds.lo[i] = source.between(1, 9);
      c.bounds.hi[i] = source.between(c.bounds.lo[i], 9);
    }
    return c;
  });
}

// Fixed cells count with their values whatever they are, far outside 1..9
// included, with sums that need more than 32 bits on the way: the grids as
// above, with one or two cells of the full grid given such a value before
// the targets are taken, so that many still have a completion.
TEST(CanComplete, FixedValuesOutsideDigitsMatchBruteForce) {
  PuzzleSource source(13);
  constexpr std::array<std::int32_t, 6> kOdd = {0, -4, 10, 27, 2'000'000'000, -2'000'000'000};
  expect_brute_force_agrees(1, [&](int open) {
    Rows full = source.filled();
    for (int n = source.between(1, 2); n > 0; --n) {
      const auto cell = static_cast<std::size_t>(source.between(0, 15));
      full[cell] = kOdd[static_cast<std::size_t>(
          source.between(0, static_cast<std::int32_t>(kOdd.size()) - 1))];
    }
    Targets targets = testing::targets_of(full);
    if (source.between(0, 3) == 0) source.nudge(targets, 1);
    return Case{partly_filled(full, open, source), targets};
  });
}

TEST(CanComplete, DecidesAnEmptyGridByItsTargets) {
  const Grid empty = testing::make_grid({});
  const auto completes = [&](const Targets& targets) {
    return detail::can_complete(empty, targets, detail::small_numbers(empty, targets));
  };
  EXPECT_TRUE(completes(testing::kExampleTargets));
  // Rows and columns with different totals.
  EXPECT_FALSE(completes(Targets{20, 20, 20, 20, 20, 20, 20, 20, 20, 21}));
  // Rows 1 and 2, columns 0 and 3 and the diagonals with an odd total.
  EXPECT_FALSE(completes(Targets{20, 20, 20, 20, 20, 21, 20, 20, 20, 20}));
  // A diagonal below four ones.
  EXPECT_FALSE(completes(Targets{20, 20, 20, 20, 3, 20, 20, 20, 20, 20}));
}

}  // namespace
}  // namespace sumgrid
