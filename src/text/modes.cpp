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

// "no completion", "one completion" or "N completions".
void append_completions(std::string& text, std::uint64_t completions) {
  if (completions == 0) {
    text += "no completion";
  } else if (completions == 1) {
    text += "one completion";
  } else {
    append_number(text, completions);
    text += " completions";
  }
}

// For a puzzle with no completion: the givens in the way of one, e.g.
// "; the puzzle has one completion without the 2 in row 1, column 2, which
// is 4 there", further ones after "; or without".
void append_in_the_way(std::string& text, const Grid& grid, const Targets& targets) {
  const InTheWay in_the_way = givens_in_the_way(grid, targets);
  const char* joint = "; the puzzle has one completion without the ";
  for (int position = 0; position < kEndPosition; ++position) {
    const int cell = cell_at(position);
    if ((in_the_way.cells & (1U << cell)) == 0) continue;
    text += joint;
    joint = "; or without the ";
    text += std::to_string(grid.values[cell]);
    text += " in ";
    text += cell_name(cell);
    text += ", which is ";
    text += std::to_string(in_the_way.values[static_cast<std::size_t>(cell)]);
    text += " there";
  }
}

}  // namespace

std::string hint_sentence(const NextValue& hint, const Grid& grid, const Targets& targets) {
  std::string text = describe_hint(hint, grid, targets);
  if (hint.kind == NextKind::no_completion) append_in_the_way(text, grid, targets);
  return text;
}

std::optional<std::string> read_puzzle_file(std::streambuf& file, TextSink& errors) {
  LineCountingInput counted(file);
  Grid grid;
  Targets targets{};
  std::optional<ReadError> error = read_puzzle(counted, grid, targets, Comments::skipped);
  if (!error) error = read_rest_of_file(counted, counted.lines());
  if (error) {
    static_cast<void>(errors.write("sumgrid: " + describe(*error) + "\n"));
    return std::nullopt;
  }
  return std::string(PuzzleLine(grid, targets).text());
}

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
      if (error->kind == ReadError::Kind::utf16) {
        static_cast<void>(output.write(text));
        return status;
      }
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
                               std::optional<Difficulty> difficulty, const Shape& shape) {
  std::string text = "# sumgrid --generate ";
  append_number(text, puzzles);
  text += " --seed ";
  append_number(text, seed);
  if (difficulty) {
    text += " --difficulty ";
    text += difficulty_name(*difficulty);
  }
  if (shape.symmetry != Symmetry::none) {
    text += " --symmetry ";
    text += symmetry_name(shape.symmetry);
  }
  if (shape.givens) {
    text += " --givens ";
    text += std::to_string(*shape.givens);
  }
  text += '\n';
  return text;
}

std::string not_found_message(std::optional<Difficulty> difficulty, const Shape& shape,
                              std::uint64_t puzzle, std::uint64_t puzzles) {
  std::string message = "sumgrid: no ";
  if (difficulty) {
    message += difficulty_name(*difficulty);
    message += ' ';
  }
  message += "puzzle";
  if (shape.givens) message += " with " + std::to_string(*shape.givens) + " givens";
  if (shape.symmetry != Symmetry::none) {
    message += " in a ";
    message += symmetry_name(shape.symmetry);
    message += " pattern";
  }
  if (!givens_possible(shape)) return message + ": that pattern's givens come in pairs\n";
  message += " found in ";
  append_number(message, static_cast<std::uint64_t>(kDifficultyAttempts));
  message += " attempts (puzzle ";
  append_number(message, puzzle);
  message += " of ";
  append_number(message, puzzles);
  message += ")\n";
  return message;
}

bool may_not_be_found(std::optional<Difficulty> difficulty, const Shape& shape) {
  return difficulty.has_value() || shape.symmetry != Symmetry::none || shape.givens.has_value();
}

ExitStatus generate_puzzles(std::uint64_t puzzles, std::uint64_t seed,
                            std::optional<Difficulty> difficulty, TextSink& output,
                            TextSink& errors, const Shape& shape) {
  const bool shaped = shape.symmetry != Symmetry::none || shape.givens.has_value();
  std::string text = generation_comment(puzzles, seed, difficulty, shape);
  // Without a difficulty or a shape the comment goes out at once, as it
  // always has; with one, together with the first puzzle, so that what
  // cannot be had writes nothing.
  const bool may_fail = may_not_be_found(difficulty, shape);
  if (!may_fail && !output.write(text)) return ExitStatus::failure;
  if (!may_fail) text.clear();
  Random random(seed);
  for (std::uint64_t n = 0; n < puzzles; ++n) {
    Grid grid;
    Targets targets{};
    bool found = true;
    if (shaped) {
      found = generate_puzzle(random, shape, difficulty, grid, targets);
    } else if (!difficulty) {
      generate_puzzle(random, grid, targets);
    } else {
      found = generate_puzzle(random, *difficulty, grid, targets);
    }
    if (!found) {
      static_cast<void>(errors.write(not_found_message(difficulty, shape, n + 1, puzzles)));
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
  if (explanation.grade == Grade::none) {
    if (explanation.step_count == 0) {
      text = hint_sentence(next_value(grid, targets), grid, targets) + "\n";
    }
  } else if (explanation.grade != Grade::several) {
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
  std::string text = hint_sentence(next_value(grid, targets), grid, targets);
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
  std::string text;
  if (const std::uint64_t completions = count_completions(grid, targets); completions != 1) {
    text = "no spare givens: the puzzle has ";
    append_completions(text, completions);
    text += '\n';
    return output.write(text) ? ExitStatus::success : ExitStatus::failure;
  }
  const std::uint16_t spare = spare_givens(grid, targets);
  const Grade grade = spare != 0 ? grade_puzzle(grid, targets) : Grade::none;
  Grid without = grid;
  for (int position = 0; position < kEndPosition; ++position) {
    const int cell = cell_at(position);
    if ((spare & (1U << cell)) == 0) continue;
    without.fixed[cell] = 0;
    without.values[cell] = 1;
    const Grade grade_without = grade_puzzle(without, targets);
    without.fixed[cell] = 1;
    without.values[cell] = grid.values[cell];
    text += cell_name(cell);
    if (grade_without == grade) {
      text += ": the grade stays ";
    } else {
      text += ": the grade goes from ";
      text += grade_name(grade);
      text += " to ";
    }
    text += grade_name(grade_without);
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
  } else {
    text = "nothing to suggest: the puzzle has ";
    append_completions(text, count_completions(grid, targets));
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
