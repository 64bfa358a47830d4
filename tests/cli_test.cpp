// The built program end to end, through redirected standard streams: one
// case per behaviour a person can observe.
#include <gtest/gtest.h>

#include <string>

#include "support/named_cases.hpp"
#include "support/run_program.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

using testing::run_sumgrid;

using testing::kWorkedOutput;

struct CliCase {
  const char* name;
  std::string input;
  std::string arguments;
  std::string output;
  std::string error;
  int exit_status;
};

class CliTest : public ::testing::TestWithParam<CliCase> {};

// The text as a text stream holds it on this platform: Windows ends each line
// with a carriage return and a line feed.
std::string as_written(const std::string& text) {
#ifdef _WIN32
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
#else
  return text;
#endif
}

TEST_P(CliTest, Run) {
  const CliCase& c = GetParam();
  const auto run = run_sumgrid(c.input, c.arguments);
  const std::string expected = as_written(c.output);
#ifdef _WIN32
  // "pause" runs after every run, and its prompt follows the complete grid.
  ASSERT_EQ(run.output.substr(0, expected.size()), expected);
  const std::string prompt = run.output.substr(expected.size());
  EXPECT_NE(prompt, "") << "pause did not run";
  EXPECT_EQ(prompt.find('|'), std::string::npos) << prompt;
#else
  EXPECT_EQ(run.output, expected);
#endif
  EXPECT_EQ(run.error, as_written(c.error));
  EXPECT_EQ(run.exit_status, c.exit_status);
}

const std::string kEnded = "the input ended; a puzzle is 26 numbers (10 targets, then 16 cells)\n";

INSTANTIATE_TEST_SUITE_P(
    Behaviours, CliTest,
    ::testing::Values(
        CliCase{"targets_then_rows", testing::kWorkedText, "", kWorkedOutput, "", 0},
        CliCase{"one_number_per_line",
                "16\n19\n20\n20\n24\n20\n18\n17\n21\n19\n8\n1\n6\n3\n3\n0\n0\n0\n4\n0\n2\n0\n1\n0\n"
                "0\n9",
                "", kWorkedOutput, "", 0},
        CliCase{"number_syntax_and_trailing_text",
                "+16 0019 020 20 24 20 18 17 21 19 8 +1 06 3 3 -0 00 0 4 0 2 0 1 0 0 9 tail\n", "",
                kWorkedOutput, "", 0},
        CliCase{"arguments_are_ignored",
                "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9", "--help extra",
                kWorkedOutput, "", 0},
        CliCase{"givens_outside_one_to_nine",
                "4 25 12 31 12 15 17 20 12 23\n-5 0 12 0\n0 9 0 0\n0 0-3 0\n0 0 0 11\n", "",
                "-5 | 2 | 12 | 8 | \n1 | 9 | 1 | 9 | \n7 | 5 | -3 | 3 | \n1 | 9 | 2 | 11 | \n", "",
                0},
        CliCase{"no_solution", "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "", "", "",
                0},
        CliCase{"word_in_place_of_a_cell",
                "16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n3 0 0 0\n4 0 2 5\nfive 0 0 9\n", "", "",
                "sumgrid: input number 23 (the cell in row 4, column 1): expected an integer, "
                "found \"five\"\n",
                1},
        CliCase{"input_ends_early", "16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n", "", "",
                "sumgrid: input number 15 (the cell in row 2, column 1): " + kEnded, 1},
        CliCase{"empty_input", "", "", "",
                "sumgrid: input number 1 (the target of column 1): " + kEnded, 1},
        CliCase{"number_out_of_range", "16 19 20 20 24 20 18 17 21 4294967312", "", "",
                "sumgrid: input number 10 (the target of row 4): \"4294967312\" is outside the "
                "range -2147483648 to 2147483647\n",
                1}),
    testing::case_name);

#ifdef __linux__
// A solution that cannot be delivered is a failure, not a success; with
// nothing to deliver there is nothing to fail.
TEST(Cli, ReportsAStandardOutputThatCannotBeWritten) {
  const auto full =
      run_sumgrid("16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9", "", "/dev/full");
  EXPECT_EQ(full.error,
            "sumgrid: cannot write the solution to standard output: No space left on device\n");
  EXPECT_EQ(full.exit_status, 1);

  const auto nothing =
      run_sumgrid("4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "", "/dev/full");
  EXPECT_EQ(nothing.error, "");
  EXPECT_EQ(nothing.exit_status, 0);
}
#endif

}  // namespace
}  // namespace sumgrid
