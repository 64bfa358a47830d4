/*
 * Runs the readers, the writers and the whole default run over texts held in string buffers, and
 * compares grids, leftover input and messages to the letter. Many reading tests go through one
 * helper, which parses into a known grid and then drains the buffer, so a single result shows the
 * error, the numbers and what was left unread. The whole-input reader and the line reader are
 * given the same bad tokens and must word their errors alike. Puzzle lines are checked by reading
 * one and writing it back unchanged.
 */
#include "puzzle_io.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include "modes.hpp"
#include "support/named_cases.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

using testing::flags_of;
using testing::Rows;
using testing::values_of;

using testing::kWorkedOutput;
using testing::kWorkedText;

// Everything one read_puzzle() call can change, so that a test can also check what had to stay as
// it was. An empty error means that a puzzle was read.
struct Read {
  std::optional<ReadError> error;
  Grid grid;
  Targets targets;
  std::string rest;  // what the reader left unread
};

Read read(const std::string& text) {
  std::stringbuf input(text);
  // Grid and targets start from a known state, an all-open grid and zero targets, which is what
  // the error tests compare with afterwards.
  Read r{std::nullopt, testing::make_grid({}), Targets{}, {}};
  r.error = read_puzzle(input, r.grid, r.targets);
  // Drains the buffer from where the reader stopped. This has to come after read_puzzle(), and it
  // shows a character taken too many as one that is missing here.
  r.rest = std::string(std::istreambuf_iterator<char>(&input), {});
  return r;
}

// --------------------------------------------------------------- number syntax

struct SyntaxCase {
  const char* name;
  std::string text;
};

class ReadPuzzleLayoutTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ReadPuzzleLayoutTest, ReadsTheWorkedExample) {
  const Read r = read(GetParam().text);
  // GoogleTest evaluates the message only when the check fails, so the error is dereferenced only
  // when there is one.
  ASSERT_FALSE(r.error) << describe(*r.error);
  EXPECT_EQ(r.targets, testing::kExampleTargets);
  EXPECT_EQ(values_of(r.grid), (Rows{8, 1, 6, 3, 3, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 9}));
  // The values alone cannot tell a given 1 from an open cell, which also holds 1: the second cell
  // is given as 1 and the sixth as 0, and both read as 1. The flags tell them apart.
  EXPECT_EQ(flags_of(r.grid), testing::given_flags(testing::kWorkedExample.cells));
}

// The same 26 numbers in each layout, so one expectation serves the whole table. Leading zeros do
// not mean octal: "020" is 20. Any spelling of zero, such as "-0", "00" or "+0", leaves the cell
// open. In the last case the reader stops before the text that follows, so neither the word nor
// the number out of range in it is an error.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadPuzzleLayoutTest,
    ::testing::Values(
        SyntaxCase{"targets_then_rows", kWorkedText},
        SyntaxCase{"one_line", "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9"},
        SyntaxCase{
            "one_per_line_crlf",
            "16\r\n19\r\n20\r\n20\r\n24\r\n20\r\n18\r\n17\r\n21\r\n19\r\n8\r\n1\r\n6\r\n3\r\n"
            "3\r\n0\r\n0\r\n0\r\n4\r\n0\r\n2\r\n0\r\n1\r\n0\r\n0\r\n9\r\n"},
        SyntaxCase{"every_kind_of_space",
                   " \t16\v19\f20 \r 20\n\n24 20 18 17 21 19\t8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9"},
        SyntaxCase{"signs_zeros_and_leading_zeros",
                   "+16 0019 020 +020 24 20 18 17 21 19 8 +1 06 3 3 -0 00 0 4 +0 2 -00 1 0 0 09"},
        SyntaxCase{"text_after_the_last_number",
                   std::string(kWorkedText) + "garbage 99999999999 !"}),
    testing::case_name);

TEST(ReadPuzzle, ASignStartsANewNumber) {
  // "3-4+5" is three numbers without a blank between them: 3, -4 and 5. With the seven zeros they
  // make the ten targets, and "-1-2-3-4" is then the whole first row.
  const Read r = read("3-4+5 0 0 0 0 0 0 0 -1-2-3-4 0 0 0 0 0 0 0 0 0 0 0 0");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.targets, (Targets{3, -4, 5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(values_of(r.grid), (Rows{-1, -2, -3, -4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(ReadPuzzle, TakesTheWholeThirtyTwoBitRange) {
  // The limit is on the value, not on the number of digits: a 42 behind a long run of zeros is
  // still 42, though it has more digits than 2147483647.
  const Read r = read(
      "2147483647 -2147483648 0000000000000000000000000000042 0 0 0 0 0 0 0 "
      "-2147483648 2147483647 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  ASSERT_FALSE(r.error) << describe(*r.error);
  EXPECT_EQ(r.targets[0], 2147483647);
  // C++ has no negative literals: -2147483648 would be a minus applied to 2147483648, which does
  // not fit a 32-bit int. The subtraction stays in range all the way.
  EXPECT_EQ(r.targets[1], -2147483647 - 1);
  EXPECT_EQ(r.targets[2], 42);
  EXPECT_EQ(r.grid.values[cell_index(0, 0)], -2147483647 - 1);
  EXPECT_EQ(r.grid.values[cell_index(0, 1)], 2147483647);
}

TEST(ReadPuzzle, StopsRightAfterTheTwentySixthNumber) {
  // Nothing past the last digit is consumed: at a terminal the program goes on
  // as soon as the last number is typed.
  EXPECT_EQ(read(std::string(kWorkedText) + "more").rest, "\nmore");
  // The sign ends the 26th number, 7, and already belongs to the next one, so it has to be left
  // unread as well.
  EXPECT_EQ(read("1 2 3 4 5 6 7 8 9 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7-5 x").rest, "-5 x");
}

// ------------------------------------------------------------------------ errors

struct ErrorCase {
  const char* name;
  std::string text;
  std::string message;
};

class ReadPuzzleErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Without a line break, so that it can stand as the last line of an input or be followed by one.
const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
// Ten targets and twelve cells, ending in a blank: whatever a case appends is number 23, the first
// cell of row 4.
const std::string kTwelveCells = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 5 ";

TEST_P(ReadPuzzleErrorTest, NamesTheNumberAndLeavesTheGridUntouched) {
  const Read r = read(GetParam().text);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(describe(*r.error), GetParam().message);
  // Some of these texts hold good targets and given cells before the mistake, up to 22 numbers.
  // None of them may show in the caller's targets or flags, so the numbers must not be handed over
  // as they come in.
  EXPECT_EQ(r.targets, Targets{});
  EXPECT_EQ(flags_of(r.grid), Rows{});
}

// Texts with a zero byte are built with an explicit length, since a plain literal would end at
// that byte. In messages, control bytes, the quote and the backslash come out as \x and two hex
// digits, so the quoted token keeps its bounds and the message stays on one line. Long tokens are
// cut after 20 characters. A sign with a blank after it is an error by itself: "- 5" is not read
// as -5.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReadPuzzleErrorTest,
    ::testing::Values(
        ErrorCase{"empty_input", "",
                  "input number 1 (the target of column 1): the input ended; a puzzle is 26 "
                  "numbers (10 targets, then 16 cells)"},
        ErrorCase{"white_space_only", " \n\t\n",
                  "input number 1 (the target of column 1): the input ended; a puzzle is 26 "
                  "numbers (10 targets, then 16 cells)"},
        ErrorCase{"word_after_a_five", kTwelveCells + "five 0 0 0",
                  "input number 23 (the cell in row 4, column 1): expected an integer, found "
                  "\"five\""},
        ErrorCase{"ends_after_twelve_cells", kTwelveCells,
                  "input number 23 (the cell in row 4, column 1): the input ended; a puzzle is 26 "
                  "numbers (10 targets, then 16 cells)"},
        ErrorCase{"sign_without_digits", "1 2 3 4 - 5",
                  "input number 5 (the target of the main diagonal): expected an integer, found "
                  "\"-\""},
        ErrorCase{"sign_then_letter", "1 2 3 4 5 +x",
                  "input number 6 (the target of the anti-diagonal): expected an integer, found "
                  "\"+x\""},
        ErrorCase{"decimal_point", "1 2 3 4 5 6 7 8.5",
                  "input number 8 (the target of row 2): expected an integer, found \"8.5\""},
        ErrorCase{"long_word_is_shortened", "1 " + std::string(5000, 'w'),
                  "input number 2 (the target of column 2): expected an integer, found "
                  "\"wwwwwwwwwwwwwwwwwwww...\""},
        ErrorCase{"control_bytes_are_escaped", std::string("1 2 \x01\x7f\"\\\xff", 9),
                  "input number 3 (the target of column 3): expected an integer, found "
                  "\"\\x01\\x7f\\x22\\x5c\\xff\""},
        ErrorCase{"nul_byte", std::string("1 \0 2", 5),
                  "input number 2 (the target of column 2): expected an integer, found "
                  "\"\\x00\""},
        ErrorCase{"nul_byte_glued_to_a_number", std::string("1\0 2", 4),
                  "input number 1 (the target of column 1): expected an integer, found "
                  "\"1\\x00\""},
        ErrorCase{"just_above_the_range", "2147483648",
                  "input number 1 (the target of column 1): \"2147483648\" is outside the range "
                  "-2147483648 to 2147483647"},
        ErrorCase{"just_below_the_range", "1 2 3 4 5 6 7 8 9 10 0 0 0 0 -2147483649",
                  "input number 15 (the cell in row 2, column 1): \"-2147483649\" is outside the "
                  "range -2147483648 to 2147483647"},
        ErrorCase{"huge_number_is_shortened", "1 2 3 4 5 6 7 8 9 " + std::string(100000, '9'),
                  "input number 10 (the target of row 4): \"99999999999999999999...\" is outside "
                  "the range -2147483648 to 2147483647"}),
    testing::case_name);

// ------------------------------------------------- junk glued to a number

// A character that can neither end a number nor start the next one makes the
// whole token an error about the number it is glued to, wherever that number
// stands, in every reader: the run without options, the single-puzzle
// options (comments skipped) and a batch line.
struct GluedCase {
  const char* name;
  std::string text;  // one line, no line break
  int ordinal;       // the number the message must name
  // The token as the message shows it: with its quotes, and already shortened if it is long.
  std::string found;
};

class GluedJunkTest : public ::testing::TestWithParam<GluedCase> {};

// Ends in a blank, so the text a case appends is the 26th number, where nothing has to follow and
// junk is easiest to miss.
const std::string kFirstTwentyFive = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 ";

// The place comes from describe_place() itself, so these cases check which number is named and
// what is quoted. The wording of the places is pinned by the messages spelled out in the table of
// errors above.
std::string expected_message(const GluedCase& c) {
  return "input number " + std::to_string(c.ordinal) + " (" + describe_place(c.ordinal) +
         "): expected an integer, found " + c.found;
}

TEST_P(GluedJunkTest, NamesTheNumberItIsGluedTo) {
  const GluedCase& c = GetParam();
  // Junk glued to a number is the same mistake whether or not comments are skipped, so both
  // settings must give one and the same message.
  for (const Comments comments : {Comments::rejected, Comments::skipped}) {
    std::stringbuf input(c.text + "\n");
    Grid grid = testing::make_grid({});
    Targets targets{};
    const auto error = read_puzzle(input, grid, targets, comments);
    ASSERT_TRUE(error) << "read as a puzzle";
    EXPECT_EQ(describe(*error), expected_message(c));
    EXPECT_EQ(targets, Targets{});
  }
  // A good puzzle follows the bad line, to show where the line reader stands after the error.
  std::stringbuf line(c.text + "\n" + kWorked + "\n");
  Grid grid;
  Targets targets{};
  const LineOutcome outcome = read_puzzle_line(line, grid, targets);
  ASSERT_TRUE(std::holds_alternative<ReadError>(outcome)) << "read as a batch line";
  EXPECT_EQ(describe(std::get<ReadError>(outcome)), expected_message(c));
  // The bad line is consumed whole: the next one reads.
  EXPECT_EQ(std::get<LineRead>(read_puzzle_line(line, grid, targets)), LineRead::puzzle);
}

// Junk outranks the range: "99999999999x" is reported as no integer, although its digits alone are
// too large. A sign starts a new number only right after a number, so in "2x-4" it is part of the
// junk and the whole token is quoted. The shortened case keeps "20" and 18 of the 40 letters, 20
// characters in all.
INSTANTIATE_TEST_SUITE_P(
    Junk, GluedJunkTest,
    ::testing::Values(GluedCase{"hex_at_the_start", "0x10 19", 1, "\"0x10\""},
                      GluedCase{"comma_at_the_start", "16,19 20", 1, "\"16,19\""},
                      GluedCase{"letters_in_the_middle", "16 19 12abc 20", 3, "\"12abc\""},
                      GluedCase{"decimal_in_the_middle", "16 19 20 20 24 1.5 18", 6, "\"1.5\""},
                      GluedCase{"junk_before_a_sign", "16 19 20 20 2x-4", 5, "\"2x-4\""},
                      GluedCase{"out_of_range_and_junk", "16 99999999999x", 2, "\"99999999999x\""},
                      GluedCase{"hex_as_the_last", kFirstTwentyFive + "0x9", 26, "\"0x9\""},
                      GluedCase{"letters_after_the_last", kFirstTwentyFive + "9abc", 26,
                                "\"9abc\""},
                      GluedCase{"decimal_as_the_last", kFirstTwentyFive + "1.5", 26, "\"1.5\""},
                      GluedCase{"long_junk_is_shortened", "16 19 20" + std::string(40, 'x'), 3,
                                "\"20xxxxxxxxxxxxxxxxxx...\""}),
    testing::case_name);

// A sign after a number starts the next one, also right after the 26th,
// which is then read as it stands.
TEST(GluedJunk, ASignAfterTheLastNumberEndsIt) {
  // The 26th number is 9. Unlike "9abc" in the table above, "9-1" is no error here, because a sign
  // may follow a number directly.
  const Read r = read(kFirstTwentyFive + "9-1");
  ASSERT_FALSE(r.error) << describe(*r.error);
  EXPECT_EQ(values_of(r.grid)[15], 9);
  EXPECT_EQ(r.rest, "-1");
}

// ------------------------------------------------------ comments and the mark

TEST(ReadPuzzle, SkipsCommentsAndBlankLinesWhenAskedTo) {
  // With comments skipped, a '#' ends a number even without a blank before it, as in "19#targets".
  // The comment runs to the end of its line and the puzzle goes on after it, so the numbers may be
  // spread over many lines with comments between them.
  std::stringbuf input(
      "# sumgrid --generate 1 --seed 7\n\n   # indented\n16 19 20 20 24 20 18 17 21 19#targets\n"
      "8 1 6 3 # row 1\n3 0 0 0\n#\n4 0 2 0\n1 0 0 9# the end");
  Grid grid;
  Targets targets{};
  const auto error = read_puzzle(input, grid, targets, Comments::skipped);
  ASSERT_FALSE(error) << describe(*error);
  EXPECT_EQ(targets, testing::kExampleTargets);
  EXPECT_EQ(flags_of(grid), testing::given_flags(testing::kWorkedExample.cells));
  EXPECT_EQ(values_of(grid), (Rows{8, 1, 6, 3, 3, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 9}));
  // Nothing after the 26th number: the comment that follows it stays unread.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(&input), {}), "# the end");
}

TEST(ReadPuzzle, WithoutCommentsNamesTheCommentAndWhereTheyAreRead) {
  // The hint added to the message when the offending token starts with '#', since the text is then
  // likely a commented puzzle given to the reader that takes no comments.
  const std::string where =
      "; '#' comments are read only with arguments, such as 'sumgrid -' (standard input) or "
      "--count";
  EXPECT_EQ(describe(*read("# sumgrid --generate 1\n" + kWorked).error),
            "input number 1 (the target of column 1): expected an integer, found \"#\"" + where);
  EXPECT_EQ(
      describe(*read("16 19 #targets").error),
      "input number 3 (the target of column 3): expected an integer, found \"#targets\"" + where);
  // Here the token starts with a digit, so it is junk glued to number 2 and the message carries no
  // hint. In the case above the '#' stands after a blank and is number 3.
  EXPECT_EQ(describe(*read("16 19#targets").error),
            "input number 2 (the target of column 2): expected an integer, found "
            "\"19#targets\"");
}

TEST(ReadPuzzle, SkipsAByteOrderMarkAtTheStart) {
  const std::string mark = "\xef\xbb\xbf";
  // The mark is passed over under both settings: it does not count as a comment.
  for (const Comments comments : {Comments::rejected, Comments::skipped}) {
    std::stringbuf input(mark + kWorked);
    Grid grid;
    Targets targets{};
    const auto error = read_puzzle(input, grid, targets, comments);
    ASSERT_FALSE(error) << describe(*error);
    EXPECT_EQ(targets, testing::kExampleTargets);
  }
  // After a blank the three bytes are no longer at the start of the input, so they are junk glued
  // to the first number.
  EXPECT_EQ(describe(*read(" " + mark + kWorked).error),
            "input number 1 (the target of column 1): expected an integer, found "
            "\"\\xef\\xbb\\xbf16\"");
  // Two of the three bytes are not a mark. The reader finds that out only at the third byte, and
  // the two it has already seen must still appear in the message.
  EXPECT_EQ(describe(*read("\xef\xbb" + kWorked).error),
            "input number 1 (the target of column 1): expected an integer, found "
            "\"\\xef\\xbb16\"");
  // The input ends inside the mark. This is a bad token, not an empty input, so the message must
  // not say that the input ended.
  EXPECT_EQ(describe(*read("\xef").error),
            "input number 1 (the target of column 1): expected an integer, found \"\\xef\"");
}

TEST(ReadPuzzleLine, SkipsAByteOrderMarkOnTheFirstLineOnly) {
  const std::string mark = "\xef\xbb\xbf";
  // The mark stands at the start of both lines. On the first, read with true as the last argument,
  // it is dropped and a plain comment line remains; on the second it makes number 1 an error.
  std::stringbuf input(mark + "# a comment\n" + mark + kWorked + "\n");
  Grid grid;
  Targets targets{};
  EXPECT_EQ(std::get<LineRead>(read_puzzle_line(input, grid, targets, true)), LineRead::skipped);
  const LineOutcome second = read_puzzle_line(input, grid, targets, false);
  ASSERT_TRUE(std::holds_alternative<ReadError>(second));
  EXPECT_EQ(std::get<ReadError>(second).ordinal, 1);

  // The same mark with a puzzle right behind it on the first line: the first target must come out
  // as 16.
  std::stringbuf first(mark + kWorked + "\n");
  EXPECT_EQ(std::get<LineRead>(read_puzzle_line(first, grid, targets, true)), LineRead::puzzle);
  EXPECT_EQ(targets, testing::kExampleTargets);
}

TEST(ReadPuzzleLine, AHashBeforeTheTwentySixthNumberEndsTheLine) {
  // Three numbers come before the comment, so the fourth is missing. The error is that the line
  // ended, not that "20#comment" is no integer, and the puzzle may not go on to another line.
  std::stringbuf input("16 19 20#comment\n");
  Grid grid;
  Targets targets{};
  const LineOutcome outcome = read_puzzle_line(input, grid, targets);
  ASSERT_TRUE(std::holds_alternative<ReadError>(outcome));
  EXPECT_EQ(describe(std::get<ReadError>(outcome)),
            "input number 4 (the target of column 4): the line ended; a puzzle is 26 numbers "
            "(10 targets, then 16 cells)");
}

// Every reader sets the whole grid: a cell given as 0 is open at 1 whatever
// the grid held before.
TEST(ReadPuzzle, SetsEveryCellOfTheGrid) {
  Grid stale;
  // Neither a 7 nor a set flag may be left in a cell given as 0, so a reader that writes only the
  // given cells would fail here.
  stale.values.fill(7);
  stale.fixed.fill(1);
  Targets targets{};
  std::stringbuf input(kWorked);
  ASSERT_FALSE(read_puzzle(input, stale, targets));
  EXPECT_EQ(values_of(stale), (Rows{8, 1, 6, 3, 3, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 9}));
  EXPECT_EQ(flags_of(stale), testing::given_flags(testing::kWorkedExample.cells));

  // The first read replaced the stale contents, so they are put back before the line reader gets
  // its turn.
  stale.values.fill(7);
  stale.fixed.fill(1);
  std::stringbuf line(kWorked + "\n");
  ASSERT_EQ(std::get<LineRead>(read_puzzle_line(line, stale, targets)), LineRead::puzzle);
  EXPECT_EQ(values_of(stale), (Rows{8, 1, 6, 3, 3, 1, 1, 1, 4, 1, 2, 1, 1, 1, 1, 9}));
  EXPECT_EQ(flags_of(stale), testing::given_flags(testing::kWorkedExample.cells));
}

// ------------------------------------------------------------------------ output

TEST(FormatGrid, WritesEachValueFollowedByABar) {
  EXPECT_EQ(format_grid(testing::make_grid(testing::kWorkedSolution)), kWorkedOutput);
  // The bar and its blanks follow the last value of a row too, so each row ends in a blank before
  // its line break. Values are not padded, whatever their width or sign.
  EXPECT_EQ(
      format_grid(
          testing::make_grid({-5, 2, 12, 8, 1, 9, 1, 9, 7, 5, -3, 3, 1, 9, 2, -2147483647 - 1})),
      "-5 | 2 | 12 | 8 | \n1 | 9 | 1 | 9 | \n7 | 5 | -3 | 3 | \n1 | 9 | 2 | -2147483648 | \n");
}

// One- and two-digit numbers take a short path of their own, copied in four
// bytes whatever their length. The numbers around its edges and at the ends
// of the range must come out as the general conversion writes them, and
// read back as the same puzzle; beside the widest numbers, and last on the
// longest line there is, the copy must stay inside the line's room and leave
// only the number and its separator.
struct WideLineCase {
  const char* name;
  std::string line;
};

class PuzzleLineWidthTest : public ::testing::TestWithParam<WideLineCase> {};

TEST_P(PuzzleLineWidthTest, WritesTheLineItReads) {
  const std::string& line = GetParam().line;
  std::stringbuf input(line);
  Grid grid;
  Targets targets{};
  ASSERT_EQ(std::get<LineRead>(read_puzzle_line(input, grid, targets)), LineRead::puzzle);
  // Equality holds only for lines already in the written form: one blank between numbers, no plus
  // signs or leading zeros, a '\n' at the end. An open cell holds 1 in the grid but must come out
  // as 0, so the writer has to go by the flags.
  EXPECT_EQ(PuzzleLine(grid, targets).text(), line);
}

// Each copy is followed by a blank, the last one too, so the final number of a line can be joined
// directly.
std::string repeated(const std::string& number, int times) {
  std::string text;
  for (int n = 0; n < times; ++n) text += number + " ";
  return text;
}

// Each line has 26 numbers: 25 copies and a last one, or 8 copies of a group of three and two
// more. The longest is 26 numbers of 11 characters, 25 blanks and the line break: 286 + 26 = 312
// characters. The cases that end in "7", "42" or "0" put a short number as far along the line as
// it can stand.
INSTANTIATE_TEST_SUITE_P(
    Widths, PuzzleLineWidthTest,
    ::testing::Values(WideLineCase{"edges_of_the_short_path",
                                   "0 9 10 99 100 -1 -9 -10 2147483647 -2147483648 "
                                   "0 1 9 10 11 98 99 100 -1 -10 -99 -100 2147483647 "
                                   "-2147483648 0 7\n"},
                      WideLineCase{"all_widest", repeated("-2147483648", 25) + "-2147483648\n"},
                      WideLineCase{"widest_then_one_digit", repeated("-2147483648", 25) + "7\n"},
                      WideLineCase{"widest_then_two_digits", repeated("-2147483648", 25) + "42\n"},
                      WideLineCase{"widest_then_an_open_cell", repeated("-2147483648", 25) + "0\n"},
                      WideLineCase{"short_between_wide",
                                   repeated("-2147483648 5 99", 8) + "2147483647 0\n"},
                      WideLineCase{"all_one_digit", repeated("9", 25) + "1\n"}),
    testing::case_name);

// -------------------------------------------------------------------- whole run

TEST(SolveInput, WritesTheFirstCompletion) {
  std::stringbuf input(kWorkedText);
  const RunResult r = solve_input(input);
  EXPECT_EQ(r.output, kWorkedOutput);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.exit_status, 0);
}

TEST(SolveInput, WritesNothingWhenThereIsNoSolution) {
  // Given ones sum to 4 on each line, and the main diagonal asks for 5. Having no solution is a
  // valid result: no output, no message and exit status 0, so a caller tells it from bad input by
  // the status.
  std::stringbuf input("4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  const RunResult r = solve_input(input);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.exit_status, 0);
}

TEST(SolveInput, ReportsBadInputOnOneLine) {
  // 22 good numbers, then "x" as number 23. The default run puts "sumgrid: " before the reader's
  // message and a single line break after it.
  std::stringbuf input(kTwelveCells + "x");
  const RunResult r = solve_input(input);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.error,
            "sumgrid: input number 23 (the cell in row 4, column 1): expected an integer, found "
            "\"x\"\n");
  // Bad input is what sets the exit status to 1 here; the output stays empty, as it does for a
  // puzzle without a solution.
  EXPECT_EQ(r.exit_status, 1);
}

}  // namespace
}  // namespace sumgrid
