/*
 * Turns the answer of each mode into bytes, either the printed text or one JSON object ended by a
 * newline, appended to the caller's Rendering. Where an answer needs several solver calls, a make_
 * function runs them first and stores the results, which leaves render with the formatting. The
 * text branch of a render method returns early; the JSON branch opens an object, fills it through
 * the small helpers at the top and closes it with end_document. Those helpers share the writer
 * that Rendering::json() resets, so a key must be followed by exactly one value before the next
 * key. Failures take the same path, and ReadFailure can also be nested in a batch line's object.
 */
#include "answers.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <span>

#include "modes.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid {
namespace {

using JsonWriter = Rendering::JsonWriter;

// The largest 64-bit number has 20 digits, so 24 bytes suffice and the error result of to_chars
// needs no check. Its ptr is one past the last digit, and append takes the range up to there; no
// terminating zero is written or needed.
void append_number(std::string& text, std::uint64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

void append_number(Rendering& out, std::uint64_t number) {
  char digits[24];
  // Here the digits go in as pointer and length: for 1234, ptr - digits is 4.
  out.append(
      {digits, static_cast<std::size_t>(
                   std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits)});
}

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
void append_in_the_way(std::string& text, const Grid& grid, const InTheWay& in_the_way) {
  // The first given found takes this opening; the loop then switches to the shorter joint for the
  // rest. With no bit set, nothing is appended.
  const char* joint = "; the puzzle has one completion without the ";
  for (int position = 0; position < kEndPosition; ++position) {
    // Positions count in reading order, while the mask and both value arrays are indexed by cell,
    // so the position must be translated before any of them is used.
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

// ------------------------------------------------------------ JSON pieces

template <std::size_t N>
void key(JsonWriter& json, const char (&name)[N]) {
  // N counts the literal's terminating zero, so "row" has N = 4 and a length of 3. The name must
  // fill its array, as a string literal does; a longer, partly used buffer would put its spare
  // bytes into the key.
  json.Key(name, static_cast<rapidjson::SizeType>(N - 1));
}

// The length is passed along, so the text need not end in a zero byte.
void string(JsonWriter& json, std::string_view text) {
  json.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// The number must not be negative: the cast to an unsigned type would turn -1 into
// 18446744073709551615.
template <typename T>
void number_or_null(JsonWriter& json, const std::optional<T>& number) {
  if (number) {
    write_number(json, static_cast<std::uint64_t>(*number));
  } else {
    json.Null();
  }
}

// Empty stands for "none" here, so a field written this way is null or a non-empty string, and
// callers can pass a default string_view for a missing name.
void name_or_null(JsonWriter& json, std::string_view name) {
  if (name.empty()) {
    json.Null();
  } else {
    string(json, name);
  }
}

// The sixteen cells row by row: every value (`puzzle` false), or the fixed
// cells' values and 0 for an open cell.
void write_cells(JsonWriter& json, const Grid& grid, bool puzzle) {
  json.StartArray();
  for (const int cell : kCellAt) {
    // The fixed flag decides, not the value: an open cell can hold a leftover number in values, as
    // in make_spare_answer, which puts 1 there. Without this test such a number would look like a
    // given.
    write_number(json, puzzle && grid.fixed[static_cast<std::size_t>(cell)] == 0
                           ? 0
                           : grid.values[static_cast<std::size_t>(cell)]);
  }
  json.EndArray();
}

// {"row":R,"column":C}, or with "value" (and the rest of its fields) when
// the caller goes on before closing it.
void open_cell(JsonWriter& json, int cell) {
  // The object is left open on purpose, so each caller must end it with EndObject. Rows and
  // columns count from 0 inside the program and from 1 in the output.
  json.StartObject();
  key(json, "row");
  write_number(json, row_of(cell) + 1);
  key(json, "column");
  write_number(json, column_of(cell) + 1);
}

void write_placed(JsonWriter& json, int cell, int value) {
  open_cell(json, cell);
  key(json, "value");
  write_number(json, value);
  json.EndObject();
}

void write_step(JsonWriter& json, const Step& step, int number, const Grid& grid) {
  json.StartObject();
  key(json, "number");
  write_number(json, number);
  key(json, "rule");
  string(json, rule_name(step.rule));
  key(json, "cell");
  // A negative cell marks a step that is about no single cell.
  if (step.cell < 0) {
    json.Null();
  } else {
    write_cell(json, step.cell);
  }
  key(json, "values");
  json.StartArray();
  // Bit v of the mask stands for the value v, and bit 0 is not looked at. A mask of 20, binary
  // 10100, gives [2,4].
  for (int value = 1; value <= 9; ++value) {
    if ((step.after & (1U << value)) != 0) write_number(json, value);
  }
  json.EndArray();
  key(json, "line");
  // Line numbers below kTargetCount are the lines that have a target; those from there on are
  // groups, which are named by another function.
  string(json, step.line < kTargetCount ? line_label(step.line) : line_name(step.line));
  key(json, "cells");
  json.StartArray();
  for (const int cell : line_cells(step.line)) write_cell(json, cell);
  json.EndArray();
  key(json, "text");
  string(json, describe_step(step, grid));
  json.EndObject();
}

// `first` must point to at least `count` steps. A count of 0 reads none of them and still writes
// the key with an empty array.
void write_steps(JsonWriter& json, const Step* first, int count, const Grid& grid) {
  key(json, "steps");
  json.StartArray();
  for (int k = 0; k < count; ++k) write_step(json, first[k], k + 1, grid);
  json.EndArray();
}

// The writer puts its output straight into the buffer of `out`, so a newline appended after
// EndObject lands right behind the closing brace. `json` must therefore be the writer of this same
// `out`.
void end_document(JsonWriter& json, Rendering& out) {
  json.EndObject();
  out.append('\n');
}

// Indexed by the number of a ReadError::Kind, so the order must follow that enum; a kind added in
// the middle there needs its name at the same place here. "not_found" is absent because
// not_found_failure sets it directly.
constexpr std::array<std::string_view, 9> kKindNames{
    "not_an_integer", "out_of_range", "end_of_input", "end_of_line", "too_many_numbers",
    "trailing_text",  "comment",      "utf16",        "after_puzzle"};

}  // namespace

void write_cell(JsonWriter& json, int cell) {
  open_cell(json, cell);
  json.EndObject();
}

// Adds two fields to an object that the caller has opened and will close.
void write_puzzle_fields(JsonWriter& json, const Grid& grid, const Targets& targets) {
  key(json, "targets");
  json.StartArray();
  for (const std::int32_t target : targets) write_number(json, target);
  json.EndArray();
  key(json, "cells");
  write_cells(json, grid, true);
}

void Rendering::append(std::string_view bytes) {
  // An empty string_view may hold a null pointer, which memcpy must not be given even for a length
  // of 0.
  if (bytes.empty()) return;
  // Push makes room at the end and returns where it starts. It may move the buffer, so `bytes`
  // must not be a view of this Rendering's own text.
  std::memcpy(buffer_.Push(bytes.size()), bytes.data(), bytes.size());
}

// ----------------------------------------------------------------- Failures

std::string ReadFailure::error_line(bool numbered) const {
  std::string text = "sumgrid: ";
  if (numbered && line) {
    text += "line ";
    append_number(text, *line);
    text += ": ";
  }
  text += message;
  text += '\n';
  return text;
}

// Writes one complete object as a value, so the caller must have written the key for it. The keys
// are the same for every failure; what is unknown becomes null.
void ReadFailure::write_fields(JsonWriter& json) const {
  json.StartObject();
  key(json, "message");
  string(json, message);
  key(json, "kind");
  string(json, kind);
  key(json, "position");
  number_or_null(json, position);
  key(json, "place");
  name_or_null(json, place);
  key(json, "found");
  name_or_null(json, found);
  key(json, "line");
  number_or_null(json, line);
  json.EndObject();
}

void ReadFailure::render_json(Rendering& out) const {
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "error");
  write_fields(json);
  end_document(json, out);
}

ReadFailure read_failure(const ReadError& error, std::optional<std::uint64_t> line) {
  ReadFailure failure;
  failure.message = describe(error);
  // The view refers to a string literal, so it stays valid however long the failure is kept or
  // copied. An enum value past the table makes at() throw instead of reading beyond it.
  failure.kind = kKindNames.at(static_cast<std::size_t>(error.kind));
  // An utf16 error is about the input as a whole, so its ordinal is not passed on.
  if (error.kind != ReadError::Kind::utf16) {
    failure.position = error.ordinal;
    // A position may lie past the last expected number, as 27 does when 26 are read. It is still
    // reported, but there is no place in the puzzle to describe.
    if (error.ordinal >= 1 && error.ordinal <= kInputNumbers) {
      failure.place = describe_place(error.ordinal);
    }
  }
  failure.found = error.found;
  // The caller's line wins over the error's own. A line of 0 in the error means that it has none,
  // and the field then stays empty.
  if (line) {
    failure.line = line;
  } else if (error.line != 0) {
    failure.line = error.line;
  }
  return failure;
}

// -------------------------------------------------- One puzzle's answers

void SolveAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    // Without a completion the text form writes nothing at all, not even a newline.
    if (completion) out.append(format_grid(*completion));
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "completion");
  if (completion) {
    write_cells(json, *completion, false);
  } else {
    json.Null();
  }
  end_document(json, out);
}

void CountAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    append_number(out, completions);
    out.append('\n');
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "completions");
  write_number(json, completions);
  end_document(json, out);
}

void ListedCompletion::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    // The blank line goes before a completion, not after it, so the output does not end in one.
    // JSON needs no separator because each object has its own line.
    if (after_another) out.append('\n');
    out.append(format_grid(completion));
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "number");
  write_number(json, number);
  key(json, "completion");
  write_cells(json, completion, false);
  end_document(json, out);
}

void BatchLineAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    // The failure is tested first, since the other fields then say nothing about the line. The
    // JSON branch below tests in the same order, and the two must stay in step.
    if (failure) {
      out.append("error\n");
    } else if (answer == BatchAnswer::grade) {
      out.append(grade_name(grade));
      out.append('\n');
    } else if (answer == BatchAnswer::count) {
      append_number(out, completions);
      out.append('\n');
    } else if (solved) {
      // The temporary PuzzleLine lives to the end of this statement, by which time append has
      // copied its text.
      out.append(PuzzleLine(grid, targets).text());
    } else {
      out.append("none\n");
    }
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  // Written for failed lines too, so each object can be matched with its input line.
  key(json, "line");
  write_number(json, line);
  if (failure) {
    key(json, "error");
    failure->write_fields(json);
  } else if (answer == BatchAnswer::grade) {
    key(json, "grade");
    string(json, grade_name(grade));
  } else if (answer == BatchAnswer::count) {
    key(json, "completions");
    write_number(json, completions);
  } else {
    key(json, "completion");
    if (solved) {
      write_cells(json, grid, false);
    } else {
      json.Null();
    }
  }
  end_document(json, out);
}

// -------------------------------------------------------------- Generation

namespace {

// generate's comment line, with its line break (GenerationHeader's text).
std::string generation_comment(std::uint64_t puzzles, std::uint64_t seed,
                               std::optional<Difficulty> difficulty, const Shape& shape) {
  std::string text = "# sumgrid --generate ";
  append_number(text, puzzles);
  text += " --seed ";
  append_number(text, seed);
  // Settings that were not asked for are left out, so a plain run gives "# sumgrid --generate 5
  // --seed 7".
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

}  // namespace

ReadFailure not_found_failure(std::optional<Difficulty> difficulty, const Shape& shape,
                              std::uint64_t puzzle, std::uint64_t puzzles) {
  ReadFailure failure;
  // The position, place, found text and line keep their empty defaults and come out as null in
  // JSON.
  failure.kind = "not_found";
  std::string& message = failure.message;
  message = "no ";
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
  // A shape that no puzzle can have gets the reason in place of a number of attempts, which would
  // suggest that trying again might help.
  if (!givens_possible(shape)) {
    message += ": that pattern's givens come in pairs";
    return failure;
  }
  message += " found in ";
  append_number(message, static_cast<std::uint64_t>(kDifficultyAttempts));
  message += " attempts (puzzle ";
  append_number(message, puzzle);
  message += " of ";
  append_number(message, puzzles);
  message += ")";
  return failure;
}

// Looks at the same three settings that not_found_failure puts in its message; a new restriction
// on generation would have to be added to both.
bool may_not_be_found(std::optional<Difficulty> difficulty, const Shape& shape) {
  return difficulty.has_value() || shape.symmetry != Symmetry::none || shape.givens.has_value();
}

void GenerationHeader::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    out.append(generation_comment(puzzles, seed, difficulty, shape));
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "generate");
  write_number(json, puzzles);
  key(json, "seed");
  write_number(json, seed);
  // Unlike the text, the JSON keeps the key of a setting that was not asked for and gives it null,
  // so its objects have the same keys in each run.
  key(json, "difficulty");
  name_or_null(json, difficulty ? difficulty_name(*difficulty) : std::string_view());
  key(json, "symmetry");
  name_or_null(
      json, shape.symmetry != Symmetry::none ? symmetry_name(shape.symmetry) : std::string_view());
  key(json, "givens");
  number_or_null(json, shape.givens);
  end_document(json, out);
}

void GeneratedPuzzle::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    // The number, seed and difficulty appear in the JSON form alone.
    out.append(PuzzleLine(grid, targets).text());
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "number");
  write_number(json, number);
  key(json, "seed");
  write_number(json, seed);
  key(json, "difficulty");
  name_or_null(json, difficulty ? difficulty_name(*difficulty) : std::string_view());
  write_puzzle_fields(json, grid, targets);
  end_document(json, out);
}

// ---------------------------------------------- Grade, explanation, hint

void GradeAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    out.append(grade_name(grade));
    out.append('\n');
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "grade");
  string(json, grade_name(grade));
  end_document(json, out);
}

namespace {

// The line --hint writes, without line break: describe_hint(), and for a
// puzzle with no completion then the givens in the way of one
// (`in_the_way`, from givens_in_the_way), e.g. "; the puzzle has one
// completion without the 2 in row 1, column 2, which is 4 there", further
// ones after "; or without".
std::string hint_sentence(const NextValue& hint, const Grid& grid, const Targets& targets,
                          const InTheWay& in_the_way) {
  std::string text = describe_hint(hint, grid, targets);
  // The last argument is read for this kind alone, so for other kinds callers may pass an empty
  // InTheWay.
  if (hint.kind == NextKind::no_completion) append_in_the_way(text, grid, in_the_way);
  return text;
}

// For a hint (next_value of `grid` with `targets`) on a puzzle with one
// completion that the rules only narrow: a cell and its value in that
// completion, so that a hint still moves the player on where no rule places a
// value. The cell is the one the hint's last narrowing step settles, whose
// value is then among those it leaves, else the first open cell in reading
// order. Nothing when the puzzle has not exactly one completion.
std::optional<SearchedValue> searched_value(const Grid& grid, const Targets& targets,
                                            const NextValue& hint) {
  // solve_from fills in the grid it is given, so it works on a copy; `grid` is still needed below
  // to tell open cells from fixed ones.
  Grid completed = grid;
  // The count is tested first, which spares the search when the completion is not unique. A result
  // of 0 from solve_from means that it found none.
  if (hint.completions != 1 || solve_from(0, completed, targets) == 0) return std::nullopt;
  int cell = -1;
  // Later steps overwrite earlier ones and steps without a cell are passed over: cells 5, -1, 9,
  // -1 leave 9.
  for (int k = 0; k < hint.step_count; ++k) {
    const int settled = hint.steps[static_cast<std::size_t>(k)].cell;
    if (settled >= 0) cell = settled;
  }
  // Runs only if no step named a cell, and the test on `cell` also ends it at the first open one.
  for (int position = 0; cell < 0 && position < kEndPosition; ++position) {
    if (grid.fixed[static_cast<std::size_t>(cell_at(position))] == 0) cell = cell_at(position);
  }
  // Reached with a negative cell when the whole grid is fixed, so there is no value left to show.
  if (cell < 0) return std::nullopt;
  return SearchedValue{cell, completed.values[static_cast<std::size_t>(cell)]};
}

}  // namespace

ExplainAnswer make_explain_answer(const Grid& grid, const Targets& targets) {
  ExplainAnswer answer{grid, explain_puzzle(grid, targets), std::nullopt};
  // With no grade and no step the explanation would be empty, so the hint's sentence is fetched to
  // say why. In the other cases next_value is not called.
  if (answer.explanation.grade == Grade::none && answer.explanation.step_count == 0) {
    const NextValue hint = next_value(grid, targets);
    answer.hint = hint_sentence(
        hint, grid, targets,
        hint.kind == NextKind::no_completion ? givens_in_the_way(grid, targets) : InTheWay{});
  }
  return answer;
}

void ExplainAnswer::render(Format format, Rendering& out) const {
  // The explanation's grid counts as a completion only under these grades; otherwise JSON gets
  // null and the text leaves the grid out.
  const bool completed = explanation.grade != Grade::none && explanation.grade != Grade::several;
  if (format == Format::text) {
    for (int k = 0; k < explanation.step_count; ++k) {
      append_number(out, static_cast<std::uint64_t>(k) + 1);
      out.append(". ");
      out.append(describe_step(explanation.steps[static_cast<std::size_t>(k)], puzzle));
      out.append('\n');
    }
    // The hint comes first, but in an answer from make_explain_answer the two cases cannot meet: a
    // hint is made for grade none, for which `completed` is false.
    if (hint) {
      out.append(*hint);
      out.append('\n');
    } else if (completed) {
      out.append(format_grid(explanation.grid));
    }
    out.append("grade: ");
    out.append(grade_name(explanation.grade));
    out.append('\n');
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  write_steps(json, explanation.steps.data(), explanation.step_count, puzzle);
  key(json, "completion");
  if (completed) {
    write_cells(json, explanation.grid, false);
  } else {
    json.Null();
  }
  key(json, "grade");
  string(json, grade_name(explanation.grade));
  key(json, "text");
  if (hint) {
    string(json, *hint);
  } else {
    json.Null();
  }
  end_document(json, out);
}

HintAnswer make_hint_answer(const Grid& grid, const Targets& targets) {
  // The braces follow the order of the members: puzzle, hint, in_the_way, searched, text. The last
  // three start empty and are filled below where the hint's kind calls for it.
  HintAnswer answer{grid, next_value(grid, targets), {}, std::nullopt, {}};
  if (answer.hint.kind == NextKind::no_completion) {
    answer.in_the_way = givens_in_the_way(grid, targets);
  }
  if (answer.hint.kind == NextKind::no_value) {
    answer.searched = searched_value(grid, targets, answer.hint);
  }
  // Must come after in_the_way is set, since the sentence names those givens.
  answer.text = hint_sentence(answer.hint, grid, targets, answer.in_the_way);
  return answer;
}

void HintAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    out.append(text);
    out.append('\n');
    return;
  }
  // Indexed by the number of a NextKind, so the order must follow that enum.
  constexpr std::array<std::string_view, 5> kinds{"value", "narrows", "filled", "misses", "none"};
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "kind");
  string(json, kinds.at(static_cast<std::size_t>(hint.kind)));
  int steps = hint.step_count;
  // For a puzzle with no completion step_count is not used: the first step is written if a step is
  // the reason, and otherwise the array is empty.
  if (hint.kind == NextKind::no_completion) steps = hint.reason == NoCompletion::step ? 1 : 0;
  write_steps(json, hint.steps.data(), steps, puzzle);
  key(json, "placed");
  // The count is tested as well because a hint without steps would make the index below -1; placed
  // is then null.
  if (hint.kind == NextKind::value && hint.step_count > 0) {
    const Step& last = hint.steps[static_cast<std::size_t>(hint.step_count - 1)];
    // A placing step leaves one candidate, so the lowest set bit is the value: a mask of 32 has
    // bit 5 set and gives 5.
    write_placed(json, last.cell, std::countr_zero(static_cast<unsigned>(last.after)));
  } else {
    json.Null();
  }
  key(json, "searched");
  if (searched) {
    write_placed(json, searched->cell, searched->value);
  } else {
    json.Null();
  }
  key(json, "in_the_way");
  json.StartArray();
  for (const int cell : kCellAt) {
    if ((in_the_way.cells & (1U << cell)) == 0) continue;
    open_cell(json, cell);
    key(json, "given");
    write_number(json, puzzle.values[static_cast<std::size_t>(cell)]);
    key(json, "value");
    write_number(json, in_the_way.values[static_cast<std::size_t>(cell)]);
    json.EndObject();
  }
  json.EndArray();
  key(json, "text");
  string(json, text);
  end_document(json, out);
}

// --------------------------------------------------------- Spare, suggest

SpareAnswer make_spare_answer(const Grid& grid, const Targets& targets) {
  SpareAnswer answer;
  answer.completions = count_completions(grid, targets);
  // Both early returns leave the grade empty, which the JSON shows as null, and skip the grading,
  // which is run once for the puzzle and once more for each spare given.
  if (answer.completions != 1) return answer;
  const std::uint16_t spare = spare_givens(grid, targets);
  if (spare == 0) return answer;
  answer.grade = grade_puzzle(grid, targets);
  // One working copy serves all the givens: each is taken out, the rest is graded, and it is put
  // back.
  Grid without = grid;
  for (const int cell : kCellAt) {
    if ((spare & (1U << cell)) == 0) continue;
    const auto at = static_cast<std::size_t>(cell);
    without.fixed[at] = 0;
    without.values[at] = 1;
    // The count before the increment is the slot to fill, so the entries stay packed from 0 in the
    // order of kCellAt. There are 16 slots for 16 cells, so they cannot run out.
    answer.spare.at(static_cast<std::size_t>(answer.spare_count++)) = {
        cell, grid.values[at], grade_puzzle(without, targets)};
    // Without putting the given back, the next grade would be for a puzzle that lacks both,
    // although each may be spare only while the other is there.
    without.fixed[at] = 1;
    without.values[at] = grid.values[at];
  }
  return answer;
}

std::string SpareAnswer::line(const SpareGiven& given) const {
  std::string text = cell_name(given.cell);
  // Compares a grade with an optional one: an empty optional is unequal to every grade, and
  // value_or below then supplies a word for it.
  if (given.grade == grade) {
    text += ": the grade stays ";
  } else {
    text += ": the grade goes from ";
    text += grade_name(grade.value_or(Grade::none));
    text += " to ";
  }
  text += grade_name(given.grade);
  return text;
}

std::string SpareAnswer::none_line() const {
  // An empty result means that there is nothing to explain, even if no given is spare; the text
  // output for such a puzzle is empty.
  if (completions == 1) return {};
  std::string text = "no spare givens: the puzzle has ";
  append_completions(text, completions);
  return text;
}

void SpareAnswer::render(Format format, Rendering& out) const {
  // Entries past spare_count are defaults that would read as cell 0, so the loops go over this
  // part of the array alone.
  const auto given_spare = std::span(spare).first(static_cast<std::size_t>(spare_count));
  const std::string none = none_line();
  if (format == Format::text) {
    std::string text = none;
    if (!none.empty()) text += '\n';
    for (const SpareGiven& given : given_spare) {
      text += line(given);
      text += '\n';
    }
    out.append(text);
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "completions");
  write_number(json, completions);
  key(json, "grade");
  name_or_null(json, grade ? grade_name(*grade) : std::string_view());
  key(json, "spare");
  json.StartArray();
  for (const SpareGiven& given : given_spare) {
    open_cell(json, given.cell);
    key(json, "value");
    write_number(json, given.value);
    key(json, "grade");
    string(json, grade_name(given.grade));
    key(json, "text");
    string(json, line(given));
    json.EndObject();
  }
  json.EndArray();
  key(json, "text");
  // Turns the empty line of a puzzle with one completion into null.
  name_or_null(json, none);
  end_document(json, out);
}

std::string SuggestAnswer::line() const {
  std::string text;
  // The given decides which sentence is written; `completions` has a meaning only without one.
  if (given) {
    text += cell_name(given->cell);
    text += " is ";
    append_number(text, static_cast<std::uint64_t>(given->value));
  } else {
    text = "nothing to suggest: the puzzle has ";
    append_completions(text, completions);
  }
  return text;
}

void SuggestAnswer::render(Format format, Rendering& out) const {
  if (format == Format::text) {
    out.append(line());
    out.append('\n');
    return;
  }
  JsonWriter& json = out.json();
  json.StartObject();
  key(json, "given");
  if (given) {
    write_placed(json, given->cell, given->value);
  } else {
    json.Null();
    // This key exists only beside a null given, so a reader of the JSON should test "given" first.
    key(json, "completions");
    write_number(json, completions);
  }
  key(json, "text");
  string(json, line());
  end_document(json, out);
}

}  // namespace sumgrid
