// The option modes in-process: batch lines, counting and listing, with
// their text checked byte for byte.
#include "modes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "puzzle_io.hpp"
#include "sumgrid/count.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/string_sink.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::StringSink;

// Takes `room` bytes, then fails, as a full disk would.
class FullSink final : public TextSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  bool write(std::string_view text) override {
    // A text that does not fit is refused whole: nothing of it is kept and room_ stays as it was.
    // With room for 5, "abc" is taken and leaves 2, then "defg" fails. Checking first also keeps
    // the unsigned subtraction below from wrapping round.
    if (text.size() > room_) return false;
    room_ -= text.size();
    taken_ += text;
    return true;
  }
  const std::string& taken() const { return taken_; }

 private:
  std::size_t room_;
  std::string taken_;
};

// What one solve_batch() run left behind. Answers and messages are kept apart, so a test can tell
// on which of the two a text arrived.
struct Ran {
  std::string output;
  std::string errors;
  ExitStatus status;
};

// Runs solve_batch() over a text in memory with two fresh sinks, so no run sees what another
// wrote.
Ran batch(const std::string& input, BatchAnswer answer = BatchAnswer::first_completion) {
  std::stringbuf in(input);
  StringSink out;
  StringSink err;
  const ExitStatus status = solve_batch(in, answer, out, err);
  return {out.text(), err.text(), status};
}

// Ten targets (columns 1 to 4, main diagonal, anti-diagonal, rows 1 to 4), then the cells row by
// row, 0 for an open one. There is no line break at the end, so that each case chooses how the
// line ends.
const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
// The same targets and given cells with the zeros filled in. Row 2, given as "3 0 0 0" with target
// 17, becomes 3 5 7 2; the main diagonal is 8 + 5 + 2 + 9 = 24.
const std::string kSolved = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n";
// Each cell is given as 1, so each line of four sums to 4, but the fifth target asks 5 of the main
// diagonal: a well-formed puzzle with no completion.
const std::string kNone = "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
// The tail shared by the messages about short lines. It ends with the line break, so a second
// message can be joined right after it.
const std::string kEnded = "the line ended; a puzzle is 26 numbers (10 targets, then 16 cells)\n";

// ----------------------------------------------------------------- batch

struct BatchCase {
  const char* name;
  std::string input;
  BatchAnswer answer;
  std::string output;
  std::string errors;
  ExitStatus status;
};

class BatchTest : public ::testing::TestWithParam<BatchCase> {};

// A bad line has to show up twice: as "error" in its own place in the output, which keeps answers
// and puzzle lines in step, and as a message with its line number. One such line makes the status
// a failure, though the lines after it are still answered.
TEST_P(BatchTest, AnswersEveryPuzzleLineInOrder) {
  const BatchCase& c = GetParam();
  const Ran ran = batch(c.input, c.answer);
  EXPECT_EQ(ran.output, c.output);
  EXPECT_EQ(ran.errors, c.errors);
  EXPECT_EQ(ran.status, c.status);
}

constexpr auto kFirst = BatchAnswer::first_completion;
constexpr auto kCount = BatchAnswer::count;
constexpr auto kOk = ExitStatus::success;
constexpr auto kFailed = ExitStatus::failure;

INSTANTIATE_TEST_SUITE_P(
    Lines, BatchTest,
    ::testing::Values(
        BatchCase{"nothing", "", kFirst, "", "", kOk},
        BatchCase{"one_puzzle", kWorked + "\n", kFirst, kSolved, "", kOk},
        BatchCase{"last_line_without_a_break", kWorked, kFirst, kSolved, "", kOk},
        BatchCase{"no_completion", kNone + "\n", kFirst, "none\n", "", kOk},
        BatchCase{"comments_and_blank_lines_skipped",
                  "# a puzzle book\n\n \t \n  # indented comment\n" + kWorked + "  # the example\n",
                  kFirst, kSolved, "", kOk},
        BatchCase{"crlf_line_ends", kWorked + "\r\n" + kNone + "\r\n", kFirst, kSolved + "none\n",
                  "", kOk},
        BatchCase{"counts", kWorked + "\n" + kNone + "\n", kCount, "2\n0\n", "", kOk},
        BatchCase{"bad_line_between_good_ones", kWorked + "\n# note\n16 19 20 x\n" + kNone + "\n",
                  kFirst, kSolved + "error\nnone\n",
                  "sumgrid: line 3: input number 4 (the target of column 4): expected an integer, "
                  "found \"x\"\n",
                  kFailed},
        BatchCase{"twenty_five_numbers", kWorked.substr(0, kWorked.size() - 2) + "\n" + kWorked,
                  kFirst, "error\n" + kSolved,
                  "sumgrid: line 1: input number 26 (the cell in row 4, column 4): " + kEnded,
                  kFailed},
        BatchCase{"twenty_seven_numbers", kWorked + " 5\n" + kWorked + "\n", kFirst,
                  "error\n" + kSolved,
                  "sumgrid: line 1: more than 26 numbers (10 targets, then 16 cells)\n", kFailed},
        BatchCase{
            "puzzle_split_over_two_lines", "16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n", kFirst,
            "error\nerror\n",
            "sumgrid: line 1: input number 11 (the cell in row 1, column 1): " + kEnded +
                "sumgrid: line 2: input number 5 (the target of the main diagonal): " + kEnded,
            kFailed},
        BatchCase{"number_out_of_range", "1 2 3 4 5 6 7 8 9 -2147483649\n", kCount, "error\n",
                  "sumgrid: line 1: input number 10 (the target of row 4): \"-2147483649\" is "
                  "outside the range -2147483648 to 2147483647\n",
                  kFailed},
        BatchCase{"byte_order_mark_on_the_first_line", "\xef\xbb\xbf" + kWorked + "\n", kFirst,
                  kSolved, "", kOk},
        BatchCase{"byte_order_mark_on_a_later_line", kWorked + "\n\xef\xbb\xbf" + kWorked + "\n",
                  kFirst, kSolved + "error\n",
                  "sumgrid: line 2: input number 1 (the target of column 1): expected an "
                  "integer, found \"\\xef\\xbb\\xbf16\"\n",
                  kFailed},
        BatchCase{"junk_glued_to_the_last_number", kWorked + "abc\n" + kNone + "\n", kFirst,
                  "error\nnone\n",
                  "sumgrid: line 1: input number 26 (the cell in row 4, column 4): expected an "
                  "integer, found \"9abc\"\n",
                  kFailed},
        BatchCase{"error_counted_in_count_mode", "x\n" + kWorked + "\n", kCount, "error\n2\n",
                  "sumgrid: line 1: input number 1 (the target of column 1): expected an "
                  "integer, found \"x\"\n",
                  kFailed}),
    testing::case_name);

TEST(Batch, ALineOfAMegabyteIsOneErrorAndTheNextLineIsStillAnswered) {
  // 1,048,576 digits. The value cannot be held in any integer type, so the reader has to notice
  // the overflow while it goes on to the end of the number.
  const std::string digits(std::size_t{1} << 20, '7');
  // The second line fails at "x", after a megabyte of blanks. The " y" behind it must be passed
  // over with the rest of the line, or it would be answered as a line of its own. The puzzle after
  // it ends without a line break.
  const Ran ran = batch(digits + "\n" + std::string(std::size_t{1} << 20, ' ') + "x y\n" + kWorked);
  EXPECT_EQ(ran.output, "error\nerror\n" + kSolved);
  // The message quotes the first 20 characters of the long number and then "...", so its length
  // does not grow with the input.
  EXPECT_EQ(ran.errors,
            "sumgrid: line 1: input number 1 (the target of column 1): \"77777777777777777777...\" "
            "is outside the range -2147483648 to 2147483647\n"
            "sumgrid: line 2: input number 1 (the target of column 1): expected an integer, found "
            "\"x\"\n");
}

TEST(Batch, OutputReadBackGivesTheSameLines) {
  // The third puzzle adds negative given cells, whose signs must survive the round trip. Its main
  // diagonal is given whole: -5 + 9 - 3 + 11 = 12, the fifth target.
  const std::string input = kWorked + "\n" + kNone + "\n" +
                            "4 25 12 31 12 15 17 20 12 23 -5 0 12 0 0 9 0 0 0 0 -3 0 0 0 0 11\n";
  const Ran first = batch(input);
  ASSERT_EQ(first.status, kOk) << first.errors;
  std::string solved_lines;  // "none" is an answer, not a puzzle
  for (std::size_t at = 0; at < first.output.size();) {
    // One past the '\n', so the slice keeps its line break and can be compared with "none\n" and
    // joined as it is. This relies on each answer ending with '\n'.
    const std::size_t end = first.output.find('\n', at) + 1;
    const std::string line = first.output.substr(at, end - at);
    if (line != "none\n") solved_lines += line;
    at = end;
  }
  // An answer is itself a puzzle line. In kSolved no cell is 0, so read back it has nothing left
  // to fill in, and its first completion is the line itself.
  EXPECT_EQ(batch(solved_lines).output, solved_lines);
}

TEST(Batch, StopsWhenOutputCannotBeWritten) {
  std::stringbuf in(kWorked + "\n" + kWorked + "\n" + kWorked + "\n");
  // Room for exactly one answer. The first has to reach the sink apart from the second: both in
  // one write would be refused whole, and taken() would stay empty.
  FullSink out(kSolved.size());
  StringSink err;
  EXPECT_EQ(solve_batch(in, kFirst, out, err), kFailed);
  EXPECT_EQ(out.taken(), kSolved);
}

// ------------------------------------------------------ count and listing

TEST(CountPuzzle, WritesTheCountOrReportsBadInput) {
  std::stringbuf worked(testing::kWorkedText);
  StringSink out;
  StringSink err;
  EXPECT_EQ(count_puzzle(worked, out, err), kOk);
  EXPECT_EQ(out.text(), "2\n");

  // The worked example's targets over a grid with all 16 cells open, 7 zeros in one piece and 9 in
  // the next. The run of 16 blanks is white space between numbers and does not stand for cells.
  std::stringbuf empty("16 19 20 20 24 20 18 17 21 19" + std::string(16, ' ') +
                       " 0 0 0 0 0 0 0 "
                       "0 0 0 0 0 0 0 0 0");
  StringSink many;
  EXPECT_EQ(count_puzzle(empty, many, err), kOk);
  EXPECT_EQ(many.text(), "143142\n");
  // Both runs above share this sink, so one check covers them. It has to come before the bad input
  // below, which writes to the same sink.
  EXPECT_EQ(err.text(), "");

  // Three numbers, so the fourth is the one reported. A whole input says "the input ended" where a
  // batch line says "the line ended".
  std::stringbuf bad("1 2 3");
  StringSink nothing;
  EXPECT_EQ(count_puzzle(bad, nothing, err), kFailed);
  EXPECT_EQ(nothing.text(), "");
  EXPECT_EQ(err.text(),
            "sumgrid: input number 4 (the target of column 4): the input ended; a puzzle is 26 "
            "numbers (10 targets, then 16 cells)\n");
}

TEST(SolvePuzzle, WritesTheFirstCompletionNothingOrTheError) {
  StringSink err;
  std::stringbuf commented("# the worked example\n" + std::string(testing::kWorkedText));
  StringSink solved;
  EXPECT_EQ(solve_puzzle(commented, solved, err), kOk);
  EXPECT_EQ(solved.text(), testing::kWorkedOutput);

  std::stringbuf none(kNone);
  StringSink nothing;
  EXPECT_EQ(solve_puzzle(none, nothing, err), kOk);
  // A puzzle without a completion writes nothing here and still succeeds; in a batch the same
  // puzzle is answered with "none", because there each line needs an answer.
  EXPECT_EQ(nothing.text(), "");
  EXPECT_EQ(err.text(), "");

  // The sink named nothing is used again, so its check after this run covers both: bad input must
  // not put a single character on the output.
  std::stringbuf bad("16,19");
  EXPECT_EQ(solve_puzzle(bad, nothing, err), kFailed);
  EXPECT_EQ(nothing.text(), "");
  EXPECT_EQ(err.text(),
            "sumgrid: input number 1 (the target of column 1): expected an integer, found "
            "\"16,19\"\n");
}

// The listing of every completion, as the plain search meets them.
std::string listed_by_plain(const testing::Puzzle& p, std::uint64_t limit) {
  Grid grid = testing::make_grid(p.cells);
  std::string text;
  std::uint64_t n = 0;
  plain::for_each_completion(grid, p.targets, [&](const Grid& completed) {
    // format_grid() ends its text with a line break, so this extra one leaves an empty line
    // between two grids, and none before the first or after the last.
    if (n++ > 0) text += '\n';
    text += format_grid(completed);
    // False ends the search. The grid is added before n is compared, so a limit of 1 lists one
    // grid, and a limit of 0 would list one as well: callers pass at least 1.
    return n < limit;
  });
  return text;
}

struct ListCase {
  const char* name;
  testing::Puzzle puzzle;
  std::uint64_t completions;
};

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, WritesTheCompletionsInSearchOrderUpToTheLimit) {
  const ListCase& c = GetParam();
  const std::uint64_t n = c.completions;
  // Checks the table's own count with the plain search first, since the limits below are meant to
  // fall exactly on it and one past it. For a count of 0 both of those become 1.
  ASSERT_EQ(plain::count_completions(testing::make_grid(c.puzzle.cells), c.puzzle.targets), n);
  // No limit, the least, the exact count and one more (a limit is at least 1).
  for (const std::optional<std::uint64_t> limit :
       {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{1},
        std::optional<std::uint64_t>{std::max<std::uint64_t>(n, 1)},
        std::optional<std::uint64_t>{n + 1}}) {
    std::stringbuf in(testing::puzzle_text(c.puzzle));
    StringSink out;
    StringSink err;
    EXPECT_EQ(list_completions(in, limit, out, err), kOk);
    // No limit becomes the largest 64-bit number for the plain search. In a failure message it
    // shows as limit 0, a value the loop does not use otherwise.
    EXPECT_EQ(out.text(), listed_by_plain(c.puzzle, limit.value_or(~std::uint64_t{0})))
        << "limit " << limit.value_or(0);
    EXPECT_EQ(err.text(), "");
  }
}

// In "one", 14 cells are given as 5 and each target is 20, so columns 3 and 4 force the last two
// cells to 5.
INSTANTIATE_TEST_SUITE_P(
    Puzzles, ListTest,
    ::testing::Values(ListCase{"none", {{4, 4, 4, 4, 4, 5, 4, 4, 4, 4}, {}}, 0},
                      ListCase{"two", testing::kWorkedExample, 2},
                      ListCase{"one",
                               {{20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
                                {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0}},
                               1},
                      ListCase{"four", testing::kFourCompletions, 4},
                      ListCase{"many",
                               {testing::kExampleTargets,
                                {8, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 9}},
                               414}),
    testing::case_name);

// The completions from number first + 1, at most `limit` of them, as the
// plain search meets them: as text, and as JSON Lines with their own numbers.
struct PlainPage {
  std::string text;
  std::string json;
};
PlainPage paged_by_plain(const testing::Puzzle& p, std::uint64_t first, std::uint64_t limit) {
  Grid grid = testing::make_grid(p.cells);
  PlainPage page;
  std::uint64_t n = 0;
  std::uint64_t written = 0;
  plain::for_each_completion(grid, p.targets, [&](const Grid& completed) {
    // Completions passed over are counted too, so n stays the number in the whole listing: with
    // first = 100, the first one written is number 101.
    if (++n <= first) return true;
    if (written++ > 0) page.text += '\n';
    page.text += format_grid(completed);
    page.json += "{\"number\":" + std::to_string(n) + ",\"completion\":[";
    for (int row = 0; row < 4; ++row) {  // row by row, as the JSON has them
      for (int column = 0; column < 4; ++column) {
        // Going through cell_index() keeps the expected JSON independent of the order in which
        // Grid stores its cells.
        const int value = completed.values.at(static_cast<std::size_t>(cell_index(row, column)));
        // row + column is 0 for the first cell alone, so a comma stands before each of the other
        // 15.
        page.json += (row + column > 0 ? "," : "") + std::to_string(value);
      }
    }
    page.json += "]}\n";
    // Counts what was written, not what was met: with first = 100 and limit = 6 the search stops
    // after number 106.
    return written < limit;
  });
  return page;
}

struct OffsetCase {
  const char* name;
  std::uint64_t first;
  std::optional<std::uint64_t> limit;
};

class ListOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

// The "many" puzzle above: 414 completions.
const testing::Puzzle kMany{testing::kExampleTargets,
                            {8, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 9}};

TEST_P(ListOffsetTest, PassesOverTheFirstAndKeepsTheNumbers) {
  const OffsetCase& c = GetParam();
  // The offsets 413 and 414 in the table are the last completion and the end only while this count
  // holds.
  ASSERT_EQ(plain::count_completions(testing::make_grid(kMany.cells), kMany.targets), 414U);
  const PlainPage expected = paged_by_plain(kMany, c.first, c.limit.value_or(~std::uint64_t{0}));
  for (const Format format : {Format::text, Format::json}) {
    std::stringbuf in(testing::puzzle_text(kMany));
    StringSink out;
    StringSink err;
    // An offset at or past the end is no error: the run succeeds and both formats write nothing.
    EXPECT_EQ(list_completions(in, c.limit, out, err, format, c.first), kOk);
    EXPECT_EQ(out.text(), format == Format::text ? expected.text : expected.json)
        << (format == Format::text ? "text" : "JSON");
    EXPECT_EQ(err.text(), "");
  }
}

// From offset 400 without a limit come numbers 401 to 414. Offset 413 with a limit of 6 gives
// number 414 alone, so a page may be shorter than its limit.
INSTANTIATE_TEST_SUITE_P(Offsets, ListOffsetTest,
                         ::testing::Values(OffsetCase{"none", 0, 6},
                                           OffsetCase{"none_all", 0, std::nullopt},
                                           OffsetCase{"inside", 100, 6},
                                           OffsetCase{"inside_to_the_end", 400, std::nullopt},
                                           OffsetCase{"the_last_one", 413, 6},
                                           OffsetCase{"at_the_end", 414, 6},
                                           OffsetCase{"past_the_end", 1000, std::nullopt}),
                         testing::case_name);

}  // namespace
}  // namespace sumgrid
