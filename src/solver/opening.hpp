// The search's first stage: the plain search's walk, for puzzles with few
// open cells (solver.cpp says when). Internal to the solver library.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "sumgrid/grid.hpp"
#include "sumgrid/search_report.hpp"

namespace sumgrid::detail {

// The plain search's walk, with the cell's diagonal taken into account too.
// Each step costs about what a step of the plain search costs, and there are
// no more steps than the plain search takes.
class Opening {
 public:
  using Wide = std::int64_t;

  enum class Outcome { kCompleted, kNoCompletion, kHandedOn };

  // A walk that makes a choice of value only in its first `budget` steps.
  Opening(Grid& grid, const Targets& targets, std::uint64_t budget, SearchStats* stats)
      : grid_(grid), targets_(targets), stats_(stats), budget_(budget) {}

  // Pre and post as solve_from, except after kHandedOn: then the trunk's
  // cells are still fixed (no choice led to them, so every completion holds
  // them), the others are open again, and resume_at() and path() tell how far
  // the walk got.
  Outcome run(int position) {
    while (position < kEndPosition && grid_.fixed[kCellAt[position]] != 0) ++position;
    if (stats_ != nullptr) ++stats_->nodes;
    if (position == kEndPosition) {
      return grid_is_solved(grid_, targets_) != 0 ? Outcome::kCompleted : Outcome::kNoCompletion;
    }
    const int i = kCellAt[position];
    const auto [lo, hi] = values_at(position);
    const bool on_trunk = first_choice_ == kEndPosition;
    if (budget_ == 0 && !(on_trunk && lo >= hi)) {
      resume_at_ = position;
      return Outcome::kHandedOn;
    }
    if (on_trunk && lo < hi) first_choice_ = position;
    if (budget_ > 0) --budget_;
    for (Wide v = lo; v <= hi; ++v) {
      grid_.values[i] = static_cast<std::int32_t>(v);
      grid_.fixed[i] = 1;
      const Outcome below = run(position + 1);
      if (below == Outcome::kCompleted) return below;
      if (below == Outcome::kHandedOn) {
        if (position < first_choice_) {
          trunk_ |= std::uint32_t{1} << position;
        } else {
          grid_.fixed[i] = 0;
          path_[position] = static_cast<std::int32_t>(v);
        }
        return below;
      }
      grid_.fixed[i] = 0;
    }
    return Outcome::kNoCompletion;
  }

  // After kHandedOn: the positions of the trunk's cells, as a set (bit p).
  std::uint32_t trunk() const { return trunk_; }
  // After kHandedOn: the first position the walk did not enter.
  int resume_at() const { return resume_at_; }
  // After kHandedOn: the value the walk was trying at each open position
  // past the trunk and before resume_at(); the smaller ones have no
  // completion behind them.
  const std::array<std::int32_t, 16>& path() const { return path_; }

 private:
  // The sum of the fixed cells of a line, and its number of open cells.
  struct Tally {
    Wide sum = 0;
    int open = 0;
  };
  Tally tally(int line) const {
    const std::array<int, 4>& cells = kLineCells[line];
    const auto& v = grid_.values;
    const auto& f = grid_.fixed;
    return {(Wide{v[cells[0]]} * f[cells[0]]) + (Wide{v[cells[1]]} * f[cells[1]]) +
                (Wide{v[cells[2]]} * f[cells[2]]) + (Wide{v[cells[3]]} * f[cells[3]]),
            4 - f[cells[0]] - f[cells[1]] - f[cells[2]] - f[cells[3]]};
  }

  struct Span {
    Wide lo;
    Wide hi;
  };

  // The values lo..hi to try at the open cell at `position` (none when lo >
  // hi): the value its row forces, else the one its column forces, as the
  // plain search has it; otherwise the candidate range of its row and column,
  // as the plain search has it, cut to what its diagonal allows (which is at
  // most the value the diagonal forces).
  Span values_at(int position) const {
    const int r = position / 4;
    const int c = position % 4;
    const Tally row = tally(row_target(r));
    const Wide row_rest = targets_[row_target(r)] - row.sum;
    if (row.open == 1) return within_digits({row_rest, row_rest});
    const Tally column = tally(column_target(c));
    const Wide column_rest = targets_[column_target(c)] - column.sum;
    if (column.open == 1) return within_digits({column_rest, column_rest});
    Span span = meet(allowed_by(row_rest, row.open), allowed_by(column_rest, column.open));
    if (r == c || r + c == 3) {
      const int line = r == c ? kMainDiagonal : kAntiDiagonal;
      const Tally diagonal = tally(line);
      const Wide diagonal_rest = targets_[line] - diagonal.sum;
      span = meet(span, allowed_by(diagonal_rest, diagonal.open));
    }
    return within_digits(span);
  }

  // The values that leave the line's `open` - 1 other open cells a sum they
  // can make of `rest`.
  static Span allowed_by(Wide rest, int open) {
    return {rest - (9 * Wide{open - 1}), rest - (open - 1)};
  }
  static Span meet(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }
  static Span within_digits(Span s) { return meet(s, {1, 9}); }

  Grid& grid_;
  const Targets& targets_;
  SearchStats* stats_;
  std::uint64_t budget_;
  int first_choice_ = kEndPosition;  // where the trunk ends
  std::uint32_t trunk_ = 0;
  int resume_at_ = kEndPosition;
  std::array<std::int32_t, 16> path_{};
};

}  // namespace sumgrid::detail
