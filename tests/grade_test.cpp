// The rules a person uses, judged against the solver's one completion: every
// step sound, the steps replayable from the puzzle, the grade unmoved by the
// symmetries of the square and never raised by another correct given, and
// puzzles made to a difficulty that have exactly it.
#include "sumgrid/grade.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "sumgrid/count.hpp"
#include "sumgrid/generator.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

using testing::at;
using testing::make_grid;
using testing::Puzzle;
using testing::Rows;
using testing::targets_of;

constexpr unsigned kAllValues = 0x3FE;

struct Generated {
  Grid grid;
  Targets targets{};
  Grid solution;
};

// Minimal puzzles from the generator, each with its one completion.
std::vector<Generated> generated(std::uint64_t seed, int count) {
  Random random(seed);
  std::vector<Generated> puzzles(static_cast<std::size_t>(count));
  for (Generated& p : puzzles) {
    generate_puzzle(random, p.grid, p.targets);
    p.solution = p.grid;
    EXPECT_EQ(solve_from(0, p.solution, p.targets), 1);
  }
  return puzzles;
}

bool is_level(Grade grade) { return grade <= Grade::beyond; }

// ------------------------------------------------------------- soundness

// Every value a step leaves includes the completion's, and a trial never
// refutes the completion's value; so every step of every explanation and
// every hint agrees with the one completion. Minimal puzzles reach medium,
// hard and expert, so every rule is exercised.
TEST(GradeSteps, AgreeWithTheOneCompletion) {
  for (const Generated& p : generated(2026, 2000)) {
    const Explanation explanation = explain_puzzle(p.grid, p.targets);
    ASSERT_TRUE(is_level(explanation.grade)) << grade_name(explanation.grade);
    EXPECT_EQ(explanation.grade, grade_puzzle(p.grid, p.targets));
    ASSERT_GT(explanation.step_count, 0);
    // The steps kept are a solution by their own rules, so the hardest of
    // them is the grade.
    Difficulty hardest = Difficulty::easy;
    for (int k = 0; k < explanation.step_count; ++k) {
      hardest = std::max(hardest, difficulty_of(explanation.steps[k].rule));
    }
    EXPECT_EQ(grade_of(hardest), explanation.grade);
    for (int k = 0; k < explanation.step_count; ++k) {
      const Step& step = explanation.steps[k];
      const int value = p.solution.values[step.cell];
      ASSERT_EQ(p.grid.fixed[step.cell], 0) << "step " << k + 1 << " works on a given";
      ASSERT_NE(step.after & (1U << value), 0U) << "step " << k + 1 << " removes " << value;
      if (step.rule == Rule::one_trial) {
        ASSERT_NE(step.trial_value, value);
      }
    }
    EXPECT_EQ(explanation.grid.values, p.solution.values);
    const Hint hint = next_step(p.grid, p.targets);
    ASSERT_EQ(hint.kind, HintKind::step);
    EXPECT_NE(hint.step.after & (1U << p.solution.values[hint.step.cell]), 0U);
  }
}

// What the cells of a line or group must make, taken from the completion,
// independently of how the library derives a group's sum from the targets.
std::int64_t sum_in(const Grid& solution, int line) {
  std::int64_t sum = 0;
  for (const int c : line_cells(line)) sum += solution.values[c];
  return sum;
}

// Whether `value` at `cell` can be met on `line` by some choice of the
// other open cells' candidates: brute force over every choice.
bool can_meet(const Grid& puzzle, const std::array<unsigned, 16>& candidates, int line,
              std::int64_t sum, int cell, int value) {
  std::vector<unsigned> others;
  std::int64_t need = sum - value;
  for (const int c : line_cells(line)) {
    if (c == cell) continue;
    if (puzzle.fixed[c] != 0) {
      need -= puzzle.values[c];
    } else {
      others.push_back(candidates[c]);
    }
  }
  std::function<bool(std::size_t, std::int64_t)> choose = [&](std::size_t k, std::int64_t left) {
    if (k == others.size()) return left == 0;
    for (int v = 1; v <= 9; ++v) {
      if ((others[k] & (1U << v)) != 0 && choose(k + 1, left - v)) return true;
    }
    return false;
  };
  return choose(0, need);
}

// Replayed from the puzzle's own candidates, each line step removes only
// values its line cannot meet with what the steps before it left, a step
// named "last cell" has every other cell of its line known, and the last
// step leaves every open cell with the completion's value alone.
TEST(GradeSteps, ReplayedFromThePuzzleGiveTheCompletion) {
  for (const Generated& p : generated(77, 1000)) {
    const Explanation explanation = explain_puzzle(p.grid, p.targets);
    std::array<unsigned, 16> candidates{};
    for (int c = 0; c < 16; ++c) candidates[c] = p.grid.fixed[c] != 0 ? 0U : kAllValues;
    for (int k = 0; k < explanation.step_count; ++k) {
      const Step& step = explanation.steps[k];
      const unsigned now = candidates[step.cell];
      ASSERT_NE(now & ~step.after, 0U) << "step " << k + 1 << " removes nothing";
      if (step.rule == Rule::one_trial) {
        ASSERT_EQ(now & ~step.after, 1U << step.trial_value) << "step " << k + 1;
      } else {
        const std::int64_t sum = sum_in(p.solution, step.line);
        ASSERT_EQ(step.sum, sum) << "step " << k + 1;
        for (int v = 1; v <= 9; ++v) {
          if ((now & ~step.after & (1U << v)) == 0) continue;
          ASSERT_FALSE(can_meet(p.grid, candidates, step.line, sum, step.cell, v))
              << "step " << k + 1 << " removes " << v << " from cell " << int{step.cell};
        }
        if (step.method == Rule::last_cell) {
          for (const int c : line_cells(step.line)) {
            const bool known = p.grid.fixed[c] != 0 || (candidates[c] & (candidates[c] - 1)) == 0;
            ASSERT_TRUE(c == step.cell || known) << "step " << k + 1;
          }
        }
      }
      candidates[step.cell] = now & step.after;
    }
    for (int c = 0; c < 16; ++c) {
      if (p.grid.fixed[c] == 0) {
        ASSERT_EQ(candidates[c], 1U << p.solution.values[c]) << "cell " << c;
      }
    }
  }
}

// ------------------------------------------------------------- the grade

// One of the eight symmetries of the square, as a map of (row, column).
using Symmetry = std::array<int, 2> (*)(int, int);
constexpr std::array<Symmetry, 8> kSymmetries = {
    [](int r, int c) {
      return std::array<int, 2>{r, c};
    },
    [](int r, int c) {
      return std::array<int, 2>{c, 3 - r};
    },
    [](int r, int c) {
      return std::array<int, 2>{3 - r, 3 - c};
    },
    [](int r, int c) {
      return std::array<int, 2>{3 - c, r};
    },
    [](int r, int c) {
      return std::array<int, 2>{c, r};
    },
    [](int r, int c) {
      return std::array<int, 2>{3 - c, 3 - r};
    },
    [](int r, int c) {
      return std::array<int, 2>{r, 3 - c};
    },
    [](int r, int c) {
      return std::array<int, 2>{3 - r, c};
    },
};

// The cells of target t (input order) as (row, column) pairs.
std::set<std::array<int, 2>> target_cells(int t) {
  std::set<std::array<int, 2>> cells;
  for (int k = 0; k < 4; ++k) {
    if (t < 4) cells.insert({k, t});
    if (t == 4) cells.insert({k, k});
    if (t == 5) cells.insert({k, 3 - k});
    if (t >= 6) cells.insert({t - 6, k});
  }
  return cells;
}

// The puzzle moved by `f`: each cell to its image, each target to the line
// that its line's cells move to.
std::pair<Grid, Targets> moved(const Grid& grid, const Targets& targets, Symmetry f) {
  Grid out;
  out.values.fill(1);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const auto [r2, c2] = f(r, c);
      out.values[cell_index(r2, c2)] = grid.values[cell_index(r, c)];
      out.fixed[cell_index(r2, c2)] = grid.fixed[cell_index(r, c)];
    }
  }
  Targets moved_targets{};
  for (int t = 0; t < 10; ++t) {
    std::set<std::array<int, 2>> image;
    for (const auto& [r, c] : target_cells(t)) image.insert(f(r, c));
    int found = 0;
    for (int u = 0; u < 10; ++u) {
      if (target_cells(u) == image) {
        moved_targets[u] = targets[t];
        ++found;
      }
    }
    EXPECT_EQ(found, 1);
  }
  return {out, moved_targets};
}

TEST(Grade, IsTheSameUnderTheEightSymmetries) {
  std::array<int, 5> seen{};
  for (const Generated& p : generated(5, 400)) {
    const Grade grade = grade_puzzle(p.grid, p.targets);
    ++seen[static_cast<int>(grade) % 5];
    for (const Symmetry f : kSymmetries) {
      const auto [grid, targets] = moved(p.grid, p.targets, f);
      ASSERT_EQ(grade_puzzle(grid, targets), grade);
    }
  }
  // The puzzles cover the levels that minimal puzzles reach.
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[3], 0);
}

TEST(Grade, AnotherCorrectGivenNeverMakesItHarder) {
  for (const Generated& p : generated(31, 300)) {
    const Grade grade = grade_puzzle(p.grid, p.targets);
    for (int c = 0; c < 16; ++c) {
      if (p.grid.fixed[c] != 0) continue;
      Grid more = p.grid;
      more.fixed[c] = 1;
      more.values[c] = p.solution.values[c];
      ASSERT_LE(grade_puzzle(more, p.targets), grade) << "given at cell " << c;
    }
  }
}

// Puzzles made by opening cells of a completion (row by row), worked by hand.
struct HandCase {
  const char* name;
  Rows solution;
  std::vector<std::array<int, 2>> open;  // (row, column), counted from 0
  Grade grade;
  Rule first;  // the rule of the hint, the first step a person takes
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

Puzzle opened(const HandCase& c) {
  Puzzle puzzle{targets_of(c.solution), c.solution};
  for (const auto& [r, col] : c.open) puzzle.cells[at(r, col)] = 0;
  return puzzle;
}

class HandGradeTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandGradeTest, HasItsGradeAndFirstRule) {
  const HandCase& c = GetParam();
  const Puzzle puzzle = opened(c);
  const Grid grid = make_grid(puzzle.cells);
  EXPECT_EQ(grade_puzzle(grid, puzzle.targets), c.grade);
  const Hint hint = next_step(grid, puzzle.targets);
  ASSERT_EQ(hint.kind, HintKind::step);
  EXPECT_EQ(hint.step.rule, c.first);
  const Explanation explanation = explain_puzzle(grid, puzzle.targets);
  EXPECT_EQ(explanation.grade, c.grade);
  for (int k = 0; k < explanation.step_count; ++k) {
    EXPECT_LE(difficulty_of(explanation.steps[k].rule), static_cast<Difficulty>(c.grade));
  }
}

constexpr Rows kWorked = testing::kWorkedSolution;  // 8 1 6 3 / 3 5 7 2 / 4 9 2 6 / 1 4 5 9
constexpr Rows kNines = {9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5};

INSTANTIATE_TEST_SUITE_P(Ladder, HandGradeTest,
                         ::testing::Values(
                             // One open cell in each row: each row's last cell.
                             HandCase{"easy_one_open_cell_per_row",
                                      kWorked,
                                      {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
                                      Grade::easy,
                                      Rule::last_cell},
                             HandCase{"easy_a_chain_of_last_cells",
                                      kWorked,
                                      {{0, 0}, {0, 1}, {1, 0}},
                                      Grade::easy,
                                      Rule::last_cell},
                             // Every line has two open cells; row 1 needs 18 from two: 9 and 9.
                             // Then columns 1 and 2 have their last cells.
                             HandCase{"medium_eighteen_from_two_cells",
                                      kNines,
                                      {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                                      Grade::medium,
                                      Rule::bounds},
                             // Open a=(1,3) b=(1,4) c=(2,3) d=(2,4), counted from 1: a+b=9, c+d=9,
                             // a+c=13, b+d=5, b+c=10. Bounds stop at a 5..7, b 2..4, c 6..8,
                             // d 1..3, every line still able to meet its target; the middles of
                             // rows 1 and 4 add up to columns 2 and 3 (19 + 20) less the centre
                             // (23), 16, of which 1, 4 and 5 are given: a is 6.
                             HandCase{"hard_middles_of_the_outer_rows",
                                      kWorked,
                                      {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
                                      Grade::hard,
                                      Rule::bounds},
                             // Open A=(1,1) B=(1,4) C=(2,3) D=(2,4) E=(3,1) F=(3,3), counted from
                             // 1. Bounds leave A 7..9, B 2..4, C 6..8, D 1..3, E 3..5, F 1..3, and
                             // A = 7+t, B = 4-t, C = 6+t, E = 5-t, F = 3-t meets every line but
                             // column 4 (B + D = 5) and D = 3-t misses it unless t = 1; no group
                             // helps the bounds. Trying A = 7: B = 4, D = 1, C = 8, and the
                             // anti-diagonal needs B + C = 10.
                             HandCase{"expert_one_free_parameter",
                                      kWorked,
                                      {{0, 0}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 2}},
                                      Grade::expert,
                                      Rule::bounds}),
                         testing::case_name);

TEST(Grade, NoneAndSeveral) {
  const Grid worked = make_grid(testing::kWorkedExample.cells);
  EXPECT_EQ(grade_puzzle(worked, testing::kWorkedExample.targets), Grade::several);
  const Grid empty = make_grid(testing::kEmptyExample.cells);
  EXPECT_EQ(grade_puzzle(empty, testing::kEmptyExample.targets), Grade::several);
  // The rows add up to 16, the columns to 17.
  Targets uneven{5, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  EXPECT_EQ(grade_puzzle(make_grid(Rows{}), uneven), Grade::none);
  // Every cell given, one line off.
  Rows full = kWorked;
  Targets off = targets_of(full);
  EXPECT_EQ(grade_puzzle(make_grid(full), off), Grade::easy);
  off[kMainDiagonal] += 1;
  EXPECT_EQ(grade_puzzle(make_grid(full), off), Grade::none);
  // A given no completion can hold.
  full[at(3, 3)] = 0;
  full[at(0, 0)] = 30;
  EXPECT_EQ(grade_puzzle(make_grid(full), targets_of(kWorked)), Grade::none);
}

TEST(Grade, NamesAndTheirDifficulties) {
  for (const Difficulty d : {Difficulty::easy, Difficulty::medium, Difficulty::hard,
                             Difficulty::expert, Difficulty::beyond}) {
    EXPECT_EQ(parse_difficulty(difficulty_name(d)), d);
    EXPECT_EQ(grade_name(grade_of(d)), difficulty_name(d));
  }
  EXPECT_EQ(parse_difficulty("Easy"), std::nullopt);
  EXPECT_EQ(parse_difficulty("none"), std::nullopt);
  EXPECT_EQ(parse_difficulty(""), std::nullopt);
  EXPECT_EQ(difficulty_of(Rule::last_cell), Difficulty::easy);
  EXPECT_EQ(difficulty_of(Rule::bounds), Difficulty::medium);
  EXPECT_EQ(difficulty_of(Rule::combinations), Difficulty::medium);
  EXPECT_EQ(difficulty_of(Rule::hidden_lines), Difficulty::hard);
  EXPECT_EQ(difficulty_of(Rule::one_trial), Difficulty::expert);
}

// The four groups' sums as the completion has them, for targets that allow
// one; none when rows and columns differ in total.
TEST(Grade, GroupSumsFollowFromTheTargets) {
  for (const Generated& p : generated(3, 50)) {
    for (int line = 0; line < kLineCount; ++line) {
      EXPECT_EQ(line_sum(p.targets, line), sum_in(p.solution, line)) << line;
    }
  }
  const Targets uneven{5, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  EXPECT_EQ(line_sum(uneven, kCentre), std::nullopt);
  EXPECT_EQ(line_sum(uneven, 0), 5);
}

TEST(Hint, FullGridAndNoProgress) {
  EXPECT_EQ(next_step(make_grid(kWorked), targets_of(kWorked)).kind, HintKind::full);
  // All open, every line 20: bounds, combinations and groups leave 1..9.
  Targets twenties{};
  twenties.fill(20);
  EXPECT_EQ(next_step(make_grid(Rows{}), twenties).kind, HintKind::stuck);
}

// The hint prefers a step that places a value over one that only narrows.
TEST(Hint, PlacesWhenItCan) {
  const Puzzle puzzle{targets_of(kNines), {0, 0, 1, 2, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5}};
  const Hint hint = next_step(make_grid(puzzle.cells), puzzle.targets);
  ASSERT_EQ(hint.kind, HintKind::step);
  EXPECT_EQ(hint.step.rule, Rule::bounds);
  EXPECT_EQ(hint.step.after, 1U << 9);
  EXPECT_EQ(hint.step.line, 6);  // row 1
}

// ------------------------------------------------------------------ hints

// The hint leads to a value by the explanation's own first steps, and the
// value is the one completion's; a value that is not the completion's, typed
// in as a given, gets no step at all. Judged by the plain search.
TEST(NextValue, IsTheExplanationsStepsUpToAValueOrNoneOnAMistake) {
  int mistakes = 0;
  for (const Generated& p : generated(404, 150)) {
    const Explanation explanation = explain_puzzle(p.grid, p.targets);
    const NextValue hint = next_value(p.grid, p.targets);
    ASSERT_EQ(hint.kind, NextKind::value);
    ASSERT_GT(hint.step_count, 0);
    ASSERT_LE(hint.step_count, explanation.step_count);
    for (int k = 0; k < hint.step_count; ++k) {
      const Step& step = hint.steps[k];
      const Step& in_explanation = explanation.steps[k];
      EXPECT_EQ(step.rule, in_explanation.rule) << "step " << k + 1;
      EXPECT_EQ(step.line, in_explanation.line) << "step " << k + 1;
      EXPECT_EQ(step.cell, in_explanation.cell) << "step " << k + 1;
      EXPECT_EQ(step.before, in_explanation.before) << "step " << k + 1;
      EXPECT_EQ(step.after, in_explanation.after) << "step " << k + 1;
      const bool places = (step.after & (step.after - 1)) == 0;
      EXPECT_EQ(places, k + 1 == hint.step_count) << "step " << k + 1;
    }
    const Step& last = hint.steps[hint.step_count - 1];
    EXPECT_EQ(last.after, 1U << p.solution.values[last.cell]);

    // A wrong value in the first open cell, as a person might type it.
    for (int c = 0; c < 16; ++c) {
      if (p.grid.fixed[c] != 0) continue;
      Grid wrong = p.grid;
      wrong.fixed[c] = 1;
      wrong.values[c] = p.solution.values[c] % 9 + 1;
      ASSERT_EQ(plain::count_completions(wrong, p.targets), 0U);
      const NextValue on_wrong = next_value(wrong, p.targets);
      EXPECT_EQ(on_wrong.kind, NextKind::no_completion);
      mistakes += on_wrong.kind == NextKind::no_completion ? 1 : 0;
      break;
    }
  }
  EXPECT_EQ(mistakes, 150);
}

// Hints that give no value, worked by hand on the worked example's
// completion (8 1 6 3 / 3 5 7 2 / 4 9 2 6 / 1 4 5 9; targets columns
// 16 19 20 20, diagonals 24 20, rows 18 17 21 19).
struct NoValueCase {
  const char* name;
  Puzzle puzzle;
  NextKind kind;
  std::uint16_t missed;
  NoCompletion reason;
  std::array<std::int64_t, 3> totals;  // rows, columns, twice the centre
  int line;                            // of the step that shows it, -1 for none
  int cell;                            // of that step, -1 for a line with every cell given
};

class NoValueTest : public ::testing::TestWithParam<NoValueCase> {};

TEST_P(NoValueTest, SaysWhatIsWrong) {
  const NoValueCase& c = GetParam();
  const Grid grid = make_grid(c.puzzle.cells);
  const NextValue hint = next_value(grid, c.puzzle.targets);
  ASSERT_EQ(hint.kind, c.kind);
  EXPECT_EQ(hint.missed, c.missed);
  if (c.kind != NextKind::no_completion) return;
  EXPECT_EQ(plain::count_completions(grid, c.puzzle.targets), 0U);
  EXPECT_EQ(hint.reason, c.reason);
  if (c.reason == NoCompletion::totals) {
    EXPECT_EQ(hint.rows_total, c.totals[0]);
    EXPECT_EQ(hint.columns_total, c.totals[1]);
  }
  if (c.reason == NoCompletion::odd_centre) {
    EXPECT_EQ(hint.twice_centre, c.totals[2]);
  }
  if (c.line < 0) {
    EXPECT_EQ(hint.step_count, 0);
    return;
  }
  ASSERT_EQ(hint.step_count, 1);
  const Step& step = hint.steps[0];
  EXPECT_EQ(step.line, c.line);
  EXPECT_EQ(step.cell, c.cell);
  EXPECT_EQ(step.after, 0U);
  EXPECT_EQ(step.rule, c.line >= kCentre ? Rule::hidden_lines : Rule::last_cell);
}

constexpr Targets kWorkedTargets = {16, 19, 20, 20, 24, 20, 18, 17, 21, 19};
constexpr Targets kRowFourPlusOne = {16, 19, 20, 20, 24, 20, 18, 17, 21, 20};
constexpr Targets kOddCentre = {16, 19, 20, 20, 25, 20, 18, 17, 21, 19};

INSTANTIATE_TEST_SUITE_P(
    Hints, NoValueTest,
    ::testing::Values(
        NoValueCase{"every_cell_given_and_right",
                    {kWorkedTargets, testing::kWorkedSolution},
                    NextKind::filled,
                    0,
                    NoCompletion::search,
                    {},
                    -1,
                    -1},
        // 8 in place of the last 9: column 4 (line 3), the main diagonal (4)
        // and row 4 (9) make one less.
        NoValueCase{"every_cell_given_three_lines_miss",
                    {kWorkedTargets, {8, 1, 6, 3, 3, 5, 7, 2, 4, 9, 2, 6, 1, 4, 5, 8}},
                    NextKind::misses,
                    (1U << 3) | (1U << 4) | (1U << 9),
                    NoCompletion::search,
                    {},
                    -1,
                    -1},
        // Rows and columns then differ in total, but a full grid is judged
        // line by line.
        NoValueCase{"every_cell_given_totals_differ",
                    {kRowFourPlusOne, testing::kWorkedSolution},
                    NextKind::misses,
                    1U << 9,
                    NoCompletion::search,
                    {},
                    -1,
                    -1},
        // 18 + 17 + 21 + 20 against 16 + 19 + 20 + 20.
        NoValueCase{"rows_and_columns_differ_in_total",
                    {kRowFourPlusOne, {0, 1, 6, 3, 3, 5, 7, 2, 4, 9, 2, 6, 1, 4, 5, 9}},
                    NextKind::no_completion,
                    0,
                    NoCompletion::totals,
                    {76, 75, 0},
                    -1,
                    -1},
        // 17 + 21 + 19 + 20 + 25 + 20 - 75.
        NoValueCase{"centre_doubled_is_odd",
                    {kOddCentre, {8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9}},
                    NextKind::no_completion,
                    0,
                    NoCompletion::odd_centre,
                    {0, 0, 47},
                    -1,
                    -1},
        // Row 1 makes 8 + 1 + 6 + 4 = 19.
        NoValueCase{"a_given_row_misses",
                    {kWorkedTargets, {8, 1, 6, 4, 3, 5, 7, 2, 4, 9, 2, 6, 1, 4, 5, 0}},
                    NextKind::no_completion,
                    0,
                    NoCompletion::step,
                    {},
                    row_target(0),
                    -1},
        // The corners make 8 + 3 + 1 + 8 = 20 of 24 + 20 - 23.
        NoValueCase{"given_corners_miss",
                    {kWorkedTargets, {8, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 8}},
                    NextKind::no_completion,
                    0,
                    NoCompletion::step,
                    {},
                    kCorners,
                    -1},
        // Column 4 leaves 20 - 3 - 9 - 9 = -1 for row 3.
        NoValueCase{"a_wrong_value_leaves_a_last_cell_nothing",
                    {kWorkedTargets, {8, 1, 6, 3, 3, 0, 9, 9, 4, 0, 2, 0, 1, 0, 0, 9}},
                    NextKind::no_completion,
                    0,
                    NoCompletion::step,
                    {},
                    column_target(3),
                    cell_index(2, 3)}),
    testing::case_name);

// A mistake that no single step shows: column 1 leaves 11 - 4 - 3 - 1 = 3
// for row 1, column 1, row 1 leaves it 1 (15 - 4 - 9 = 2 for two cells), and
// every line can still be met on its own, each cell of it taking one of 1 to
// 9.
TEST(NextValue, AMistakeNoSingleStepShows) {
  const Puzzle puzzle{{11, 24, 16, 28, 20, 17, 15, 22, 24, 18},
                      {0, 4, 9, 0, 4, 6, 4, 0, 3, 0, 0, 0, 1, 0, 0, 8}};
  const Grid grid = make_grid(puzzle.cells);
  ASSERT_EQ(plain::count_completions(grid, puzzle.targets), 0U);
  std::array<unsigned, 16> all{};
  all.fill(kAllValues);
  for (int line = 0; line < 10; ++line) {
    for (const int cell : line_cells(line)) {
      if (grid.fixed[cell] != 0) continue;
      bool fits = false;
      for (int v = 1; v <= 9; ++v) {
        fits = fits || can_meet(grid, all, line, puzzle.targets[line], cell, v);
      }
      ASSERT_TRUE(fits) << "line " << line << " cell " << cell;
    }
  }
  const NextValue hint = next_value(grid, puzzle.targets);
  EXPECT_EQ(hint.kind, NextKind::no_completion);
  EXPECT_EQ(hint.reason, NoCompletion::search);
  EXPECT_EQ(hint.step_count, 0);
}

// With several completions the rules narrow cells but place none: the hint
// says how many completions there are, and its steps keep every
// completion's values.
TEST(NextValue, SeveralCompletionsAndOnlyNarrowingSteps) {
  const Puzzle puzzle{{22, 17, 13, 21, 17, 16, 26, 19, 15, 13},
                      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 7, 8, 2, 0, 0}};
  Grid grid = make_grid(puzzle.cells);
  const NextValue hint = next_value(grid, puzzle.targets);
  EXPECT_EQ(hint.kind, NextKind::no_value);
  EXPECT_EQ(hint.completions, plain::count_completions(grid, puzzle.targets));
  EXPECT_GT(hint.completions, 1U);
  ASSERT_GT(hint.step_count, 0);
  std::vector<Grid> completions;
  plain::for_each_completion(grid, puzzle.targets, [&](const Grid& completed) {
    completions.push_back(completed);
    return true;
  });
  for (int k = 0; k < hint.step_count; ++k) {
    const Step& step = hint.steps[k];
    EXPECT_NE(step.after & (step.after - 1), 0) << "step " << k + 1 << " places a value";
    for (const Grid& completed : completions) {
      EXPECT_NE(step.after & (1U << completed.values[step.cell]), 0U) << "step " << k + 1;
    }
  }
}

// ------------------------------------------------ what a step's cells make

// A step on row 1 (cells 0, 4, 8, 12) for its first cell, and the sums its
// other open cells make, worked by hand. A given is 0 in `before`; a placed
// cell (one candidate) is subtracted in the sentence, so it adds nothing.
struct OtherSumsCase {
  const char* name;
  std::array<std::uint16_t, 4> before;
  std::set<int> sums;
};

constexpr std::uint16_t values(std::initializer_list<int> list) {
  std::uint16_t mask = 0;
  for (const int v : list) mask = static_cast<std::uint16_t>(mask | (1U << v));
  return mask;
}

class OtherSumsTest : public ::testing::TestWithParam<OtherSumsCase> {};

TEST_P(OtherSumsTest, AreEveryChoiceOfTheirCandidates) {
  const OtherSumsCase& c = GetParam();
  Step step;
  step.rule = Rule::combinations;
  step.method = Rule::combinations;
  step.line = row_target(0);
  step.cell = cell_index(0, 0);
  step.before = c.before;
  const std::uint64_t sums = sums_of_other_cells(step);
  std::set<int> made;
  for (int s = 0; s < 64; ++s) {
    if (((sums >> s) & 1U) != 0) made.insert(s);
  }
  EXPECT_EQ(made, c.sums);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OtherSumsTest,
    ::testing::Values(
        // 3 or 5 beside a given and a placed 9.
        OtherSumsCase{"one_gapped_cell", {kAllValues, values({3, 5}), 0, values({9})}, {3, 5}},
        // {1, 2} + {4, 8}: 5, 6, 9, 10; the own cell's candidates play no part.
        OtherSumsCase{"two_cells", {values({7}), values({1, 2}), values({4, 8}), 0}, {5, 6, 9, 10}},
        // {9} is placed; {1, 9} + {1, 9} + nothing: 2, 10, 18.
        OtherSumsCase{"three_cells_one_placed",
                      {values({1, 2}), values({1, 9}), values({9}), values({1, 9})},
                      {2, 10, 18}},
        // Three cells with every candidate make 3 to 27.
        OtherSumsCase{"three_full_cells",
                      {values({2}), kAllValues, kAllValues, kAllValues},
                      {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}},
        OtherSumsCase{"nothing_else_open", {values({4, 6}), 0, values({2}), 0}, {0}}),
    testing::case_name);

// -------------------------------------------------- made to a difficulty

// Each puzzle: one completion, exactly the grade asked for, and no given to
// spare for it: opening any given makes it harder or not unique.
TEST(GenerateByDifficulty, UniqueOfThatGradeAndMinimalForIt) {
  for (const Difficulty d :
       {Difficulty::easy, Difficulty::medium, Difficulty::hard, Difficulty::expert}) {
    for (std::uint64_t seed = 0; seed < 75; ++seed) {
      Random random(seed);
      Grid grid;
      Targets targets{};
      ASSERT_TRUE(generate_puzzle(random, d, grid, targets)) << difficulty_name(d) << seed;
      ASSERT_EQ(count_completions(grid, targets), 1U);
      ASSERT_EQ(grade_puzzle(grid, targets), grade_of(d)) << difficulty_name(d) << seed;
      for (int c = 0; c < 16; ++c) {
        if (grid.fixed[c] == 0) {
          ASSERT_EQ(grid.values[c], 1);
          continue;
        }
        Grid fewer = grid;
        fewer.fixed[c] = 0;
        fewer.values[c] = 1;
        const Grade grade = grade_puzzle(fewer, targets);
        ASSERT_TRUE(grade == Grade::several || grade > grade_of(d))
            << difficulty_name(d) << " seed " << seed << " cell " << c;
      }
    }
  }
}

// A level that no attempt reaches ends after the bounded attempts; a puzzle
// it does return has that grade.
TEST(GenerateByDifficulty, GivesUpOnALevelItCannotReach) {
  Random random(1);
  Grid grid;
  Targets targets{};
  if (generate_puzzle(random, Difficulty::beyond, grid, targets)) {
    EXPECT_EQ(grade_puzzle(grid, targets), Grade::beyond);
  }
}

// ------------------------------------------------------------ notes to fill

// Puzzles whose open cells' candidates after last cell and bounds were
// worked out by hand, each open cell with its range lo..hi (row and column
// from 0).
struct BoundedCase {
  const char* name;
  Targets targets;
  Rows cells;
  std::vector<std::array<int, 4>> ranges;  // row, column, lo, hi: every open cell
};
void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name; }

// Every cell of an open grid, lo..hi.
std::vector<std::array<int, 4>> every_cell(int lo, int hi) {
  std::vector<std::array<int, 4>> ranges;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) ranges.push_back({r, c, lo, hi});
  }
  return ranges;
}

Rows opened_from(const Rows& solution, std::initializer_list<std::array<int, 2>> open) {
  Rows cells = solution;
  for (const auto& [r, c] : open) cells[at(r, c)] = 0;
  return cells;
}

class BoundedCandidatesTest : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedCandidatesTest, AreTheRangesWorkedByHand) {
  const BoundedCase& c = GetParam();
  const auto found = bounded_candidates(make_grid(c.cells), c.targets);
  ASSERT_TRUE(found.has_value());
  std::array<unsigned, 16> expected{};  // by cell index; given cells none
  for (const auto& [r, col, lo, hi] : c.ranges) {
    for (int v = lo; v <= hi; ++v) expected[cell_index(r, col)] |= 1U << v;
  }
  for (int cell = 0; cell < 16; ++cell) {
    EXPECT_EQ(found->at(cell), expected[cell])
        << "row " << row_of(cell) + 1 << ", column " << column_of(cell) + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notes, BoundedCandidatesTest,
    ::testing::Values(
        // Four open cells make 10: none more than 10 - 3 (the others at least 1
        // each), and then 1..7 on every line leaves the others 3..21, so no more.
        BoundedCase{"every_line_ten", Targets{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, Rows{},
                    every_cell(1, 7)},
        // 36 from four cells: each at least 36 - 27.
        BoundedCase{"every_line_thirty_six", Targets{36, 36, 36, 36, 36, 36, 36, 36, 36, 36},
                    Rows{}, every_cell(9, 9)},
        // Row 1 has one open cell: 18 - 1 - 6 - 3.
        BoundedCase{
            "a_last_cell", targets_of(kWorked), opened_from(kWorked, {{0, 0}}), {{0, 0, 8, 8}}},
        // a+b=9, c+d=9, a+c=13, b+d=5, b+c=10 (see hard_middles_of_the_outer_rows).
        BoundedCase{"four_cells_the_bounds_stop_on",
                    targets_of(kWorked),
                    opened_from(kWorked, {{0, 2}, {0, 3}, {1, 2}, {1, 3}}),
                    {{0, 2, 5, 7}, {0, 3, 2, 4}, {1, 2, 6, 8}, {1, 3, 1, 3}}},
        // A+B=11, C+D=9, E+F=6, A+E=12, C+F=9, B+D=5, A+F=10, B+C=10 (see
        // expert_one_free_parameter): the bounds, not the trial.
        BoundedCase{
            "six_cells_that_need_a_trial",
            targets_of(kWorked),
            opened_from(kWorked, {{0, 0}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 2}}),
            {{0, 0, 7, 9}, {0, 3, 2, 4}, {1, 2, 6, 8}, {1, 3, 1, 3}, {2, 0, 3, 5}, {2, 2, 1, 3}}},
        // Every cell given and every line met: nothing to note.
        BoundedCase{"every_cell_given", targets_of(kWorked), kWorked, {}}),
    testing::case_name);

TEST(BoundedCandidates, NoneWhenALineCannotBeMet) {
  const Targets tens{10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  // Row 1 holds 9 and 9: its two open cells would need -8.
  EXPECT_FALSE(bounded_candidates(make_grid(Rows{9, 9}), tens).has_value());
  // Every cell given, the main diagonal one off.
  Targets off = targets_of(kWorked);
  off[kMainDiagonal] += 1;
  EXPECT_FALSE(bounded_candidates(make_grid(kWorked), off).has_value());
}

// Against the plain search: every completion's value in each open cell is
// among its candidates, and when there are none, no completion exists.
TEST(BoundedCandidates, HoldEveryCompletionsValues) {
  testing::PuzzleSource source(37);
  int without = 0;
  for (int n = 0; n < 300; ++n) {
    const Rows full = source.filled();
    Targets targets = targets_of(full);
    if (n % 3 == 0) source.nudge(targets, 2);
    Grid grid = make_grid(source.give(full, source.between(6, 12)));
    const auto found = bounded_candidates(grid, targets);
    std::array<unsigned, 16> seen{};
    const std::uint64_t count = plain::for_each_completion(grid, targets, [&](const Grid& done) {
      for (int cell = 0; cell < 16; ++cell) {
        if (grid.fixed[cell] == 0) seen[cell] |= 1U << done.values[cell];
      }
      return true;
    });
    if (!found) {
      EXPECT_EQ(count, 0U) << n;
      ++without;
      continue;
    }
    for (int cell = 0; cell < 16; ++cell) {
      EXPECT_EQ(seen[cell] & ~unsigned{found->at(cell)}, 0U) << n << " cell " << cell;
      if (grid.fixed[cell] != 0) {
        EXPECT_EQ(found->at(cell), 0U) << n << " cell " << cell;
      }
    }
  }
  EXPECT_GT(without, 0);  // the nudged targets reach the no-completion side
}

}  // namespace
}  // namespace sumgrid
