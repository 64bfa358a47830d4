#include "sumgrid/cell_rules.hpp"

#include <algorithm>
#include <array>

namespace sumgrid {
namespace {

using Wide = std::int64_t;
using Cells = std::array<int, 4>;

// The number of fixed cells of a line.
int fixed_in(const Grid& grid, const Cells& cells) {
  int fixed = 0;
  for (const int i : cells) fixed += grid.fixed[i];
  return fixed;
}

// Sum of the four cells of a line, fixed cells at their value and open cells
// at `open_as` (the bound the candidate ranges assume for them).
Wide bound_sum(const Grid& grid, const Cells& cells, Wide open_as) {
  Wide sum = 0;
  for (const int i : cells) sum += grid.fixed[i] != 0 ? Wide{grid.values[i]} : open_as;
  return sum;
}

// The value a line leaves for its one open cell `skip`: the target minus the
// other three values.
Wide remainder(const Grid& grid, Wide target, const Cells& cells, int skip) {
  Wide rest = target;
  for (const int i : cells) {
    if (i != skip) rest -= grid.values[i];
  }
  return rest;
}

}  // namespace

std::int64_t forced_value(int position, const Grid& grid, const Targets& targets) {
  const int row = position / 4;
  const int column = position % 4;
  const int cell = cell_at(position);
  std::array<int, 4> lines = {row_target(row), column_target(column), -1, -1};
  if (row == column) lines[2] = kMainDiagonal;
  if (row + column == 3) lines[3] = kAntiDiagonal;
  for (const int line : lines) {
    if (line < 0 || fixed_in(grid, kLineCells[line]) != 3) continue;
    return remainder(grid, targets[line], kLineCells[line], cell);
  }
  return 0;
}

std::int64_t lowest_candidate(int position, const Grid& grid, const Targets& targets) {
  const int row = row_target(position / 4);
  const int column = column_target(position % 4);
  const Wide row_rest = targets[row] - bound_sum(grid, kLineCells[row], 9);
  const Wide column_rest = targets[column] - bound_sum(grid, kLineCells[column], 9);
  return std::max({Wide{1}, row_rest + 9, column_rest + 9});
}

std::int64_t highest_candidate(int position, const Grid& grid, const Targets& targets) {
  const int row = row_target(position / 4);
  const int column = column_target(position % 4);
  const Wide row_rest = targets[row] - bound_sum(grid, kLineCells[row], 1);
  const Wide column_rest = targets[column] - bound_sum(grid, kLineCells[column], 1);
  return std::min({Wide{9}, row_rest + 1, column_rest + 1});
}

}  // namespace sumgrid
