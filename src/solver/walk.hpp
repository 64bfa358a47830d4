// The search's second and third stages: the walk over the open cells that
// cuts values by fourteen groups of cells and by pairs of open cells, with or
// without a budget of steps, and with or without the exact test at each cell
// of rows 0 and 1 (solver.cpp says when each is used). Internal to the solver
// library.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "completion.hpp"
#include "sumgrid/grid.hpp"
#include "sumgrid/search_report.hpp"

namespace sumgrid::detail {

using Wide = std::int64_t;

// The Search tracks fourteen groups of four cells whose sums every completion
// fixes: the ten lines, and the four that the lines imply (sumgrid/grid.hpp,
// group_sums()). These four tie the diagonals to the rows and columns long
// before a diagonal has a single open cell left.

// Each cell off the diagonals has a spare slot of its own after the groups,
// which allows any value, so that every cell has four groups.
inline constexpr int kSlotCount = kLineCount + 8;

// The groups of the cell at each position: its row, its column, its derived
// group, and its diagonal or spare slot.
inline constexpr auto kGroupsAt = [] {
  std::array<std::array<int, 4>, kEndPosition> groups{};
  int spare = kLineCount;
  for (int p = 0; p < kEndPosition; ++p) {
    const int r = p / 4;
    const int c = p % 4;
    const unsigned lines = kCellLines[cell_at(p)];
    const int derived = std::countr_zero(lines >> kCentre) + kCentre;
    const int diagonal = r == c ? kMainDiagonal : (r + c == 3 ? kAntiDiagonal : spare++);
    groups[p] = {row_target(r), column_target(c), derived, diagonal};
  }
  return groups;
}();

// The positions of each group's cells as a set (bit p).
inline constexpr auto kPositionsIn = [] {
  std::array<std::uint32_t, kLineCount> positions{};
  for (int p = 0; p < kEndPosition; ++p) {
    for (const int group : kGroupsAt[p]) {
      if (group < kLineCount) positions[group] |= std::uint32_t{1} << p;
    }
  }
  return positions;
}();
inline constexpr std::uint32_t kAllPositions = 0xFFFF;

// A group's state in one number: open * kOpen + residual, where `residual` is
// what its open cells still have to make up. The Search keeps every residual
// in open..9 * open, so a state stays below 5 * kOpen.
using State = std::uint32_t;
inline constexpr State kOpen = 64;
inline constexpr State kStates = 5 * kOpen;
constexpr State open_in(State state) { return state / kOpen; }
constexpr State residual_in(State state) { return state % kOpen; }
// A spare slot's state: one open cell of four with at most 9 each to make up
// 20 can take any of 1..9, and still can once another of them has been placed.
inline constexpr State kSpareState = (4 * kOpen) + 20;

// Values as sets: bit v for value v, 1..9.
using Values = std::uint32_t;

// The values lo..hi as a set, within 1..9 (empty when lo > hi).
constexpr Values values_between(std::int32_t lo, std::int32_t hi) {
  if (lo > hi || hi < 1 || lo > 9) return 0;
  return ((Values{2} << std::min(hi, 9)) - 1) & (~Values{0} << std::max(lo, 1));
}

// The values a cell may take in a group of each state: those that leave its
// other open cells a residual they can make, (open - 1)..9 (open - 1).
inline constexpr auto kAllowed = [] {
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
inline constexpr auto kMirrored = [] {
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
inline constexpr int kNarrowingRounds = 2;

// ----------------------------------------------------------------- the Search

// The walk over the open cells in position order, with each cell's values
// tried in ascending order: only those that all four of its groups allow
// and, where it shares a group with just one other open cell, that leave
// that cell a value its own groups allow. A value the plain search would not
// try is never among them (a forced value is the only one the forcing line
// allows), so the Search enters no more cells than the plain search.
class Search {
 public:
  // Pre: as solve_from, and totals_agree(targets).
  Search(Grid& grid, const Targets& targets, SearchStats* stats)
      : grid_(grid), targets_(targets), stats_(stats), derived_(group_sums(targets)) {
    // Given cells count with their value, open cells with 0.
    std::array<Wide, 16> given;  // set in full below
    for (int p = 0; p < kEndPosition; ++p) {
      const int i = kCellAt[p];
      given[i] = static_cast<Wide>(grid.values[i]) * grid.fixed[i];
      fixed_ |= static_cast<std::uint32_t>(grid.fixed[i]) << p;
    }
    count_groups(derived_, given, std::make_index_sequence<kLineCount>());
    std::fill(state_.begin() + kLineCount, state_.end(), kSpareState);
  }

  // False when a group tells at once that there is no completion; run() must
  // not be called then.
  bool completable_at_once() const { return completable_at_once_; }

  // The exact test, on the grid as it stands.
  bool completable() const { return can_complete(grid_, targets_, small_, probes()); }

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
    small_ = small_numbers(grid_, targets_);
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
    Bounds bounds;  // set by narrow() when it is read
    if (narrows_) {
      if (!narrow(bounds)) return false;
      candidates &= values_between(bounds.lo[i], bounds.hi[i]);
    }
    // The cells after this one narrow from these bounds, which hold in every
    // completion of theirs too.
    const Bounds* const outer = narrowed_;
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
          known_live ||
          (narrows_ ? can_complete(grid_, targets_, bounds, small_, probes()) : completable());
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
  Values drop_dead(int i, Values candidates, const Bounds& bounds, bool& known_live) const {
    // Whether a completion has the cell within the span of `values`.
    const auto live_within = [&](Values values) {
      Bounds within = bounds;
      within.lo[i] = std::countr_zero(values);
      within.hi[i] = static_cast<int>(std::bit_width(values)) - 1;
      return can_complete(grid_, targets_, within, small_, probes());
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
  bool narrow(Bounds& bounds) const {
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
      for (int g = 0; g < kLineCount; ++g) {
        const auto& c = kLineCells[g];
        const Wide lo_sum = Wide{lo[c[0]]} + lo[c[1]] + lo[c[2]] + lo[c[3]];
        const Wide hi_sum = Wide{hi[c[0]]} + hi[c[1]] + hi[c[2]] + hi[c[3]];
        const Wide sum = g < kTargetCount ? Wide{targets_[g]} : derived_[g - kCentre];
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
  void count_group(const std::array<Wide, kGroupCount>& derived,
                   const std::array<Wide, 16>& given) {
    constexpr auto c = kLineCells[G];
    Wide residual = 0;
    if constexpr (G < kTargetCount) {
      residual = targets_[G];
    } else {
      residual = derived[G - kCentre];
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
  void count_groups(const std::array<Wide, kGroupCount>& derived, const std::array<Wide, 16>& given,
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
  std::array<State, kSlotCount> state_;    // set in full by the constructor
  std::array<Wide, kGroupCount> derived_;  // group_sums(): the sums of the groups past the lines
  std::uint32_t fixed_ = 0;                // bit p for a fixed cell at position p
  bool completable_at_once_ = true;
  // small_numbers() of the grid as test_rows_0_and_1() found it;
  // the walk fixes only values 1..9.
  bool small_ = false;
  bool limited_ = false;
  bool narrows_ = false;  // whether completable() narrows first
  std::uint64_t budget_ = 0;
  bool gave_up_ = false;
  int resume_at_ = 0;
  const std::array<std::int32_t, 16>* path_ = nullptr;
  const Bounds* narrowed_ = nullptr;  // the bounds of the tested cell the walk is past
  CompletionVisitor* visitor_ = nullptr;
  std::uint64_t visited_ = 0;
  std::uint64_t nodes_ = 0;  // walk() entries in this run(), added to stats_ as it returns
};

}  // namespace sumgrid::detail
