// The 4x4 line-sum puzzle: its state, its ten lines and the search that
// completes it. This library does no I/O, allocates nothing and keeps no
// state between calls: every operation works on the caller's Grid in place.
#pragma once

#include <array>
#include <cstdint>

namespace sumgrid {

// The puzzle state. Cells are stored column by column: the cell in row r and
// column c (each 0..3) has the cell index c * 4 + r.
//
// A cell is fixed when its flag is 1 and open when it is 0; a flag never holds
// anything else, so the flags of a line add up to its number of fixed cells.
// The value of an open cell carries no meaning and is never read.
struct Grid {
  std::array<std::int32_t, 16> values{};
  std::array<std::int32_t, 16> fixed{};
};

// The ten line sums in input order: columns 0..3 (indices 0..3), the main
// diagonal r == c (4), the anti-diagonal r + c == 3 (5), rows 0..3 (6..9).
using Targets = std::array<std::int32_t, 10>;

inline constexpr int kMainDiagonal = 4;
inline constexpr int kAntiDiagonal = 5;
constexpr int column_target(int column) { return column; }
constexpr int row_target(int row) { return 6 + row; }

constexpr int cell_index(int row, int column) { return column * 4 + row; }

// Search positions walk the grid row by row: position p is row p / 4 and
// column p % 4. Position 16 means every cell has been passed.
inline constexpr int kEndPosition = 16;
constexpr int cell_at(int position) { return cell_index(position / 4, position % 4); }

// 1 when the four cell values of every line add up to that line's target,
// otherwise 0. Reads the sixteen values only: flags, and the range of the
// values, play no part. Sums are exact for any 32-bit values.
int grid_is_solved(const Grid& grid, const Targets& targets);

// Depth-first search from `position` (0..16) on, row by row. Each open cell
// takes its forced value when a line has its other three cells fixed, and
// otherwise each value of its candidate range in ascending order; only values
// 1..9 are ever placed. Fixed cells are passed over and never written.
//
// Pre:  every cell before `position` is fixed; a cell at or after it is fixed
//       only if it was given.
// Post: returns 1 with every cell fixed and the grid holding the first
//       completion in search order (the one whose open cells, read in position
//       order, hold the smallest values); or returns 0 when there is none,
//       with every cell that was open on entry open again and all others as
//       they were.
// Targets and given values may be any 32-bit integers.
//
// The walk described above is the contract, not the method: the search
// skips only values that have no completion behind them, and tries no value
// that walk would not try, so it meets the same completions in the same order
// while entering fewer cells. Past a fixed budget of steps it starts over and
// makes sure, exactly and in a few hundred steps at most, that a completion is
// still possible before it goes past a cell of rows 0 and 1; it then never
// backs out of those rows, so any puzzle is solved in microseconds. Nothing is
// allocated.
int solve_from(int position, Grid& grid, const Targets& targets);

// What a search did, for tools that compare search strategies.
struct SearchStats {
  std::uint64_t nodes = 0;   // steps: open cells entered, and arrivals past the last cell
  std::uint64_t probes = 0;  // constant-time steps of the exact test that cuts dead branches
};

// As above, and adds its own work to `stats`.
int solve_from(int position, Grid& grid, const Targets& targets, SearchStats& stats);

// ------------------------------------------------------------ Every completion

// Receives completions one by one.
class CompletionVisitor {
 public:
  // `completed` has every cell fixed and meets all ten targets; it is the
  // search's own grid, valid only during the call. Returns whether to go on.
  virtual bool visit(const Grid& completed) = 0;

 protected:
  CompletionVisitor() = default;
  CompletionVisitor(const CompletionVisitor&) = default;
  CompletionVisitor& operator=(const CompletionVisitor&) = default;
  CompletionVisitor(CompletionVisitor&&) = default;
  CompletionVisitor& operator=(CompletionVisitor&&) = default;
  ~CompletionVisitor() = default;  // not owned through this type
};

// Every completion of `grid`, in search order: the order in which solve_from
// from position 0 would meet them, that is by the open cells' values read in
// position order, smallest first. Each is handed to `visitor` as it is found;
// the enumeration stops after the first call that returns false.
//
// Pre:  any grid; its fixed cells are the givens. Targets and given values may
//       be any 32-bit integers.
// Post: returns the number of calls of visitor.visit(); the grid is left as a
//       failed solve_from leaves it: every cell open on entry open again, all
//       others as they were.
//
// Never backs out of a value placed in rows 0 and 1 (each is checked by the
// exact completion test), so the time between two completions is bounded by
// the few thousand steps of the search of rows 2 and 3. Nothing is allocated;
// memory stays constant however many completions there are.
std::uint64_t for_each_completion(Grid& grid, const Targets& targets, CompletionVisitor& visitor);

// ------------------------------------------- Rules, one cell at a time

// The three helpers below state, one cell at a time, the rules of the walk
// that solve_from describes: a line with its other three cells fixed forces
// the cell, and otherwise the cell's row and column bound its values. The
// search does not call them: it applies the same rules in its own way,
// together with further cuts (the diagonals, four groups of cells that the
// lines imply, pairs of open cells, its completion test and the bounds on
// each cell it narrows over those groups before it), each of which only
// ever removes values these rules would try in vain.
//
// They expect the cell at `position` (0..15) to be open and every earlier
// cell to be fixed. They only read, and they work in 64-bit arithmetic, so
// their results are exact for any 32-bit targets and values.

// The value that the first line of the cell with its three other cells fixed
// leaves for the cell (rows, then columns, then the cell's diagonal), or 0
// when no line of the cell has its other three cells fixed. The result may be
// 0, negative or above 9; the search places it only when it is 1..9.
std::int64_t forced_value(int position, const Grid& grid, const Targets& targets);

// The least value, at least 1, that still lets the cell's row and column reach
// their targets when every other open cell of that line takes 9.
std::int64_t lowest_candidate(int position, const Grid& grid, const Targets& targets);

// The greatest value, at most 9, that still lets the cell's row and column
// reach their targets when every other open cell of that line takes 1. The
// candidate range is empty when this is below lowest_candidate().
std::int64_t highest_candidate(int position, const Grid& grid, const Targets& targets);

// ---------------------------------------------------------------- Counting

// The number of ways to give every open cell a value from 1 to 9 so that all
// ten lines meet their targets. Fixed cells count with their values, whatever
// they are; the values of open cells are not read. With every cell fixed the
// count is grid_is_solved(grid, targets).
//
// Targets and given values may be any 32-bit integers; the arithmetic is
// 64-bit and the count exact (it never exceeds 9^7). Reads only, allocates
// nothing, and takes some 100 000 constant-time steps at most for any input
// (the most for grids with the diagonals open and targets near 20), without
// enumerating the completions.
std::uint64_t count_completions(const Grid& grid, const Targets& targets);

}  // namespace sumgrid
