// Generated puzzles judged by the plain search: exactly one completion, and
// no given cell to spare. Also the random source they are drawn from.
#include "sumgrid/generator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "sumgrid/count.hpp"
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

}  // namespace
}  // namespace sumgrid
