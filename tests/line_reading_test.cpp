// read_puzzle_line() reads a line where it lies when the stream buffer holds
// all of it and it is a plain one, and a character at a time otherwise. The
// two must be one reader: the same text, handed over whole, in chunks of
// every size, or one character at a time (never a whole line, so never read
// where it lies), must give the same outcome line by line, the same grid
// and targets (also when an error leaves them as they were), and leave the
// same rest unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "puzzle_io.hpp"
#include "support/named_cases.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

// A stream buffer over a text whose get area holds at most `chunk`
// characters at a time, as a pipe hands on what has been written so far.
// It counts how often it was asked for more.
class ChunkedInput final : public std::streambuf {
 public:
  ChunkedInput(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}
  int refills() const { return refills_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ++refills_;
    const auto at =
        egptr() == nullptr ? std::size_t{0} : static_cast<std::size_t>(egptr() - text_.data());
    if (at == text_.size()) return traits_type::eof();
    const std::size_t size = std::min(chunk_, text_.size() - at);
    setg(text_.data() + at, text_.data() + at, text_.data() + at + size);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t chunk_;
  int refills_ = 0;
};

// What one read_puzzle_line() call gave, with the grid and the targets after
// it, in a form a failure message shows.
std::string outcome_text(const LineOutcome& outcome, const Grid& grid, const Targets& targets) {
  std::ostringstream text;
  if (const auto* read = std::get_if<LineRead>(&outcome)) {
    text << (*read == LineRead::puzzle ? "puzzle" : *read == LineRead::skipped ? "skipped" : "end");
  } else {
    const auto& error = std::get<ReadError>(outcome);
    text << "error " << static_cast<int>(error.kind) << " at " << error.ordinal << ": "
         << describe(error);
  }
  text << " | targets";
  for (const std::int32_t t : targets) text << ' ' << t;
  text << " | values";
  for (const std::int32_t v : grid.values) text << ' ' << v;
  text << " | fixed";
  for (const std::int32_t f : grid.fixed) text << ' ' << f;
  return text.str();
}

// Every line of `input` as read_puzzle_line() reads it, up to the end, into a
// grid and targets that keep what the line before left (a stale grid at
// first), as a batch's reads follow each other.
std::vector<std::string> read_lines(std::streambuf& input) {
  std::vector<std::string> lines;
  Grid grid;
  grid.values.fill(7);
  grid.fixed.fill(1);
  Targets targets;
  targets.fill(5);
  for (bool first = true;; first = false) {
    const LineOutcome outcome = read_puzzle_line(input, grid, targets, first);
    lines.push_back(outcome_text(outcome, grid, targets));
    if (std::holds_alternative<LineRead>(outcome) && std::get<LineRead>(outcome) == LineRead::end) {
      return lines;
    }
  }
}

// Numbers as lines hold them, and at the edges of what the readers take:
// the longest plain ones, the first that are not, the ends of the range and
// past them, signs and leading zeros.
const std::array<const char*, 22> kEdgeNumbers = {
    "0",          "9",           "-9",          "10",         "99",          "-0",
    "+7",         "007",         "999999999",   "-999999999", "1000000000",  "-1000000000",
    "0000000001", "2147483647",  "-2147483648", "2147483648", "-2147483649", "99999999999",
    "4294967296", "42949672961", "-",           "+"};

// Glued to a number, standing alone, or in place of a separator: what
// makes a line something other than plain.
const std::array<const char*, 16> kOddBits = {"#",  "# note", "x",    ".",   ",",  "\xef\xbb\xbf",
                                              "\r", "\v",     "\f",   "\t",  "  ", "-",
                                              "+",  "0x10",   "\x80", "\x01"};

// A text of `lines` lines: puzzles as --generate writes them, many of them
// changed in the ways people's files and typing change them.
std::string mangled_lines(std::uint64_t seed, int lines) {
  testing::PuzzleSource source(seed);
  std::mt19937_64 engine(seed);
  const auto pick = [&engine](std::size_t n) { return static_cast<std::size_t>(engine() % n); };
  std::string text;
  if (pick(2) == 0) text += "\xef\xbb\xbf";
  for (int n = 0; n < lines; ++n) {
    const auto full = source.filled(static_cast<int>(pick(3)));
    Targets targets = testing::targets_of(full);
    source.nudge(targets, static_cast<int>(pick(2)));
    std::string line(PuzzleLine(testing::make_grid(source.give(full, 5)), targets).text());
    line.pop_back();  // its '\n'; the end of the line is chosen below

    // Numbers at the edges, in place of some of the line's.
    const std::size_t edges = pick(4) == 0 ? pick(3) + 1 : 0;
    for (std::size_t k = 0; k < edges; ++k) {
      std::vector<std::size_t> starts{0};
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') starts.push_back(i + 1);
      }
      const std::size_t start = starts[pick(starts.size())];
      const std::size_t end = std::min(line.find(' ', start), line.size());
      line.replace(start, end - start, kEdgeNumbers[pick(kEdgeNumbers.size())]);
    }
    // Other separators, and odd characters anywhere.
    for (std::size_t k = pick(6) == 0 ? pick(3) + 1 : 0; k > 0; --k) {
      const std::size_t at = pick(line.size() + 1);
      line.insert(at, kOddBits[pick(kOddBits.size())]);
    }
    // Characters lost, numbers too few or too many.
    if (pick(10) == 0 && !line.empty()) line.erase(pick(line.size()), 1 + pick(3));
    if (pick(10) == 0)
      line = line.substr(0, line.rfind(' ') == std::string::npos ? 0 : line.rfind(' '));
    if (pick(10) == 0) line += " 5";
    // Leading and trailing blanks, and every way a line ends.
    if (pick(8) == 0) line.insert(0, pick(2) == 0 ? " \t" : " ");
    constexpr std::array<const char*, 8> kEnds = {"\n",  "\n",        "\n",  "\r\n",
                                                  " \n", " # done\n", "#\n", " and so on\n"};
    line += kEnds[pick(kEnds.size())];
    // Blank lines, comments, lines longer than any plain line.
    switch (pick(40)) {
      case 0:
        line = "\n";
        break;
      case 1:
        line = "   \t\r\n";
        break;
      case 2:
        line = "# sumgrid --generate 3 --seed 1\n";
        break;
      case 3:
        line.insert(0, std::string(600, ' '));
        break;
      case 4:
        line.insert(0, "1" + std::string(700, '0') + " ");
        break;
      default:
        break;
    }
    text += line;
  }
  // The last line without its '\n', half of the time.
  if (pick(2) == 0 && !text.empty()) text.pop_back();
  return text;
}

struct ChunkCase {
  const char* name;
  std::size_t chunk;  // the most a read of the stream buffer hands on
};

class LineReadingTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(LineReadingTest, ReadsEveryLineAsOneCharacterAtATimeDoes) {
  for (const std::uint64_t seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string text = mangled_lines(seed, 400);
    ChunkedInput by_character(text, 1);
    const std::vector<std::string> expected = read_lines(by_character);
    ChunkedInput input(text, GetParam().chunk);
    const std::vector<std::string> got = read_lines(input);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t line = 0; line < got.size(); ++line) {
      ASSERT_EQ(got[line], expected[line]) << "line " << line + 1;
    }
  }
}

// Every size from the smallest to beyond the longest line read where it
// lies, so that the end of what is held falls everywhere in a line: before
// its '\n', on it, right after it.
INSTANTIATE_TEST_SUITE_P(Chunks, LineReadingTest,
                         ::testing::Values(ChunkCase{"two", 2}, ChunkCase{"three", 3},
                                           ChunkCase{"half_a_line", 31}, ChunkCase{"a_line", 62},
                                           ChunkCase{"a_line_and_a_bit", 67},
                                           ChunkCase{"a_few_lines", 200},
                                           ChunkCase{"a_long_line", 640},
                                           ChunkCase{"a_file_block", 65536},
                                           ChunkCase{"all_at_once", std::size_t{1} << 30}),
                         testing::case_name);

// The mangled texts hold many puzzles, and every kind of line the reader
// tells apart, so that the comparison above meets each of them.
TEST(LineReading, TheMangledTextsHoldEveryKindOfLine) {
  ChunkedInput input(mangled_lines(1, 400), std::size_t{1} << 30);
  int puzzles = 0;
  int skipped = 0;
  std::array<int, 7> errors{};
  for (const std::string& line : read_lines(input)) {
    if (line.starts_with("puzzle")) ++puzzles;
    if (line.starts_with("skipped")) ++skipped;
    if (line.starts_with("error")) ++errors.at(static_cast<std::size_t>(line[6] - '0'));
  }
  EXPECT_GT(puzzles, 100);
  EXPECT_GT(skipped, 5);
  for (const ReadError::Kind kind :
       {ReadError::Kind::not_an_integer, ReadError::Kind::out_of_range,
        ReadError::Kind::end_of_line, ReadError::Kind::too_many_numbers,
        ReadError::Kind::trailing_text}) {
    EXPECT_GT(errors.at(static_cast<std::size_t>(kind)), 0) << static_cast<int>(kind);
  }
}

// A line is answered as soon as it is in: reading it asks for nothing after
// its '\n', whether it is read where it lies or not.
struct HeldLineCase {
  const char* name;
  std::string line;
};

class HeldLineTest : public ::testing::TestWithParam<HeldLineCase> {};

TEST_P(HeldLineTest, AsksForNothingAfterTheLine) {
  const std::string& line = GetParam().line;
  ChunkedInput input(line + "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n",
                     line.size());
  Grid grid;
  Targets targets{};
  static_cast<void>(read_puzzle_line(input, grid, targets));
  EXPECT_EQ(input.refills(), 1);
  EXPECT_EQ(input.in_avail(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HeldLineTest,
    ::testing::Values(
        HeldLineCase{"plain", "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n"},
        HeldLineCase{"with_a_comment",
                     "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9 # note\n"},
        HeldLineCase{"too_short", "16 19 20\n"}, HeldLineCase{"blank", "  \n"},
        HeldLineCase{"glued_junk", "16x 19\n"}),
    testing::case_name);

}  // namespace
}  // namespace sumgrid
