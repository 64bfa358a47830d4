// count_completions() against the plain search's count by enumeration, and
// the counts that are known facts.
#include "sumgrid/count.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "support/corpus_scale.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::PuzzleSource;
using testing::Rows;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

constexpr Targets kAllTwenty = {20, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// A puzzle as the library sees it: a given cell may hold any value, 0
// included, and an open cell holds whatever was left in it.
struct Counted {
  Grid grid;
  Targets targets;
};

// Targets, then the rows with '.' for an open cell, for failure messages.
std::string describe(const Counted& c) {
  std::ostringstream text;
  for (const std::int32_t t : c.targets) text << t << ' ';
  for (int r = 0; r < 4; ++r) {
    text << '\n';
    for (int col = 0; col < 4; ++col) {
      const int i = cell_index(r, col);
      if (c.grid.fixed[i] != 0) {
        text << c.grid.values[i] << ' ';
      } else {
        text << ". ";
      }
    }
  }
  return text.str();
}

// `full` (row by row) with `open` distinct cells opened and filled with
// values that must not matter.
Grid opened(const Rows& full, int open, PuzzleSource& source) {
  Grid grid = testing::filled_grid(full);
  for (int n = 0; n < open;) {
    const int i = source.between(0, 15);
    if (grid.fixed[i] != 0) {
      grid.fixed[i] = 0;
      grid.values[i] =
          source.between(0, 3) == 0 ? source.between(kMin, kMax) : source.between(-20, 30);
      ++n;
    }
  }
  return grid;
}

// Whether the targets pass the two checks that need no cell: rows and
// columns with the same total (each is the sum of all cells), and an even
// sum of both diagonals, columns 1 and 2, less rows 0 and 3 (twice the
// centres' sum).
bool passes_target_checks(const Targets& t) {
  std::int64_t rows = 0;
  std::int64_t columns = 0;
  for (int k = 0; k < 4; ++k) {
    rows += t[row_target(k)];
    columns += t[column_target(k)];
  }
  const std::int64_t centres_twice = std::int64_t{t[kMainDiagonal]} + t[kAntiDiagonal] +
                                     t[column_target(1)] + t[column_target(2)] - t[row_target(0)] -
                                     t[row_target(3)];
  return rows == columns && centres_twice % 2 == 0;
}

// Counts both ways; returns the plain count.
std::uint64_t expect_same_count(const Counted& c) {
  const std::uint64_t expected = plain::count_completions(c.grid, c.targets);
  EXPECT_EQ(count_completions(c.grid, c.targets), expected) << describe(c);
  return expected;
}

// ---------------------------------------------------------------- against the plain count

struct CorpusKind {
  const char* name;
  int count;
  bool mixed;  // there to show both outcomes; otherwise every puzzle has a completion
  // Makes one puzzle.
  Counted (*make)(PuzzleSource&);
};

class CountAgreesTest : public ::testing::TestWithParam<CorpusKind> {};

TEST_P(CountAgreesTest, OnASeededCorpus) {
  PuzzleSource source(20261214);
  int with_completions = 0;
  const int count = GetParam().count * testing::corpus_scale();
  for (int n = 0; n < count; ++n) {
    with_completions += expect_same_count(GetParam().make(source)) > 0 ? 1 : 0;
    if (HasFailure()) return;
  }
  if (GetParam().mixed) {
    EXPECT_GT(with_completions, count / 20);
    EXPECT_LT(with_completions, count - count / 20);
  } else {
    EXPECT_EQ(with_completions, count);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, CountAgreesTest,
    ::testing::Values(
        // The targets of a grid of 1..9 with most cells open: that grid is a
        // completion, and usually one of many. The plain count takes up to a
        // second on an empty grid, so few of those.
        CorpusKind{"many_open_cells", 120, false,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled();
                     return Counted{opened(full, s.between(9, 14), s), testing::targets_of(full)};
                   }},
        CorpusKind{"nearly_empty", 6, false,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled();
                     return Counted{opened(full, s.between(15, 16), s), testing::targets_of(full)};
                   }},
        CorpusKind{"few_open_cells", 1500, false,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled();
                     return Counted{opened(full, s.between(1, 8), s), testing::targets_of(full)};
                   }},
        // Every cell given: the count is whether the grid is solved.
        CorpusKind{"no_open_cell", 1500, true,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled(s.between(0, 2));
                     Counted c{opened(full, 0, s), testing::targets_of(full)};
                     if (s.between(0, 1) != 0) s.nudge(c.targets, 1);
                     return c;
                   }},
        // Targets moved from those of a grid: often no completion at all.
        // Half of them still pass the two checks on the targets alone, so
        // that the cells have to decide.
        CorpusKind{"moved_targets", 600, true,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled();
                     Counted c{opened(full, s.between(2, 13), s), testing::targets_of(full)};
                     const bool pass_checks = s.between(0, 1) != 0;
                     const Targets unmoved = c.targets;
                     do {
                       c.targets = unmoved;
                       s.nudge(c.targets, s.between(1, 3));
                     } while (pass_checks && !passes_target_checks(c.targets));
                     return c;
                   }},
        // Given cells outside 1..9 (0 among them), which stay given.
        CorpusKind{"wild_givens", 600, true,
                   [](PuzzleSource& s) {
                     const Rows full = s.filled(s.between(1, 4));
                     Counted c{opened(full, s.between(2, 13), s), testing::targets_of(full)};
                     for (std::size_t k = 0; k < 16; ++k) {
                       const int i = cell_index(static_cast<int>(k / 4), static_cast<int>(k % 4));
                       if (full[k] < 1 || full[k] > 9) {
                         c.grid.values[i] = full[k];
                         c.grid.fixed[i] = 1;
                       }
                     }
                     if (s.between(0, 2) == 0) s.nudge(c.targets, 1);
                     return c;
                   }},
        // Given cells near the ends of the 32-bit range that cancel out in
        // one row, and in the columns' and diagonals' targets.
        CorpusKind{"extreme_givens", 400, true,
                   [](PuzzleSource& s) {
                     Rows full = s.filled();
                     const std::int32_t big = kMax - s.between(0, 40);
                     const int r = s.between(0, 3);
                     const int c = s.between(0, 3);
                     const auto at = [&](int column) { return testing::at(r, column % 4); };
                     full[at(c)] = big;
                     full[at(c + 1)] = -big;
                     Counted counted{opened(full, s.between(2, 13), s), testing::targets_of(full)};
                     for (const int column : {c, c + 1}) {
                       const int i = cell_index(r, column % 4);
                       counted.grid.values[i] = full[at(column)];
                       counted.grid.fixed[i] = 1;
                     }
                     if (s.between(0, 2) == 0) s.nudge(counted.targets, 1);
                     return counted;
                   }},
        // Targets at the ends of the 32-bit range: half of the time one to
        // three of a grid's targets replaced (no completion, and nothing may
        // overflow on the way), otherwise those of a grid with one value near
        // an end of the range given.
        CorpusKind{"extreme_targets", 400, true,
                   [](PuzzleSource& s) {
                     Rows full = s.filled();
                     const auto k = static_cast<std::size_t>(s.between(0, 15));
                     const bool replace = s.between(0, 1) != 0;
                     if (!replace) {
                       full[k] = s.between(0, 1) != 0 ? kMax - 36 - s.between(0, 9)
                                                      : kMin + 36 + s.between(0, 9);
                     }
                     Counted c{opened(full, s.between(4, 13), s), testing::targets_of(full)};
                     const int i = cell_index(static_cast<int>(k / 4), static_cast<int>(k % 4));
                     c.grid.values[i] = full[k];
                     c.grid.fixed[i] = 1;
                     for (int n = replace ? s.between(1, 3) : 0; n > 0; --n) {
                       c.targets[static_cast<std::size_t>(s.between(0, 9))] =
                           s.between(0, 1) != 0 ? kMax - s.between(0, 2) : kMin + s.between(0, 2);
                     }
                     return c;
                   }}),
    testing::case_name);

// ---------------------------------------------------------------- known counts

// Facts the plain search confirms (it takes a while: once each).
TEST(CountCompletions, CountsTheExampleTargetsOnAnEmptyGrid) {
  const Grid empty = testing::make_grid({});
  EXPECT_EQ(count_completions(empty, testing::kExampleTargets), 143142U);
  EXPECT_EQ(plain::count_completions(empty, testing::kExampleTargets), 143142U);
}

TEST(CountCompletions, CountsAllTargetsTwentyOnAnEmptyGrid) {
  const Grid empty = testing::make_grid({});
  EXPECT_EQ(count_completions(empty, kAllTwenty), 369081U);
  EXPECT_EQ(plain::count_completions(empty, kAllTwenty), 369081U);
}

TEST(CountCompletions, CountsFourWhereTheTestKitSaysFour) {
  const auto& p = testing::kFourCompletions;
  EXPECT_EQ(count_completions(testing::make_grid(p.cells), p.targets), 4U);
}

// ---------------------------------------------------------------- every cell given

struct GivenCase {
  const char* name;
  Rows values;
  Targets targets;
  std::uint64_t expected;
};

class AllGivenTest : public ::testing::TestWithParam<GivenCase> {};

TEST_P(AllGivenTest, CountsOneExactlyWhenTheGridIsSolved) {
  const GivenCase& c = GetParam();
  const Grid grid = testing::filled_grid(c.values);
  EXPECT_EQ(count_completions(grid, c.targets), c.expected);
  EXPECT_EQ(count_completions(grid, c.targets),
            static_cast<std::uint64_t>(grid_is_solved(grid, c.targets)));
}

// The worked example's solution and its targets with `line` moved by `by`.
GivenCase worked_moved(const char* name, std::initializer_list<std::pair<int, int>> moves) {
  Targets targets = testing::kExampleTargets;
  for (const auto& [line, by] : moves) targets[static_cast<std::size_t>(line)] += by;
  return {name, testing::kWorkedSolution, targets, 0};
}

constexpr Rows kExtremes = {kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax,
                            kMax, kMax, kMin, kMin, kMin, kMin, kMax, kMax};
constexpr Rows kZeroNegativeAndLarge = {0, -7, 12, 30, 5, 5, 5, 5, 9, 9, -3, 1, 2, 100, 0, 4};

INSTANTIATE_TEST_SUITE_P(
    Grids, AllGivenTest,
    ::testing::Values(
        GivenCase{"worked_solution", testing::kWorkedSolution, testing::kExampleTargets, 1},
        GivenCase{"all_ones", Rows{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                  Targets{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 1},
        // Zeros given count as values, not as open cells.
        GivenCase{"zero_negative_and_large", kZeroNegativeAndLarge,
                  testing::targets_of(kZeroNegativeAndLarge), 1},
        // Partial sums leave the 32-bit range although every line sum is -2.
        GivenCase{"extremes", kExtremes, testing::targets_of(kExtremes), 1},
        GivenCase{"extremes_with_a_row_off", kExtremes,
                  [] {
                    Targets t = testing::targets_of(kExtremes);
                    t[row_target(0)] = kMax;
                    return t;
                  }(),
                  0},
        // Rows and columns with different totals.
        worked_moved("one_row_off", {{row_target(2), 1}}),
        // Totals equal and the centres' sum unchanged: only the outer rows'
        // cycle can tell.
        worked_moved("outer_row_and_column_off", {{row_target(0), 1}, {column_target(1), 1}}),
        // Likewise for the middle rows' cycle.
        worked_moved("middle_rows_off", {{row_target(1), 1}, {row_target(2), -1}}),
        worked_moved("outer_columns_off", {{column_target(0), -2}, {column_target(3), 2}}),
        // Centres' sum unchanged, the diagonals' split wrong.
        worked_moved("diagonals_off", {{kMainDiagonal, 1}, {kAntiDiagonal, -1}}),
        worked_moved("diagonals_swapped", {{kMainDiagonal, -4}, {kAntiDiagonal, 4}}),
        // The centres' sum would be a half.
        worked_moved("centres_odd", {{kMainDiagonal, 1}})),
    testing::case_name);

// ---------------------------------------------------------------- symmetry

// The same puzzle turned over: row r, column c goes to row c, column r. Rows
// and columns trade targets; each diagonal keeps its own.
Counted transposed(const Counted& c) {
  Counted t = c;
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) {
      t.grid.values[cell_index(col, r)] = c.grid.values[cell_index(r, col)];
      t.grid.fixed[cell_index(col, r)] = c.grid.fixed[cell_index(r, col)];
    }
    t.targets[row_target(r)] = c.targets[column_target(r)];
    t.targets[column_target(r)] = c.targets[row_target(r)];
  }
  return t;
}

// The same puzzle in a mirror: column c goes to column 3 - c, and the
// diagonals trade targets.
Counted mirrored(const Counted& c) {
  Counted m = c;
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 4; ++col) {
      m.grid.values[cell_index(r, 3 - col)] = c.grid.values[cell_index(r, col)];
      m.grid.fixed[cell_index(r, 3 - col)] = c.grid.fixed[cell_index(r, col)];
    }
    m.targets[column_target(3 - r)] = c.targets[column_target(r)];
  }
  m.targets[kMainDiagonal] = c.targets[kAntiDiagonal];
  m.targets[kAntiDiagonal] = c.targets[kMainDiagonal];
  return m;
}

// The count treats the cells on and off the diagonals differently, and the
// two cycles of off-diagonal cells differently: turning or mirroring the
// puzzle, which moves cells between the cycles and between the corners and
// the centres' roles, must not change it. Checked where the plain count
// would be slow: nearly empty grids with targets near their most likely sums.
TEST(CountCompletions, IsTheSameForTheEightTurnsAndMirrorImages) {
  PuzzleSource source(11);
  int with_completions = 0;
  for (int n = 0; n < 300; ++n) {
    const Rows full = source.filled(source.between(0, 1));
    Counted c{opened(full, source.between(12, 16), source), testing::targets_of(full)};
    if (source.between(0, 3) == 0) source.nudge(c.targets, 1);
    const std::uint64_t count = count_completions(c.grid, c.targets);
    with_completions += count > 0 ? 1 : 0;
    Counted image = c;
    for (int turn = 0; turn < 4; ++turn) {
      image = mirrored(transposed(image));  // a quarter turn
      ASSERT_EQ(count_completions(image.grid, image.targets), count) << describe(image);
      const Counted reflected = transposed(image);
      ASSERT_EQ(count_completions(reflected.grid, reflected.targets), count) << describe(reflected);
    }
  }
  EXPECT_GT(with_completions, 100);
}

}  // namespace
}  // namespace sumgrid
