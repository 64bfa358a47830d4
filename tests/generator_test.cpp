// Generated puzzles judged by the plain search: exactly one completion, and
// no given cell to spare. Also the random source they are drawn from.
#include "sumgrid/generator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "sumgrid/count.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

TEST(Random, SameSeedSameNumbersOtherSeedOtherNumbers) {
  Random a(7);
  Random b(7);
  Random c(8);
  int differ = 0;
  for (int n = 0; n < 100; ++n) {
    const std::uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    differ += x != c.next() ? 1 : 0;
  }
  EXPECT_EQ(differ, 100);
}

// Each of `bound` outcomes within a few standard deviations of its share.
TEST(Random, BelowIsUniformAndInRange) {
  Random random(2026);
  for (const std::uint64_t bound : {1U, 2U, 3U, 9U, 16U}) {
    constexpr int kDraws = 90000;
    std::array<int, 16> seen{};
    for (int n = 0; n < kDraws; ++n) {
      const std::uint64_t draw = random.below(bound);
      ASSERT_LT(draw, bound);
      ++seen[draw];
    }
    const double expected = static_cast<double>(kDraws) / static_cast<double>(bound);
    for (std::uint64_t k = 0; k < bound; ++k) {
      EXPECT_NEAR(seen[k], expected, 5 * std::sqrt(expected)) << "bound " << bound << ", " << k;
    }
  }
}

// The largest bounds are where a plain modulo would be most biased: with
// bound 2^63 + 2^62, half of all 64-bit draws would land in the lowest third.
TEST(Random, BelowStaysUnbiasedForHugeBounds) {
  Random random(11);
  const std::uint64_t bound = (std::uint64_t{1} << 63) + (std::uint64_t{1} << 62);
  int low_third = 0;
  constexpr int kDraws = 30000;
  for (int n = 0; n < kDraws; ++n) low_third += random.below(bound) < bound / 3 ? 1 : 0;
  EXPECT_NEAR(low_third, kDraws / 3.0, 5 * std::sqrt(kDraws * 2.0 / 9.0));
}

std::uint64_t completions(const Grid& grid, const Targets& targets) {
  return plain::count_completions(grid, targets);
}

TEST(GeneratePuzzle, EachHasOneCompletionAndNoGivenToSpare) {
  for (const std::uint64_t seed : {1U, 7U, 2026U}) {
    Random random(seed);
    for (int n = 0; n < 100; ++n) {
      Grid grid;
      Targets targets{};
      generate_puzzle(random, grid, targets);
      const std::string where = "seed " + std::to_string(seed) + ", puzzle " + std::to_string(n);
      for (int i = 0; i < 16; ++i) {
        if (grid.fixed[i] != 0) {
          EXPECT_GE(grid.values[i], 1) << where;
          EXPECT_LE(grid.values[i], 9) << where;
        } else {
          EXPECT_EQ(grid.values[i], 1) << where;
        }
      }
      ASSERT_EQ(completions(grid, targets), 1U) << where;
      for (int i = 0; i < 16; ++i) {
        if (grid.fixed[i] == 0) continue;
        Grid opened = grid;
        opened.fixed[i] = 0;
        EXPECT_GT(completions(opened, targets), 1U) << where << ", cell index " << i;
      }
    }
  }
}

// Over many puzzles every cell is given about as often as the cells like it
// (the corners, the four middle cells, the other eight: the grid's
// symmetries map each group onto itself), and no cell is always or never
// given.
TEST(GeneratePuzzle, GivesEveryCellItsShare) {
  constexpr int kPuzzles = 3000;
  std::array<int, 16> given{};
  Random random(99);
  for (int n = 0; n < kPuzzles; ++n) {
    Grid grid;
    Targets targets{};
    generate_puzzle(random, grid, targets);
    for (int i = 0; i < 16; ++i) given[i] += grid.fixed[i];
  }
  const std::array<std::array<int, 4>, 2> corners_and_middle = {
      {{cell_index(0, 0), cell_index(0, 3), cell_index(3, 0), cell_index(3, 3)},
       {cell_index(1, 1), cell_index(1, 2), cell_index(2, 1), cell_index(2, 2)}}};
  const std::array<int, 8> edges = {cell_index(0, 1), cell_index(0, 2), cell_index(1, 0),
                                    cell_index(1, 3), cell_index(2, 0), cell_index(2, 3),
                                    cell_index(3, 1), cell_index(3, 2)};
  const auto expect_even = [&](const auto& group) {
    double mean = 0;
    for (const int i : group) mean += given[i];
    mean /= static_cast<double>(group.size());
    for (const int i : group) {
      EXPECT_NEAR(given[i], mean, 5 * std::sqrt(mean)) << "cell index " << i;
    }
  };
  for (const auto& group : corners_and_middle) expect_even(group);
  expect_even(edges);
  for (int i = 0; i < 16; ++i) {
    EXPECT_GT(given[i], kPuzzles / 10) << "cell index " << i;
    EXPECT_LT(given[i], kPuzzles * 9 / 10) << "cell index " << i;
  }
}

// ------------------------------------------------------------------ shapes

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

// The image of row r, column c, worked out from the words of each symmetry.
std::array<int, 2> image_of(Symmetry symmetry, int row, int column) {
  switch (symmetry) {
    case Symmetry::rotate:
      return {3 - row, 3 - column};
    case Symmetry::mirror:
      return {row, 3 - column};
    case Symmetry::diagonal:
      return {column, row};
    case Symmetry::none:
      break;
  }
  return {row, column};
}

struct ShapeCase {
  const char* name;
  Shape shape;
  std::optional<Difficulty> difficulty;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Each puzzle: symmetric givens, as many as asked, one completion by the
// plain search, the grade asked, and no orbit of givens (a cell with its
// image) that could be opened without a second completion, a harder grade
// or fewer givens than asked.
TEST_P(ShapeTest, SymmetricUniqueAndNoOrbitToSpare) {
  const ShapeCase& c = GetParam();
  for (const std::uint64_t seed : {3U, 42U}) {
    Random random(seed);
    for (int n = 0; n < 12; ++n) {
      const std::string where = "seed " + std::to_string(seed) + ", puzzle " + std::to_string(n);
      Grid grid;
      Targets targets{};
      ASSERT_TRUE(generate_puzzle(random, c.shape, c.difficulty, grid, targets)) << where;
      int givens = 0;
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
          const auto [r, k] = image_of(c.shape.symmetry, row, column);
          const int cell = cell_index(row, column);
          EXPECT_EQ(grid.fixed[cell], grid.fixed[cell_index(r, k)]) << where << ", row " << row;
          givens += grid.fixed[cell];
          if (grid.fixed[cell] == 0) {
            EXPECT_EQ(grid.values[cell], 1) << where;
          }
        }
      }
      if (c.shape.givens) {
        EXPECT_EQ(givens, *c.shape.givens) << where;
      }
      ASSERT_EQ(completions(grid, targets), 1U) << where;
      const Grade grade = grade_puzzle(grid, targets);
      if (c.difficulty) {
        EXPECT_EQ(grade, grade_of(*c.difficulty)) << where;
      }
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
          const int cell = cell_index(row, column);
          const auto [r, k] = image_of(c.shape.symmetry, row, column);
          const int image = cell_index(r, k);
          if (grid.fixed[cell] == 0 || image < cell) continue;
          Grid opened = grid;
          opened.fixed[cell] = 0;
          opened.fixed[image] = 0;
          opened.values[cell] = 1;
          opened.values[image] = 1;
          const int left = givens - (image == cell ? 1 : 2);
          const bool too_few = c.shape.givens && left < *c.shape.givens;
          const bool not_unique = completions(opened, targets) != 1;
          const bool harder = c.difficulty && grade_puzzle(opened, targets) != grade;
          EXPECT_TRUE(too_few || not_unique || harder) << where << ": the orbit of row " << row + 1
                                                       << ", column " << column + 1 << " could go";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"rotate", {Symmetry::rotate, {}}, {}},
        ShapeCase{"mirror", {Symmetry::mirror, {}}, {}},
        ShapeCase{"diagonal", {Symmetry::diagonal, {}}, {}},
        ShapeCase{"rotate_hard", {Symmetry::rotate, {}}, Difficulty::hard},
        ShapeCase{"mirror_medium", {Symmetry::mirror, {}}, Difficulty::medium},
        ShapeCase{"diagonal_expert", {Symmetry::diagonal, {}}, Difficulty::expert},
        ShapeCase{"six_givens", {Symmetry::none, 6}, {}},
        ShapeCase{"eight_givens_rotate", {Symmetry::rotate, 8}, {}},
        ShapeCase{"seven_givens_diagonal_medium", {Symmetry::diagonal, 7}, Difficulty::medium},
        ShapeCase{"ten_givens_mirror_easy", {Symmetry::mirror, 10}, Difficulty::easy}),
    testing::case_name);

// The shape that asks nothing makes today's puzzles, draw for draw.
TEST(GeneratePuzzle, AnyPatternAndCountIsThePlainGenerator) {
  for (const std::optional<Difficulty> difficulty :
       {std::optional<Difficulty>{}, std::optional{Difficulty::hard}}) {
    Random a(7);
    Random b(7);
    for (int n = 0; n < 20; ++n) {
      Grid ga;
      Grid gb;
      Targets ta{};
      Targets tb{};
      ASSERT_TRUE(generate_puzzle(a, Shape{}, difficulty, ga, ta));
      if (difficulty) {
        ASSERT_TRUE(generate_puzzle(b, *difficulty, gb, tb));
      } else {
        generate_puzzle(b, gb, tb);
      }
      EXPECT_EQ(ta, tb) << n;
      EXPECT_EQ(testing::values_of(ga), testing::values_of(gb)) << n;
      EXPECT_EQ(testing::flags_of(ga), testing::flags_of(gb)) << n;
    }
  }
}

// A count no pattern of the shape has is refused at once; one no draw
// reaches, after the attempts.
TEST(GeneratePuzzle, ACountThatCannotBeHadIsNotFound) {
  Random random(1);
  Grid grid;
  Targets targets{};
  EXPECT_FALSE(generate_puzzle(random, Shape{Symmetry::rotate, 7}, std::nullopt, grid, targets));
  EXPECT_FALSE(generate_puzzle(random, Shape{Symmetry::mirror, 3}, std::nullopt, grid, targets));
  EXPECT_FALSE(generate_puzzle(random, Shape{Symmetry::none, 17}, std::nullopt, grid, targets));
  // The empty grid has many completions, whatever the targets.
  EXPECT_FALSE(generate_puzzle(random, Shape{Symmetry::none, 0}, std::nullopt, grid, targets));
  EXPECT_TRUE(givens_possible(Shape{Symmetry::diagonal, 7}));
  EXPECT_FALSE(givens_possible(Shape{Symmetry::rotate, 7}));
}

TEST(Symmetry, NamesReadBackAndImagesComeBack) {
  for (const Symmetry s :
       {Symmetry::none, Symmetry::rotate, Symmetry::mirror, Symmetry::diagonal}) {
    EXPECT_EQ(parse_symmetry(symmetry_name(s)), s);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const auto [r, k] = image_of(s, row, column);
        EXPECT_EQ(symmetric_cell(s, cell_index(row, column)), cell_index(r, k));
      }
    }
  }
  EXPECT_FALSE(parse_symmetry("Rotate"));
  EXPECT_FALSE(parse_symmetry(""));
}

}  // namespace
}  // namespace sumgrid
