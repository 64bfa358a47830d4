// What a setter asks of a puzzle: its spare givens and the given that narrows
// it most, each checked against its definition worked out by the plain
// search, and on puzzles whose answers are known by hand.
#include "sumgrid/setter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "sumgrid/count.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::make_grid;

// Spare givens by their definition: a puzzle with one completion, and each
// given made open on its own leaves it one.
std::uint16_t spare_by_definition(const Grid& grid, const Targets& targets) {
  if (plain::count_completions(grid, targets) != 1) return 0;
  std::uint16_t spare = 0;
  for (int cell = 0; cell < 16; ++cell) {
    if (grid.fixed[cell] == 0) continue;
    Grid without = grid;
    without.fixed[cell] = 0;
    if (plain::count_completions(without, targets) == 1) spare |= 1U << cell;
  }
  return spare;
}

// The suggestion by its definition: every open cell in reading order, every
// value, the fewest completions left that is not none.
std::optional<Suggestion> suggestion_by_definition(const Grid& grid, const Targets& targets) {
  if (plain::count_completions(grid, targets) < 2) return std::nullopt;
  std::optional<Suggestion> best;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int cell = cell_index(row, column);
      if (grid.fixed[cell] != 0) continue;
      for (std::int32_t value = 1; value <= 9; ++value) {
        Grid with = grid;
        with.values[cell] = value;
        with.fixed[cell] = 1;
        const std::uint64_t left = plain::count_completions(with, targets);
        if (left > 0 && (!best || left < best->completions)) best = Suggestion{cell, value, left};
      }
    }
  }
  return best;
}

// Puzzles of every kind a setter passes through: well-posed ones with extra
// givens (which are then spare or not), ones with several completions, and
// ones with none.
TEST(Setter, AnswersAsTheDefinitionsSayOnRandomPuzzles) {
  testing::PuzzleSource source(20261214);
  int unique_with_spare = 0;
  int several = 0;
  for (int n = 0; n < 60; ++n) {
    testing::Puzzle puzzle = source.well_posed();
    const testing::Rows full = testing::values_of([&] {
      Grid solved = make_grid(puzzle.cells);
      solve_from(0, solved, puzzle.targets);
      return solved;
    }());
    const int kind = n % 3;
    if (kind == 0) {
      // Extra givens from the completion: still one completion.
      for (int k = 0; k < 3; ++k) {
        const auto cell = static_cast<std::size_t>(source.between(0, 15));
        puzzle.cells[cell] = full[cell];
      }
    } else if (kind == 1) {
      // A given taken away, or a few: usually several completions.
      for (auto& value : puzzle.cells) {
        if (value != 0) {
          value = 0;
          break;
        }
      }
    } else {
      source.nudge(puzzle.targets, 1);  // often none
    }
    const Grid grid = make_grid(puzzle.cells);
    const std::uint16_t spare = spare_givens(grid, puzzle.targets);
    EXPECT_EQ(spare, spare_by_definition(grid, puzzle.targets)) << "puzzle " << n;
    const auto suggestion = suggest_given(grid, puzzle.targets);
    const auto expected = suggestion_by_definition(grid, puzzle.targets);
    ASSERT_EQ(suggestion.has_value(), expected.has_value()) << "puzzle " << n;
    if (expected) {
      EXPECT_EQ(suggestion->cell, expected->cell) << "puzzle " << n;
      EXPECT_EQ(suggestion->value, expected->value) << "puzzle " << n;
      EXPECT_EQ(suggestion->completions, expected->completions) << "puzzle " << n;
    }
    unique_with_spare += spare != 0 ? 1 : 0;
    several += expected ? 1 : 0;
  }
  // The corpus reaches both answers, not only "none".
  EXPECT_GT(unique_with_spare, 5);
  EXPECT_GT(several, 5);
}

// The givens in the way of a completion by their definition: for a puzzle
// with none, each given whose opening alone leaves exactly one, with the
// value the plain search's completion has there.
InTheWay in_the_way_by_definition(const Grid& grid, const Targets& targets) {
  InTheWay found;
  if (plain::count_completions(grid, targets) != 0) return found;
  for (int cell = 0; cell < 16; ++cell) {
    if (grid.fixed[cell] == 0) continue;
    Grid without = grid;
    without.fixed[cell] = 0;
    without.values[cell] = 1;
    if (plain::count_completions(without, targets) != 1) continue;
    std::uint64_t calls = 0;
    plain::solve_from(0, without, targets, calls);
    found.cells |= static_cast<std::uint16_t>(1U << cell);
    found.values[static_cast<std::size_t>(cell)] = without.values[cell];
  }
  return found;
}

// A person's wrong value in an open cell of a puzzle with one completion:
// when the puzzle has no completion with it, the value is among the givens in
// the way, with the completion's own value; a right value is never named.
TEST(Setter, NamesAWrongValueInThePuzzlesWay) {
  testing::PuzzleSource source(20270102);
  int wrong_named = 0;
  for (int n = 0; n < 40; ++n) {
    const testing::Puzzle puzzle = source.well_posed();
    Grid solved = make_grid(puzzle.cells);
    solve_from(0, solved, puzzle.targets);
    int open = 0;
    while (puzzle.cells[static_cast<std::size_t>(open)] != 0) ++open;
    testing::Rows entered = puzzle.cells;
    const std::int32_t right = solved.values[cell_index(open / 4, open % 4)];
    entered[static_cast<std::size_t>(open)] = right % 9 + 1;
    const Grid grid = make_grid(entered);
    const InTheWay found = givens_in_the_way(grid, puzzle.targets);
    const InTheWay expected = in_the_way_by_definition(grid, puzzle.targets);
    EXPECT_EQ(found.cells, expected.cells) << "puzzle " << n;
    EXPECT_EQ(found.values, expected.values) << "puzzle " << n;
    const int cell = cell_index(open / 4, open % 4);
    if (plain::count_completions(grid, puzzle.targets) == 0) {
      ASSERT_NE(found.cells & (1U << cell), 0U) << "puzzle " << n;
      EXPECT_EQ(found.values[static_cast<std::size_t>(cell)], right) << "puzzle " << n;
      ++wrong_named;
    }
  }
  EXPECT_GT(wrong_named, 10);
  // With a completion, nothing is in its way.
  const Grid worked = make_grid(testing::kWorkedExample.cells);
  EXPECT_EQ(givens_in_the_way(worked, testing::kExampleTargets).cells, 0);
}

TEST(Setter, EveryGivenOfAFullCorrectGridIsSpare) {
  const Grid full = make_grid(testing::kWorkedSolution);
  EXPECT_EQ(spare_givens(full, testing::kExampleTargets), 0xFFFF);
  EXPECT_FALSE(suggest_given(full, testing::kExampleTargets));
}

// The worked example has two completions, which first differ, in reading
// order, at row 2, column 3 (7 in one, 8 in the other): giving 7 there leaves
// one. Being not unique, it has no spare given.
TEST(Setter, SuggestsTheFirstCellThatTellsTwoCompletionsApart) {
  const Grid grid = make_grid(testing::kWorkedExample.cells);
  EXPECT_EQ(spare_givens(grid, testing::kExampleTargets), 0);
  const auto suggestion = suggest_given(grid, testing::kExampleTargets);
  ASSERT_TRUE(suggestion);
  EXPECT_EQ(suggestion->cell, cell_index(1, 2));
  EXPECT_EQ(suggestion->value, 7);
  EXPECT_EQ(suggestion->completions, 1U);
}

TEST(Setter, APuzzleWithoutCompletionHasNeitherAnswer) {
  // The rows add up to 16 and the columns to 17: no grid meets both.
  const Targets targets = {4, 4, 4, 5, 4, 4, 4, 4, 4, 4};
  const Grid grid = make_grid({});
  EXPECT_EQ(spare_givens(grid, targets), 0);
  EXPECT_FALSE(suggest_given(grid, targets));
}

}  // namespace
}  // namespace sumgrid
