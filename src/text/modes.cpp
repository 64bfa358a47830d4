#include "modes.hpp"

#include <charconv>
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

// How every single-puzzle mode reads its puzzle: as the run without options
// does, but with '#' comments skipped, so that a batch line or the output of
// --generate can be piped in. On failure the one line of the error is on
// `errors`.
bool read_one(std::streambuf& input, Grid& grid, Targets& targets, TextSink& errors) {
  if (auto error = read_puzzle(input, grid, targets, Comments::skipped)) {
    static_cast<void>(errors.write("sumgrid: " + describe(*error) + "\n"));
    return false;
  }
  return true;
}

void append_number(std::string& text, std::uint64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

// Writes each completion it is shown, with an empty line between two.
class GridLister final : public CompletionVisitor {
 public:
  GridLister(TextSink& output, std::optional<std::uint64_t> limit)
      : output_(output), limit_(limit) {}

  bool visit(const Grid& completed) override {
    text_.clear();
    if (listed_ > 0) text_ += '\n';
    text_ += format_grid(completed);
    ++listed_;
    return output_.write(text_) && (!limit_ || listed_ < *limit_);
  }

 private:
  TextSink& output_;
  std::optional<std::uint64_t> limit_;
  std::uint64_t listed_ = 0;
  std::string text_;
};

}  // namespace

ExitStatus solve_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  if (solve_from(0, grid, targets) != 0) static_cast<void>(output.write(format_grid(grid)));
  return ExitStatus::success;
}

ExitStatus count_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  std::string text;
  append_number(text, count_completions(grid, targets));
  text += '\n';
  static_cast<void>(output.write(text));
  return ExitStatus::success;
}

ExitStatus list_completions(std::streambuf& input, std::optional<std::uint64_t> limit,
                            TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  GridLister lister(output, limit);
  for_each_completion(grid, targets, lister);
  return ExitStatus::success;
}

ExitStatus solve_batch(std::streambuf& input, BatchAnswer answer, TextSink& output,
                       TextSink& errors, std::uint64_t first_line) {
  ExitStatus status = ExitStatus::success;
  std::string text;
  for (std::uint64_t line = first_line;; ++line) {
    Grid grid;
    Targets targets{};
    const LineOutcome outcome = read_puzzle_line(input, grid, targets, line == 1);
    if (const auto* read = std::get_if<LineRead>(&outcome)) {
      if (*read == LineRead::end) break;
      if (*read == LineRead::skipped) continue;
    }
    text.clear();
    if (const auto* error = std::get_if<ReadError>(&outcome)) {
      std::string message = "sumgrid: line ";
      append_number(message, line);
      message += ": " + describe(*error) + "\n";
      static_cast<void>(errors.write(message));
      text = "error\n";
      status = ExitStatus::failure;
    } else if (answer == BatchAnswer::grade) {
      text = grade_name(grade_puzzle(grid, targets));
      text += '\n';
    } else if (answer == BatchAnswer::count) {
      append_number(text, count_completions(grid, targets));
      text += '\n';
    } else if (solve_from(0, grid, targets) != 0) {
      // Most lines' answer, and longer than a string holds without
      // allocating: written from where it is built.
      if (!output.write(PuzzleLine(grid, targets).text())) return ExitStatus::failure;
      continue;
    } else {
      text = "none\n";
    }
    if (!output.write(text)) return ExitStatus::failure;
  }
  return status;
}

std::string generation_comment(std::uint64_t puzzles, std::uint64_t seed,
                               std::optional<Difficulty> difficulty) {
  std::string text = "# sumgrid --generate ";
  append_number(text, puzzles);
  text += " --seed ";
  append_number(text, seed);
  if (difficulty) {
    text += " --difficulty ";
    text += difficulty_name(*difficulty);
  }
  text += '\n';
  return text;
}

std::string not_found_message(Difficulty difficulty, std::uint64_t puzzle, std::uint64_t puzzles) {
  std::string message = "sumgrid: no ";
  message += difficulty_name(difficulty);
  message += " puzzle found in ";
  append_number(message, static_cast<std::uint64_t>(kDifficultyAttempts));
  message += " attempts (puzzle ";
  append_number(message, puzzle);
  message += " of ";
  append_number(message, puzzles);
  message += ")\n";
  return message;
}

ExitStatus generate_puzzles(std::uint64_t puzzles, std::uint64_t seed,
                            std::optional<Difficulty> difficulty, TextSink& output,
                            TextSink& errors) {
  std::string text = generation_comment(puzzles, seed, difficulty);
  // Without a difficulty the comment goes out at once, as it always has;
  // with one, together with the first puzzle, so that a level that cannot be
  // had writes nothing.
  if (!difficulty && !output.write(text)) return ExitStatus::failure;
  if (!difficulty) text.clear();
  Random random(seed);
  for (std::uint64_t n = 0; n < puzzles; ++n) {
    Grid grid;
    Targets targets{};
    if (!difficulty) {
      generate_puzzle(random, grid, targets);
    } else if (!generate_puzzle(random, *difficulty, grid, targets)) {
      static_cast<void>(errors.write(not_found_message(*difficulty, n + 1, puzzles)));
      return ExitStatus::not_found;
    }
    text += PuzzleLine(grid, targets).text();
    if (!output.write(text)) return ExitStatus::failure;
    text.clear();
  }
  return ExitStatus::success;
}

ExitStatus write_explanation(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  const Explanation explanation = explain_puzzle(grid, targets);
  std::string text;
  for (int k = 0; k < explanation.step_count; ++k) {
    append_number(text, static_cast<std::uint64_t>(k) + 1);
    text += ". " + describe_step(explanation.steps[k], grid) + "\n";
    if (!output.write(text)) return ExitStatus::failure;
    text.clear();
  }
  if (explanation.grade != Grade::none && explanation.grade != Grade::several) {
    text = format_grid(explanation.grid);
  }
  text += "grade: ";
  text += grade_name(explanation.grade);
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus hint_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  std::string text = describe_hint(next_value(grid, targets), grid, targets);
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus write_grade(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  std::string text(grade_name(grade_puzzle(grid, targets)));
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus spare_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  const std::uint16_t spare = spare_givens(grid, targets);
  std::string text;
  for (int position = 0; position < kEndPosition; ++position) {
    const int cell = cell_at(position);
    if ((spare & (1U << cell)) == 0) continue;
    text += cell_name(cell);
    text += '\n';
  }
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus suggest_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  std::string text;
  if (const auto suggestion = suggest_given(grid, targets)) {
    text += cell_name(suggestion->cell);
    text += " is ";
    append_number(text, static_cast<std::uint64_t>(suggestion->value));
  } else if (count_completions(grid, targets) == 1) {
    text = "nothing to suggest: the puzzle has one completion";
  } else {
    text = "nothing to suggest: the puzzle has no completion";
  }
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

std::optional<SearchedValue> searched_value(const Grid& grid, const Targets& targets,
                                            const NextValue& hint) {
  Grid completed = grid;
  if (hint.completions != 1 || solve_from(0, completed, targets) == 0) return std::nullopt;
  int cell = -1;
  for (int k = 0; k < hint.step_count; ++k) {
    const int settled = hint.steps[static_cast<std::size_t>(k)].cell;
    if (settled >= 0) cell = settled;
  }
  for (int position = 0; cell < 0 && position < kEndPosition; ++position) {
    if (grid.fixed[static_cast<std::size_t>(cell_at(position))] == 0) cell = cell_at(position);
  }
  if (cell < 0) return std::nullopt;
  return SearchedValue{cell, completed.values[static_cast<std::size_t>(cell)]};
}

RunResult solve_input(std::streambuf& input) {
  Grid grid;
  Targets targets{};
  if (auto error = read_puzzle(input, grid, targets, Comments::rejected)) {
    return {{}, "sumgrid: " + describe(*error) + "\n", 1};
  }
  if (solve_from(0, grid, targets) == 0) return {{}, {}, 0};
  return {format_grid(grid), {}, 0};
}

}  // namespace sumgrid
