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

// How solve_from finds the first completion, in up to three stages, each of
// which skips only values that have no completion behind them and tries them
// in the plain search's order, so that all three meet the completions the
// plain search meets, in its order:
//
// 1. On a puzzle with few open cells, the opening walks like the plain
//    search, reading each cell's rules off the grid with nothing set up
//    beforehand. It settles the puzzles that the plain search settles in a
//    few steps, at no more cost. With more open cells the Search's set-up
//    pays off at once, and the Search starts at the first open cell.
// 2. The Search takes over where the opening stops. It sets up fourteen
//    groups of four cells whose sums every completion fixes, and cuts values
//    by each group and by pairs of open cells, so that a typical puzzle takes
//    a few dozen steps where the plain search takes thousands.
// 3. When the Search has not finished within a budget of steps, it starts
//    again and, before it goes past a value in rows 0 and 1, makes sure with
//    detail::can_complete() (exact, a few hundred steps at most) that a
//    completion is still possible. So it never backs out of rows 0 and 1,
//    which bounds any puzzle to microseconds. At each of those cells it first
//    narrows every open cell's bounds over the fourteen groups: values
//    outside them are passed over untested, and the exact test keeps within
//    them, which leaves it fewer sums to try. The values left it halves with
//    the test, asking about a span of them at once, rather than testing each
//    (docs/completion-test.md, "The search's cuts").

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

// The cells of each group, and the positions of its cells as a set (bit p).
constexpr auto kCellsOf = [] {
  std::array<std::array<int, 4>, kGroupCount> cells{};
  std::array<std::size_t, kGroupCount> filled{};
  for (int p = 0; p < kEndPosition; ++p) {
    for (const int group : kGroupsAt[p]) {
      if (group < kGroupCount) cells[group][filled[group]++] = cell_at(p);
    }
  }
  return cells;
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

// A group's state in one number: open * kOpen + residual, where `residual` is
// what its open cells still have to make up. The Search keeps every residual
// in open..9 * open, so a state stays below 5 * kOpen.
using State = std::uint32_t;
constexpr State kOpen = 64;
constexpr State kStates = 5 * kOpen;
constexpr State open_in(State state) { return state / kOpen; }
constexpr State residual_in(State state) { return state % kOpen; }
// A spare slot's state: one open cell of four with at most 9 each to make up
// 20 can take any of 1..9, and still can once another of them has been placed.
constexpr State kSpareState = (4 * kOpen) + 20;

// Values as sets: bit v for value v, 1..9.
using Values = std::uint32_t;

// The values lo..hi as a set, within 1..9 (empty when lo > hi).
constexpr Values values_between(std::int32_t lo, std::int32_t hi) {
  if (lo > hi || hi < 1 || lo > 9) return 0;
  return ((Values{2} << std::min(hi, 9)) - 1) & (~Values{0} << std::max(lo, 1));
}

// The values a cell may take in a group of each state: those that leave its
// other open cells a residual they can make, (open - 1)..9 (open - 1).
constexpr auto kAllowed = [] {
  std::array<Values, kStates> allowed{};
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

// The rounds over the fourteen groups by which a search that narrows
// narrows the open cells' bounds before it tries a cell's values.
constexpr int kNarrowingRounds = 2;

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
    derived_ = {centre, diagonals - centre, middle_rows - centre, inner_columns - centre};
    // Given cells count with their value, open cells with 0.
    std::array<Wide, 16> given;  // set in full below
    for (int p = 0; p < kEndPosition; ++p) {
      const int i = kCellAt[p];
      given[i] = static_cast<Wide>(grid.values[i]) * grid.fixed[i];
      fixed_ |= static_cast<std::uint32_t>(grid.fixed[i]) << p;
    }
    count_groups(derived_, given, std::make_index_sequence<kGroupCount>());
    std::fill(state_.begin() + kGroupCount, state_.end(), kSpareState);
  }

  // False when a group tells at once that there is no completion; run() must
  // not be called then.
  bool completable_at_once() const { return completable_at_once_; }

  // The exact test, on the grid as it stands.
  bool completable() const { return detail::can_complete(grid_, targets_, small_, probes()); }

  // Makes run() give up once it has entered `cells` open cells, and ask
  // nothing of the exact test.
  void limit_to(std::uint64_t cells) {
    budget_ = cells;
    limited_ = true;
  }
  // Makes run() check each value it places in rows 0 and 1 with the exact
  // test, with no limit. With `narrowing`, it first narrows the open cells'
  // bounds at each such cell (see narrow()): values outside them are passed
  // over, and the exact test keeps within them, which leaves it fewer sums to
  // try. That pays when most values are dead ends, as on a puzzle that has
  // outlasted the untested steps; an enumeration mostly hears yes, which
  // narrowing cannot make quicker.
  void test_rows_0_and_1(bool narrowing) {
    limited_ = false;
    narrows_ = narrowing;
    small_ = detail::small_numbers(grid_, targets_);
  }
  // Whether the last run() gave up.
  bool gave_up() const { return gave_up_; }

  // Makes run() pass over, at each open position before `resume_at`, the
  // values below path[position]: those an Opening has been through.
  void resume(int resume_at, const std::array<std::int32_t, 16>& path) {
    resume_at_ = resume_at;
    path_ = &path;
  }

  // Makes the search hand every completion to `visitor` and go on until it
  // says stop, instead of ending at the first.
  void enumerate_into(CompletionVisitor& visitor) { visitor_ = &visitor; }
  std::uint64_t visited() const { return visited_; }

  // Fills the open cells from `position` on. Pre: the earlier ones are fixed.
  // Post as solve_from; with a visitor, true means that the visitor asked to
  // stop, and the grid then holds the completion it was shown.
  bool run(int position) {
    gave_up_ = false;
    nodes_ = 0;
    const bool found =
        limited_ ? (path_ != nullptr ? walk<true, true>(position) : walk<false, true>(position))
                 : (path_ != nullptr ? walk<true, false>(position) : walk<false, false>(position));
    if (stats_ != nullptr) stats_->nodes += nodes_;
    return found;
  }

 private:
  // run() from `position` on; while Resuming, the open positions before
  // resume_at_ start at the path's values.
  template <bool Resuming, bool Limited>
  bool walk(int position) {
    ++nodes_;
    const std::uint32_t ahead = (~fixed_ & kAllPositions) >> position;
    if (ahead == 0) return reached_end();
    const int p = position + std::countr_zero(ahead);
    if constexpr (Limited) {
      if (budget_ == 0) {
        gave_up_ = true;
        return false;
      }
      --budget_;
    }
    const auto& groups = kGroupsAt[p];
    Values candidates = allowed(p) & partner_allows(p, groups[0]) & partner_allows(p, groups[1]) &
                        partner_allows(p, groups[2]) & partner_allows(p, groups[3]);
    const bool resuming = Resuming && p < resume_at_;
    if (resuming) candidates &= ~Values{0} << (*path_)[p];
    if (!Limited && p < 8) return walk_tested(p, candidates, resuming);
    while (candidates != 0) {
      const auto v = static_cast<State>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      place(p, v);
      const bool on_path = resuming && static_cast<std::int32_t>(v) == (*path_)[p];
      if (on_path ? walk<true, Limited>(p + 1) : walk<false, Limited>(p + 1)) return true;
      lift(p, v);
      if (Limited && gave_up_) return false;
    }
    return false;
  }

  // walk()'s loop over the `candidates` at position `p` in rows 0 and 1 of an
  // unlimited run(), each value checked with the exact test before the walk
  // goes on from it; `resuming` as in walk(). When narrows_ says so, the
  // bounds narrowed first pass over the values outside them, the exact test
  // keeps within them, and the values without a completion behind them are
  // found by halving (see drop_dead()) instead of one by one.
  // Pre: the grid as it stands has a completion. run() is called only after
  // the test has said so, and the walk goes on from a cell of rows 0 and 1
  // only with a value the test has said so of; the cells in between are
  // fixed.
  bool walk_tested(int p, Values candidates, bool resuming) {
    const int i = kCellAt[p];
    detail::Bounds bounds;  // set by narrow() when it is read
    if (narrows_) {
      if (!narrow(bounds)) return false;
      candidates &= values_between(bounds.lo[i], bounds.hi[i]);
    }
    // The cells after this one narrow from these bounds, which hold in every
    // completion of theirs too.
    const detail::Bounds* const outer = narrowed_;
    if (narrows_) narrowed_ = &bounds;
    // The candidates hold a value with a completion behind it, as the grid
    // has one and no value passed over has one, until one has been tried.
    bool holds_live = true;
    bool completed = false;
    while (candidates != 0 && !completed) {
      bool known_live = false;
      if (narrows_) {
        known_live = holds_live;
        candidates = drop_dead(i, candidates, bounds, known_live);
      }
      holds_live = false;
      const auto v = static_cast<State>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      place(p, v);
      const bool on_path = resuming && static_cast<std::int32_t>(v) == (*path_)[p];
      const bool open_ahead =
          known_live || (narrows_ ? detail::can_complete(grid_, targets_, bounds, small_, probes())
                                  : completable());
      completed = open_ahead && (on_path ? walk<true, false>(p + 1) : walk<false, false>(p + 1));
      if (!completed) lift(p, v);
    }
    narrowed_ = outer;
    return completed;
  }

  // Pre: the cell `i` is open, `candidates` not empty, and `bounds` hold in
  // every completion of the grid as it stands. Returns `candidates` without
  // its lowest values that have no completion behind them, found by asking
  // the exact test about the lower half of the values left, with the cell
  // held within their span, and keeping to the half that has one. On a
  // puzzle that restarts, most values in row 0 are dead ends, each at up to
  // 17 x 17 steps of the test when tried one by one, where halving asks it
  // about three times over nine values; a test that finds a completion
  // mostly stops early, so a first value that has one costs little more.
  // When the values are known to hold a live one, the test is first asked
  // about all but the highest: the hardest puzzles found have the highest
  // value as the answer at several cells, which halving reaches only after
  // three tests that each try every sum, and this reaches after one. When
  // the answer is lower, it costs one test that finds a completion.
  // `known_live`: on entry, whether `candidates` are known to hold a value
  // with a completion behind it; on return, whether the lowest value
  // returned is known to have one (then it needs no test of its own).
  // Whether it has or not, the walk goes on from that value as before: the
  // values dropped are the only difference, and none of them has a
  // completion.
  Values drop_dead(int i, Values candidates, const detail::Bounds& bounds, bool& known_live) const {
    // Whether a completion has the cell within the span of `values`.
    const auto live_within = [&](Values values) {
      detail::Bounds within = bounds;
      within.lo[i] = std::countr_zero(values);
      within.hi[i] = static_cast<int>(std::bit_width(values)) - 1;
      return detail::can_complete(grid_, targets_, within, small_, probes());
    };
    // The lowest value of `live` is always the lowest of `candidates`.
    Values live = candidates;
    if (known_live && std::popcount(live) > 2) {
      const Values highest = Values{1} << (std::bit_width(live) - 1);
      // Live as a whole, so the highest value is live when the rest is not.
      if (!live_within(live & ~highest)) return highest;
      live &= ~highest;
    }
    while (std::popcount(live) > 1) {
      Values upper = live;
      for (int k = (std::popcount(live) + 1) / 2; k > 0; --k) upper &= upper - 1;
      const Values lower = live & ~upper;
      if (live_within(lower)) {
        live = lower;
        known_live = true;
      } else {
        // If `live` was known to hold a value with a completion, `upper`
        // holds it now.
        candidates &= ~lower;
        live = upper;
      }
    }
    return candidates;
  }

  std::uint64_t* probes() const { return stats_ != nullptr ? &stats_->probes : nullptr; }

  // Bounds on the open cells that hold in every completion of the grid as it
  // stands, into `bounds` (by cell index; a fixed cell's are its value): each
  // group in turn narrows its cells to what its other cells' bounds leave,
  // from 1..9 in kNarrowingRounds rounds over the fourteen, or in one round
  // from the bounds of the tested cell before (narrowed_), which hold in
  // every completion of the grid as it stands too, as it has only more cells
  // fixed. Every completion meets every group's sum with every cell within
  // its bounds, so the narrowed bounds hold in every completion too, however
  // many rounds are run. Returns false when they show that there is none.
  bool narrow(detail::Bounds& bounds) const {
    auto& lo = bounds.lo;
    auto& hi = bounds.hi;
    for (int i = 0; i < 16; ++i) {
      const bool fixed = grid_.fixed[i] != 0;
      lo[i] = fixed ? grid_.values[i] : narrowed_ != nullptr ? narrowed_->lo[i] : 1;
      hi[i] = fixed ? grid_.values[i] : narrowed_ != nullptr ? narrowed_->hi[i] : 9;
    }
    const int rounds = narrowed_ != nullptr ? 1 : kNarrowingRounds;
    // A group whose sum lies within its cells' bounds' sums narrows each
    // cell's bounds to a non-empty span within the one it had (one that
    // holds a fixed cell's value), as one cell's span is at most the sum of
    // the four.
    for (int round = 0; round < rounds; ++round) {
      for (int g = 0; g < kGroupCount; ++g) {
        const auto& c = kCellsOf[g];
        const Wide lo_sum = Wide{lo[c[0]]} + lo[c[1]] + lo[c[2]] + lo[c[3]];
        const Wide hi_sum = Wide{hi[c[0]]} + hi[c[1]] + hi[c[2]] + hi[c[3]];
        const Wide sum = g < 10 ? Wide{targets_[g]} : derived_[g - 10];
        if (sum < lo_sum || sum > hi_sum) return false;
        for (const int i : c) {
          lo[i] = static_cast<std::int32_t>(std::max(Wide{lo[i]}, sum - (hi_sum - hi[i])));
          hi[i] = static_cast<std::int32_t>(std::min(Wide{hi[i]}, sum - (lo_sum - lo[i])));
        }
      }
    }
    return true;
  }

  // Sets up group G from its sum and its cells. `derived` holds the sums of
  // the groups past the ten lines, `given` the cells' values with 0 for the
  // open ones.
  template <std::size_t G>
  void count_group(const std::array<Wide, 4>& derived, const std::array<Wide, 16>& given) {
    constexpr auto c = kCellsOf[G];
    Wide residual = 0;
    if constexpr (G < 10) {
      residual = targets_[G];
    } else {
      residual = derived[G - 10];
    }
    residual -= given[c[0]] + given[c[1]] + given[c[2]] + given[c[3]];
    const Wide open =
        4 - grid_.fixed[c[0]] - grid_.fixed[c[1]] - grid_.fixed[c[2]] - grid_.fixed[c[3]];
    // Values 1..9 in `open` cells add up to open..9 * open. (The state, which
    // keeps only the residual's low bits, is never read when they cannot.)
    completable_at_once_ &= residual >= open && residual <= 9 * open;
    state_[G] = static_cast<State>((open * kOpen) + (residual & Wide{kOpen - 1}));
  }
  template <std::size_t... G>
  void count_groups(const std::array<Wide, 4>& derived, const std::array<Wide, 16>& given,
                    std::index_sequence<G...> /*groups*/) {
    (count_group<G>(derived, given), ...);
  }

  // The values the open cell at position `p` may take for its four groups.
  Values allowed(int p) const {
    const auto& groups = kGroupsAt[p];
    return kAllowed[state_[groups[0]]] & kAllowed[state_[groups[1]]] & kAllowed[state_[groups[2]]] &
           kAllowed[state_[groups[3]]];
  }

  // The values the open cell at position `p` may take for the one other open
  // cell of `group` to keep a value its own groups allow; any value when the
  // group has more open cells than the two.
  Values partner_allows(int p, int group) const {
    const State state = state_[group];
    if (open_in(state) != 2) return ~Values{0};
    const std::uint32_t other = kPositionsIn[group] & ~fixed_ & ~(std::uint32_t{1} << p);
    return kMirrored[allowed(std::countr_zero(other))] >> (20 - residual_in(state));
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
  void place(int p, State v) {
    const int i = kCellAt[p];
    grid_.values[i] = static_cast<std::int32_t>(v);
    grid_.fixed[i] = 1;
    fixed_ |= std::uint32_t{1} << p;
    for (const int group : kGroupsAt[p]) state_[group] -= kOpen + v;
  }

  // Undoes place(p, v).
  void lift(int p, State v) {
    grid_.fixed[kCellAt[p]] = 0;
    fixed_ &= ~(std::uint32_t{1} << p);
    for (const int group : kGroupsAt[p]) state_[group] += kOpen + v;
  }

  Grid& grid_;
  const Targets& targets_;
  SearchStats* stats_;
  std::array<State, kSlotCount> state_;  // set in full by the constructor
  std::array<Wide, 4> derived_;          // the sums of the groups past the ten lines
  std::uint32_t fixed_ = 0;              // bit p for a fixed cell at position p
  bool completable_at_once_ = true;
  // detail::small_numbers() of the grid as test_rows_0_and_1() found it;
  // the walk fixes only values 1..9.
  bool small_ = false;
  bool limited_ = false;
  bool narrows_ = false;  // whether completable() narrows first
  std::uint64_t budget_ = 0;
  bool gave_up_ = false;
  int resume_at_ = 0;
  const std::array<std::int32_t, 16>* path_ = nullptr;
  const detail::Bounds* narrowed_ = nullptr;  // the bounds of the tested cell the walk is past
  CompletionVisitor* visitor_ = nullptr;
  std::uint64_t visited_ = 0;
  std::uint64_t nodes_ = 0;  // walk() entries in this run(), added to stats_ as it returns
};

// ------------------------------------------------------------------ budgets

// Puzzles with at most this many open cells are left to the opening for a
// while: its steps are the cheapest, and with so few open cells the plain
// search's walk is usually short. With more, the Search's set-up pays off
// at once: the opening is left out, as walking the cells forced before any
// choice cost more than the Search's own steps over them (some 4% of a
// generated puzzle's instructions, and more of its time, as the opening's
// branches are hard to predict).
constexpr int kFewOpenCells = 7;
// The steps the opening may take on such a puzzle before it hands on.
constexpr std::uint64_t kOpeningSteps = 16;
// The open cells the Search may enter before it starts over with the exact
// test. The restart, narrowed and halved, costs up to some 100,000
// instructions on the hardest puzzles found, where the untested steps cost
// about 180 each: a smaller budget sends more ordinary puzzles to the
// restart (48 made the well-posed set some 20% slower, 75 some 2%), a larger
// one leaves the hardest puzzles longer (1500 took them to 50
// microseconds; 150 costs them 6,000 instructions more than 120). 100 would
// save them 4,000 more, but the empty grid, which finishes in 107 steps,
// would then restart at twice its cost. With 120, 22 of the well-posed
// set's 2000 puzzles restart, as with 150.
constexpr std::uint64_t kUntestedSteps = 120;

int search_from(int position, Grid& grid, const Targets& targets, SearchStats* stats) {
  int open = 0;
  for (int p = position; p < kEndPosition; ++p) open += 1 - grid.fixed[kCellAt[p]];
  const bool opens = open <= kFewOpenCells;
  Opening opening(grid, targets, kOpeningSteps, stats);
  if (opens) {
    const Opening::Outcome outcome = opening.run(position);
    if (outcome != Opening::Outcome::kHandedOn) {
      return outcome == Opening::Outcome::kCompleted ? 1 : 0;
    }
  }
  if (detail::totals_agree(targets)) {
    Search search(grid, targets, stats);
    if (search.completable_at_once()) {
      if (opens) search.resume(opening.resume_at(), opening.path());
      search.limit_to(kUntestedSteps);
      if (search.run(position)) return 1;
      if (search.gave_up()) {
        search.test_rows_0_and_1(true);
        if (search.completable() && search.run(position)) return 1;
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
  search.test_rows_0_and_1(false);
  if (search.completable_at_once() && search.completable()) search.run(0);
  grid.fixed = fixed_on_entry;  // a visitor that stopped the search left it filled
  return search.visited();
}

}  // namespace sumgrid
