// The grade: how hard a rule the puzzle needs (grade.hpp). The rules
// themselves: grade_engine.hpp.
#include "sumgrid/grade.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "grade_engine.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {

using detail::Engine;
using detail::Outcome;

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

std::optional<std::array<std::uint16_t, 16>> bounded_candidates(const Grid& grid,
                                                                const Targets& targets) {
  Engine engine(grid, targets);
  int hardest = -1;
  if (engine.run(Rule::bounds, hardest) == Outcome::contradiction) return std::nullopt;
  return engine.masks();
}

}  // namespace sumgrid
