// Each mode's answer as a value, and the two ways it is written: as the text
// the program has always printed (render with Format::text, byte for byte)
// and as JSON (Format::json) for scripts, the module and the page.
//
// The JSON of every value is one compact object (no spaces, keys in the order
// given below) followed by "\n"; a mode that answers once writes one, --all,
// --batch and --generate one per completion, line or puzzle (JSON Lines).
// Strings are UTF-8 as they are, control characters escaped. A grid is an
// array of 16 integers row by row (0 for an open cell of a puzzle; never in a
// completion); a cell is {"row":R,"column":C}, both 1..4. Every sentence a
// person reads is in a field "text", in the words of the text rendering,
// without numbering or line break. Grades are grade_name()'s words, rules
// rule_name()'s. No value is written with a fraction: every number is an
// integer.
//
// The values are made from the library's answers (the make_* functions and
// constructors below); modes.cpp reads the input, makes the value and renders
// it in the format asked for. Rendering appends to a Rendering and never
// fails; nothing here reads or writes anything else.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/setter.hpp"

namespace sumgrid {

// How a mode writes its answer.
enum class Format { text, json };

// What an answer is rendered into: bytes kept from one answer to the next,
// so that a batch that clears it for each line allocates nothing once it
// has grown to its longest line.
class Rendering {
 public:
  Rendering() : writer_(buffer_) {}
  Rendering(const Rendering&) = delete;
  Rendering& operator=(const Rendering&) = delete;
  ~Rendering() = default;

  void clear() { buffer_.Clear(); }
  bool empty() const { return buffer_.GetSize() == 0; }
  std::string_view text() const { return {buffer_.GetString(), buffer_.GetSize()}; }

  // Appends `bytes` as they are.
  void append(std::string_view bytes);
  void append(char byte) { buffer_.Put(byte); }

  // The writer for one JSON document appended after what is there; the
  // caller writes one value with it, then a "\n" with append().
  using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;
  JsonWriter& json() {
    writer_.Reset(buffer_);
    return writer_;
  }

 private:
  rapidjson::StringBuffer buffer_;
  JsonWriter writer_;
};

// Pieces of the JSON, for those who write more of it beside the answers
// (the page's board): an integer, written with std::to_chars as the text
// writes numbers, so that there is one way to write one; a cell as
// {"row":R,"column":C} (from 1); and a puzzle's "targets":[10] and
// "cells":[16] (0 for an open cell), inside an object being written.
template <std::integral T>
void write_number(Rendering::JsonWriter& json, T value) {
  char digits[24];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  json.RawValue(digits, static_cast<std::size_t>(end - digits), rapidjson::kNumberType);
}
void write_cell(Rendering::JsonWriter& json, int cell);
void write_puzzle_fields(Rendering::JsonWriter& json, const Grid& grid, const Targets& targets);

// A puzzle that could not be read (or made), for standard error and for JSON:
//   {"error":{"message":M,"kind":K,"position":P,"place":PL,"found":F,"line":L}}
// message: describe() of the error, without "sumgrid: " or line break;
// kind: the ReadError::Kind's name ("not_an_integer" .. "after_puzzle"), or
// "not_found" for a generation that found no puzzle; position: which input
// number (1..26, 27 past the 26th), null for utf16 and not_found; place:
// describe_place() of a position 1..26, else null; found: the quoted text
// found, null when there is none; line: the input line it is on (a batch's
// line; a single puzzle's line of the text found, or of what follows it),
// null when there is no such text (end_of_input, not_found).
struct ReadFailure {
  std::string message;
  std::string_view kind;
  std::optional<int> position;
  std::string place;  // empty: null
  std::string found;  // empty: null
  std::optional<std::uint64_t> line;

  // The line for standard error: "sumgrid: ", then "line L: " when
  // `numbered` (a batch's messages), the message and "\n".
  std::string error_line(bool numbered) const;
  // The JSON document {"error":{...}} and its "\n".
  void render_json(Rendering& out) const;
  // The object {"message":...,"line":L} alone, inside a document being written.
  void write_fields(Rendering::JsonWriter& json) const;
};

// `error` as a failure; `line` when the caller knows which line it is on
// (otherwise the error's own line, for after_puzzle).
ReadFailure read_failure(const ReadError& error, std::optional<std::uint64_t> line = {});

// solve: the first completion, or none. Text: format_grid() of it, or
// nothing. JSON: {"completion":[16]} or {"completion":null}.
struct SolveAnswer {
  std::optional<Grid> completion;
  void render(Format format, Rendering& out) const;
};

// count: the number of completions. Text: the number and "\n". JSON:
// {"completions":N}.
struct CountAnswer {
  std::uint64_t completions = 0;
  void render(Format format, Rendering& out) const;
};

// all: the `number`-th completion (from 1). Text: its four rows, after an
// empty line when it is not the first written (`after_another`). JSON:
// {"number":k,"completion":[16]}.
struct ListedCompletion {
  std::uint64_t number = 1;
  Grid completion;
  bool after_another = false;
  void render(Format format, Rendering& out) const;
};

// What a batch writes for each puzzle.
enum class BatchAnswer {
  first_completion,  // the puzzle with its first completion filled in, or "none"
  count,             // its number of completions
  grade,             // its grade (see grade_puzzle): "easy" .. "beyond", "none", "several"
};

// batch: the answer to the puzzle on input line `line`, or why it is not a
// puzzle. Text: the completed puzzle's batch line (PuzzleLine) or "none",
// the count, the grade, or "error" for a bad line (whose message,
// failure->error_line(true), goes to standard error), each with "\n". JSON:
// {"line":L,"completion":[16]|null}, {"line":L,"completions":N},
// {"line":L,"grade":G}, or {"line":L,"error":{...}} (see ReadFailure).
struct BatchLineAnswer {
  std::uint64_t line = 0;
  BatchAnswer answer = BatchAnswer::first_completion;
  bool solved = false;            // first_completion: `grid` holds its completion
  Grid grid;                      // first_completion and solved: the completed grid
  Targets targets{};              // first_completion and solved: the puzzle's targets
  std::uint64_t completions = 0;  // count
  Grade grade = Grade::none;      // grade
  std::optional<ReadFailure> failure;
  void render(Format format, Rendering& out) const;
};

// generate: what is made, written before the first puzzle. Text:
// "# sumgrid --generate N --seed S" with " --difficulty D", " --symmetry Y"
// and " --givens G" as asked, and "\n". JSON:
// {"generate":N,"seed":S,"difficulty":D|null,"symmetry":Y|null,"givens":G|null}
// (symmetry null for none).
struct GenerationHeader {
  std::uint64_t puzzles = 0;
  std::uint64_t seed = 0;
  std::optional<Difficulty> difficulty;
  Shape shape;
  void render(Format format, Rendering& out) const;
};

// generate: the `number`-th puzzle (from 1) of the run with `seed`. Text:
// its batch line (PuzzleLine). JSON: {"number":k,"seed":S,
// "difficulty":D|null,"targets":[10],"cells":[16]} (difficulty: the one asked
// for).
struct GeneratedPuzzle {
  std::uint64_t number = 1;
  std::uint64_t seed = 0;
  std::optional<Difficulty> difficulty;
  Grid grid;
  Targets targets{};
  void render(Format format, Rendering& out) const;
};

// generate: puzzle `puzzle` (from 1) of `puzzles` could not be made: the
// failure of kind "not_found", whose error_line(false) is the line on
// standard error.
ReadFailure not_found_failure(std::optional<Difficulty> difficulty, const Shape& shape,
                              std::uint64_t puzzle, std::uint64_t puzzles);

// grade: text the grade and "\n"; JSON {"grade":G}.
struct GradeAnswer {
  Grade grade = Grade::none;
  void render(Format format, Rendering& out) const;
};

// A step, in JSON (inside an explanation or a hint):
//   {"number":k,"rule":R,"cell":{"row","column"}|null,"values":[..],
//    "line":LN,"cells":[{"row","column"}...],"text":T}
// number from 1; cell null for a step about no single cell; values: the
// candidates left in its cell, ascending; line: line_label() of a line,
// line_name() of a group; cells: line_cells() of it, in order; text:
// describe_step().

// explain: the explanation of `puzzle`. Text: each step as "k. " and its
// sentence, a line each; then the completion (format_grid) when the grade is
// neither none nor several, or `hint`'s line when it is none and no step
// shows it; last "grade: G". JSON: {"steps":[STEP...],
// "completion":[16]|null,"grade":G,"text":T|null} (text: that hint line).
struct ExplainAnswer {
  Grid puzzle;
  Explanation explanation;
  std::optional<std::string> hint;
  void render(Format format, Rendering& out) const;
};
ExplainAnswer make_explain_answer(const Grid& grid, const Targets& targets);

// hint: next_value() of the puzzle and what goes with it. Text: `text` and
// "\n". JSON: {"kind":K,"steps":[STEP...],"placed":{"row","column","value"}|null,
// "searched":{"row","column","value"}|null,"in_the_way":[{"row","column",
// "given","value"}...],"text":T}: kind "value" (placed is the value the steps
// place), "narrows", "filled", "misses" or "none" (no completion: steps is
// at most the one step that shows it, in_the_way the givens in the way of
// one, each with the completion's value without it); searched for
// "narrows" on a puzzle with one completion: a cell the hint's steps settle
// (else the first open one) and its value in that completion.
struct SearchedValue {
  int cell;   // cell index
  int value;  // 1..9
};
struct HintAnswer {
  Grid puzzle;
  NextValue hint;
  InTheWay in_the_way;  // for no_completion
  std::optional<SearchedValue> searched;
  std::string text;  // hint_sentence()
  void render(Format format, Rendering& out) const;
};
HintAnswer make_hint_answer(const Grid& grid, const Targets& targets);

// spare: the puzzle's spare givens, each with the grade without it. Text:
// "no spare givens: the puzzle has N completions" (or "no completion")
// unless it has one; else a line each, in reading order, "row R, column C:
// the grade stays G" or "...: the grade goes from G to H". JSON:
// {"completions":N,"grade":G|null,"spare":[{"row","column","value","grade":H,"text":T}...],
// "text":T|null} (grade null when there is no spare given, as it is then not
// worked out; each given's text its line, the last text the "no spare
// givens" line, null when the puzzle has one completion).
struct SpareGiven {
  int cell = 0;  // cell index
  int value = 0;
  Grade grade = Grade::none;  // the puzzle's grade without it
};
struct SpareAnswer {
  std::uint64_t completions = 0;
  std::optional<Grade> grade;
  std::array<SpareGiven, 16> spare{};  // the first `spare_count`, in reading order
  int spare_count = 0;
  void render(Format format, Rendering& out) const;
  // The line of one spare given, and the "no spare givens" line (empty when
  // the puzzle has one completion), without line breaks.
  std::string line(const SpareGiven& given) const;
  std::string none_line() const;
};
SpareAnswer make_spare_answer(const Grid& grid, const Targets& targets);

// suggest: the given that narrows the puzzle most, or the number of
// completions there is nothing to suggest for. Text: "row R, column C is V"
// or "nothing to suggest: the puzzle has one completion" (or "no
// completion", "N completions"), and "\n". JSON:
// {"given":{"row","column","value"},"text":T} or
// {"given":null,"completions":N,"text":T}, the text being that line.
struct SuggestAnswer {
  std::optional<Suggestion> given;
  std::uint64_t completions = 0;  // when there is no given
  void render(Format format, Rendering& out) const;
  // The line, without its line break.
  std::string line() const;
};

// Whether a generation may find no puzzle (with a difficulty or a shape
// other than {none, no count}), so that its comment line waits for the
// first puzzle: for those who make the same puzzles another way (over
// threads).
bool may_not_be_found(std::optional<Difficulty> difficulty, const Shape& shape);

}  // namespace sumgrid
