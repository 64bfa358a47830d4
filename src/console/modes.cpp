/*
 * Answers the option modes: a puzzle is read from a stream buffer, handed to the solver or the
 * grader, and the result goes out as text through a sink, with an exit status for the caller;
 * generating reads nothing and starts from a seed. The modes for one puzzle end at the first
 * reading error, while a batch reports a bad line and goes on. Explanations and hints share one
 * wording, built from a step and the grid as it was read. A puzzle without a completion counts as
 * answered, so it still returns success. A sink whose write returns false takes no more, and the
 * loops that write stop there.
 */
#include "modes.hpp"

#include <bit>
#include <charconv>
#include <string>
#include <variant>
#include <vector>

#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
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
  // 24 characters are enough for any 64-bit number: 20 digits unsigned, or a sign and 19 digits in
  // append_signed. So to_chars cannot run out of room and its error code needs no check.
  char digits[24];
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

// Writes each completion it is shown, with an empty line between two.
class GridLister final : public CompletionVisitor {
 public:
  GridLister(TextSink& output, std::optional<std::uint64_t> limit)
      : output_(output), limit_(limit) {}

  // The empty line goes before every completion but the first, so the output does not end in one.
  // The limit is tested after the write and the count: with a limit of 2, the second call writes
  // its grid and then returns false to ask for no more. A refused write returns false as well.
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

void append_signed(std::string& text, std::int64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

// "row 2, column 3", counted from 1.
std::string cell_name(int cell) {
  // Cells are numbered down the columns: cell 9 has 9 % 4 = 1 and 9 / 4 = 2, so it is row 2,
  // column 3.
  return "row " + std::to_string(cell % 4 + 1) + ", column " + std::to_string(cell / 4 + 1);
}

// The line or group, and where a group's sum comes from (docs/grading.md).
std::string line_name(int line) {
  switch (line) {
    case kMainDiagonal:
      return "the main diagonal";
    case kAntiDiagonal:
      return "the anti-diagonal";
    case kCentre:
      return "the centre cells (rows 2 and 3, columns 2 and 3 and both diagonals, less all four "
             "rows, halved)";
    case kCorners:
      return "the corner cells (both diagonals less the centre)";
    case kOuterRowMiddles:
      return "the middle cells of rows 1 and 4 (columns 2 and 3 less the centre)";
    case kOuterColumnMiddles:
      return "the middle cells of columns 1 and 4 (rows 2 and 3 less the centre)";
    default:
      break;
  }
  return line < 4 ? "column " + std::to_string(line + 1) : "row " + std::to_string(line - 5);
}

// "5", "1 to 4", "1, 3 or 5"; "no value" for an empty mask.
std::string values_text(unsigned mask) {
  // Bit v of the mask stands for the value v. An empty mask has to leave here, because the lowest
  // and highest bits taken below exist only when some bit is set.
  if (mask == 0) return "no value";
  const int low = std::countr_zero(mask);
  const int high = 31 - std::countl_zero(mask);
  if (low == high) return std::to_string(low);
  // A run without gaps has all bits from low to high set: for 1 to 4 that is 32 - 2 = 30. Two
  // neighbours are left to the loop below, which writes "4 or 5" rather than "4 to 5".
  if (high - low >= 2 && mask == ((2U << high) - (1U << low))) {
    return std::to_string(low) + " to " + std::to_string(high);
  }
  std::string text;
  for (int v = low; v <= high; ++v) {
    if (((mask >> v) & 1U) == 0) continue;
    if (!text.empty()) text += v == high ? " or " : ", ";
    text += std::to_string(v);
  }
  return text;
}

// Puts commas between the parts and "and" before the last: three parts read "a, b and c", two read
// "a and b", and one stands alone.
std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
    text += parts[k];
  }
  return text;
}

// "(bounds)", "(hidden lines: last cell)".
std::string rule_tag(const Step& step) {
  std::string tag = "(";
  tag += rule_name(step.rule);
  // Hidden lines say where the sum comes from, not how the cell was narrowed, so the tag also
  // names the method used on that line.
  if (step.rule == Rule::hidden_lines) {
    tag += ": ";
    tag += rule_name(step.method);
  }
  tag += ')';
  return tag;
}

// What the cells of the step's line hold: the known numbers (givens and
// placed values, the step's own cell left out) are subtracted from the sum,
// and the others listed with their candidates.
struct LineView {
  std::string subtraction;  // "17 - 8 - 1"
  std::int64_t left = 0;
  std::vector<std::string> open_cells;  // every cell still open, the step's own included
  std::vector<std::string> others;      // the open cells other than the step's, with candidates
  std::vector<unsigned> other_masks;
};

// Splits the four cells of the step's line into known and open ones. With skip_own the step's own
// cell counts as open even when its mask already has a single value; without it, such a cell is
// subtracted like any other known one.
LineView view_line(const Step& step, const Grid& grid, bool skip_own) {
  LineView view;
  view.left = step.sum;
  append_signed(view.subtraction, step.sum);
  const auto cells = line_cells(step.line);
  for (int j = 0; j < 4; ++j) {
    const int cell = cells[j];
    const unsigned mask = step.before[j];
    // Known means given in the puzzle, or narrowed to one candidate before this step. The masks
    // come from the step, so placed values are found without a grid that is updated from step to
    // step.
    const bool known = grid.fixed[cell] != 0 || std::has_single_bit(mask);
    if (cell == step.cell && skip_own) {
      view.open_cells.push_back(cell_name(cell));
      continue;
    }
    if (known) {
      // A given is taken from the grid rather than from its mask, as it may be negative, which no
      // bit can stand for.
      const std::int64_t value = grid.fixed[cell] != 0 ? grid.values[cell] : std::countr_zero(mask);
      view.left -= value;
      // Subtracting a negative given is written as an addition: a sum of 17 with a given of -3
      // reads "17 + 3" and leaves 20.
      view.subtraction += value < 0 ? " + " : " - ";
      append_signed(view.subtraction, value < 0 ? -value : value);
      continue;
    }
    view.open_cells.push_back(cell_name(cell));
    if (cell != step.cell) {
      view.others.push_back(cell_name(cell) + " (" + values_text(mask) + ")");
      view.other_masks.push_back(mask);
    }
  }
  return view;
}

}  // namespace

// Words one step as a sentence. The rule decides whether it is told as a trial; otherwise the
// method decides which arithmetic is shown, so a step on a hidden line is explained by the method
// that was applied to it. `grid` must hold the givens of the puzzle the step was made for.
std::string describe_step(const Step& step, const Grid& grid) {
  // A group's name is plural: "the corner cells add up to 20".
  std::string head = line_name(step.line) + (step.line >= kCentre ? " add up to " : " adds up to ");
  append_signed(head, step.sum);
  // A negative cell means the step narrows no cell: the line is full of givens whose total is not
  // its sum, so the two numbers are set side by side.
  if (step.cell < 0) {
    std::int64_t given = 0;
    for (const int c : line_cells(step.line)) given += grid.values[c];
    head += ", but its cells are all given and make ";
    append_signed(head, given);
    return head + " " + rule_tag(step);
  }
  const std::string cell = cell_name(step.cell);
  if (step.rule == Rule::one_trial) {
    std::string sum;
    append_signed(sum, step.sum);
    return "if " + cell + " were " + std::to_string(step.trial_value) +
           ", the rules up to hidden lines would leave a cell of " + line_name(step.line) + " (" +
           sum + ") without a value, so " + cell + " is not " + std::to_string(step.trial_value) +
           ": it is " + values_text(step.after) + " " + rule_tag(step);
  }
  // An empty mask after the step is a contradiction, not a value, and gets its own wording.
  const std::string conclusion =
      step.after == 0 ? "nothing fits " + cell : cell + " is " + values_text(step.after);
  if (step.method == Rule::last_cell) {
    // The step's own cell is kept out of the subtraction, so that what is left is the value it
    // must take: 17 - 8 - 1 = 8.
    const LineView view = view_line(step, grid, true);
    std::string text = head + ": " + view.subtraction + " = ";
    append_signed(text, view.left);
    return text + ", so " + conclusion + " " + rule_tag(step);
  }
  const LineView view = view_line(step, grid, false);
  std::string text = head + ": ";
  // A space appears only once something has been subtracted. Without one the text is the bare sum,
  // and "17 = 17" would say nothing.
  if (view.subtraction.find(' ') != std::string::npos) {
    text += view.subtraction + " = ";
    append_signed(text, view.left);
  } else {
    append_signed(text, view.left);
  }
  text += " is left for " + join(view.open_cells) + "; ";
  if (view.others.empty()) {
    text += "with no other cell open";
  } else {
    text += join(view.others) + (view.others.size() == 1 ? " makes " : " make ");
    // Bounds look only at the extremes: others with 1 to 4 and 3 or 5 make at least 1 + 3 = 4 and
    // at most 4 + 5 = 9, written "4 to 9", though not every total between need be possible.
    if (step.method == Rule::bounds) {
      int low = 0;
      int high = 0;
      for (const unsigned m : view.other_masks) {
        low += std::countr_zero(m);
        high += 31 - std::countl_zero(m);
      }
      text += std::to_string(low);
      if (high > low) text += (high == low + 1 ? " or " : " to ") + std::to_string(high);
    } else {
      // Bit s of `sums` is set when the cells taken so far can make s; it starts with only the
      // total 0. Shifting by v adds v to every total at once. Cells with 1 or 3 and 2 or 4 give
      // the bits 3, 5 and 7, with 5 reached twice but listed once. Four cells of at most 9 make
      // 36, so 64 bits are enough.
      std::uint64_t sums = 1;
      for (const unsigned m : view.other_masks) {
        std::uint64_t next = 0;
        for (int v = 1; v <= 9; ++v) {
          if (((m >> v) & 1U) != 0) next |= sums << v;
        }
        sums = next;
      }
      std::vector<std::string> made;
      for (int s = 0; s < 64; ++s) {
        if (((sums >> s) & 1U) != 0) made.push_back(std::to_string(s));
      }
      text += "only " + join(made);
    }
  }
  return text + ", so " + conclusion + " " + rule_tag(step);
}

ExitStatus solve_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  // solve_from fills the grid in place, so the grid is written only when a completion was found;
  // otherwise the output stays empty and the run still succeeds. The result of the write is
  // dropped here: the sink main() passes in remembers its failure, and main() reports it after the
  // last flush.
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
                       TextSink& errors) {
  ExitStatus status = ExitStatus::success;
  std::string text;
  // The loop header advances the number for skipped lines too, so a message names the line's place
  // in the input, not the puzzle's. Grid and targets are made anew each time, because solving
  // overwrites the grid.
  for (std::uint64_t line = 1;; ++line) {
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
      // A bad line still gets a line of output, which keeps the answers matched to the puzzles.
      // The failure status stays to the end, however many later lines succeed.
      text = "error\n";
      status = ExitStatus::failure;
    } else if (answer == BatchAnswer::grade) {
      text = grade_name(grade_puzzle(grid, targets));
      text += '\n';
    } else if (answer == BatchAnswer::count) {
      append_number(text, count_completions(grid, targets));
      text += '\n';
    } else if (solve_from(0, grid, targets) != 0) {
      append_puzzle_line(text, grid, targets);
    } else {
      text = "none\n";
    }
    if (!output.write(text)) return ExitStatus::failure;
  }
  return status;
}

ExitStatus generate_puzzles(std::uint64_t puzzles, std::uint64_t seed,
                            std::optional<Difficulty> difficulty, TextSink& output,
                            TextSink& errors) {
  std::string text = "# sumgrid --generate ";
  append_number(text, puzzles);
  text += " --seed ";
  append_number(text, seed);
  if (difficulty) {
    text += " --difficulty ";
    text += difficulty_name(*difficulty);
  }
  text += '\n';
  // Without a difficulty the comment goes out at once, as it always has;
  // with one, together with the first puzzle, so that a level that cannot be
  // had writes nothing.
  if (!difficulty && !output.write(text)) return ExitStatus::failure;
  // With a difficulty the comment stays in `text` and goes out in front of the first puzzle;
  // without one it has been written already and must not be repeated.
  if (!difficulty) text.clear();
  // One generator serves the whole run, so each puzzle depends on the draws made for those before
  // it; a new one per puzzle would repeat the same puzzle.
  Random random(seed);
  for (std::uint64_t n = 0; n < puzzles; ++n) {
    Grid grid;
    Targets targets{};
    if (!difficulty) {
      generate_puzzle(random, grid, targets);
    } else if (!generate_puzzle(random, *difficulty, grid, targets)) {
      std::string message = "sumgrid: no ";
      message += difficulty_name(*difficulty);
      message += " puzzle found in ";
      append_number(message, static_cast<std::uint64_t>(kDifficultyAttempts));
      message += " attempts (puzzle ";
      append_number(message, n + 1);
      message += " of ";
      append_number(message, puzzles);
      message += ")\n";
      static_cast<void>(errors.write(message));
      // Puzzles written before this one stay written; only when the very first fails is there no
      // output at all.
      return ExitStatus::not_found;
    }
    append_puzzle_line(text, grid, targets);
    if (!output.write(text)) return ExitStatus::failure;
    text.clear();
  }
  return ExitStatus::success;
}

ExitStatus explain_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  const Explanation explanation = explain_puzzle(grid, targets);
  std::string text;
  for (int k = 0; k < explanation.step_count; ++k) {
    append_number(text, static_cast<std::uint64_t>(k) + 1);
    // The steps are described against the grid as read, not the explanation's: placed values come
    // from each step's own masks. Each step is written as soon as it is worded, so a refused write
    // ends the loop early.
    text += ". " + describe_step(explanation.steps[k], grid) + "\n";
    if (!output.write(text)) return ExitStatus::failure;
    text.clear();
  }
  // These two grades come without a grid, so only the grade line follows the steps.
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
  // Takes a single step from the puzzle as given. A full grid and a puzzle the rules cannot
  // advance are answers too, and return success like a step does.
  const Hint hint = next_step(grid, targets);
  std::string text;
  switch (hint.kind) {
    case HintKind::step:
      text = describe_step(hint.step, grid);
      break;
    case HintKind::full:
      text = "nothing left: every cell is filled";
      break;
    case HintKind::stuck:
      text = "no step: the rules go no further";
      break;
  }
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

ExitStatus grade_puzzle(std::streambuf& input, TextSink& output, TextSink& errors) {
  Grid grid;
  Targets targets{};
  if (!read_one(input, grid, targets, errors)) return ExitStatus::failure;
  // The call with two arguments picks the overload that returns a Grade, not this function, which
  // takes the streams.
  std::string text(grade_name(grade_puzzle(grid, targets)));
  text += '\n';
  return output.write(text) ? ExitStatus::success : ExitStatus::failure;
}

}  // namespace sumgrid
