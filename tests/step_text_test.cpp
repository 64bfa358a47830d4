// The sentences of --explain and --hint, one kind of step each, on small
// puzzles whose step is worked out by hand, and the words for a cell's
// candidates that they are built from.
#include "step_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "modes.hpp"
#include "support/named_cases.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/string_sink.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::StringSink;

unsigned mask_of(std::initializer_list<int> values) {
  unsigned mask = 0;
  for (const int v : values) mask |= 1U << v;
  return mask;
}

struct ValuesCase {
  const char* name;
  unsigned mask;
  const char* words;
};

class ValuesTextTest : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(ValuesTextTest, ReadsAsAPersonWouldWriteIt) {
  EXPECT_EQ(values_text(GetParam().mask), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, ValuesTextTest,
    ::testing::Values(ValuesCase{"none", 0, "no value"}, ValuesCase{"one", mask_of({5}), "5"},
                      // Two in a row are no range: "3 to 4" says no more.
                      ValuesCase{"two_in_a_row", mask_of({3, 4}), "3 or 4"},
                      ValuesCase{"three_in_a_row", mask_of({5, 6, 7}), "5 to 7"},
                      ValuesCase{"a_gap", mask_of({1, 3, 5}), "1, 3 or 5"},
                      ValuesCase{"a_run_then_a_gap", mask_of({1, 2, 3, 5}), "1, 2, 3 or 5"},
                      ValuesCase{"all_but_the_middle", mask_of({1, 2, 3, 4, 6, 7, 8, 9}),
                                 "1, 2, 3, 4, 6, 7, 8 or 9"},
                      ValuesCase{"all_nine", mask_of({1, 2, 3, 4, 5, 6, 7, 8, 9}), "1 to 9"}),
    testing::case_name);

using SingleMode = ExitStatus (*)(std::streambuf&, TextSink&, TextSink&, Format);

std::string output_of(SingleMode mode, const std::string& input) {
  std::stringbuf in(input);
  StringSink out;
  StringSink err;
  EXPECT_EQ(mode(in, out, err, Format::text), ExitStatus::success) << err.text();
  return out.text();
}

// The sentences of an explanation's numbered lines, "k. " taken off.
std::vector<std::string> explained_steps(const std::string& output) {
  std::vector<std::string> steps;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::string number = std::to_string(steps.size() + 1) + ". ";
    if (line.starts_with(number)) steps.push_back(line.substr(number.size()));
  }
  return steps;
}

// Where the hint for the same puzzle has the step's sentence.
enum class InHint {
  absent,         // the hint starts elsewhere
  whole,          // the step places a value and is all of the hint
  first,          // the hint goes on after it with "; then "
  within,         // steps before and after it in the hint, joined by "; then "
  no_completion,  // the hint says there is none and shows it with this step
};

struct SentenceCase {
  const char* name;
  std::string puzzle;  // the 26 numbers
  std::string sentence;
  InHint hint;
};

class SentenceTest : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceTest, IsInTheExplanationAndTheHint) {
  const SentenceCase& c = GetParam();
  const std::string explanation = output_of(write_explanation, c.puzzle);
  const auto steps = explained_steps(explanation);
  EXPECT_NE(std::ranges::find(steps, c.sentence), steps.end()) << explanation;
  const std::string hint = output_of(hint_puzzle, c.puzzle);
  switch (c.hint) {
    case InHint::absent:
      EXPECT_EQ(hint.find(c.sentence), std::string::npos) << hint;
      break;
    case InHint::whole:
      EXPECT_EQ(hint, c.sentence + "\n");
      break;
    case InHint::first:
      EXPECT_TRUE(hint.starts_with(c.sentence + "; then ")) << hint;
      break;
    case InHint::within:
      EXPECT_NE(hint.find("; then " + c.sentence + "; then "), std::string::npos) << hint;
      break;
    case InHint::no_completion:
      EXPECT_EQ(hint, "the values given allow no completion: " + c.sentence + "\n");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SentenceTest,
    ::testing::Values(
        // Row 1, column 4 is the one open cell; column 4 holds -3, 4 and 2.
        SentenceCase{"last_cell_past_a_negative_given",
                     "4 4 4 9 5 9 9 0 7 5\n1 1 1 0\n1 1 1 -3\n1 1 1 4\n1 1 1 2\n",
                     "column 4 adds up to 9: 9 + 3 - 4 - 2 = 6, so row 1, column 4 is 6 (last "
                     "cell)",
                     InHint::whole},
        // The same column wanting 15 leaves 12, which is no digit, and no
        // earlier step is to blame.
        SentenceCase{"last_cell_above_nine",
                     "4 4 4 15 5 15 15 0 7 5\n1 1 1 0\n1 1 1 -3\n1 1 1 4\n1 1 1 2\n",
                     "column 4 adds up to 15: 15 + 3 - 4 - 2 = 12, so nothing fits row 1, column "
                     "4 (last cell)",
                     InHint::no_completion},
        // Rows 2 and 3, columns 1 to 3 open (4 3 1 / 6 2 9 is one
        // completion, 2 4 2 / 8 1 8 the other). Column 2 leaves 5 for rows
        // 2 and 3, so row 2, column 2 is 1 to 4; the main diagonal leaves 12
        // for it and row 3, column 3, which makes it 3 or 4, and then row 3,
        // column 3 12 - 4 to 12 - 3.
        SentenceCase{"bounds_from_two_values",
                     "20 15 20 15 22 13 20 10 20 20\n5 5 5 5\n0 0 0 2\n0 0 0 3\n5 5 5 5\n",
                     "the main diagonal adds up to 22: 22 - 5 - 5 = 12 is left for row 2, column "
                     "2 and row 3, column 3; row 2, column 2 (3 or 4) makes 3 or 4, so row 3, "
                     "column 3 is 8 or 9 (bounds)",
                     InHint::absent},
        // The top left four cells open, each line through them wanting 10 from
        // two, which bounds cannot narrow; the centre has one open cell:
        // (19 + 22 + 18 + 21 + 17 + 27 - 78) / 2 = 23.
        SentenceCase{"hidden_lines_last_cell",
                     "19 18 21 20 17 27 19 19 22 18\n0 0 2 7\n0 0 8 1\n3 6 4 9\n6 2 7 3\n",
                     "the centre cells (rows 2 and 3, columns 2 and 3 and both diagonals, less all "
                     "four rows, halved) add up to 23: 23 - 8 - 6 - 4 = 5, so row 2, column 2 is 5 "
                     "(hidden lines: last cell)",
                     InHint::whole},
        // Puzzle 105 of --generate 300 --seed 5 --difficulty expert. Steps 1
        // to 3 place row 1, column 3 (7), row 3, column 3 (3) and row 1,
        // column 1 (3), none of them touching row 2, column 2. With 5 there,
        // the main diagonal makes row 4, column 4 11 - 5 = 6, column 4 then
        // makes row 2, column 4 11 - 6 = 5, and row 2, which wants 28 - 5 -
        // 9 = 14 from those two cells, gets 10.
        SentenceCase{"one_trial_with_eight_values_left",
                     "16 22 27 18 17 25 20 28 14 21\n0 5 0 5\n5 0 9 0\n0 0 0 2\n0 4 8 0\n",
                     "if row 2, column 2 were 5, the rules up to hidden lines would leave a cell "
                     "of row 2 (28) without a value, so row 2, column 2 is not 5: it is 1, 2, 3, "
                     "4, 6, 7, 8 or 9 (one trial)",
                     InHint::absent},
        // Puzzle 1493 of --generate 3000 --seed 9 --difficulty expert. Row 2
        // wants 6 from four cells, so row 2, column 2 is 1 to 3; the main
        // diagonal leaves 6 for it and row 1, column 1, which is then 3 to 5,
        // and a trial takes its 4 away. Row 1 leaves 6 for row 1, columns 1
        // and 4: 6 - 3 or 6 - 5, where bounds would keep 2 as well. The hint
        // ends at step 7, the first that places a value.
        SentenceCase{"combinations_past_a_gap",
                     "12 21 14 21 17 19 21 6 23 18\n0 8 7 0\n0 0 0 0\n0 0 3 0\n0 0 0 8\n",
                     "row 1 adds up to 21: 21 - 8 - 7 = 6 is left for row 1, column 1 and row 1, "
                     "column 4; row 1, column 1 (3 or 5) makes only 3 and 5, so row 1, column 4 "
                     "is 1 or 3 (combinations)",
                     InHint::within},
        // Every row and column wants 4 from four open cells, so bounds make
        // every cell 1; the anti-diagonal then wants 9 of its last cell. What
        // is left at either end of 1 to 9 is a digit an earlier step ruled out.
        SentenceCase{"ruled_out_with_nine_left",
                     "4 4 4 4 4 12 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                     "the anti-diagonal adds up to 12: 12 - 1 - 1 - 1 = 9, which an earlier step "
                     "ruled out for row 1, column 4 (left with 1), so nothing fits it (last cell)",
                     InHint::absent},
        // Every line but the anti-diagonal wants 36: every cell is 9.
        SentenceCase{"ruled_out_with_one_left",
                     "36 36 36 36 36 28 36 36 36 36 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                     "the anti-diagonal adds up to 28: 28 - 9 - 9 - 9 = 1, which an earlier step "
                     "ruled out for row 1, column 4 (left with 9), so nothing fits it (last cell)",
                     InHint::absent}),
    testing::case_name);

// A given of 0 is subtracted as one: the puzzle text has no way to give it
// (0 there is an open cell), the library does. Row 1, column 4 is open;
// column 4 holds 0, 4 and 2 below it.
TEST(Sentence, SubtractsAGivenZero) {
  Grid grid = testing::filled_grid({1, 1, 1, 6, 1, 1, 1, 0, 1, 1, 1, 4, 1, 1, 1, 2});
  grid.fixed[cell_index(0, 3)] = 0;
  const Targets targets = {4, 4, 4, 12, 5, 9, 9, 3, 7, 5};
  const std::string sentence =
      "column 4 adds up to 12: 12 - 0 - 4 - 2 = 6, so row 1, column 4 is 6 (last cell)";
  const Explanation explanation = explain_puzzle(grid, targets);
  ASSERT_EQ(explanation.step_count, 1);
  EXPECT_EQ(describe_step(explanation.steps[0], grid), sentence);
  EXPECT_EQ(describe_hint(next_value(grid, targets), grid, targets), sentence);
}

}  // namespace
}  // namespace sumgrid
