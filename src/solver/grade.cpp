// The grade: how hard a rule the puzzle needs (grade.hpp), and the names of
// rules and grades. The rules themselves: grade_engine.hpp.
#include "sumgrid/grade.hpp"

#include <algorithm>

#include "grade_engine.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {

namespace detail {

Grade grade_from(Outcome outcome, int hardest, const Grid& grid, const Targets& targets) {
  if (outcome == Outcome::contradiction) return Grade::none;
  if (outcome == Outcome::solved) {
    return hardest < 0 ? Grade::easy : grade_of(difficulty_of(static_cast<Rule>(hardest)));
  }
  const std::uint64_t count = count_completions(grid, targets);
  if (count == 0) return Grade::none;
  return count == 1 ? Grade::beyond : Grade::several;
}

}  // namespace detail

using detail::add_cell;
using detail::Engine;
using detail::Mask;
using detail::Outcome;
using detail::placed;

std::string_view difficulty_name(Difficulty difficulty) { return grade_name(grade_of(difficulty)); }

std::optional<Difficulty> parse_difficulty(std::string_view name) {
  for (const Difficulty d : {Difficulty::easy, Difficulty::medium, Difficulty::hard,
                             Difficulty::expert, Difficulty::beyond}) {
    if (difficulty_name(d) == name) return d;
  }
  return std::nullopt;
}

std::string_view rule_name(Rule rule) {
  switch (rule) {
    case Rule::last_cell:
      return "last cell";
    case Rule::bounds:
      return "bounds";
    case Rule::combinations:
      return "combinations";
    case Rule::hidden_lines:
      return "hidden lines";
    case Rule::one_trial:
      return "one trial";
  }
  return "";
}

Difficulty difficulty_of(Rule rule) {
  switch (rule) {
    case Rule::last_cell:
      return Difficulty::easy;
    case Rule::bounds:
    case Rule::combinations:
      return Difficulty::medium;
    case Rule::hidden_lines:
      return Difficulty::hard;
    case Rule::one_trial:
      return Difficulty::expert;
  }
  return Difficulty::beyond;
}

std::string_view grade_name(Grade grade) {
  switch (grade) {
    case Grade::easy:
      return "easy";
    case Grade::medium:
      return "medium";
    case Grade::hard:
      return "hard";
    case Grade::expert:
      return "expert";
    case Grade::beyond:
      return "beyond";
    case Grade::none:
      return "none";
    case Grade::several:
      return "several";
  }
  return "";
}

std::uint64_t sums_of_other_cells(const Step& step) {
  std::uint64_t sums = 1;
  const auto cells = line_cells(step.line);
  for (int j = 0; j < 4; ++j) {
    const Mask m = step.before[j];
    if (cells[j] != step.cell && m != 0 && !placed(m)) sums = add_cell(sums, m);
  }
  return sums;
}

Grade grade_puzzle(const Grid& grid, const Targets& targets) {
  // The trials are the costly rule, and tried in vain on every candidate of
  // a puzzle without one completion; so the count decides those first.
  Engine engine(grid, targets);
  int hardest = -1;
  const Outcome outcome = engine.run(Rule::hidden_lines, hardest);
  if (outcome != Outcome::stalled) return detail::grade_from(outcome, hardest, grid, targets);
  const std::uint64_t count = count_completions(grid, targets);
  if (count != 1) return count == 0 ? Grade::none : Grade::several;
  int with_trials = -1;
  const Outcome finished = engine.run(Rule::one_trial, with_trials);
  if (finished == Outcome::stalled) return Grade::beyond;
  return detail::grade_from(finished, std::max(hardest, with_trials), grid, targets);
}

bool solvable_within(const Grid& grid, const Targets& targets, Difficulty difficulty) {
  if (difficulty == Difficulty::beyond) return count_completions(grid, targets) == 1;
  Rule top = Rule::last_cell;
  if (difficulty == Difficulty::medium) top = Rule::combinations;
  if (difficulty == Difficulty::hard) top = Rule::hidden_lines;
  if (difficulty == Difficulty::expert) top = Rule::one_trial;
  Engine engine(grid, targets);
  int hardest = -1;
  return engine.run(top, hardest) == Outcome::solved;
}

}  // namespace sumgrid
