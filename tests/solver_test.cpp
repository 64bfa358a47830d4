#include "sumgrid/solver.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sumgrid/cell_rules.hpp"
#include "support/named_cases.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

using testing::filled_grid;
using testing::flags_of;
using testing::given_flags;
using testing::make_grid;
using testing::Puzzle;
using testing::Rows;
using testing::targets_of;
using testing::values_of;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------- grid_is_solved

struct SolvedCase {
  const char* name;
  Rows values;
};

class GridIsSolvedTest : public ::testing::TestWithParam<SolvedCase> {};

TEST_P(GridIsSolvedTest, AcceptsTheGridItsSumsDescribe) {
  const Rows& values = GetParam().values;
  const Grid grid = filled_grid(values);
  EXPECT_EQ(grid_is_solved(grid, targets_of(values)), 1);
}

TEST_P(GridIsSolvedTest, RejectsAnySingleChangedValue) {
  const Rows& values = GetParam().values;
  const Targets targets = targets_of(values);
  for (int i = 0; i < 16; ++i) {
    Grid grid = filled_grid(values);
    grid.values[i] = grid.values[i] == kMax ? kMax - 1 : grid.values[i] + 1;
    EXPECT_EQ(grid_is_solved(grid, targets), 0) << "cell index " << i;
  }
}

TEST_P(GridIsSolvedTest, IgnoresTheFlags) {
  const Rows& values = GetParam().values;
  Grid grid = filled_grid(values);
  grid.fixed.fill(0);
  EXPECT_EQ(grid_is_solved(grid, targets_of(values)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridIsSolvedTest,
    ::testing::Values(SolvedCase{"worked_example", testing::kWorkedSolution},
                      SolvedCase{"all_ones", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      SolvedCase{"zero_negative_and_large",
                                 {0, -7, 12, 30, 5, 5, 5, 5, 9, 9, -3, 1, 2, 100, 0, 4}},
                      // Partial sums leave the 32-bit range although every line sum is -2.
                      SolvedCase{"extremes",
                                 {kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax, kMax, kMax, kMin,
                                  kMin, kMin, kMin, kMax, kMax}}),
    testing::case_name);

TEST(GridIsSolved, ComparesEachDiagonalWithItsOwnTarget) {
  const Rows values = testing::kWorkedSolution;  // main diagonal 24, anti-diagonal 20
  Targets swapped = targets_of(values);
  std::swap(swapped[kMainDiagonal], swapped[kAntiDiagonal]);
  EXPECT_EQ(grid_is_solved(filled_grid(values), swapped), 0);
}

TEST(GridIsSolved, ComparesColumnsAndRowsWithTheirOwnTargets) {
  const Rows values = testing::kWorkedSolution;
  Rows transposed{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) transposed[c * 4 + r] = values[r * 4 + c];
  }
  EXPECT_EQ(grid_is_solved(filled_grid(transposed), targets_of(values)), 0);
}

// ------------------------------------------------------------------ forced_value

// A grid with exactly the cells of `fixed_mask` (row by row) fixed, as the
// search holds it part-way.
Grid prefix(const Rows& values, const Rows& fixed_mask) {
  Grid grid = make_grid(values);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) grid.fixed[cell_index(r, c)] = fixed_mask[r * 4 + c];
  }
  return grid;
}

TEST(ForcedValue, TheAntiDiagonalForcesValuesAboveNineBeforeNine) {
  // The worked example at (2,1) after (1,2) took 3..7: 13, 12, 11 and 10 fail,
  // 9 leads to the solution.
  const Targets targets = testing::kExampleTargets;
  for (const std::int32_t middle : {3, 4, 5, 6, 7}) {
    const Rows values = {8, 1, 6, 3, 3, 5, middle, 17 - 3 - 5 - middle, 4, 0, 2, 0, 1, 0, 0, 9};
    const Rows fixed = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1};
    EXPECT_EQ(forced_value(9, prefix(values, fixed), targets), 16 - middle) << middle;
  }
}

TEST(ForcedValue, TriesRowsThenColumnsThenTheDiagonal) {
  // Cell (1,1) at position 5 lies on row 1 (target 11), column 1 (20) and the
  // main diagonal (30); each mask completes one more of its lines.
  const Targets t = {10, 20, 10, 10, 30, 10, 10, 11, 10, 10};
  const Rows values = {1, 2, 7, 7, 3, 0, 1, 1, 0, 3, 4, 0, 0, 4, 0, 5};
  const Rows diagonal = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Rows column_too = {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1};
  const Rows row_too = {1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1};
  EXPECT_EQ(forced_value(5, prefix(values, diagonal), t), 30 - 1 - 4 - 5);
  EXPECT_EQ(forced_value(5, prefix(values, column_too), t), 20 - 2 - 3 - 4);
  EXPECT_EQ(forced_value(5, prefix(values, row_too), t), 11 - 3 - 1 - 1);
}

TEST(ForcedValue, ARuleThatLeavesZeroEndsTheRules) {
  // Row 0 already adds up to its target 6 with three cells; column 3 would
  // leave 5 for (0,3), but the row rule comes first and yields 0.
  const Targets t = {9, 9, 9, 20, 9, 9, 6, 9, 9, 9};
  const Rows values = {1, 2, 3, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 5};
  const Grid grid = prefix(values, given_flags(values));
  EXPECT_EQ(forced_value(3, grid, t), 0);
  EXPECT_GT(lowest_candidate(3, grid, t), highest_candidate(3, grid, t));
  Grid searched = grid;
  EXPECT_EQ(solve_from(3, searched, t), 0);
  EXPECT_EQ(flags_of(searched), flags_of(grid));
}

TEST(ForcedValue, IsExactForExtremeValues) {
  const Rows values = {kMax, kMax, kMin, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Targets t = {0, 0, 0, 0, 0, 0, kMin, 0, 0, 0};
  // kMin - (kMax + kMax + kMin) leaves the 32-bit range.
  EXPECT_EQ(forced_value(3, prefix(values, given_flags(values)), t),
            std::int64_t{kMin} - kMax - kMax - kMin);
}

// ----------------------------------------------------------- candidate ranges

TEST(CandidateRange, ComesFromTheRowAndColumnBounds) {
  // The worked example at (1,2) once (1,1) took its forced 5: rows give 0..8,
  // columns 3..11, so the candidates are 3..8.
  const Rows values = {8, 1, 6, 3, 3, 5, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9};
  const Grid grid = prefix(values, given_flags(values));
  EXPECT_EQ(forced_value(6, grid, testing::kExampleTargets), 0);
  EXPECT_EQ(lowest_candidate(6, grid, testing::kExampleTargets), 3);
  EXPECT_EQ(highest_candidate(6, grid, testing::kExampleTargets), 8);
}

// Each bound where it is the one that decides, so that a bound computed
// a little too loosely (which the search alone would never notice) fails.
// Cell (0,0) of grids whose only givens are in its row and column: its row is
// target 6, its column target 0.
struct BoundCase {
  const char* name;
  std::int32_t row_target;
  std::int32_t column_target;
  Rows cells;
  std::int64_t lowest;
  std::int64_t highest;
};

class CandidateBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(CandidateBoundTest, TheDecidingBoundIsExact) {
  const BoundCase& c = GetParam();
  Targets t{};
  t[row_target(0)] = c.row_target;
  t[column_target(0)] = c.column_target;
  const Grid grid = make_grid(c.cells);
  EXPECT_EQ(lowest_candidate(0, grid, t), c.lowest);
  EXPECT_EQ(highest_candidate(0, grid, t), c.highest);
}

// An empty row or column leaves target - 27 as the least and target - 3 as
// the greatest value; a given 7 counts as itself.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CandidateBoundTest,
    ::testing::Values(BoundCase{"row_sets_the_least", 32, 30, {}, 5, 9},
                      BoundCase{"column_sets_the_least", 30, 32, {}, 5, 9},
                      BoundCase{"row_sets_the_greatest", 8, 10, {}, 1, 5},
                      BoundCase{"column_sets_the_greatest", 10, 8, {}, 1, 5},
                      BoundCase{"given_in_the_row", 30, 20, {0, 0, 7}, 5, 9},
                      BoundCase{"given_in_the_column", 12, 14, {0, 0, 0, 0, 0, 0, 0, 0, 7}, 1, 5}),
    testing::case_name);

TEST(CandidateRange, StaysWithinOneToNine) {
  const Grid empty = make_grid({});
  EXPECT_EQ(lowest_candidate(0, empty, Targets{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}), 1);
  EXPECT_EQ(highest_candidate(0, empty, Targets{36, 36, 36, 36, 36, 36, 36, 36, 36, 36}), 9);
  // Unreachable targets give an empty range rather than values outside 1..9.
  EXPECT_GT(lowest_candidate(0, empty, Targets{40, 0, 0, 0, 0, 0, 40, 0, 0, 0}), 9);
  EXPECT_LT(highest_candidate(0, empty, Targets{3, 0, 0, 0, 0, 0, 3, 0, 0, 0}), 1);
}

TEST(CandidateRange, IsExactForExtremeTargets) {
  const Grid empty = make_grid({});
  const Targets t = {kMax, kMax, kMax, kMax, kMax, kMax, kMin, kMin, kMin, kMin};
  EXPECT_EQ(lowest_candidate(0, empty, t), std::int64_t{kMax} - 27);
  EXPECT_EQ(highest_candidate(0, empty, t), std::int64_t{kMin} - 3);
}

// -------------------------------------------------------------------- solve_from

const Rows kAllOnes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

struct SearchCase {
  const char* name;
  Puzzle puzzle;
  bool solvable;
  Rows solution;  // when solvable
};

class SolveFromTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SolveFromTest, FindsTheFirstCompletionOrLeavesOnlyTheGivensFixed) {
  const SearchCase& c = GetParam();
  Grid grid = make_grid(c.puzzle.cells);
  const int result = solve_from(0, grid, c.puzzle.targets);
  if (c.solvable) {
    ASSERT_EQ(result, 1);
    EXPECT_EQ(values_of(grid), c.solution);
    EXPECT_EQ(flags_of(grid), kAllOnes);
  } else {
    ASSERT_EQ(result, 0);
    EXPECT_EQ(flags_of(grid), given_flags(c.puzzle.cells));
    for (int k = 0; k < 16; ++k) {
      if (c.puzzle.cells[k] != 0) {
        EXPECT_EQ(values_of(grid)[k], c.puzzle.cells[k]) << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, SolveFromTest,
    ::testing::Values(
        SearchCase{"worked_example", testing::kWorkedExample, true, testing::kWorkedSolution},
        SearchCase{"no_cell_given", testing::kEmptyExample, true, testing::kEmptySolution},
        SearchCase{"first_of_four_completions", testing::kFourCompletions, true,
                   testing::kWorkedSolution},
        SearchCase{
            "all_given_and_solved", {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, kAllOnes}, true, kAllOnes},
        SearchCase{"all_given_not_solved", {{4, 4, 4, 4, 4, 5, 4, 4, 4, 4}, kAllOnes}, false, {}},
        SearchCase{"row_target_below_its_open_cells",
                   {{10, 10, 10, 10, 10, 10, 3, 10, 10, 10}, {}},
                   false,
                   {}},
        SearchCase{"diagonal_only_fails_at_the_end",
                   {{16, 19, 20, 20, 25, 20, 18, 17, 21, 19},
                    {8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9}},
                   false,
                   {}},
        SearchCase{"givens_outside_one_to_nine",
                   {{4, 25, 12, 31, 12, 15, 17, 20, 12, 23},
                    {-5, 0, 12, 0, 0, 9, 0, 0, 0, 0, -3, 0, 0, 0, 0, 11}},
                   true,
                   {-5, 2, 12, 8, 1, 9, 1, 9, 7, 5, -3, 3, 1, 9, 2, 11}},
        SearchCase{"extreme_givens_that_cancel",
                   {{-2, -2, -2, -2, -2, -2, -2, -2, -2, -2},
                    {kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax, kMax, kMax, kMin, kMin, kMin,
                     kMin, kMax, 0}},
                   false,
                   {}}),
    testing::case_name);

TEST(SolveFrom, AcceptsAForcedValueThatExtremeGivensLeave) {
  Rows values = {kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax,
                 kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax};
  Targets targets = targets_of(values);
  targets[row_target(3)] += 5 - kMax;  // row 3 now wants 5 where kMax stood
  targets[column_target(3)] += 5 - kMax;
  targets[kMainDiagonal] += 5 - kMax;
  values[15] = 0;
  Grid grid = make_grid(values);
  ASSERT_EQ(solve_from(0, grid, targets), 1);
  EXPECT_EQ(grid.values[cell_index(3, 3)], 5);
}

TEST(SolveFrom, StartsAtTheGivenPosition) {
  // Positions before 5 already fixed by the caller: the search only fills the rest.
  Grid grid = make_grid(testing::kWorkedExample.cells);
  grid.values[cell_index(1, 1)] = 5;
  grid.fixed[cell_index(1, 1)] = 1;
  ASSERT_EQ(solve_from(6, grid, testing::kExampleTargets), 1);
  EXPECT_EQ(values_of(grid), testing::kWorkedSolution);
  EXPECT_EQ(solve_from(kEndPosition, grid, testing::kExampleTargets), 1);
}

}  // namespace
}  // namespace sumgrid
