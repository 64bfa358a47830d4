// --explain, --hint, --grade, --batch --grade and --generate --difficulty
// in-process, with their text checked byte for byte on puzzles worked by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "modes.hpp"
#include "puzzle_io.hpp"
#include "support/named_cases.hpp"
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

using SingleMode = ExitStatus (*)(std::streambuf&, TextSink&, TextSink&);

Ran run(SingleMode mode, const std::string& input) {
  std::stringbuf in(input);
  StringSink out;
  StringSink err;
  const ExitStatus status = mode(in, out, err);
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
const std::string kEnded =
    "sumgrid: input number 3 (the target of column 3): the input ended; a puzzle is 26 numbers "
    "(10 targets, then 16 cells)\n";

TEST(Explain, WritesNumberedStepsTheCompletionAndTheGrade) {
  const Ran ran = run(explain_puzzle, kNines);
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
  const Ran none = run(explain_puzzle, "4 4 4 4 4 5 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  EXPECT_TRUE(none.output.ends_with(
      "17. the anti-diagonal adds up to 5: 5 - 1 - 1 - 1 = 2, which an earlier step ruled out "
      "for row 1, column 4 (left with 1), so nothing fits it (last cell)\ngrade: none\n"))
      << none.output;
  EXPECT_EQ(none.status, ExitStatus::success);
  EXPECT_EQ(run(explain_puzzle, kNone).output,
            "1. the anti-diagonal adds up to 5, but its cells are all given and make 4 (last "
            "cell)\ngrade: none\n");
  const Ran several = run(explain_puzzle, kWorked);
  EXPECT_TRUE(several.output.ends_with(")\ngrade: several\n")) << several.output;
  EXPECT_EQ(several.output.find('|'), std::string::npos);
  EXPECT_EQ(run(explain_puzzle, kSolved).output,
            "8 | 1 | 6 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 4 | 5 | 9 | \n"
            "grade: easy\n");
}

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
        OneLineCase{"hint_without_progress", hint_puzzle,
                    "20 20 20 20 20 20 20 20 20 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                    "no step: the rules go no further\n", "", ExitStatus::success},
        OneLineCase{"hint_bad_input", hint_puzzle, "16 19", "", kEnded, ExitStatus::failure},
        OneLineCase{"grade_medium", grade_puzzle, kNines, "medium\n", "", ExitStatus::success},
        OneLineCase{"grade_several", grade_puzzle, kWorked, "several\n", "", ExitStatus::success},
        OneLineCase{"grade_none", grade_puzzle, kNone, "none\n", "", ExitStatus::success},
        OneLineCase{"grade_bad_input", grade_puzzle, "16 19", "", kEnded, ExitStatus::failure},
        OneLineCase{"explain_bad_input", explain_puzzle, "16 19", "", kEnded, ExitStatus::failure}),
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

}  // namespace
}  // namespace sumgrid
