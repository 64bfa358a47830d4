// How a person solves a puzzle: the grade that the hardest rule needed
// gives, the steps themselves and the hints (the rules, the grades and a
// step: sumgrid/ladder.hpp).
// docs/grading.md states each rule with a worked example.
//
// A cell's candidates are the values 1..9 it may still take, kept as a mask
// with bit v set for value v. A rule removes a candidate only when no
// completion of the puzzle has it there, so every rule is sound; and a rule
// given fewer candidates never keeps more, so a puzzle with more givens is
// never graded harder. Nothing here allocates or does I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sumgrid/grid.hpp"
#include "sumgrid/ladder.hpp"

namespace sumgrid {

// ------------------------------------------------------------------ Grading

// The grade of the puzzle whose givens are the fixed cells of `grid` (open
// cells' values are not read). A grid with no open cell is `easy` when it
// meets the targets. Any 32-bit targets and givens. Reads only; allocates
// nothing; a few microseconds for a generated puzzle.
Grade grade_puzzle(const Grid& grid, const Targets& targets);

// Whether the rules up to `difficulty` alone (below `beyond`) complete the
// puzzle, which then has exactly one completion. For `beyond`: whether it
// has exactly one completion. What the generator asks of each candidate.
bool solvable_within(const Grid& grid, const Targets& targets, Difficulty difficulty);

// A solution as a person would write it down.
struct Explanation {
  Grade grade = Grade::none;
  int step_count = 0;
  std::array<Step, kMaxSteps> steps{};
  // The puzzle with every cell that the steps placed fixed at its value; with
  // one completion it is that completion (for `beyond`, the solver's).
  Grid grid;
};

// The steps that solve the puzzle, simplest rule first, each following from
// the givens and the steps before it (its `before` is what the steps before
// it leave), with every step that no later step and no placed value needs
// left out; and when the rules complete the puzzle, also every step without
// which the others, each applied again by its own rule, still complete it.
// When the rules stop short (no completion, several, or beyond them) the
// steps go as far as the rules go. Allocates nothing; for a generated puzzle
// some tens of microseconds.
Explanation explain_puzzle(const Grid& grid, const Targets& targets);

// What next_step gives.
enum class HintKind : std::uint8_t {
  step,   // `step` is the next deduction
  full,   // no open cell is left
  stuck,  // open cells are left, and no rule makes progress
};
struct Hint {
  HintKind kind = HintKind::stuck;
  Step step;
};

// The one step that the simplest rule making any progress offers from the
// givens alone: its first step that places a value (or finds that nothing is
// left), or else the one that removes the most candidates. A line whose cells
// are all given and miss its sum comes first, then a grid with no open cell.
// This step need not be the explanation's first; a hint is next_value.
Hint next_step(const Grid& grid, const Targets& targets);

// ------------------------------------------------------------------ Hints

// What a hint has to say about the puzzle as given (the givens may include a
// person's own values).
enum class NextKind : std::uint8_t {
  value,          // `steps` lead to the next value to place (see next_value)
  no_value,       // the rules place no further value: `steps` are the narrowing
                  // steps they find, maybe none (more than one completion, or
                  // one the rules do not reach)
  filled,         // every cell is given and every line meets its target
  misses,         // every cell is given, and the lines in `missed` miss their targets
  no_completion,  // open cells are left, and no completion has the givens
};

// What shows that no completion has the givens.
enum class NoCompletion : std::uint8_t {
  search,      // no rule alone: the completions counted are none
  totals,      // the rows' targets make `rows_total`, the columns' `columns_total`,
               // and both would be the sum of all sixteen cells
  odd_centre,  // rows 2 and 3, columns 2 and 3 and both diagonals, less all four
               // rows, make `twice_centre`, which is odd but covers the centre twice
  step,        // `steps[0]`, from the givens alone, leaves a cell nothing, or finds
               // a line or group whose cells are all given off its sum
};

struct NextValue {
  NextKind kind = NextKind::no_value;
  NoCompletion reason = NoCompletion::search;  // for no_completion
  std::uint16_t missed = 0;                    // for misses: bit l for line l (0..9)
  std::int64_t rows_total = 0;                 // for totals
  std::int64_t columns_total = 0;              // for totals
  std::int64_t twice_centre = 0;               // for odd_centre
  std::uint64_t completions = 0;               // for value and no_value: how many have the givens
  int step_count = 0;
  std::array<Step, kMaxSteps> steps{};
};

// The hint for the puzzle whose givens are the fixed cells of `grid`: with
// every cell given, whether each line meets its target; otherwise, when a
// completion has the givens, the steps of explain_puzzle from the first up to
// and including the first that places a value (kind `value`), so that hint
// and explanation agree and placing that value as a given and asking again
// reaches the completion; or, when the rules place nothing, the steps they
// find (kind `no_value`). When no completion has the givens it says so
// (`no_completion`) instead of giving a step, with the first of these that
// shows it: the targets' totals, the centre's odd double, one step from the
// givens alone. Any 32-bit targets and givens. Reads only; allocates
// nothing; as explain_puzzle plus one count of completions.
NextValue next_value(const Grid& grid, const Targets& targets);

// ------------------------------------------------------------------ Notes

// What a player may pencil in from the sums alone: each open cell's
// candidates once the rules last cell and bounds (on the ten lines, not the
// groups) have narrowed them as far as they go, bit v for value v, indexed
// by cell index; a fixed cell's entry is 0. Every completion's values are
// among them. nullopt when those rules find a line that cannot be met: no
// completion has the givens. Any 32-bit targets and givens. Reads only;
// allocates nothing.
std::optional<std::array<std::uint16_t, 16>> bounded_candidates(const Grid& grid,
                                                                const Targets& targets);

}  // namespace sumgrid
