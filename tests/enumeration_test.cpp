// The solver's enumeration against the plain search's: the same completions
// in the same order, the same count when the visitor stops early, and the
// grid left as a failed search leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::Puzzle;
using testing::Rows;

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
constexpr std::array<std::int32_t, 16> kAllFixed = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Keeps the completions it is shown, row by row, and asks to stop after
// `limit` of them.
class Recorder final : public CompletionVisitor {
 public:
  explicit Recorder(std::uint64_t limit = kNoLimit) : limit_(limit) {}

  bool visit(const Grid& completed) override {
    seen.push_back(testing::values_of(completed));
    all_fixed = all_fixed && completed.fixed == kAllFixed;
    return seen.size() < limit_;
  }

  std::vector<Rows> seen;
  bool all_fixed = true;

 private:
  std::uint64_t limit_;
};

struct Walked {
  std::uint64_t count;
  std::vector<Rows> seen;
  Grid left;  // the grid afterwards
};

Walked by_solver(const Puzzle& p, std::uint64_t limit = kNoLimit) {
  Walked run{0, {}, testing::make_grid(p.cells)};
  Recorder recorder(limit);
  run.count = for_each_completion(run.left, p.targets, recorder);
  EXPECT_TRUE(recorder.all_fixed) << testing::puzzle_text(p);
  run.seen = std::move(recorder.seen);
  return run;
}

Walked by_plain(const Puzzle& p, std::uint64_t limit = kNoLimit) {
  Walked run{0, {}, testing::make_grid(p.cells)};
  run.count = plain::for_each_completion(run.left, p.targets, [&](const Grid& completed) {
    run.seen.push_back(testing::values_of(completed));
    return run.seen.size() < limit;
  });
  return run;
}

// Every cell open on entry is open again, and the givens are untouched.
void expect_left_as_a_failed_search(const Walked& run, const Puzzle& p) {
  EXPECT_EQ(testing::flags_of(run.left), testing::given_flags(p.cells)) << testing::puzzle_text(p);
  const Rows values = testing::values_of(run.left);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (p.cells[k] != 0) {
      EXPECT_EQ(values[k], p.cells[k]) << "cell " << k;
    }
  }
}

struct EnumerationCase {
  const char* name;
  Puzzle puzzle;
  std::uint64_t completions;  // as the plain search counts them
};

class ForEachCompletionTest : public ::testing::TestWithParam<EnumerationCase> {};

TEST_P(ForEachCompletionTest, MeetsThePlainSearchsCompletionsInItsOrder) {
  const EnumerationCase& c = GetParam();
  const Walked expected = by_plain(c.puzzle);
  ASSERT_EQ(expected.count, c.completions) << "the case is not what its name says";
  const Walked actual = by_solver(c.puzzle);
  EXPECT_EQ(actual.count, expected.count);
  EXPECT_EQ(actual.seen, expected.seen);
  expect_left_as_a_failed_search(actual, c.puzzle);
}

TEST_P(ForEachCompletionTest, StopsWhenTheVisitorSaysSo) {
  const EnumerationCase& c = GetParam();
  for (const std::uint64_t limit : {std::uint64_t{1}, c.completions, c.completions + 1}) {
    if (limit == 0) continue;
    const Walked expected = by_plain(c.puzzle, limit);
    const Walked actual = by_solver(c.puzzle, limit);
    EXPECT_EQ(actual.count, std::min(limit, c.completions)) << "stop after " << limit;
    EXPECT_EQ(actual.seen, expected.seen) << "stop after " << limit;
    expect_left_as_a_failed_search(actual, c.puzzle);
  }
}

// The first completion visited is the one solve_from finds.
TEST_P(ForEachCompletionTest, BeginsWithWhatSolveFromFinds) {
  const EnumerationCase& c = GetParam();
  Grid grid = testing::make_grid(c.puzzle.cells);
  const int solved = solve_from(0, grid, c.puzzle.targets);
  const Walked first = by_solver(c.puzzle, 1);
  ASSERT_EQ(solved, first.count == 1 ? 1 : 0);
  if (solved == 1) {
    EXPECT_EQ(first.seen.front(), testing::values_of(grid));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, ForEachCompletionTest,
    ::testing::Values(
        // Only the anti-diagonal, at the very end, rules the one candidate out.
        EnumerationCase{"none_diagonal_fails_last",
                        {{16, 19, 20, 20, 25, 20, 18, 17, 21, 19},
                         {8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9}},
                        0},
        // Row 3 wants one more than the columns can give.
        EnumerationCase{"none_totals_disagree",
                        {{16, 19, 20, 20, 24, 20, 18, 17, 21, 20}, testing::kWorkedExample.cells},
                        0},
        EnumerationCase{"one_well_posed",
                        {{22, 28, 27, 12, 20, 23, 16, 25, 22, 26},
                         {0, 2, 0, 4, 0, 0, 4, 0, 6, 0, 0, 0, 0, 9, 8, 0}},
                        1},
        EnumerationCase{"one_all_given",
                        {testing::targets_of(testing::kWorkedSolution), testing::kWorkedSolution},
                        1},
        EnumerationCase{"two_worked_example", testing::kWorkedExample, 2},
        EnumerationCase{"two_found_at_random",
                        {{15, 17, 23, 22, 19, 20, 30, 22, 12, 13},
                         {0, 0, 5, 8, 3, 3, 9, 0, 0, 2, 4, 0, 0, 0, 0, 0}},
                        2},
        EnumerationCase{"four", testing::kFourCompletions, 4},
        EnumerationCase{"givens_outside_one_to_nine",
                        {{4, 25, 12, 31, 12, 15, 17, 20, 12, 23},
                         {-5, 0, 12, 0, 0, 9, 0, 0, 0, 0, -3, 0, 0, 0, 0, 11}},
                        43},
        EnumerationCase{"two_hundred_twenty_five",
                        {{15, 24, 23, 21, 22, 19, 21, 24, 21, 17},
                         {3, 8, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 6}},
                        225}),
    testing::case_name);

// Every completion of the empty grid, in full, once.
TEST(ForEachCompletion, MeetsEveryCompletionOfTheEmptyGridInOrder) {
  const Puzzle& p = testing::kEmptyExample;
  const Walked expected = by_plain(p);
  ASSERT_GT(expected.count, 100000U);
  const Walked actual = by_solver(p);
  EXPECT_EQ(actual.count, expected.count);
  EXPECT_TRUE(actual.seen == expected.seen) << "the sequences differ";
  expect_left_as_a_failed_search(actual, p);
}

}  // namespace
}  // namespace sumgrid
