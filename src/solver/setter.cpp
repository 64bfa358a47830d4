#include "sumgrid/setter.hpp"

#include "sumgrid/count.hpp"

namespace sumgrid {

std::uint16_t spare_givens(const Grid& grid, const Targets& targets) {
  if (count_completions(grid, targets) != 1) return 0;
  Grid without = grid;
  std::uint16_t spare = 0;
  for (int cell = 0; cell < 16; ++cell) {
    if (grid.fixed[cell] == 0) continue;
    without.fixed[cell] = 0;
    // The completion that the full puzzle has is one of those without the
    // given, so the count is at least 1: exactly 1 means the given adds nothing.
    if (count_completions(without, targets) == 1) spare |= static_cast<std::uint16_t>(1U << cell);
    without.fixed[cell] = 1;
  }
  return spare;
}

std::optional<Suggestion> suggest_given(const Grid& grid, const Targets& targets) {
  const std::uint64_t total = count_completions(grid, targets);
  if (total < 2) return std::nullopt;
  std::optional<Suggestion> best;
  Grid with = grid;
  for (int position = 0; position < kEndPosition; ++position) {
    const int cell = cell_at(position);
    if (grid.fixed[cell] != 0) continue;
    with.fixed[cell] = 1;
    // Every completion holds one of 1..9 in this open cell, so the counts of
    // the nine values add up to the total: once they have reached it, the
    // values left have no completion, and the last value's count is what
    // remains of it. This spares most of the counts on a nearly open grid.
    std::uint64_t seen = 0;
    for (std::int32_t value = 1; value <= 9 && seen < total; ++value) {
      std::uint64_t left = total - seen;
      if (value < 9) {
        with.values[cell] = value;
        left = count_completions(with, targets);
      }
      seen += left;
      if (left > 0 && (!best || left < best->completions)) best = Suggestion{cell, value, left};
    }
    with.fixed[cell] = 0;
    with.values[cell] = grid.values[cell];
  }
  return best;
}

InTheWay givens_in_the_way(const Grid& grid, const Targets& targets) {
  InTheWay found;
  if (count_completions(grid, targets) != 0) return found;
  Grid without = grid;
  for (int cell = 0; cell < 16; ++cell) {
    if (grid.fixed[cell] == 0) continue;
    without.fixed[cell] = 0;
    without.values[cell] = 1;
    if (count_completions(without, targets) == 1) {
      Grid completed = without;
      static_cast<void>(solve_from(0, completed, targets));
      found.cells |= static_cast<std::uint16_t>(1U << cell);
      found.values[static_cast<std::size_t>(cell)] = completed.values[cell];
    }
    without.fixed[cell] = 1;
    without.values[cell] = grid.values[cell];
  }
  return found;
}

}  // namespace sumgrid
