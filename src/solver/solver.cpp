#include "sumgrid/solver.hpp"

#include <algorithm>
#include <span>

#include "completion.hpp"

namespace sumgrid {
namespace {

using Wide = std::int64_t;

struct Cell {
  int row;
  int column;
  int index;
};

constexpr Cell cell_of(int position) { return {position / 4, position % 4, cell_at(position)}; }

// Sum over the four cells of a line of one half of the grid: the values, or
// the flags (which counts the line's fixed cells).
template <typename IndexOf>
Wide line_sum(const std::array<std::int32_t, 16>& half, IndexOf index_of) {
  Wide sum = 0;
  for (int k = 0; k < 4; ++k) sum += half[index_of(k)];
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
    return line_sum(grid.values, index_of) == Wide{targets[target]};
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
  const auto rule = [&](auto index_of) { return line_sum(grid.fixed, index_of) == 3; };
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

namespace {

// The lines through a cell, as target indices: its row, its column, and its
// diagonal, or -1 off the diagonals.
constexpr std::array<int, 3> lines_through(int index) {
  const int r = index % 4;
  const int c = index / 4;
  const int diagonal = r == c ? kMainDiagonal : (r + c == 3 ? kAntiDiagonal : -1);
  return {row_target(r), column_target(c), diagonal};
}

// The search over one grid, walking the positions in order like the plain
// search, with two cuts that never lose a completion in 1..9:
//
// - At an open cell it tries only the values, in ascending order, that leave
//   every line through the cell completable: [residual - 9 (open - 1),
//   residual - (open - 1)], where `residual` is what the line's open cells
//   still have to make up. With one open cell left in a line this is that
//   line's forced value, so forced values need no step of their own.
// - Before going deeper from a cell of rows 0 and 1 it asks
//   detail::can_complete(), which is exact, so it never has to back out of
//   those rows. Rows 2 and 3 go without: once rows 0 and 1 are fixed, each
//   cell of row 3 is forced by its column and each row-2 cell's range is
//   short, so the line ranges alone leave a few thousand steps at most, less
//   than the test would cost on the easy puzzles where it is never needed.
//
// The values it skips are exactly those with no completion behind them, so
// the completion it finds is the first in search order, as with the plain
// search.
class Search {
 public:
  Search(Grid& grid, const Targets& targets, SearchStats* stats)
      : grid_(grid), targets_(targets), stats_(stats) {
    std::copy(targets.begin(), targets.end(), residual_.begin());
    for (int i = 0; i < 16; ++i) {
      for (const int line : lines_of(i)) {
        if (grid.fixed[i] != 0) {
          residual_[line] -= grid.values[i];
        } else {
          ++open_[line];
        }
      }
    }
  }

  bool completable() const {
    return detail::can_complete(grid_, targets_, stats_ != nullptr ? &stats_->probes : nullptr);
  }

  // Pre and post as solve_from.
  bool run(int position) {
    if (stats_ != nullptr) ++stats_->nodes;
    if (position == kEndPosition) {
      return std::all_of(residual_.begin(), residual_.end(), [](Wide r) { return r == 0; });
    }
    const int i = cell_at(position);
    if (grid_.fixed[i] != 0) return run(position + 1);

    Wide lo = 1;
    Wide hi = 9;
    for (const int line : lines_of(i)) {
      const Wide others = open_[line] - 1;
      lo = std::max(lo, residual_[line] - 9 * others);
      hi = std::min(hi, residual_[line] - others);
    }
    for (Wide v = lo; v <= hi; ++v) {
      place(i, v);
      if ((position >= kTestedUntil || completable()) && run(position + 1)) return true;
      lift(i);
    }
    return false;
  }

 private:
  // The first position past which the exact test is not asked.
  static constexpr int kTestedUntil = 8;

  // The two or three lines through cell `i`.
  static constexpr std::span<const int> lines_of(int i) {
    return {kLinesOf[i].data(), kLineCount[i]};
  }

  static constexpr auto kLinesOf = [] {
    std::array<std::array<int, 3>, 16> table{};
    for (int i = 0; i < 16; ++i) table[i] = lines_through(i);
    return table;
  }();
  static constexpr auto kLineCount = [] {
    std::array<std::size_t, 16> count{};
    for (int i = 0; i < 16; ++i) count[i] = lines_through(i)[2] < 0 ? 2 : 3;
    return count;
  }();

  void place(int i, Wide v) {
    grid_.values[i] = static_cast<std::int32_t>(v);
    grid_.fixed[i] = 1;
    for (const int line : lines_of(i)) {
      residual_[line] -= v;
      --open_[line];
    }
  }

  void lift(int i) {
    grid_.fixed[i] = 0;
    for (const int line : lines_of(i)) {
      residual_[line] += grid_.values[i];
      ++open_[line];
    }
  }

  Grid& grid_;
  const Targets& targets_;
  SearchStats* stats_;
  std::array<Wide, 10> residual_{};
  std::array<int, 10> open_{};
};

int search_from(int position, Grid& grid, const Targets& targets, SearchStats* stats) {
  Search search(grid, targets, stats);
  return search.completable() && search.run(position) ? 1 : 0;
}

}  // namespace

int solve_from(int position, Grid& grid, const Targets& targets) {
  return search_from(position, grid, targets, nullptr);
}

int solve_from(int position, Grid& grid, const Targets& targets, SearchStats& stats) {
  return search_from(position, grid, targets, &stats);
}

}  // namespace sumgrid
