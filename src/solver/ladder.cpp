/*
 * Turns the ladder's enums into fixed words and back, and works out from a recorded step which
 * sums its line's other undecided cells can make.
 */
#include "sumgrid/ladder.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "candidates.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {

using detail::add_cell;
using detail::Mask;
using detail::placed;

// Relies on the first five grades having the same order as the difficulties, since grade_of casts
// the number.
std::string_view difficulty_name(Difficulty difficulty) { return grade_name(grade_of(difficulty)); }

// Compares with difficulty_name's own words, so "none" and "several", which are grades only, give
// nothing.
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
  // Reached only by a value outside the enumerators; no named rule maps to beyond.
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

// Folds in one cell at a time: candidates {1,2} and {1,3} give sums 2, 3, 4 and 5, so the result
// is 60.
std::uint64_t sums_of_other_cells(const Step& step) {
  // Bit 0 stands for the empty sum, from which the first cell's sums are built.
  std::uint64_t sums = 1;
  const auto cells = line_cells(step.line);
  for (int j = 0; j < 4; ++j) {
    const Mask m = step.before[j];
    if (cells[j] != step.cell && m != 0 && !placed(m)) sums = add_cell(sums, m);
  }
  return sums;
}

}  // namespace sumgrid
