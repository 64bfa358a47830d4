// The console's text formats: reading a puzzle and writing a solved grid.
// Pure functions over a stream buffer and strings; the process-level work
// (standard streams, exit status, the final wait) stays in main.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <variant>

#include "sumgrid/solver.hpp"

namespace sumgrid {

// A puzzle is 26 integers: the ten targets in Targets order, then the sixteen
// cells row by row (0 for an empty cell).
inline constexpr int kInputNumbers = 26;

struct ReadError {
  enum class Kind {
    not_an_integer,
    out_of_range,
    end_of_input,
    end_of_line,       // a batch line with fewer than 26 numbers
    too_many_numbers,  // a batch line with a 27th number
    trailing_text,     // a batch line with something else after its 26 numbers
    comment,           // a '#' where a number was due, in a read that takes no comments
    utf16,             // the input starts with a UTF-16 byte-order mark (FF FE or FE FF)
    after_puzzle,      // a FILE holding something after its puzzle (see read_rest_of_file)
  };
  Kind kind;
  int ordinal;             // 1..26: which number of the input could not be read
                           // (27 for too_many_numbers, trailing_text and after_puzzle)
  std::string found;       // the offending text, quoted, shortened and printable
                           // (valid UTF-8 as it is; control and unseen characters and bytes
                           // that are not UTF-8 as \xHH); empty for end_of_input
  std::uint64_t line = 0;  // the line the offending text starts on, counted from 1, when
                           // known: read_puzzle's errors but end_of_input, after_puzzle;
                           // 0 otherwise (a batch line's caller knows its line)
};

// Whether a read takes '#' comments. With `skipped`, a '#' where white space
// may stand starts a comment that runs to the end of its line, and a '#'
// right after a number ends that number. With `rejected` (the run without
// options, whose input format has no comments) a '#' is an error of its own
// kind, which says where comments are read.
enum class Comments { rejected, skipped };

// Reads the 26 numbers of a puzzle. Each is optional white space (space, tab,
// line feed, vertical tab, form feed, carriage return), an optional sign and
// decimal digits; leading zeros stay decimal. A number ends at white space,
// at the end of the input, at a sign (which starts the next number: "3-4" is
// 3 then -4) or, with comments skipped, at a '#'. Any other character glued
// to its digits ("0x10", "16,19", "9abc", "1.5") makes the whole token an
// error about that number, wherever it stands. A UTF-8 byte-order mark
// (EF BB BF) before the first number is skipped; a UTF-16 one (FF FE or
// FE FF) where the input starts is an error of its own kind, utf16. Nothing after the 26th
// number's token is read but the one character that ends it, so at a
// terminal the call returns as soon as that number's line is entered.
// No locale takes part.
//
// On success the targets are stored, each nonzero cell number fixes its cell
// with that value, and each cell given as 0 is open (flag 0) at value 1, the
// value from which the searches fill it: the grid needs no preparing. On
// failure (a token that is not an integer, an integer outside the 32-bit
// range, or input that ends early) the grid and the targets are left
// untouched and the error names the first number that failed; reading stops
// there, after at most a few bytes past the start of the offending token.
std::optional<ReadError> read_puzzle(std::streambuf& input, Grid& grid, Targets& targets,
                                     Comments comments = Comments::rejected);

// One line of a file of puzzles, one puzzle per line.
enum class LineRead {
  puzzle,   // 26 numbers were read and stored
  skipped,  // a blank line, or a comment: '#' first after any blanks
  end,      // no line left: the input had ended
};
using LineOutcome = std::variant<LineRead, ReadError>;

// Reads one line (up to and including its '\n', or to the end of the input)
// holding one puzzle: the same 26 numbers as read_puzzle() with comments
// skipped, separated by blanks (white space other than the line feed, so a
// line may end in CR LF), optionally followed by a comment after '#'. A line
// with fewer numbers (a '#' ends the line's numbers too) is an end_of_line
// error, one with more a too_many_numbers error, one with other text after
// them a trailing_text error. With `first_line`, a UTF-8 byte-order mark at
// the start of the line is skipped, as at the start of a file, and a UTF-16
// one is a utf16 error. The line is
// consumed whatever it holds, in constant memory however long it is; on
// success the grid is set as by read_puzzle(), on an error the grid and the
// targets are left untouched. Nothing after the line's '\n' is asked of
// `input`, so that a batch answers each line as soon as it has come.
//
// A line that `input` already holds whole in its get area is read there,
// without a call per character, when it is plain (numbers of up to nine
// digits with an optional '-', between blanks); any other line is read one
// character at a time. Both give the same outcome for the same characters.
LineOutcome read_puzzle_line(std::streambuf& input, Grid& grid, Targets& targets,
                             bool first_line = false);

// The puzzle as one line of 26 numbers separated by single spaces, with its
// line break: the targets, then the cells row by row, each fixed cell's value
// and 0 for an open cell. read_puzzle_line() reads it back. Built in place,
// with no allocation: a batch writes one for nearly every line it reads.
class PuzzleLine {
 public:
  PuzzleLine(const Grid& grid, const Targets& targets);
  std::string_view text() const { return {chars_.data(), size_}; }

 private:
  // 26 numbers of at most 11 characters, each with its separator.
  std::array<char, static_cast<std::size_t>(kInputNumbers) * 12> chars_;
  std::size_t size_ = 0;  // the first size_ of chars_ are the line
};

// What the `ordinal`-th input number (1..26) fills, for messages, e.g.
// "the target of row 2" or "the cell in row 1, column 3" (counted from 1).
std::string describe_place(int ordinal);

// One line, without a trailing line break, saying which number failed, what
// it fills and what was found there (for too_many_numbers and trailing_text,
// what follows the 26 numbers).
std::string describe(const ReadError& error);

// Reads what follows a puzzle that read_puzzle() has just read (with
// comments skipped) from a FILE that holds one puzzle, to the end of the
// input: only white space and '#' comments may stand there. Otherwise an
// after_puzzle error quoting the first token found, with the line it stands
// on; `lines_before` is the number of line breaks read with the puzzle.
// Reads all of the input on success, and stops at that token otherwise.
std::optional<ReadError> read_rest_of_file(std::streambuf& input, std::uint64_t lines_before);

// A stream buffer that reads through another and counts the line breaks
// taken from it, for messages about a line. It asks the other for no more
// than that one has at hand, so that it waits no longer than the other would.
class LineCountingInput final : public std::streambuf {
 public:
  explicit LineCountingInput(std::streambuf& source) : source_(source) {}
  // The line breaks taken so far (those of the get area up to gptr()).
  std::uint64_t lines() const;

 protected:
  int_type underflow() override;

 private:
  std::streambuf& source_;
  std::uint64_t counted_ = 0;  // the line breaks of the get areas before this one
  std::array<char, 4096> buffer_{};
};

// The four rows of the grid's values, each value followed by " | " and each
// row by "\n". Flags are not shown.
std::string format_grid(const Grid& grid);

}  // namespace sumgrid
