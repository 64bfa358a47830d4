// The built program end to end, through redirected standard streams: one
// case per behaviour a person can observe.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.hpp"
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

// What --generate 3 --seed 7 writes on every platform.
const std::string kGenerated =
    testing::read_file(std::string(SUMGRID_TEST_DATA_DIR) + "/generate-3-seed-7.txt");

// What --generate 3 --seed 7 --difficulty hard writes on every platform.
const std::string kGeneratedHard =
    testing::read_file(std::string(SUMGRID_TEST_DATA_DIR) + "/generate-3-seed-7-hard.txt");

const std::string kExamples = std::string(SUMGRID_EXAMPLES_DIR) + "/";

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
        CliCase{"comment", "# a puzzle\n" + std::string(testing::kWorkedText), "", "",
                "sumgrid: input number 1 (the target of column 1): expected an integer, found "
                "\"#\"; '#' comments are read only with arguments, such as 'sumgrid -' (standard "
                "input) or --count\n",
                1},
        CliCase{"junk_glued_to_the_last_number",
                "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 0x9", "", "",
                "sumgrid: input number 26 (the cell in row 4, column 4): expected an integer, "
                "found \"0x9\"\n",
                1},
        CliCase{"utf16_big_endian_without_arguments",
                std::string("\xfe\xff\0"
                            "1\0"
                            "6",
                            6),
                "", "",
                "sumgrid: the input is UTF-16 text (it starts with the bytes FE FF): save it as "
                "UTF-8 or plain text\n",
                1},
        CliCase{"byte_order_mark", "\xef\xbb\xbf" + std::string(testing::kWorkedText), "",
                kWorkedOutput, "", 0},
        CliCase{"number_out_of_range", "16 19 20 20 24 20 18 17 21 4294967312", "", "",
                "sumgrid: input number 10 (the target of row 4): \"4294967312\" is outside the "
                "range -2147483648 to 2147483647\n",
                1}),
    testing::case_name);

// ------------------------------------------------------------------ options

// A run with options: exact output (CR LF on Windows), no wait and no
// "pause" anywhere.
class OptionRunTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(OptionRunTest, Run) {
  const CliCase& c = GetParam();
  const auto run = run_sumgrid(c.input, c.arguments);
  EXPECT_EQ(run.output, as_written(c.output));
  EXPECT_EQ(run.error, as_written(c.error));
  EXPECT_EQ(run.exit_status, c.exit_status);
}

const std::string kWorkedLine = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
const std::string kSolvedLine = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n";

INSTANTIATE_TEST_SUITE_P(
    Options, OptionRunTest,
    ::testing::Values(
        CliCase{"version", kWorkedLine, "--version", "sumgrid " SUMGRID_VERSION "\n", "", 0},
        CliCase{"usage_error", kWorkedLine, "--help --bogus", "",
                "sumgrid: unknown option '--bogus' (see 'sumgrid --help')\n", 2},
        CliCase{"count", testing::kWorkedText, "--count", "2\n", "", 0},
        CliCase{"count_of_the_empty_grid",
                "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "--count",
                "143142\n", "", 0},
        CliCase{"count_of_bad_input", "16 19", "--count", "",
                "sumgrid: input number 3 (the target of column 3): " + kEnded, 1},
        CliCase{"all", testing::kWorkedText, "--all",
                std::string(kWorkedOutput) +
                    "\n8 | 1 | 6 | 3 | \n3 | 5 | 8 | 1 | \n4 | 8 | 2 | 7 | \n1 | 5 | 4 | 9 | \n",
                "", 0},
        CliCase{"all_stops_at_max", "16 19 20 20 24 20 18 17 21 19 8 0 0 3 3 5 7 2 4 9 2 6 1 0 0 9",
                "--all --max 2",
                "8 | 1 | 6 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 4 | 5 | 9 | \n\n"
                "8 | 2 | 5 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 3 | 6 | 9 | \n",
                "", 0},
        CliCase{"all_without_completion", "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
                "--all", "", "", 0},
        CliCase{"batch", "# two puzzles\n" + kWorkedLine + "\r\n\n1 2 3\n", "--batch",
                "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\nerror\n",
                "sumgrid: line 4: input number 4 (the target of column 4): the line ended; a "
                "puzzle is 26 numbers (10 targets, then 16 cells)\n",
                1},
        CliCase{"batch_counts", kWorkedLine + "\n", "--batch - --count", "2\n", "", 0},
        CliCase{"batch_file_that_cannot_be_opened", "", "--batch no-such-file.txt", "",
                "sumgrid: cannot open 'no-such-file.txt': No such file or directory\n", 1},
        CliCase{"generate", "", "--generate 3 --seed 7", kGenerated, "", 0},
        CliCase{"generate_hard", "", "--generate 3 --seed 7 --difficulty hard", kGeneratedHard, "",
                0},
        // The same bytes on every platform with a pattern and a count too;
        // --symmetry none is today's generator, and so its bytes.
        CliCase{"generate_symmetry_none", "", "--generate 3 --seed 7 --symmetry none", kGenerated,
                "", 0},
        CliCase{"generate_rotate_hard", "",
                "--generate 3 --seed 7 --difficulty hard --symmetry rotate",
                testing::read_file(std::string(SUMGRID_TEST_DATA_DIR) +
                                   "/generate-3-seed-7-rotate-hard.txt"),
                "", 0},
        CliCase{"generate_diagonal_seven_givens", "",
                "--generate 3 --seed 7 --symmetry diagonal --givens 7",
                testing::read_file(std::string(SUMGRID_TEST_DATA_DIR) +
                                   "/generate-3-seed-7-diagonal-givens-7.txt"),
                "", 0},
        CliCase{
            "generate_odd_givens_in_pairs", "", "--generate 2 --symmetry mirror --givens 5", "",
            "sumgrid: no puzzle with 5 givens in a mirror pattern: that pattern's givens come in "
            "pairs\n",
            3},
        CliCase{"generate_no_givens", "", "--generate 2 --seed 1 --givens 0", "",
                "sumgrid: no puzzle with 0 givens found in 2000 attempts (puzzle 1 of 2)\n", 3},
        CliCase{"generate_many_givens_hard", "", "--generate 1 --givens 15 --difficulty hard", "",
                "sumgrid: no hard puzzle with 15 givens found in 2000 attempts (puzzle 1 of 1)\n",
                3},
        CliCase{"symmetry_unknown", "", "--generate 1 --symmetry spiral", "",
                "sumgrid: --symmetry: 'spiral' is not a symmetry (none, rotate, mirror or "
                "diagonal) (see 'sumgrid --help')\n",
                2},
        CliCase{"givens_beyond_the_grid", "", "--generate 1 --givens 17", "",
                "sumgrid: --givens: '17' is more than 16 (see 'sumgrid --help')\n", 2},
        CliCase{"givens_twice", "", "--generate 1 --givens 6 --givens 6", "",
                "sumgrid: --givens is given once at most (see 'sumgrid --help')\n", 2},
        CliCase{"symmetry_without_generate", kWorkedLine, "--count --symmetry rotate", "",
                "sumgrid: --symmetry requires --generate (see 'sumgrid --help')\n", 2},
        CliCase{"generate_beyond", "", "--generate 2 --seed 7 --difficulty beyond", "",
                "sumgrid: no beyond puzzle found in 2000 attempts (puzzle 1 of 2)\n", 3},
        CliCase{"difficulty_unknown", "", "--generate 2 --difficulty tough", "",
                "sumgrid: --difficulty: 'tough' is not a difficulty (easy, medium, hard, expert or "
                "beyond) (see 'sumgrid --help')\n",
                2},
        CliCase{"grade", testing::kWorkedText, "--grade", "several\n", "", 0},
        CliCase{"batch_grade", kWorkedLine + "\n" + kWorkedLine.substr(0, 40) + "\n",
                "--batch --grade", "several\nerror\n",
                "sumgrid: line 2: input number 16 (the cell in row 2, column 2): the line ended; a "
                "puzzle is 26 numbers (10 targets, then 16 cells)\n",
                1},
        CliCase{"hint", "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 0", "--hint",
                "column 4 adds up to 20: 20 - 3 - 2 - 6 = 9, so row 4, column 4 is 9 (last cell)\n",
                "", 0},
        // Every given of a full correct grid is spare (its row decides it).
        // A full grid is easy (no step is needed), and so is any grid with
        // one open cell: its line's last cell places it.
        CliCase{"spare_in_a_full_grid", kSolvedLine, "--spare",
                "row 1, column 1: the grade stays easy\nrow 1, column 2: the grade stays easy\n"
                "row 1, column 3: the grade stays easy\nrow 1, column 4: the grade stays easy\n"
                "row 2, column 1: the grade stays easy\nrow 2, column 2: the grade stays easy\n"
                "row 2, column 3: the grade stays easy\nrow 2, column 4: the grade stays easy\n"
                "row 3, column 1: the grade stays easy\nrow 3, column 2: the grade stays easy\n"
                "row 3, column 3: the grade stays easy\nrow 3, column 4: the grade stays easy\n"
                "row 4, column 1: the grade stays easy\nrow 4, column 2: the grade stays easy\n"
                "row 4, column 3: the grade stays easy\nrow 4, column 4: the grade stays easy\n",
                "", 0},
        CliCase{"spare_of_a_puzzle_with_two_completions", kWorkedLine, "--spare",
                "no spare givens: the puzzle has 2 completions\n", "", 0},
        CliCase{"spare_of_bad_input", "16 19", "--spare", "",
                "sumgrid: input number 3 (the target of column 3): " + kEnded, 1},
        CliCase{"suggest", testing::kWorkedText, "--suggest", "row 2, column 3 is 7\n", "", 0},
        CliCase{"suggest_for_one_completion", kSolvedLine, "--suggest",
                "nothing to suggest: the puzzle has one completion\n", "", 0},
        CliCase{"suggest_for_no_completion", "4 4 4 5 4 4 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "--suggest", "nothing to suggest: the puzzle has no completion\n", "", 0},
        CliCase{"explain", "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 0",
                "--explain",
                "1. column 4 adds up to 20: 20 - 3 - 2 - 6 = 9, so row 4, column 4 is 9 (last "
                "cell)\n" +
                    std::string(kWorkedOutput) + "grade: easy\n",
                "", 0},
        CliCase{"spare_of_a_puzzle_without_completion",
                "4 4 4 5 4 4 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "--spare",
                "no spare givens: the puzzle has no completion\n", "", 0},
        // The rows add up to 81, the columns to 80, and no step is taken.
        CliCase{"explain_without_completion", "", "--explain \"" + kExamples + "no-solution.txt\"",
                "the targets allow no completion: the rows add up to 81 and the columns to 80, and "
                "both must be the sum of all sixteen cells\ngrade: none\n",
                "", 0},
        // The first puzzle of --generate 3 --seed 7 (its completion checked by
        // hand, see generated_then_solved) with a wrong 2 where it has 6.
        CliCase{"hint_names_a_wrong_value",
                "22 25 24 17 19 22 16 20 22 30 4 2 0 0 6 0 8 0 0 0 3 0 5 0 8 9", "--hint",
                "the values given allow no completion; the puzzle has one completion without the 2 "
                "in row 1, column 2, which is 6 there\n",
                "", 0},
        // Valid UTF-8 is shown as it is; bytes that are not UTF-8 stay escaped.
        CliCase{"word_in_utf8", "f\xc3\xbcnf", "--count", "",
                "sumgrid: input number 1 (the target of column 1): expected an integer, found "
                "\"f\xc3\xbcnf\"\n",
                1},
        CliCase{"word_in_latin1", "f\xfcnf", "--count", "",
                "sumgrid: input number 1 (the target of column 1): expected an integer, found "
                "\"f\\xfcnf\"\n",
                1},
        CliCase{"utf16_little_endian",
                std::string("\xff\xfe"
                            "1\0"
                            "6\0",
                            6),
                "--count", "",
                "sumgrid: the input is UTF-16 text (it starts with the bytes FF FE): save it as "
                "UTF-8 or plain text\n",
                1},
        // One line for the whole batch: none of its lines could be read.
        CliCase{"utf16_batch",
                std::string("\xff\xfe"
                            "1\0"
                            "6\0\n\0"
                            "2\0\n\0",
                            10),
                "--batch", "error\n",
                "sumgrid: line 1: the input is UTF-16 text (it starts with the bytes FF FE): save "
                "it as UTF-8 or plain text\n",
                1}),
    testing::case_name);

// ------------------------------------------------------------- a named FILE

// Every mode that reads a puzzle reads a FILE named on the command line, and
// standard input (here a different puzzle) is left alone; "-" names standard
// input. A run with a FILE never waits: no "pause" on Windows either.
INSTANTIATE_TEST_SUITE_P(
    Files, OptionRunTest,
    ::testing::Values(
        CliCase{"solve_file", "", "\"" + kExamples + "worked.txt\"", kWorkedOutput, "", 0},
        CliCase{"solve_file_without_completion", kWorkedLine,
                "\"" + kExamples + "no-solution.txt\"", "", "", 0},
        CliCase{"solve_dash", kWorkedLine, "-", kWorkedOutput, "", 0},
        CliCase{"count_file", "", "--count \"" + kExamples + "worked.txt\"", "2\n", "", 0},
        CliCase{"count_file_first", "", "\"" + kExamples + "worked.txt\" --count", "2\n", "", 0},
        CliCase{"count_dash", kWorkedLine, "--count -", "2\n", "", 0},
        CliCase{"all_file", "", "--all --max=1 \"" + kExamples + "worked.txt\"", kWorkedOutput, "",
                0},
        CliCase{"batch_equals_file", "", "--batch=\"" + kExamples + "puzzle-book.txt\"",
                kSolvedLine + "none\n", "", 0},
        CliCase{"batch_count_file", "", "--batch --count \"" + kExamples + "puzzle-book.txt\"",
                "2\n0\n", "", 0},
        CliCase{"missing_file", kWorkedLine, "no-such-file.txt", "",
                "sumgrid: cannot open 'no-such-file.txt': No such file or directory\n", 1},
        CliCase{"missing_file_to_count", kWorkedLine, "--count no-such-file.txt", "",
                "sumgrid: cannot open 'no-such-file.txt': No such file or directory\n", 1},
        CliCase{"missing_batch_equals_file", kWorkedLine, "--batch=no-such-file.txt", "",
                "sumgrid: cannot open 'no-such-file.txt': No such file or directory\n", 1}),
    testing::case_name);

// A named FILE holds one puzzle: what follows it may only be blank lines and
// comments, as a stray number or a second puzzle is a mistake to point out.
// Standard input ("-") is answered as soon as its puzzle has come.
struct FileCase {
  const char* name;
  std::string contents;
  std::string arguments;  // before the FILE
  std::string output;
  std::string error;
  int exit_status;
};

class NamedFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(NamedFileTest, HoldsOnePuzzle) {
  const FileCase& c = GetParam();
  const auto path = std::filesystem::path(testing::scratch_path("sumgrid-named-file")) /
                    (std::string(c.name) + ".txt");
  {
    std::ofstream file(path, std::ios::binary);
    file << c.contents;
  }
  const auto run = run_sumgrid(kWorkedLine, c.arguments + " \"" + path.string() + "\"");
  std::filesystem::remove(path);
  EXPECT_EQ(run.output, as_written(c.output));
  EXPECT_EQ(run.error, as_written(c.error));
  EXPECT_EQ(run.exit_status, c.exit_status);
}

const std::string kOnePuzzle =
    "; a FILE holds one puzzle (for a file of puzzles, one a line, use "
    "--batch)\n";

INSTANTIATE_TEST_SUITE_P(
    Files, NamedFileTest,
    ::testing::Values(
        FileCase{"stray_number", std::string(testing::kWorkedText) + "27\n", "", "",
                 "sumgrid: line 6: after the puzzle's 26 numbers, found \"27\"" + kOnePuzzle, 1},
        FileCase{"stray_number_graded", std::string(testing::kWorkedText) + "27\n", "--grade", "",
                 "sumgrid: line 6: after the puzzle's 26 numbers, found \"27\"" + kOnePuzzle, 1},
        FileCase{"second_puzzle_after_comments",
                 kWorkedLine + "\n# the next one\n\n" + kWorkedLine + "\n", "--count", "",
                 "sumgrid: line 4: after the puzzle's 26 numbers, found \"16\"" + kOnePuzzle, 1},
        FileCase{"word_on_the_puzzles_line", kWorkedLine + " done", "--hint", "",
                 "sumgrid: line 1: after the puzzle's 26 numbers, found \"done\"" + kOnePuzzle, 1},
        FileCase{"crlf_lines", "\r\n" + kWorkedLine + "\r\n\r\nx\r\n", "--count", "",
                 "sumgrid: line 4: after the puzzle's 26 numbers, found \"x\"" + kOnePuzzle, 1},
        FileCase{"blank_lines_and_comments_after",
                 kWorkedLine + " # the worked example\n\n# end\n\n", "--count", "2\n", "", 0},
        FileCase{"comment_without_a_line_break_at_the_end", kWorkedLine + "\n#end", "",
                 kWorkedOutput, "", 0},
        FileCase{"bad_puzzle_is_named_first", "16 19 x\n27\n", "--count", "",
                 "sumgrid: input number 3 (the target of column 3): expected an integer, found "
                 "\"x\"\n",
                 1}),
    testing::case_name);

// Standard input is answered once its puzzle has come, whatever follows.
TEST(Cli, StandardInputIsAnsweredWithoutWhatFollowsThePuzzle) {
  const auto run = run_sumgrid(kWorkedLine + "\n27\n", "--count -");
  EXPECT_EQ(run.output, as_written("2\n"));
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.exit_status, 0);
}

// The single-puzzle options skip comments and blank lines, so that what
// --generate writes (a comment, then one puzzle per line) can be counted or
// solved: the first puzzle's completion below was checked line by line by
// hand against its targets and givens.
INSTANTIATE_TEST_SUITE_P(
    Comments, OptionRunTest,
    ::testing::Values(
        CliCase{"generated_then_counted", kGenerated, "--count", "1\n", "", 0},
        CliCase{"generated_then_solved", kGenerated, "-",
                "4 | 6 | 5 | 1 | \n6 | 3 | 8 | 3 | \n7 | 8 | 3 | 4 | \n5 | 8 | 8 | 9 | \n", "", 0},
        CliCase{"byte_order_mark_then_count", "\xef\xbb\xbf" + kWorkedLine, "--count", "2\n", "",
                0},
        CliCase{"byte_order_mark_then_batch", "\xef\xbb\xbf" + kWorkedLine + "\r\n", "--batch",
                kSolvedLine, "", 0},
        CliCase{"junk_on_the_last_number", kWorkedLine + "abc", "--count", "",
                "sumgrid: input number 26 (the cell in row 4, column 4): expected an integer, "
                "found \"9abc\"\n",
                1}),
    testing::case_name);

TEST(Cli, HelpGoesToStandardOutput) {
  const auto run = run_sumgrid("", "--help");
  EXPECT_EQ(run.output, as_written(usage_text()));
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.exit_status, 0);
}

TEST(Cli, BatchReadsAFileNamedOnTheCommandLine) {
  const auto run =
      run_sumgrid("", "--batch \"" + std::string(SUMGRID_EXAMPLES_DIR) + "/puzzle-book.txt\"");
  EXPECT_EQ(run.output, as_written("16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n"
                                   "none\n"));
  EXPECT_EQ(run.exit_status, 0);
}

// The first grid of --all is the run without options' grid, and a listing
// of the 143142 completions of the empty grid streams through to the end.
TEST(Cli, ListsEveryCompletionOfTheEmptyGrid) {
  const auto run =
      run_sumgrid("16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "--all");
  ASSERT_EQ(run.exit_status, 0);
  const std::string first = as_written(
      "1 | 1 | 7 | 9 | \n1 | 9 | 2 | 5 | \n8 | 3 | 9 | 1 | \n"
      "6 | 6 | 2 | 5 | \n");
  EXPECT_EQ(run.output.substr(0, first.size()), first);
  std::size_t bars = 0;
  for (const char c : run.output) bars += c == '|' ? 1 : 0;
  EXPECT_EQ(bars, std::size_t{143142} * 16);
}

#ifdef __linux__
// A reader that has gone ends the run by SIGPIPE, as with any well-behaved
// filter: with --all and without options alike.
TEST(Cli, AReaderThatGoesAwayEndsTheRunBySigpipe) {
  const std::filesystem::path folder = testing::scratch_path("sumgrid-test-sigpipe");
  const auto input = folder / "empty-grid.txt";
  std::ofstream(input) << "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  const auto script = folder / "pipeline.sh";
  for (const char* arguments : {"--all", ""}) {
    // The reader has gone before the input arrives, so the first write fails.
    std::ofstream(script) << "{ sleep 0.5; cat \"" << input.string() << "\"; } | \""
                          << testing::sumgrid_path() << "\" " << arguments << " | true\n"
                          << "echo \"${PIPESTATUS[1]}\"\n";
    // NOLINTNEXTLINE(cert-env33-c): the pipeline is the thing under test
    std::FILE* shell = popen(("bash \"" + script.string() + "\"").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::array<char, 64> status{};
    const std::size_t n = std::fread(status.data(), 1, status.size(), shell);
    pclose(shell);
    EXPECT_EQ(std::string(status.data(), n), "141\n") << arguments;  // 128 + SIGPIPE
  }
  std::filesystem::remove_all(folder);
}

// What --generate writes, piped straight into --count: one completion each.
TEST(Cli, GeneratedPuzzlesPipeIntoCount) {
  const std::string program = "\"" + testing::sumgrid_path() + "\"";
  const std::string pipeline = program + " --generate 1 --seed 7 | " + program + " --count";
  // NOLINTNEXTLINE(cert-env33-c): the pipeline is the thing under test
  std::FILE* shell = popen(pipeline.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::array<char, 64> output{};
  const std::size_t n = std::fread(output.data(), 1, output.size(), shell);
  EXPECT_EQ(pclose(shell), 0);
  EXPECT_EQ(std::string(output.data(), n), "1\n");
}

TEST(Cli, BatchReportsAFileThatCannotBeRead) {
  const auto run = run_sumgrid("", "--batch /");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "sumgrid: cannot read '/': Is a directory\n");
  EXPECT_EQ(run.exit_status, 1);
}

// A folder is one line and status 1 in every mode that reads, before any
// mode has said anything about its input.
TEST(Cli, EveryModeReportsAFolderInOneLine) {
  for (const char* arguments : {"/", "--count /", "--all /", "--batch=/"}) {
    const auto run = run_sumgrid(kWorkedLine, arguments);
    EXPECT_EQ(run.output, "") << arguments;
    EXPECT_EQ(run.error, "sumgrid: cannot read '/': Is a directory\n") << arguments;
    EXPECT_EQ(run.exit_status, 1) << arguments;
  }
}

TEST(Cli, OptionModesReportAStandardOutputThatCannotBeWritten) {
  for (const char* arguments : {"--count", "--all", "--batch", "--generate 2 --seed 1", "--explain",
                                "--generate 2 --seed 1 --difficulty medium"}) {
    const auto run = run_sumgrid(kWorkedLine, arguments, "/dev/full");
    EXPECT_EQ(run.error, "sumgrid: cannot write to standard output: No space left on device\n")
        << arguments;
    EXPECT_EQ(run.exit_status, 1) << arguments;
  }
}

// A solution that cannot be delivered is a failure, not a success; with
// nothing to deliver there is nothing to fail.
TEST(Cli, ReportsAStandardOutputThatCannotBeWritten) {
  const auto full =
      run_sumgrid("16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9", "", "/dev/full");
  EXPECT_EQ(full.error,
            "sumgrid: cannot write the solution to standard output: No space left on device\n");
  EXPECT_EQ(full.exit_status, 1);

  // A FILE alone is solved as without arguments, and says so in the same words.
  const auto file = run_sumgrid("", "\"" + kExamples + "worked.txt\"", "/dev/full");
  EXPECT_EQ(file.error,
            "sumgrid: cannot write the solution to standard output: No space left on device\n");
  EXPECT_EQ(file.exit_status, 1);

  const auto nothing =
      run_sumgrid("4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "", "/dev/full");
  EXPECT_EQ(nothing.error, "");
  EXPECT_EQ(nothing.exit_status, 0);
}

// ------------------------------------------------- the documents' messages

// Whether `message` is the JavaScript module's own ("sumgrid: solve(): line
// must be a string, ..."), which names the function called; the module's
// tests check those.
bool from_the_module(const std::string& message) {
  const auto call = message.find("(): ");
  return call != std::string::npos &&
         message.find_first_of(" ,'\"", 9) > call;  // one word after "sumgrid: "
}

// What the documents and the manual page quote of the program's messages: each
// whole quoted line that starts with "sumgrid: ", in Markdown's indented
// examples and backquoted spans and in the manual's unfilled blocks (roff
// escapes undone); not the module's.
std::vector<std::string> quoted_messages(const std::string& text, bool roff) {
  std::vector<std::string> quoted;
  std::istringstream lines(text);
  bool unfilled = false;
  for (std::string line; std::getline(lines, line);) {
    if (roff) {
      if (line == ".nf" || line == ".fi") unfilled = line == ".nf";
      if (!unfilled || !line.starts_with("sumgrid: ")) continue;
      for (const auto& [escape, plain] :
           {std::pair{"\\-", "-"}, std::pair{"\\(aq", "'"}, std::pair{"\\(dq", "\""}}) {
        for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
          line.replace(at, std::string_view(escape).size(), plain);
        }
      }
      quoted.push_back(line);
    } else if (line.starts_with("    sumgrid: ")) {
      quoted.push_back(line.substr(4));
    } else {
      for (auto at = line.find("`sumgrid: "); at != std::string::npos;
           at = line.find("`sumgrid: ", at + 1)) {
        const auto end = line.find('`', at + 1);
        if (end == std::string::npos) continue;
        std::string message = line.substr(at + 1, end - at - 1);
        if (!from_the_module(message)) quoted.push_back(std::move(message));
      }
    }
  }
  return quoted;
}

// Every message the documents quote is one the program prints, word for
// word: each comes from one of these runs. (A quote without a run here
// fails, so that the documents cannot drift from the program again.)
TEST(Documents, QuoteOnlyMessagesTheProgramPrints) {
  const std::string puzzle_line = kWorkedLine + "\n";
  std::string book;
  for (int line = 1; line <= 9; ++line) {
    book += line == 4 ? "16 19 20\n" : line == 9 ? kWorkedLine + " 1\n" : puzzle_line;
  }
  struct Run {
    std::string input;
    std::string arguments;
    std::string output_path;
  };
  const std::vector<Run> runs = {
      {"16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n3 0 0 0\n4 0 2 5\nfive 0 0 9\n", "", ""},
      {"0x10 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9", "", ""},
      {"16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n", "", ""},
      {"16 19 20 20 24 20 18 17 21 4294967312", "", ""},
      {book, "--batch", ""},
      {"", "--max 2", ""},
      {"", "--bogus", ""},
      {"", "book.txt", ""},
      {"", "/", ""},
      {puzzle_line, "", "/dev/full"},
      {puzzle_line, "--count", "/dev/full"},
  };
  std::set<std::string> printed;
  for (const Run& run : runs) {
    std::istringstream error(run_sumgrid(run.input, run.arguments, run.output_path).error);
    for (std::string line; std::getline(error, line);) printed.insert(line);
  }
  {
    // Standard input a folder, which the runs above cannot give (their input is a file).
    const std::string command = "\"" + testing::sumgrid_path() + "\" </ 2>&1 >/dev/null";
    // NOLINTNEXTLINE(cert-env33-c): runs the program as a shell would
    std::FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::array<char, 256> text{};
    const std::size_t n = std::fread(text.data(), 1, text.size(), shell);
    pclose(shell);
    std::istringstream error(std::string(text.data(), n));
    for (std::string line; std::getline(error, line);) printed.insert(line);
  }
  // The README and the documents of docs/ that say how the program is used
  // are read as one; the manual page alone.
  const std::string docs = SUMGRID_DOCS_DIR;
  const std::vector<std::vector<std::string>> documents = {
      {SUMGRID_README, docs + "/usage.md", docs + "/page-and-module.md", docs + "/windows.md",
       docs + "/speed.md"},
      {SUMGRID_MANUAL_PAGE_SOURCE}};
  for (const auto& paths : documents) {
    const bool roff = paths.front() == SUMGRID_MANUAL_PAGE_SOURCE;
    std::vector<std::string> quoted;
    for (const std::string& path : paths) {
      const std::string text = testing::read_file(path);
      ASSERT_NE(text, "") << path;
      for (std::string& message : quoted_messages(text, roff)) {
        EXPECT_TRUE(printed.contains(message)) << path << " quotes a message no run here printed:\n"
                                               << message;
        quoted.push_back(std::move(message));
      }
    }
    EXPECT_GE(quoted.size(), 5U) << paths.front() << ": the quotes are no longer found";
  }
}
#endif

}  // namespace
}  // namespace sumgrid
