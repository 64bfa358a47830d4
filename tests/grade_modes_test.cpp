// --explain, --hint, --grade, --batch --grade and --generate --difficulty
// in-process, with their text checked byte for byte on puzzles worked by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "modes.hpp"
#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/string_sink.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::StringSink;

struct Ran {
  std::string output;
  std::string errors;
  ExitStatus status;
};

using SingleMode = ExitStatus (*)(std::streambuf&, TextSink&, TextSink&, Format);

Ran run(SingleMode mode, const std::string& input) {
  std::stringbuf in(input);
  StringSink out;
  StringSink err;
  const ExitStatus status = mode(in, out, err, Format::text);
  return {out.text(), err.text(), status};
}

// 9 9 1 2 / 3 4 5 6 / 7 8 9 1 / 2 3 4 5 with the top left four cells open:
// row 1 needs 18 from two cells.
const std::string kNines = "21 24 19 14 27 17 21 18 25 14\n0 0 1 2\n0 0 5 6\n7 8 9 1\n2 3 4 5\n";
const std::string kNinesGrid =
    "9 | 9 | 1 | 2 | \n3 | 4 | 5 | 6 | \n7 | 8 | 9 | 1 | \n2 | 3 | 4 | 5 | \n";
const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n";
const std::string kSolved = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n";
const std::string kNone = "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
// The worked example with the main diagonal's target 25: the centre would
// be 47 / 2.
const std::string kOddCentre = "16 19 20 20 25 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n";
// The worked example's corners given, 8 in place of the last 9.
const std::string kWrongCorners = "16 19 20 20 24 20 18 17 21 19 8 0 0 3 0 0 0 0 0 0 0 0 1 0 0 8\n";
const std::string kEnded =
    "sumgrid: input number 3 (the target of column 3): the input ended; a puzzle is 26 numbers "
    "(10 targets, then 16 cells)\n";

TEST(Explain, WritesNumberedStepsTheCompletionAndTheGrade) {
  const Ran ran = run(write_explanation, kNines);
  EXPECT_EQ(ran.output,
            "1. row 1 adds up to 21: 21 - 1 - 2 = 18 is left for row 1, column 1 and row 1, "
            "column 2; row 1, column 2 (1 to 9) makes 1 to 9, so row 1, column 1 is 9 (bounds)\n"
            "2. row 1 adds up to 21: 21 - 9 - 1 - 2 = 9, so row 1, column 2 is 9 (last cell)\n"
            "3. column 1 adds up to 21: 21 - 9 - 7 - 2 = 3, so row 2, column 1 is 3 (last cell)\n"
            "4. column 2 adds up to 24: 24 - 9 - 8 - 3 = 4, so row 2, column 2 is 4 (last cell)\n" +
                kNinesGrid + "grade: medium\n");
  EXPECT_EQ(ran.errors, "");
  EXPECT_EQ(ran.status, ExitStatus::success);
}

// Without one completion the steps go as far as the rules go, and no grid
// follows.
TEST(Explain, EndsWithNoneOrSeveral) {
  // Every line needs 4 from four cells, so every cell is 1, and then the
  // anti-diagonal, which needs 5, has no value left for its last cell.
  const Ran none = run(write_explanation, "4 4 4 4 4 5 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  EXPECT_TRUE(none.output.ends_with(
      "17. the anti-diagonal adds up to 5: 5 - 1 - 1 - 1 = 2, which an earlier step ruled out "
      "for row 1, column 4 (left with 1), so nothing fits it (last cell)\ngrade: none\n"))
      << none.output;
  EXPECT_EQ(none.status, ExitStatus::success);
  EXPECT_EQ(run(write_explanation, kNone).output,
            "1. the anti-diagonal adds up to 5, but its cells are all given and make 4 (last "
            "cell)\ngrade: none\n");
  const Ran several = run(write_explanation, kWorked);
  EXPECT_TRUE(several.output.ends_with(")\ngrade: several\n")) << several.output;
  EXPECT_EQ(several.output.find('|'), std::string::npos);
  EXPECT_EQ(run(write_explanation, kSolved).output,
            "8 | 1 | 6 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 4 | 5 | 9 | \n"
            "grade: easy\n");
}

// A last cell that nothing fits: a digit that earlier steps took from the
// cell is named as such, a number that is no digit is not.
struct ContradictionCase {
  const char* name;
  std::string input;
  std::string ending;
};

class ContradictionTest : public ::testing::TestWithParam<ContradictionCase> {};

TEST_P(ContradictionTest, EndsTheExplanation) {
  const ContradictionCase& c = GetParam();
  const Ran ran = run(write_explanation, c.input);
  EXPECT_TRUE(ran.output.ends_with(c.ending)) << ran.output;
  EXPECT_EQ(ran.status, ExitStatus::success);
}

INSTANTIATE_TEST_SUITE_P(
    Explain, ContradictionTest,
    ::testing::Values(
        // The main diagonal makes row 2, column 2 6; row 2 then leaves 7 and
        // 1 for its last two cells, columns 3 and 4 leave 5 and 7 for rows 4
        // and 3, the anti-diagonal 9 for row 3, column 2, which row 3 would
        // need to be 8.
        ContradictionCase{
            "a_digit_ruled_out_earlier", kOddCentre,
            "11. row 3 adds up to 21: 21 - 4 - 2 - 7 = 8, which an earlier step ruled "
            "out for row 3, column 2 (left with 9), so nothing fits it (last "
            "cell)\ngrade: none\n"},
        // Column 1 makes row 1, column 1 3; the main diagonal then makes row
        // 3, column 3 3, and column 3 has 0 left for its last cell.
        ContradictionCase{
            "no_digit", "11 24 16 28 20 17 15 22 24 18 0 4 9 0 4 6 4 0 3 0 0 0 1 0 0 8\n",
            "1. column 1 adds up to 11: 11 - 4 - 3 - 1 = 3, so row 1, column 1 is 3 "
            "(last cell)\n2. the main diagonal adds up to 20: 20 - 3 - 6 - 8 = 3, so "
            "row 3, column 3 is 3 (last cell)\n3. column 3 adds up to 16: 16 - 9 - 4 - 3 "
            "= 0, so nothing fits row 4, column 3 (last cell)\ngrade: none\n"}),
    testing::case_name);

struct OneLineCase {
  const char* name;
  SingleMode mode;
  std::string input;
  std::string output;
  std::string errors;
  ExitStatus status;
};

class OneLineTest : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(OneLineTest, Writes) {
  const OneLineCase& c = GetParam();
  const Ran ran = run(c.mode, c.input);
  EXPECT_EQ(ran.output, c.output);
  EXPECT_EQ(ran.errors, c.errors);
  EXPECT_EQ(ran.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    HintAndGrade, OneLineTest,
    ::testing::Values(
        OneLineCase{"hint_places_before_it_narrows", hint_puzzle, kNines,
                    "row 1 adds up to 21: 21 - 1 - 2 = 18 is left for row 1, column 1 and row 1, "
                    "column 2; row 1, column 2 (1 to 9) makes 1 to 9, so row 1, column 1 is 9 "
                    "(bounds)\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_last_cell", hint_puzzle,
                    "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 0\n",
                    "column 4 adds up to 20: 20 - 3 - 2 - 6 = 9, so row 4, column 4 is 9 (last "
                    "cell)\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_on_a_full_grid", hint_puzzle, kSolved,
                    "nothing left: every cell is filled\n", "", ExitStatus::success},
        OneLineCase{"hint_on_a_full_grid_that_misses", hint_puzzle, kNone,
                    "every cell is filled, but the anti-diagonal makes 4, not 5\n", "",
                    ExitStatus::success},
        // 8 in place of the last 9.
        OneLineCase{"hint_on_a_full_grid_that_misses_three_lines", hint_puzzle,
                    "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 8\n",
                    "every cell is filled, but row 4 makes 18, not 19; column 4 makes 19, not 20; "
                    "the main diagonal makes 23, not 24\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_rows_and_columns_differ_in_total", hint_puzzle,
                    "20 20 20 20 20 20 20 20 20 21 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                    "the targets allow no completion: the rows add up to 81 and the columns to 80, "
                    "and both must be the sum of all sixteen cells\n",
                    "", ExitStatus::success},
        // 17 + 21 + 19 + 20 + 25 + 20 - 75 = 47.
        OneLineCase{"hint_centre_doubled_is_odd", hint_puzzle, kOddCentre,
                    "the targets allow no completion: the centre cells (rows 2 and 3, columns 2 "
                    "and 3 and both diagonals, less all four rows, halved) would add up to 47 / 2, "
                    "not a whole number\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_a_given_row_misses", hint_puzzle,
                    "16 19 20 20 24 20 18 17 21 19 8 1 6 4 3 5 7 2 4 9 2 6 1 4 5 0\n",
                    "the values given allow no completion: row 1 adds up to 18, but its cells are "
                    "all given and make 19 (last cell); the puzzle has one completion without the "
                    "4 in row 1, column 4, which is 3 there\n",
                    "", ExitStatus::success},
        // Corners: the diagonals, 24 + 20, less the centre, 23.
        OneLineCase{"hint_given_corners_miss", hint_puzzle, kWrongCorners,
                    "the values given allow no completion: the corner cells (both diagonals less "
                    "the centre) add up to 21, but their cells are all given and make 20 (hidden "
                    "lines)\n",
                    "", ExitStatus::success},
        OneLineCase{"explain_given_corners_miss", write_explanation, kWrongCorners,
                    "1. the corner cells (both diagonals less the centre) add up to 21, but their "
                    "cells are all given and make 20 (hidden lines)\ngrade: none\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_a_wrong_value_leaves_a_last_cell_nothing", hint_puzzle,
                    "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 9 9 4 0 2 0 1 0 0 9\n",
                    "the values given allow no completion: column 4 adds up to 20: 20 - 3 - 9 - 9 "
                    "= -1, so nothing fits row 3, column 4 (last cell)\n",
                    "", ExitStatus::success},
        // Column 1 leaves 11 - 4 - 3 - 1 = 3 for row 1, column 1, and row 1
        // leaves it 1 (15 - 4 - 9 = 2 for two cells): each step alone leaves
        // it a value.
        OneLineCase{"hint_a_wrong_value_no_single_step_shows", hint_puzzle,
                    "11 24 16 28 20 17 15 22 24 18 0 4 9 0 4 6 4 0 3 0 0 0 1 0 0 8\n",
                    "the values given allow no completion; the puzzle has one completion without "
                    "the 9 in row 1, column 3, which is 5 there\n",
                    "", ExitStatus::success},
        // Rows 2 and 3 (18 + 21) less the centre ((18 + 21 + 21 + 18 + 19 +
        // 19 - 74) / 2 = 21) leave 18 for the middles of columns 1 and 4.
        OneLineCase{"hint_starts_with_the_explanation", hint_puzzle,
                    "16 21 18 19 19 19 21 18 21 14 0 7 0 2 5 0 6 0 4 0 0 6 0 1 0 0\n",
                    "the middle cells of columns 1 and 4 (rows 2 and 3 less the centre) add up to "
                    "18: 18 - 5 - 4 - 6 = 3, so row 2, column 4 is 3 (hidden lines: last cell)\n",
                    "", ExitStatus::success},
        // Column 1 leaves 15 for two cells, each 6 to 9; the middles of rows
        // 1 and 4 add up to 14 + 11 - (23 + 20 + 14 + 11 + 25 + 25 - 76) / 2
        // = 4, 1 for each.
        OneLineCase{"hint_joins_the_steps_up_to_a_value", hint_puzzle,
                    "25 14 11 26 25 25 15 23 20 18 0 0 0 0 0 0 5 4 2 0 0 0 8 0 0 0\n",
                    "column 1 adds up to 25: 25 - 2 - 8 = 15 is left for row 1, column 1 and row "
                    "2, column 1; row 2, column 1 (1 to 9) makes 1 to 9, so row 1, column 1 is 6 "
                    "to 9 (bounds); then the middle cells of rows 1 and 4 (columns 2 and 3 less "
                    "the centre) add up to 4: 4 is left for row 1, column 2, row 1, column 3, row "
                    "4, column 2 and row 4, column 3; row 1, column 3 (1 to 9), row 4, column 2 "
                    "(1 to 9) and row 4, column 3 (1 to 9) make 3 to 27, so row 1, column 2 is 1 "
                    "(hidden lines: bounds)\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_when_the_rules_only_narrow", hint_puzzle,
                    "22 17 13 21 17 16 26 19 15 13 0 0 0 0 0 0 0 0 0 2 0 7 8 2 0 0\n",
                    "no value follows: the rules only narrow cells here, and the values given "
                    "allow more than one completion\n",
                    "", ExitStatus::success},
        OneLineCase{"hint_without_progress", hint_puzzle,
                    "20 20 20 20 20 20 20 20 20 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                    "no step: the rules go no further\n", "", ExitStatus::success},
        OneLineCase{"hint_bad_input", hint_puzzle, "16 19", "", kEnded, ExitStatus::failure},
        OneLineCase{"grade_medium", write_grade, kNines, "medium\n", "", ExitStatus::success},
        OneLineCase{"grade_several", write_grade, kWorked, "several\n", "", ExitStatus::success},
        OneLineCase{"grade_none", write_grade, kNone, "none\n", "", ExitStatus::success},
        OneLineCase{"grade_bad_input", write_grade, "16 19", "", kEnded, ExitStatus::failure},
        OneLineCase{"explain_bad_input", write_explanation, "16 19", "", kEnded,
                    ExitStatus::failure}),
    testing::case_name);

// Following the hints from a puzzle with one completion: each names a value
// in its last step; typed in as a given, the next hint names another, until
// the grid is full and it is the completion (found by the plain search).
struct FollowCase {
  const char* name;
  Difficulty level;
  std::uint64_t seed;
};

class FollowHintsTest : public ::testing::TestWithParam<FollowCase> {};

// The cell (row by row, 0..15) and value that a hint's last clause places:
// "... so row 2, column 3 is 7 (last cell)", "... so row 2, column 3 is
// not 9: it is 8 (one trial)"; nothing when it places none.
std::optional<std::pair<std::size_t, std::int32_t>> placed_value(const std::string& line) {
  const auto at = line.rfind("row ");
  const auto digit = [&](std::size_t k) {
    return k < line.size() && line[k] >= '1' && line[k] <= '9';
  };
  if (at == std::string::npos || !digit(at + 4) || line.compare(at + 5, 9, ", column ") != 0 ||
      !digit(at + 14) || line.compare(at + 15, 4, " is ") != 0) {
    return std::nullopt;
  }
  std::size_t value = at + 19;
  if (line.compare(value, 4, "not ") == 0) {
    if (!digit(value + 4) || line.compare(value + 5, 8, ": it is ") != 0) return std::nullopt;
    value += 13;
  }
  if (!digit(value) || line.compare(value + 1, 2, " (") != 0 || line.back() != ')') {
    return std::nullopt;
  }
  return std::pair{testing::at(line[at + 4] - '1', line[at + 14] - '1'), line[value] - '0'};
}

TEST_P(FollowHintsTest, ReachesTheCompletion) {
  const FollowCase& c = GetParam();
  Random random(c.seed);
  for (int n = 0; n < 4; ++n) {
    Grid grid;
    Targets targets{};
    ASSERT_TRUE(generate_puzzle(random, c.level, grid, targets));
    Grid completion = grid;
    std::uint64_t calls = 0;
    ASSERT_EQ(plain::solve_from(0, completion, targets, calls), 1);
    testing::Puzzle puzzle{targets, testing::values_of(grid)};
    for (int k = 0; k < 16; ++k) {
      if (grid.fixed[k] == 0) puzzle.cells[testing::at(k % 4, k / 4)] = 0;
    }
    for (int hints = 0; hints <= 16; ++hints) {
      const Ran ran = run(hint_puzzle, testing::puzzle_text(puzzle));
      ASSERT_EQ(ran.status, ExitStatus::success);
      if (ran.output == "nothing left: every cell is filled\n") break;
      const auto placed = placed_value(ran.output.substr(0, ran.output.size() - 1));
      ASSERT_TRUE(placed) << "puzzle " << n << ", hint " << hints + 1 << ": " << ran.output;
      const auto [cell, value] = *placed;
      ASSERT_EQ(puzzle.cells[cell], 0) << ran.output;
      puzzle.cells[cell] = value;
    }
    EXPECT_EQ(puzzle.cells, testing::values_of(completion)) << "puzzle " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Hints, FollowHintsTest,
                         ::testing::Values(FollowCase{"easy", Difficulty::easy, 3},
                                           FollowCase{"medium", Difficulty::medium, 5},
                                           FollowCase{"hard", Difficulty::hard, 7},
                                           FollowCase{"expert", Difficulty::expert, 11}),
                         testing::case_name);

TEST(BatchGrade, OneGradePerLineAndErrorsAsInTheBatch) {
  std::stringbuf in("# graded\n" + kSolved + kWorked + kNone + "1 2 3\n");
  StringSink out;
  StringSink err;
  EXPECT_EQ(solve_batch(in, BatchAnswer::grade, out, err), ExitStatus::failure);
  EXPECT_EQ(out.text(), "easy\nseveral\nnone\nerror\n");
  EXPECT_EQ(err.text(),
            "sumgrid: line 5: input number 4 (the target of column 4): the line ended; a puzzle "
            "is 26 numbers (10 targets, then 16 cells)\n");
}

// Without a difficulty the bytes of the plain generator; with one, the
// comment names it, and every puzzle line reads back with that grade.
TEST(GenerateByDifficulty, CommentNamesTheDifficultyAndPuzzlesHaveIt) {
  StringSink plain;
  StringSink err;
  EXPECT_EQ(generate_puzzles(2, 7, std::nullopt, plain, err), ExitStatus::success);
  EXPECT_EQ(plain.lines().at(0), "# sumgrid --generate 2 --seed 7");

  StringSink hard;
  EXPECT_EQ(generate_puzzles(4, 7, Difficulty::hard, hard, err), ExitStatus::success);
  const auto lines = hard.lines();
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], "# sumgrid --generate 4 --seed 7 --difficulty hard");
  std::string puzzles;
  for (std::size_t k = 1; k < lines.size(); ++k) puzzles += lines[k] + "\n";
  std::stringbuf in(puzzles);
  StringSink grades;
  EXPECT_EQ(solve_batch(in, BatchAnswer::grade, grades, err), ExitStatus::success);
  EXPECT_EQ(grades.text(), "hard\nhard\nhard\nhard\n");
  EXPECT_EQ(err.text(), "");
}

// The generator has never been seen to make a puzzle beyond the rules (none
// in 200,000 minimal puzzles): the run gives up, says so and writes nothing.
TEST(GenerateByDifficulty, ALevelThatCannotBeHadEndsWithNotFound) {
  StringSink out;
  StringSink err;
  EXPECT_EQ(generate_puzzles(3, 1, Difficulty::beyond, out, err), ExitStatus::not_found);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "sumgrid: no beyond puzzle found in 2000 attempts (puzzle 1 of 3)\n");
}

// --spare on puzzles of a difficulty: the spare givens by their definition
// (the plain search's count), each with the grade of the puzzle without it.
// A generated puzzle of a difficulty may keep givens spare for its one
// completion, but opening one must make it harder: that is all the
// generator promises.
TEST(SpareByDifficulty, EachSpareGivenMakesTheGeneratedPuzzleHarder) {
  int spare_seen = 0;
  for (const Difficulty level : {Difficulty::medium, Difficulty::hard}) {
    Random random(42);
    for (int n = 0; n < 30; ++n) {
      Grid grid;
      Targets targets{};
      ASSERT_TRUE(generate_puzzle(random, level, grid, targets));
      std::string expected;
      for (int position = 0; position < 16; ++position) {
        const int row = position / 4;
        const int column = position % 4;
        const int cell = cell_index(row, column);
        if (grid.fixed[cell] == 0) continue;
        Grid without = grid;
        without.fixed[cell] = 0;
        without.values[cell] = 1;
        if (plain::count_completions(without, targets) != 1) continue;
        const Grade grade = grade_puzzle(without, targets);
        EXPECT_GT(static_cast<int>(grade), static_cast<int>(grade_of(level)));
        expected += "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                    ": the grade goes from " + std::string(difficulty_name(level)) + " to " +
                    std::string(grade_name(grade)) + "\n";
        ++spare_seen;
      }
      const Ran ran = run(spare_puzzle, std::string(PuzzleLine(grid, targets).text()));
      EXPECT_EQ(ran.output, expected) << difficulty_name(level) << " puzzle " << n;
    }
  }
  EXPECT_GT(spare_seen, 0) << "no generated puzzle kept a spare given: the case is not reached";
}

}  // namespace
}  // namespace sumgrid
