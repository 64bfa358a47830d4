/*
 * Carries each mode from its input to its output: read a puzzle, pass it to the solver, counter,
 * grader or another analysis, render the answer in the chosen format and write it to a sink. The
 * single-puzzle modes share read_one_puzzle, which reports bad input itself, so they need only
 * return failure. The batch and the generator loop instead, reusing one Rendering that must be
 * cleared between writes. solve_input stands apart: it uses no sinks and returns its texts and
 * status as a value.
 */
#include "modes.hpp"

#include <string>
#include <variant>

#include "puzzle_io.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/setter.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid {
namespace {

// Renders `answer` and writes it; false when `output` refused it.
template <typename Answer>
bool write_answer(const Answer& answer, Format format, TextSink& output) {
  Rendering out;
  answer.render(format, out);
  return output.write(out.text());
}

// Writes each completion it is shown after the first `passed` of them, which
// it only counts (nothing is rendered for them), until it has written
// `limit`.
class GridLister final : public CompletionVisitor {
 public:
  GridLister(TextSink& output, std::uint64_t passed, std::optional<std::uint64_t> limit,
             Format format)
      : output_(output), passed_(passed), limit_(limit), format_(format) {}

  // Returns true to be shown another completion and false to stop. With passed 2 and limit 1, the
  // first two calls only count; the third writes completion 3, brings written_ to 1 and returns
  // false.
  bool visit(const Grid& completed) override {
    ++seen_;
    if (seen_ <= passed_) return true;
    out_.clear();
    // The number comes from seen_, so completions passed over still count towards it; the last
    // value says whether a grid was written before this one.
    ListedCompletion{seen_, completed, written_ > 0}.render(format_, out_);
    ++written_;
    return output_.write(out_.text()) && (!limit_ || written_ < *limit_);
  }

 private:
  // Held by reference, so the sink must outlive the lister.
  TextSink& output_;
  std::uint64_t passed_;
  std::optional<std::uint64_t> limit_;
  Format format_;
  std::uint64_t seen_ = 0;
  std::uint64_t written_ = 0;
  Rendering out_;
};

}  // namespace

// The results of both writes are dropped, as the callers report failure whether or not the message
// arrives.
void write_failure(const ReadFailure& failure, Format format, TextSink& output, TextSink& errors) {
  static_cast<void>(errors.write(failure.error_line(false)));
  if (format == Format::json) {
    Rendering out;
    failure.render_json(out);
    static_cast<void>(output.write(out.text()));
  }
}

// As the run without options reads, but with '#' comments skipped, so that a
// batch line or the output of --generate can be piped in.
bool read_one_puzzle(std::streambuf& input, Grid& grid, Targets& targets, Format format,
                     TextSink& output, TextSink& errors) {
  if (auto error = read_puzzle(input, grid, targets, Comments::skipped)) {
    write_failure(read_failure(*error), format, output, errors);
    return false;
  }
  return true;
}

std::optional<std::string> read_puzzle_file(std::streambuf& file, TextSink& output,
                                            TextSink& errors, Format format) {
  // Both reads must go through this one wrapper, so that the line count reached by the puzzle
  // carries over to the rest of the file.
  LineCountingInput counted(file);
  Grid grid;
  Targets targets{};
  std::optional<ReadError> error = read_puzzle(counted, grid, targets, Comments::skipped);
  // The rest is read only after a good puzzle, so the first error is the one reported.
  if (!error) error = read_rest_of_file(counted, counted.lines());
  if (error) {
    write_failure(read_failure(*error), format, output, errors);
    return std::nullopt;
  }
  // The std::string is built while the temporary PuzzleLine still exists, so the caller owns its
  // text.
  return std::string(PuzzleLine(grid, targets).text());
}

ExitStatus solve_puzzle(std::streambuf& input, TextSink& output, TextSink& errors, Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  SolveAnswer answer;
  // solve_from fills the grid in place and returns 0 when there is no completion; the grid is
  // copied into the answer only when it was solved.
  if (solve_from(0, grid, targets) != 0) answer.completion = grid;
  // A puzzle without a completion writes no text at all.
  Rendering out;
  answer.render(format, out);
  if (!out.empty()) static_cast<void>(output.write(out.text()));
  return ExitStatus::success;
}

ExitStatus count_puzzle(std::streambuf& input, TextSink& output, TextSink& errors, Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  static_cast<void>(write_answer(CountAnswer{count_completions(grid, targets)}, format, output));
  return ExitStatus::success;
}

ExitStatus list_completions(std::streambuf& input, std::optional<std::uint64_t> limit,
                            TextSink& output, TextSink& errors, Format format,
                            std::uint64_t first) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  // The lister writes during the search, as it is shown each completion, so no list of grids is
  // built up first.
  GridLister lister(output, first, limit, format);
  for_each_completion(grid, targets, lister);
  return ExitStatus::success;
}

ExitStatus solve_batch(std::streambuf& input, BatchAnswer answer, TextSink& output,
                       TextSink& errors, std::uint64_t first_line, Format format) {
  ExitStatus status = ExitStatus::success;
  Rendering out;
  // One answer object serves all lines, so whatever a line sets stays until it is overwritten or
  // reset.
  BatchLineAnswer line_answer;
  line_answer.answer = answer;
  for (std::uint64_t line = first_line;; ++line) {
    Grid grid;
    Targets targets{};
    const LineOutcome outcome = read_puzzle_line(input, grid, targets, line == 1);
    // The outcome holds either a LineRead or a ReadError; a LineRead that is neither end nor
    // skipped means a puzzle is in grid and targets.
    if (const auto* read = std::get_if<LineRead>(&outcome)) {
      if (*read == LineRead::end) break;
      if (*read == LineRead::skipped) continue;
    }
    line_answer.line = line;
    out.clear();
    if (const auto* error = std::get_if<ReadError>(&outcome)) {
      line_answer.failure = read_failure(*error, line);
      static_cast<void>(errors.write(line_answer.failure->error_line(true)));
      line_answer.render(format, out);
      // Reset once rendered, or the next good line would still carry this failure.
      line_answer.failure.reset();
      // Later good lines do not set this back, so one bad line makes the whole batch end in
      // failure.
      status = ExitStatus::failure;
      // Nothing after this line can be read, so its answer is written here and the loop is left
      // without reaching the common write below.
      if (error->kind == ReadError::Kind::utf16) {
        static_cast<void>(output.write(out.text()));
        return status;
      }
    } else if (answer == BatchAnswer::grade) {
      line_answer.grade = grade_puzzle(grid, targets);
      line_answer.render(format, out);
    } else if (answer == BatchAnswer::count) {
      line_answer.completions = count_completions(grid, targets);
      line_answer.render(format, out);
    } else {
      // Solving comes before the copy below because it changes grid in place, and the answer needs
      // the filled cells.
      line_answer.solved = solve_from(0, grid, targets) != 0;
      line_answer.grid = grid;
      line_answer.targets = targets;
      line_answer.render(format, out);
    }
    // A refused write ends the batch at once, without reading the remaining lines.
    if (!output.write(out.text())) return ExitStatus::failure;
  }
  return status;
}

ExitStatus generate_puzzles(std::uint64_t puzzles, std::uint64_t seed,
                            std::optional<Difficulty> difficulty, TextSink& output,
                            TextSink& errors, const Shape& shape, Format format) {
  const bool shaped = shape.symmetry != Symmetry::none || shape.givens.has_value();
  Rendering out;
  GenerationHeader{puzzles, seed, difficulty, shape}.render(format, out);
  // Without a difficulty or a shape the header goes out at once, as it
  // always has; with one, together with the first puzzle, so that what
  // cannot be had writes nothing but its failure.
  const bool may_fail = may_not_be_found(difficulty, shape);
  // When a puzzle may not be found, the header stays in out, uncleared, and the first made.render
  // adds its line after it, so one write delivers both.
  if (!may_fail && !output.write(out.text())) return ExitStatus::failure;
  if (!may_fail) out.clear();
  // One random sequence runs through all the puzzles, so each depends on those made before it: a
  // run of five begins with the same three puzzles as a run of three with the same seed and
  // options.
  Random random(seed);
  GeneratedPuzzle made{1, seed, difficulty, {}, {}};
  for (std::uint64_t n = 0; n < puzzles; ++n) {
    made.number = n + 1;
    // Grid and targets start afresh for each puzzle, so nothing is left over from the one before.
    made.grid = Grid{};
    made.targets = Targets{};
    bool found = true;
    // The shape is tested first because its overload also takes the optional difficulty; the
    // difficulty overload below has no place for a shape. The overload with neither reports no
    // result, so found keeps its true.
    if (shaped) {
      found = generate_puzzle(random, shape, difficulty, made.grid, made.targets);
    } else if (!difficulty) {
      generate_puzzle(random, made.grid, made.targets);
    } else {
      found = generate_puzzle(random, *difficulty, made.grid, made.targets);
    }
    // If the first puzzle fails, the header is still waiting in out and is never written. If the
    // third of five fails, two puzzles are already out and the message is given 3 and 5.
    if (!found) {
      out.clear();
      write_failure(not_found_failure(difficulty, shape, n + 1, puzzles), format, output, errors);
      return ExitStatus::not_found;
    }
    made.render(format, out);
    if (!output.write(out.text())) return ExitStatus::failure;
    out.clear();
  }
  return ExitStatus::success;
}

ExitStatus write_explanation(std::streambuf& input, TextSink& output, TextSink& errors,
                             Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  // The status follows the write: an answer the sink refuses gives failure even though the puzzle
  // was good.
  return write_answer(make_explain_answer(grid, targets), format, output) ? ExitStatus::success
                                                                          : ExitStatus::failure;
}

ExitStatus hint_puzzle(std::streambuf& input, TextSink& output, TextSink& errors, Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  return write_answer(make_hint_answer(grid, targets), format, output) ? ExitStatus::success
                                                                       : ExitStatus::failure;
}

ExitStatus write_grade(std::streambuf& input, TextSink& output, TextSink& errors, Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  return write_answer(GradeAnswer{grade_puzzle(grid, targets)}, format, output)
             ? ExitStatus::success
             : ExitStatus::failure;
}

ExitStatus spare_puzzle(std::streambuf& input, TextSink& output, TextSink& errors, Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  return write_answer(make_spare_answer(grid, targets), format, output) ? ExitStatus::success
                                                                        : ExitStatus::failure;
}

ExitStatus suggest_puzzle(std::streambuf& input, TextSink& output, TextSink& errors,
                          Format format) {
  Grid grid;
  Targets targets{};
  if (!read_one_puzzle(input, grid, targets, format, output, errors)) return ExitStatus::failure;
  // The 0 is only a starting value. Completions are counted just when there is no given to
  // suggest, because the answer must then tell one completion from none.
  SuggestAnswer answer{suggest_given(grid, targets), 0};
  if (!answer.given) answer.completions = count_completions(grid, targets);
  return write_answer(answer, format, output) ? ExitStatus::success : ExitStatus::failure;
}

// Comments are rejected here, unlike in the modes above, so a '#' line that a mode would skip is
// bad input.
RunResult solve_input(std::streambuf& input) {
  Grid grid;
  Targets targets{};
  if (auto error = read_puzzle(input, grid, targets, Comments::rejected)) {
    return {{}, "sumgrid: " + describe(*error) + "\n", 1};
  }
  // A puzzle without a completion is still a good run: both texts are empty and the status is 0.
  // Otherwise grid now holds the completion to format.
  if (solve_from(0, grid, targets) == 0) return {{}, {}, 0};
  return {format_grid(grid), {}, 0};
}

}  // namespace sumgrid
