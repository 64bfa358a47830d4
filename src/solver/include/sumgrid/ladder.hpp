// The rules a person uses, the grades they give, and one step of a
// solution: the words the grader (grade.hpp), its rules engine and the text
// layer share. docs/grading.md states each rule with a worked example.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sumgrid {

// ------------------------------------------------------------- The ladder

// The five difficulties, easiest first.
enum class Difficulty : std::uint8_t { easy, medium, hard, expert, beyond };

// "easy", "medium", "hard", "expert", "beyond".
std::string_view difficulty_name(Difficulty difficulty);

// The difficulty with that exact name (lower case), or nothing.
std::optional<Difficulty> parse_difficulty(std::string_view name);

// The rules, simplest first. Each maps to the difficulty named beside it.
enum class Rule : std::uint8_t {
  last_cell,     // easy: a line with one open cell decides it
  bounds,        // medium: the least and greatest the other open cells can make
  combinations,  // medium: some choice of the other cells' candidates must make the rest exactly
  hidden_lines,  // hard: the first three rules on the four groups the targets imply
  one_trial,     // expert: a candidate that leads, by the rules above, to a line that cannot be met
};

// "last cell", "bounds", "combinations", "hidden lines", "one trial".
std::string_view rule_name(Rule rule);

Difficulty difficulty_of(Rule rule);

// A puzzle's grade: the difficulty of the hardest rule needed when the
// simplest rule that makes progress is always applied first; `beyond` when
// the puzzle has one completion that the rules do not reach. `none` and
// `several` are for puzzles with no completion and more than one.
enum class Grade : std::uint8_t { easy, medium, hard, expert, beyond, none, several };

// "easy" .. "beyond", "none", "several".
std::string_view grade_name(Grade grade);

constexpr Grade grade_of(Difficulty difficulty) { return static_cast<Grade>(difficulty); }

// -------------------------------------------------------------------- Steps

// One deduction. For a line rule: `line` (0..13, as in sumgrid/grid.hpp) with `sum` its cells must
// make, `before` the candidates of the line's four cells (line_cells order;
// 0 for a given cell) just before the step, and `after` what is left for
// `cell` (a cell index); `after` is 0 when nothing is left, which proves the
// puzzle has no completion. `cell` is -1 for a line whose cells are all
// given and miss its sum (rule last_cell, or hidden_lines for a group, whose
// sum the targets imply; `after` 0). For `hidden_lines`,
// `method` names the rule applied to the group (last_cell, bounds or
// combinations); otherwise it is `rule`. For `one_trial`: `trial_value` was
// tried at `cell` and led, by the rules up to hidden lines, to nothing being
// left for a cell of `line`; `after` is the candidates without it, `before`
// holds the line's candidates before the trial.
struct Step {
  Rule rule = Rule::last_cell;
  Rule method = Rule::last_cell;
  int line = 0;
  int cell = 0;
  int trial_value = 0;
  std::int64_t sum = 0;
  std::array<std::uint16_t, 4> before{};
  std::uint16_t after = 0;
};

// The sums that the open cells of the step's line other than its own can
// make together, each taking one of its candidates in `before`: bit s for sum
// s. Cells given (0 in `before`) and cells placed (one candidate) are not
// counted, as a sentence subtracts them from the line's sum; with no such
// cell the only sum is 0 (result 1). Three cells make at most 27, so every
// sum has its bit. What a combinations step compares the rest with.
std::uint64_t sums_of_other_cells(const Step& step);

// Never more steps than candidates that can be removed (16 cells, 8 each),
// plus one that finds no value left.
inline constexpr int kMaxSteps = 16 * 8 + 1;

}  // namespace sumgrid
