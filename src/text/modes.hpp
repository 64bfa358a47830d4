// What sumgrid does when it is given arguments: solve, count, list, batch,
// generate, and explain, hint and grade. Each mode reads from a stream buffer and writes to text
// sinks, so that tests and the fuzzer drive exactly the code the program runs; opening files,
// standard streams and the exit status stay in main.cpp. None of the modes waits for a key.
#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include "answers.hpp"
#include "exit_status.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"

namespace sumgrid {

// Where a mode's text goes: standard output or standard error in the
// program, a string in tests.
class TextSink {
 public:
  // Takes `text`. Returns false when it could not be delivered; a mode then
  // stops, as nothing more can arrive.
  virtual bool write(std::string_view text) = 0;

 protected:
  TextSink() = default;
  TextSink(const TextSink&) = default;
  TextSink& operator=(const TextSink&) = default;
  ~TextSink() = default;
};

// The single-puzzle modes read their puzzle as the run without options does
// (see read_puzzle), except that blank lines and '#' comments are skipped.
// Each returns once it has answered: nothing after the puzzle is read (a
// named FILE is read whole first, by read_puzzle_file). Bad input: one line
// on `errors` and failure; nothing on `output` with Format::text, the
// failure's JSON document (ReadFailure in answers.hpp) with Format::json.
//
// Each mode writes its answer's value (answers.hpp) in `format`: the text,
// or its JSON, one document, or with --all, --batch and --generate one line
// per completion, puzzle line or puzzle, written when the text's would be.
// `format` is Format::text unless given.

// The single-puzzle modes' reading, for those who answer a puzzle another way
// (the page's bridge): the puzzle into `grid` and `targets`, or on bad input
// false, with the failure written as write_failure() writes it.
bool read_one_puzzle(std::streambuf& input, Grid& grid, Targets& targets, Format format,
                     TextSink& output, TextSink& errors);

// Bad input, or no puzzle made: failure.error_line(false) on `errors`, then
// with JSON its document on `output`.
void write_failure(const ReadFailure& failure, Format format, TextSink& output, TextSink& errors);

// Reads the one puzzle of a FILE named on the command line, which has an
// end: the puzzle as a single-puzzle mode reads it, then the rest of the
// file, where only white space and '#' comments may stand
// (read_rest_of_file), so that a stray number or a second puzzle is not
// passed over in silence. Returns the puzzle as its batch line (PuzzleLine),
// which reads back to the same grid and targets, for the mode to answer; on
// bad input nothing, with one line on `errors` (and with JSON the failure's
// document on `output`).
std::optional<std::string> read_puzzle_file(std::streambuf& file, TextSink& output,
                                            TextSink& errors, Format format = Format::text);

// Writes the puzzle's first completion as the run without options does
// (format_grid), or nothing when it has none. Never waits for a key.
ExitStatus solve_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                        Format format = Format::text);

// Writes the puzzle's number of completions and a line break.
ExitStatus count_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                        Format format = Format::text);

// Writes the puzzle's completions in search order, from the one after the
// first `first` (which are counted, not written), at most `limit` of them
// (all when none is given), each as the four rows of the run without
// options, with an empty line between two grids; with JSON each keeps its
// number among all the completions. Memory stays constant however many
// there are.
ExitStatus list_completions(std::streambuf& input, std::optional<std::uint64_t> limit,
                            TextSink& output, TextSink& errors, Format format = Format::text,
                            std::uint64_t first = 0);

// Reads one puzzle per line (see read_puzzle_line; a byte-order mark at the
// start of the first line is skipped) and writes one line per puzzle line, in
// input order, each as soon as its line has been read. A line that is not a puzzle gives the output
// line "error" (with JSON, its object with the error; see BatchLineAnswer)
// and one line "sumgrid: line L: ..." on `errors`, and the
// batch goes on; only a line 1 that starts with a UTF-16 byte-order mark
// ends it there, as none of the lines after it could be read. Returns failure
// when any line was an error.
//
// `first_line` is the number of the input's first line in the messages: a
// caller that hands a file over in blocks of whole lines passes the number
// each block starts at, and the blocks' answers are the file's. A byte-order
// mark is skipped only on line 1.
ExitStatus solve_batch(std::streambuf& input, BatchAnswer answer, TextSink& output,
                       TextSink& errors, std::uint64_t first_line = 1,
                       Format format = Format::text);

// Writes a comment line "# sumgrid --generate N --seed S", which a batch
// skips and which repeats the run, then `puzzles` new puzzles (see
// generate_puzzle), one per line in the batch form. The same seed and count
// give the same bytes on every platform.
//
// With a difficulty the comment line ends in " --difficulty LEVEL" and each
// puzzle has exactly that grade (generate_puzzle by difficulty), and the
// comment line goes out together with the first puzzle. When a puzzle cannot
// be found within the generator's attempts, the puzzles made before it stay
// written (nothing at all when it is the first), one line on `errors` says
// so, and the status is not_found.
//
// With a shape other than {none, no count} (see Shape), the comment line ends
// in " --symmetry S" (unless none) and " --givens N" (when asked), each
// puzzle is made by generate_puzzle() by shape, and the comment line goes out
// with the first puzzle as with a difficulty; a shape that cannot be had is
// not_found in the same way, its line saying what was asked.
ExitStatus generate_puzzles(std::uint64_t puzzles, std::uint64_t seed,
                            std::optional<Difficulty> difficulty, TextSink& output,
                            TextSink& errors, const Shape& shape = {},
                            Format format = Format::text);

// Reads one puzzle and writes the steps that solve it (explain_puzzle), one
// numbered line each, then, when it has one completion, that completion as
// the run without options prints it, or, when it has none and no step shows
// it, the line the hint gives for it, saying why (hint_sentence), and last
// "grade: G". Bad input as for every single-puzzle mode (above).
ExitStatus write_explanation(std::streambuf& input, TextSink& output, TextSink& errors,
                             Format format = Format::text);

// Reads one puzzle and writes one line, the hint next_value gives for it
// (hint_sentence).
ExitStatus hint_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                       Format format = Format::text);

// Reads one puzzle and writes its grade and a line break.
ExitStatus write_grade(std::streambuf& input, TextSink& output, TextSink& errors,
                       Format format = Format::text);

// Reads one puzzle and writes its spare givens (spare_givens), one line
// each (counted from 1) in reading order, with what opening that given alone
// does to the grade: "row R, column C: the grade stays G" or "row R,
// column C: the grade goes from G to H". Nothing when the puzzle has one
// completion and no spare given; one line "no spare givens: the puzzle has N
// completions" (or "no completion") when it has not exactly one.
ExitStatus spare_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                        Format format = Format::text);

// Reads one puzzle and writes one line: the given that narrows it the most
// (suggest_given) as "row R, column C is V", or "nothing to suggest: the
// puzzle has one completion" (or "no completion").
ExitStatus suggest_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                          Format format = Format::text);

// The whole of one run without options short of the process: read (comments
// rejected), solve and render.
struct RunResult {
  std::string output;  // for standard output: the solved grid, or nothing
  std::string error;   // for standard error: one line ending in "\n", or nothing
  int exit_status;     // 0 once the puzzle was read (solved or not), 1 on bad input
};
RunResult solve_input(std::streambuf& input);

// One step as a sentence, without number or line break: the line or group
// with what it adds up to, the numbers, the conclusion and the rule.
// `grid` is the puzzle the step belongs to (its givens are shown).
std::string describe_step(const Step& step, const Grid& grid);

// A hint as one line, without line break, for the puzzle `grid` with
// `targets` that next_value was given:
// - the steps that lead to the next value, each as describe_step writes it,
//   joined by "; then ";
// - when the rules place no value, "no step: the rules go no further" if
//   they do nothing, else "no value follows: the rules only narrow cells
//   here" and, with several completions, ", and the values given allow more
//   than one completion";
// - "nothing left: every cell is filled";
// - "every cell is filled, but row 4 makes 18, not 19; ..." for each line
//   that misses its target, rows first, then columns, then the diagonals;
// - "the targets allow no completion: " or "the values given allow no
//   completion", with what shows it when a rule does.
std::string describe_hint(const NextValue& hint, const Grid& grid, const Targets& targets);

}  // namespace sumgrid
