#include "sumgrid/solver.hpp"

#include <algorithm>

namespace sumgrid {
namespace {

using Wide = std::int64_t;

struct Cell {
  int row;
  int column;
  int index;
};

constexpr Cell cell_of(int position) { return {position / 4, position % 4, cell_at(position)}; }

// Sum of the four values of a line, whatever the flags say.
template <typename IndexOf>
Wide line_sum(const Grid& grid, IndexOf index_of) {
  Wide sum = 0;
  for (int k = 0; k < 4; ++k) sum += grid.values[index_of(k)];
  return sum;
}

// Sum of the four cells of a line, fixed cells at their value and open cells
// at `open_as` (the bound the candidate ranges assume for them).
template <typename IndexOf>
Wide bound_sum(const Grid& grid, IndexOf index_of, Wide open_as) {
  Wide sum = 0;
  for (int k = 0; k < 4; ++k) {
    const int i = index_of(k);
    sum += grid.fixed[i] != 0 ? Wide{grid.values[i]} : open_as;
  }
  return sum;
}

template <typename IndexOf>
int fixed_count(const Grid& grid, IndexOf index_of) {
  int count = 0;
  for (int k = 0; k < 4; ++k) count += grid.fixed[index_of(k)];
  return count;
}

// The value a line leaves for its one open cell `skip`: the target minus the
// other three values.
template <typename IndexOf>
Wide remainder(const Grid& grid, Wide target, IndexOf index_of, int skip) {
  Wide rest = target;
  for (int k = 0; k < 4; ++k) {
    const int i = index_of(k);
    if (i != skip) rest -= grid.values[i];
  }
  return rest;
}

constexpr auto row_cells(int row) {
  return [row](int k) { return cell_index(row, k); };
}
constexpr auto column_cells(int column) {
  return [column](int k) { return cell_index(k, column); };
}
constexpr auto main_diagonal_cells() {
  return [](int k) { return cell_index(k, k); };
}
constexpr auto anti_diagonal_cells() {
  return [](int k) { return cell_index(k, 3 - k); };
}

}  // namespace

int grid_is_solved(const Grid& grid, const Targets& targets) {
  const auto meets = [&](auto index_of, int target) {
    return line_sum(grid, index_of) == Wide{targets[target]};
  };
  for (int c = 0; c < 4; ++c) {
    if (!meets(column_cells(c), column_target(c))) return 0;
  }
  for (int r = 0; r < 4; ++r) {
    if (!meets(row_cells(r), row_target(r))) return 0;
  }
  if (!meets(main_diagonal_cells(), kMainDiagonal)) return 0;
  if (!meets(anti_diagonal_cells(), kAntiDiagonal)) return 0;
  return 1;
}

std::int64_t forced_value(int position, const Grid& grid, const Targets& targets) {
  const Cell cell = cell_of(position);
  const auto rule = [&](auto index_of) { return fixed_count(grid, index_of) == 3; };
  if (rule(row_cells(cell.row))) {
    return remainder(grid, targets[row_target(cell.row)], row_cells(cell.row), cell.index);
  }
  if (rule(column_cells(cell.column))) {
    return remainder(grid, targets[column_target(cell.column)], column_cells(cell.column),
                     cell.index);
  }
  if (cell.row == cell.column && rule(main_diagonal_cells())) {
    return remainder(grid, targets[kMainDiagonal], main_diagonal_cells(), cell.index);
  }
  if (cell.row + cell.column == 3 && rule(anti_diagonal_cells())) {
    return remainder(grid, targets[kAntiDiagonal], anti_diagonal_cells(), cell.index);
  }
  return 0;
}

std::int64_t lowest_candidate(int position, const Grid& grid, const Targets& targets) {
  const Cell cell = cell_of(position);
  const Wide row = targets[row_target(cell.row)] - bound_sum(grid, row_cells(cell.row), 9);
  const Wide column =
      targets[column_target(cell.column)] - bound_sum(grid, column_cells(cell.column), 9);
  return std::max({Wide{1}, row + 9, column + 9});
}

std::int64_t highest_candidate(int position, const Grid& grid, const Targets& targets) {
  const Cell cell = cell_of(position);
  const Wide row = targets[row_target(cell.row)] - bound_sum(grid, row_cells(cell.row), 1);
  const Wide column =
      targets[column_target(cell.column)] - bound_sum(grid, column_cells(cell.column), 1);
  return std::min({Wide{9}, row + 1, column + 1});
}

int solve_from(int position, Grid& grid, const Targets& targets) {
  if (position == kEndPosition) return grid_is_solved(grid, targets);
  const int i = cell_at(position);
  if (grid.fixed[i] != 0) return solve_from(position + 1, grid, targets);

  const Wide forced = forced_value(position, grid, targets);
  if (forced != 0) {
    if (forced < 1 || forced > 9) return 0;
    grid.values[i] = static_cast<std::int32_t>(forced);
    grid.fixed[i] = 1;
    grid.fixed[i] = solve_from(position + 1, grid, targets);
    return grid.fixed[i];
  }

  const Wide lo = lowest_candidate(position, grid, targets);
  const Wide hi = highest_candidate(position, grid, targets);
  grid.fixed[i] = 1;
  for (Wide v = lo; v <= hi; ++v) {
    grid.values[i] = static_cast<std::int32_t>(v);
    if (solve_from(position + 1, grid, targets) != 0) return 1;
  }
  grid.fixed[i] = 0;
  return 0;
}

}  // namespace sumgrid
