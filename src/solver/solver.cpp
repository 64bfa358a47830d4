#include "sumgrid/solver.hpp"

#include <algorithm>
#include <bit>
#include <utility>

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

// How solve_from finds the first completion, in up to four stages, each of
// which skips only values that have no completion behind them and tries them
// in the plain search's order, so that all of them meet the completions the
// plain search meets, in its order (docs/completion-test.md, "The search's
// cuts"):
//
// 1. The opening walks like the plain search, reading each cell's rules off
//    the grid with nothing set up beforehand. It settles the puzzles that the
//    plain search settles in a few steps, at no more cost, and it passes for
//    free over the trunk: the cells forced before any choice of value.
// 2. The Search takes over where the opening stops. It sets up fourteen
//    groups of four cells whose sums every completion fixes, and cuts values
//    by each group and by pairs of open cells, so that a typical puzzle takes
//    a few dozen steps where the plain search takes thousands.
// 3. When the Search has not finished within a few dozen steps, it narrows
//    every open cell's bounds from 1..9 to what the fourteen groups leave it
//    (once, from the givens), and starts again within those bounds.
// 4. When it has not finished within a few more steps, it starts again and,
//    before it goes past a value in rows 0 and 1, makes sure with
//    detail::can_complete() (exact, a few hundred steps at most, fewer within
//    bounds narrowed over the cells placed so far) that a completion is still
//    possible. So it never backs out of rows 0 and 1, which bounds any puzzle
//    to microseconds.

// cell_at() as a table.
constexpr auto kCellAt = [] {
  std::array<int, kEndPosition> cell{};
  for (int p = 0; p < kEndPosition; ++p) cell[p] = cell_at(p);
  return cell;
}();

// ---------------------------------------------------------------- the opening

// The plain search's walk, with the cell's diagonal taken into account too.
// Each step costs about what a step of the plain search costs, and there are
// no more steps than the plain search takes.
class Opening {
 public:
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
  template <typename IndexOf>
  Tally tally(IndexOf index_of) const {
    const std::array<int, 4> cells = {index_of(0), index_of(1), index_of(2), index_of(3)};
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
    const Tally row = tally(row_cells(r));
    const Wide row_rest = targets_[row_target(r)] - row.sum;
    if (row.open == 1) return within_digits({row_rest, row_rest});
    const Tally column = tally(column_cells(c));
    const Wide column_rest = targets_[column_target(c)] - column.sum;
    if (column.open == 1) return within_digits({column_rest, column_rest});
    Span span = meet(allowed_by(row_rest, row.open), allowed_by(column_rest, column.open));
    if (r == c || r + c == 3) {
      const Tally diagonal = r == c ? tally(main_diagonal_cells()) : tally(anti_diagonal_cells());
      const Wide diagonal_rest = targets_[r == c ? kMainDiagonal : kAntiDiagonal] - diagonal.sum;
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

// ----------------------------------------------------------------- the groups

// The Search tracks fourteen groups of four cells whose sums every completion
// fixes: the ten lines, and four that the lines imply. The two diagonals
// together hold the corners and the centre (rows 1 and 2, columns 1 and 2);
// rows 1 and 2 hold the centre and the sides (rows 1 and 2, columns 0 and 3);
// so, with M = rows 1 + 2, O = columns 0 + 3 and D = both diagonals, the
// centre adds up to (M - O + D) / 2, the corners to D minus that, the sides
// to M minus that and the ends (rows 0 and 3, columns 1 and 2) to columns
// 1 + 2 minus that. These four tie the diagonals to the rows and columns long
// before a diagonal has a single open cell left. (M - O + D is even whenever
// detail::totals_agree() holds.)
constexpr int kCentre = 10;
constexpr int kCorners = 11;
constexpr int kSides = 12;
constexpr int kEnds = 13;
constexpr int kGroupCount = 14;

// Each cell off the diagonals has a spare slot of its own after the groups,
// which allows any value, so that every cell has four groups.
constexpr int kSlotCount = kGroupCount + 8;

// The groups of the cell at each position: its row, its column, its derived
// group, and its diagonal or spare slot.
constexpr auto kGroupsAt = [] {
  std::array<std::array<int, 4>, kEndPosition> groups{};
  int spare = kGroupCount;
  for (int p = 0; p < kEndPosition; ++p) {
    const int r = p / 4;
    const int c = p % 4;
    const bool middle_row = r == 1 || r == 2;
    const bool middle_column = c == 1 || c == 2;
    const int derived =
        middle_row ? (middle_column ? kCentre : kSides) : (middle_column ? kEnds : kCorners);
    const int diagonal = r == c ? kMainDiagonal : (r + c == 3 ? kAntiDiagonal : spare++);
    groups[p] = {row_target(r), column_target(c), derived, diagonal};
  }
  return groups;
}();

// The positions of each group's cells, as a list and as a set (bit p).
constexpr auto kPositionsOf = [] {
  std::array<std::array<int, 4>, kGroupCount> positions{};
  std::array<std::size_t, kGroupCount> filled{};
  for (int p = 0; p < kEndPosition; ++p) {
    for (const int group : kGroupsAt[p]) {
      if (group < kGroupCount) positions[group][filled[group]++] = p;
    }
  }
  return positions;
}();
constexpr auto kPositionsIn = [] {
  std::array<std::uint32_t, kGroupCount> positions{};
  for (int p = 0; p < kEndPosition; ++p) {
    for (const int group : kGroupsAt[p]) {
      if (group < kGroupCount) positions[group] |= std::uint32_t{1} << p;
    }
  }
  return positions;
}();
constexpr std::uint32_t kAllPositions = 0xFFFF;

// Values as sets: bit v for value v, 1..9.
using Values = std::uint32_t;

// The values lo..hi as a set (empty when lo > hi). Pre: 0 <= lo <= 31 and
// 0 <= hi <= 30.
constexpr Values values_between(std::int32_t lo, std::int32_t hi) {
  return ((Values{2} << hi) - 1) & (~Values{0} << lo);
}

// A group's state in one number, three 16-bit fields: open * kOpen +
// residual, where `residual` is what its open cells still have to make up;
// its low room; and its high room (see Search::allowed()). The Search keeps
// every residual in open..9 * open and every room within 0..8 * 4, so no
// field overflows, and placing a value is one subtraction per group.
using State = std::uint64_t;
constexpr State kOpen = 64;
constexpr int kLowRoomShift = 16;
constexpr int kHighRoomShift = 32;
constexpr State kField = 0xFFFF;
constexpr State state_of(Wide residual, Wide low_room, Wide high_room, Wide open) {
  return ((static_cast<State>(open) * kOpen) + static_cast<State>(residual)) |
         (static_cast<State>(low_room) << kLowRoomShift) |
         (static_cast<State>(high_room) << kHighRoomShift);
}
constexpr State open_in(State s) { return (s & kField) / kOpen; }
constexpr std::int32_t residual_in(State s) { return static_cast<std::int32_t>(s % kOpen); }
constexpr std::int32_t low_room_in(State s) {
  return static_cast<std::int32_t>((s >> kLowRoomShift) & kField);
}
constexpr std::int32_t high_room_in(State s) {
  return static_cast<std::int32_t>((s >> kHighRoomShift) & kField);
}
// A spare slot's state: one open cell of four with at most 9 each to make up
// 20 can take any of 1..9, and still can once another of them has been
// placed; rooms that never limit a value.
constexpr State kSpareState = state_of(20, 1000, 1000, 4);
// What placing v at a cell with bounds lo..hi takes off each of its groups'
// states: v * kPerValue + per_cell(lo, hi) is one open cell and v off the
// first field, v - lo off the low room and hi - v off the high room (each
// part of the difference is in 0..72, so the arithmetic modulo 2^64 carries
// nothing from one field into the next).
constexpr State kPerValue = 1 + (State{1} << kLowRoomShift) - (State{1} << kHighRoomShift);
constexpr State per_cell(std::int32_t lo, std::int32_t hi) {
  return kOpen + (static_cast<State>(hi) << kHighRoomShift) -
         (static_cast<State>(lo) << kLowRoomShift);
}

// The values a cell with bounds 1..9 may take in a group whose first field
// is `state`: those that leave its other open cells a residual they can
// make, (open - 1)..9 (open - 1). (The rooms say the same for such cells;
// the table is quicker.)
constexpr auto kAllowed = [] {
  std::array<Values, 5 * kOpen> allowed{};
  for (State open = 1; open <= 4; ++open) {
    for (State residual = 0; residual < kOpen; ++residual) {
      for (State v = 1; v <= 9; ++v) {
        if (residual >= v + open - 1 && residual <= v + (9 * (open - 1))) {
          allowed[(open * kOpen) + residual] |= Values{1} << v;
        }
      }
    }
  }
  return allowed;
}();

// Each set with bit v moved to bit 20 - v, so that shifting it right by
// 20 - s gives the set of the values s - v.
constexpr auto kMirrored = [] {
  std::array<std::uint32_t, 1024> mirrored{};
  for (std::uint32_t bits = 0; bits < 1024; ++bits) {
    for (int v = 1; v <= 9; ++v) {
      if (((bits >> v) & 1) != 0) mirrored[bits] |= std::uint32_t{1} << (20 - v);
    }
  }
  return mirrored;
}();

// ----------------------------------------------------------------- the Search

// The walk over the open cells in position order, with each cell's values
// tried in ascending order: only those that all four of its groups allow
// and, where it shares a group with just one other open cell, that leave
// that cell a value its own groups allow. A value the plain search would not
// try is never among them (a forced value is the only one the forcing line
// allows), so the Search enters no more cells than the plain search.
class Search {
 public:
  // Pre: as solve_from, and detail::totals_agree(targets).
  Search(Grid& grid, const Targets& targets, SearchStats* stats)
      : grid_(grid), targets_(targets), stats_(stats) {
    const Wide diagonals = Wide{targets[kMainDiagonal]} + targets[kAntiDiagonal];
    const Wide middle_rows = Wide{targets[row_target(1)]} + targets[row_target(2)];
    const Wide outer_columns = Wide{targets[column_target(0)]} + targets[column_target(3)];
    const Wide inner_columns = Wide{targets[column_target(1)]} + targets[column_target(2)];
    const Wide centre = (middle_rows - outer_columns + diagonals) / 2;
    const std::array<Wide, 4> derived = {centre, diagonals - centre, middle_rows - centre,
                                         inner_columns - centre};
    for (int g = 0; g < 10; ++g) sums_[g] = targets[g];
    for (int g = 10; g < kGroupCount; ++g) sums_[g] = derived[g - 10];
    for (int p = 0; p < kEndPosition; ++p) {
      fixed_ |= static_cast<std::uint32_t>(grid.fixed[kCellAt[p]]) << p;
    }
    lo_.fill(1);
    hi_.fill(9);
    completable_at_once_ = count_rooms();
    std::fill(state_.begin() + kGroupCount, state_.end(), kSpareState);
  }

  // Narrows the bounds of the open cells for good: each group narrows them
  // to what its other cells' bounds leave, over and over until no group
  // narrows any further. Every completion meets every group's sum with every
  // cell within its bounds, so the narrowed bounds hold in every completion
  // too. Returns false when they show that there is none; run() must not be
  // called then. Pre: no run() under way (every cell not given is open).
  bool narrow() {
    Span lo;
    Span hi;
    if (!narrowed_bounds(lo, hi)) return false;
    bool narrower = false;
    for (int p = 0; p < kEndPosition; ++p) {
      narrower |= ((fixed_ >> p) & 1) == 0 && (lo[p] != lo_[p] || hi[p] != hi_[p]);
    }
    // Bounds still at 1..9 everywhere keep the quicker reckoning by table.
    if (!narrower) return true;
    for (int p = 0; p < kEndPosition; ++p) {
      lo_[p] = static_cast<std::int32_t>(lo[p]);
      hi_[p] = static_cast<std::int32_t>(hi[p]);
      per_cell_[p] = per_cell(lo_[p], hi_[p]);
    }
    narrowed_ = true;
    return count_rooms();
  }

  // False when a group tells at once that there is no completion; run() must
  // not be called then.
  bool completable_at_once() const { return completable_at_once_; }

  // The exact test, on the grid as it stands: narrows the bounds of the open
  // cells as narrow() does, with the cells placed so far at their values, and
  // asks detail::can_complete() within the bounds it leaves. The narrowing
  // alone settles many a dead branch, and otherwise leaves the exact test
  // fewer sums to try. Pre: narrow() has returned true.
  bool completable() const {
    Span lo;
    Span hi;
    if (renarrow_) {
      if (!narrowed_bounds(lo, hi)) return false;
    } else {
      std::copy(lo_.begin(), lo_.end(), lo.begin());
      std::copy(hi_.begin(), hi_.end(), hi.begin());
    }
    detail::Bounds bounds;  // set in full below (fixed cells' bounds unread)
    for (int p = 0; p < kEndPosition; ++p) {
      bounds.lo[kCellAt[p]] = static_cast<std::int32_t>(lo[p]);
      bounds.hi[kCellAt[p]] = static_cast<std::int32_t>(hi[p]);
    }
    return detail::can_complete(grid_, targets_, bounds,
                                stats_ != nullptr ? &stats_->probes : nullptr);
  }

  // Makes run() give up once it has entered `cells` open cells, and ask
  // nothing of the exact test.
  void limit_to(std::uint64_t cells) {
    budget_ = cells;
    limited_ = true;
  }
  // Makes run() check each value it places in rows 0 and 1 with the exact
  // test, with no limit.
  void test_rows_0_and_1() { limited_ = false; }
  // Whether the last run() gave up.
  bool gave_up() const { return gave_up_; }

  // Makes run() pass over, at each open position before `resume_at`, the
  // values below path[position]: those an Opening has been through.
  void resume(int resume_at, const std::array<std::int32_t, 16>& path) {
    resume_at_ = resume_at;
    path_ = &path;
  }

  // Makes the search hand every completion to `visitor` and go on until it
  // says stop, instead of ending at the first. The exact test then keeps to
  // the bounds narrow() left: an enumeration asks it at every value of rows
  // 0 and 1, and mostly hears yes, which narrowing again cannot make quicker.
  void enumerate_into(CompletionVisitor& visitor) {
    visitor_ = &visitor;
    renarrow_ = false;
  }
  std::uint64_t visited() const { return visited_; }

  // Fills the open cells from `position` on. Pre: the earlier ones are fixed.
  // Post as solve_from; with a visitor, true means that the visitor asked to
  // stop, and the grid then holds the completion it was shown.
  bool run(int position) {
    gave_up_ = false;
    return path_ != nullptr ? walk<true>(position) : walk<false>(position);
  }

 private:
  // run() from `position` on; while Resuming, the open positions before
  // resume_at_ start at the path's values.
  template <bool Resuming>
  bool walk(int position) {
    if (stats_ != nullptr) ++stats_->nodes;
    const std::uint32_t ahead = (~fixed_ & kAllPositions) >> position;
    if (ahead == 0) return reached_end();
    const int p = position + std::countr_zero(ahead);
    if (limited_) {
      if (budget_ == 0) {
        gave_up_ = true;
        return false;
      }
      --budget_;
    }
    const bool test = !limited_ && p < 8;
    Values candidates = narrowed_ ? allowed_by_groups<true>(p) : allowed_by_groups<false>(p);
    const bool resuming = Resuming && p < resume_at_;
    if (resuming) candidates &= ~Values{0} << (*path_)[p];
    while (candidates != 0) {
      const auto v = static_cast<std::int32_t>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      place(p, v);
      const bool on_path = resuming && v == (*path_)[p];
      if (!test || completable()) {
        if (on_path ? walk<true>(p + 1) : walk<false>(p + 1)) return true;
      }
      lift(p, v);
      if (gave_up_) return false;
    }
    return false;
  }

  // Bounds by position, wide enough for any given value.
  using Span = std::array<Wide, kEndPosition>;

  // The bounds lo_ and hi_ of the open cells narrowed over the grid as it
  // stands into lo and hi, where fixed cells hold their value: see narrow().
  // Returns false when they show that the grid has no completion.
  bool narrowed_bounds(Span& lo, Span& hi) const {
    for (int p = 0; p < kEndPosition; ++p) {
      const bool fixed = ((fixed_ >> p) & 1) != 0;
      lo[p] = fixed ? Wide{grid_.values[kCellAt[p]]} : lo_[p];
      hi[p] = fixed ? Wide{grid_.values[kCellAt[p]]} : hi_[p];
    }
    // A group whose sum lies within its cells' bounds' sums narrows each
    // cell's bounds to a non-empty span (one that holds a fixed cell's
    // value), as one cell's span is at most the sum of the four. A round
    // that narrows anything takes at least 1 off one of the open cells'
    // spans of at most 8, so the rounds end within 129, most often in three.
    for (bool narrowed = true; narrowed;) {
      narrowed = false;
      for (int g = 0; g < kGroupCount; ++g) {
        const auto& c = kPositionsOf[g];
        const Wide lo_sum = lo[c[0]] + lo[c[1]] + lo[c[2]] + lo[c[3]];
        const Wide hi_sum = hi[c[0]] + hi[c[1]] + hi[c[2]] + hi[c[3]];
        const Wide sum = sums_[g];
        if (sum < lo_sum || sum > hi_sum) return false;
        for (const int p : c) {
          const Wide at_least = std::max(lo[p], sum - (hi_sum - hi[p]));
          const Wide at_most = std::min(hi[p], sum - (lo_sum - lo[p]));
          narrowed |= at_least != lo[p] || at_most != hi[p];
          lo[p] = at_least;
          hi[p] = at_most;
        }
      }
    }
    return true;
  }

  // Sets each group's state from its sum, its given cells and the bounds of
  // its open cells. Returns whether every group's residual lies within the
  // sums of its open cells' bounds; each room then lies in 0..8 * 4.
  bool count_rooms() {
    // By position: given cells count with their value, open cells with
    // their bounds.
    std::array<Wide, kEndPosition> given;  // set in full below
    std::array<std::int32_t, kEndPosition> lo;
    std::array<std::int32_t, kEndPosition> hi;
    std::array<std::int32_t, kEndPosition> open;
    for (int p = 0; p < kEndPosition; ++p) {
      const std::int32_t fixed = grid_.fixed[kCellAt[p]];
      open[p] = 1 - fixed;
      given[p] = static_cast<Wide>(grid_.values[kCellAt[p]]) * fixed;
      lo[p] = open[p] * lo_[p];
      hi[p] = open[p] * hi_[p];
    }
    return count_groups(given, lo, hi, open, std::make_index_sequence<kGroupCount>());
  }
  template <std::size_t... G>
  bool count_groups(const std::array<Wide, kEndPosition>& given,
                    const std::array<std::int32_t, kEndPosition>& lo,
                    const std::array<std::int32_t, kEndPosition>& hi,
                    const std::array<std::int32_t, kEndPosition>& open,
                    std::index_sequence<G...> /*groups*/) {
    // Every group is counted, whether or not an earlier one fits. (A state
    // is only read when every group fits.)
    bool fits = true;
    ((fits = count_group<G>(given, lo, hi, open) && fits), ...);
    return fits;
  }
  template <std::size_t G>
  bool count_group(const std::array<Wide, kEndPosition>& given,
                   const std::array<std::int32_t, kEndPosition>& lo,
                   const std::array<std::int32_t, kEndPosition>& hi,
                   const std::array<std::int32_t, kEndPosition>& open) {
    constexpr auto c = kPositionsOf[G];
    const Wide rest = sums_[G] - (given[c[0]] + given[c[1]] + given[c[2]] + given[c[3]]);
    const Wide lo_sum = lo[c[0]] + lo[c[1]] + lo[c[2]] + lo[c[3]];
    const Wide hi_sum = hi[c[0]] + hi[c[1]] + hi[c[2]] + hi[c[3]];
    state_[G] = state_of(rest, rest - lo_sum, hi_sum - rest,
                         open[c[0]] + open[c[1]] + open[c[2]] + open[c[3]]);
    return rest >= lo_sum && rest <= hi_sum;
  }

  // The values the open cell at position `p` may take for its four groups:
  // those within its bounds that leave each group's other open cells a sum
  // their bounds can make. A group's low room is how far its residual lies
  // above the least sum of its open cells' bounds, its high room how far
  // below the greatest; a value v at p uses up v - lo_[p] of the one and
  // hi_[p] - v of the other, and neither may go below 0.
  template <bool Narrowed>
  Values allowed(int p) const {
    const auto& groups = kGroupsAt[p];
    if constexpr (!Narrowed) {
      return kAllowed[state_[groups[0]] & kField] & kAllowed[state_[groups[1]] & kField] &
             kAllowed[state_[groups[2]] & kField] & kAllowed[state_[groups[3]] & kField];
    }
    const State a = state_[groups[0]];
    const State b = state_[groups[1]];
    const State c = state_[groups[2]];
    const State d = state_[groups[3]];
    const std::int32_t low =
        std::min({low_room_in(a), low_room_in(b), low_room_in(c), low_room_in(d)});
    const std::int32_t high =
        std::min({high_room_in(a), high_room_in(b), high_room_in(c), high_room_in(d)});
    return values_between(std::max(lo_[p], hi_[p] - high), std::min(hi_[p], lo_[p] + low));
  }

  // The values the open cell at position `p` may take for the one other open
  // cell of `group` to keep a value its own groups allow; any value when the
  // group has more open cells than the two. (A group with two open cells
  // keeps a residual of 2..18, within its bounds' sums.)
  template <bool Narrowed>
  Values partner_allows(int p, int group) const {
    const State state = state_[group];
    if (open_in(state) != 2) return ~Values{0};
    const std::uint32_t other = kPositionsIn[group] & ~fixed_ & ~(std::uint32_t{1} << p);
    return kMirrored[allowed<Narrowed>(std::countr_zero(other))] >> (20 - residual_in(state));
  }

  // The values the Search tries at the open cell at position `p`: those
  // its groups allow, and that leave the one other open cell of a group a
  // value.
  template <bool Narrowed>
  Values allowed_by_groups(int p) const {
    const auto& groups = kGroupsAt[p];
    return allowed<Narrowed>(p) & partner_allows<Narrowed>(p, groups[0]) &
           partner_allows<Narrowed>(p, groups[1]) & partner_allows<Narrowed>(p, groups[2]) &
           partner_allows<Narrowed>(p, groups[3]);
  }

  // Every cell is fixed. Each value placed was allowed by all its groups, so
  // every group, every line among them, has met its sum.
  bool reached_end() {
    if (visitor_ == nullptr) return true;
    ++visited_;
    return !visitor_->visit(grid_);
  }

  // Pre: the cell at position `p` is open and its groups allow `v`. Post: it
  // is fixed at `v`, and its groups count it so.
  void place(int p, std::int32_t v) {
    const int i = kCellAt[p];
    grid_.values[i] = v;
    grid_.fixed[i] = 1;
    fixed_ |= std::uint32_t{1} << p;
    const State taken =
        (static_cast<State>(v) * kPerValue) + (narrowed_ ? per_cell_[p] : per_cell(1, 9));
    for (const int group : kGroupsAt[p]) state_[group] -= taken;
  }

  // Undoes place(p, v).
  void lift(int p, std::int32_t v) {
    grid_.fixed[kCellAt[p]] = 0;
    fixed_ &= ~(std::uint32_t{1} << p);
    const State taken =
        (static_cast<State>(v) * kPerValue) + (narrowed_ ? per_cell_[p] : per_cell(1, 9));
    for (const int group : kGroupsAt[p]) state_[group] += taken;
  }

  Grid& grid_;
  const Targets& targets_;
  SearchStats* stats_;
  // Per group and spare slot; set in full by the constructor.
  std::array<State, kSlotCount> state_;
  std::array<Wide, kGroupCount> sums_;  // what each group's cells add up to
  // The bounds of the open cells, by position: no completion has a value
  // outside them.
  std::array<std::int32_t, kEndPosition> lo_;
  std::array<std::int32_t, kEndPosition> hi_;
  std::array<State, kEndPosition> per_cell_;  // per_cell(lo_[p], hi_[p]), once narrowed
  std::uint32_t fixed_ = 0;                   // bit p for a fixed cell at position p
  bool completable_at_once_ = true;
  bool narrowed_ = false;  // whether narrow() has narrowed any bounds
  bool renarrow_ = true;   // whether completable() narrows over placed cells
  bool limited_ = false;
  std::uint64_t budget_ = 0;
  bool gave_up_ = false;
  int resume_at_ = 0;
  const std::array<std::int32_t, 16>* path_ = nullptr;
  CompletionVisitor* visitor_ = nullptr;
  std::uint64_t visited_ = 0;
};

// ------------------------------------------------------------------ budgets

// Puzzles with at most this many open cells are left to the opening for a
// while: its steps are the cheapest, and with so few open cells the plain
// search's walk is usually short. With more, the Search's set-up pays off
// at once, and the opening only walks the trunk.
constexpr int kFewOpenCells = 7;
// The steps the opening may take on such a puzzle before it hands on.
constexpr std::uint64_t kOpeningSteps = 16;
// The open cells the Search may enter with every open cell's bounds at 1..9
// before it narrows them and starts over. Narrowing costs about as much as
// a few dozen steps, which most puzzles (a median of some 20 steps on
// well-posed ones) never need.
constexpr std::uint64_t kUnnarrowedSteps = 48;
// The open cells the Search may enter within the narrowed bounds before it
// starts over with the exact test. Within those bounds the Search finishes
// most puzzles in a few dozen steps; the exact test, itself narrowed, takes
// a few hundred constant-time steps on the hardest puzzles found
// (bench/hard_puzzles.txt /4 and /8), and giving up sooner costs least on
// them.
constexpr std::uint64_t kUntestedSteps = 16;

int search_from(int position, Grid& grid, const Targets& targets, SearchStats* stats) {
  int open = 0;
  for (int p = position; p < kEndPosition; ++p) open += 1 - grid.fixed[kCellAt[p]];
  Opening opening(grid, targets, open <= kFewOpenCells ? kOpeningSteps : 0, stats);
  const Opening::Outcome outcome = opening.run(position);
  if (outcome != Opening::Outcome::kHandedOn) {
    return outcome == Opening::Outcome::kCompleted ? 1 : 0;
  }
  if (detail::totals_agree(targets)) {
    Search search(grid, targets, stats);
    if (search.completable_at_once()) {
      search.resume(opening.resume_at(), opening.path());
      search.limit_to(kUnnarrowedSteps);
      if (search.run(position)) return 1;
      if (search.gave_up() && search.narrow()) {
        search.limit_to(kUntestedSteps);
        if (search.run(position)) return 1;
        if (search.gave_up()) {
          search.test_rows_0_and_1();
          if (search.completable() && search.run(position)) return 1;
        }
      }
    }
  }
  for (std::uint32_t trunk = opening.trunk(); trunk != 0; trunk &= trunk - 1) {
    grid.fixed[kCellAt[std::countr_zero(trunk)]] = 0;
  }
  return 0;
}

}  // namespace

int solve_from(int position, Grid& grid, const Targets& targets) {
  return search_from(position, grid, targets, nullptr);
}

int solve_from(int position, Grid& grid, const Targets& targets, SearchStats& stats) {
  return search_from(position, grid, targets, &stats);
}

std::uint64_t for_each_completion(Grid& grid, const Targets& targets, CompletionVisitor& visitor) {
  if (!detail::totals_agree(targets)) return 0;
  const auto fixed_on_entry = grid.fixed;
  Search search(grid, targets, nullptr);
  search.enumerate_into(visitor);
  search.test_rows_0_and_1();
  if (search.completable_at_once() && search.narrow() && search.completable()) search.run(0);
  grid.fixed = fixed_on_entry;  // a visitor that stopped the search left it filled
  return search.visited();
}

}  // namespace sumgrid
