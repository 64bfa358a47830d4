// The search that completes a 4x4 line-sum puzzle, and the enumeration of
// every completion. This library does no I/O, allocates nothing and keeps no
// state between calls: every operation works on the caller's Grid in place.
// The grid, its lines and its numberings: sumgrid/grid.hpp; what a search
// reports (SearchStats, CompletionVisitor): sumgrid/search_report.hpp.
#pragma once

#include <cstdint>

#include "sumgrid/grid.hpp"
#include "sumgrid/search_report.hpp"

namespace sumgrid {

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

// As above, and adds its own work to `stats`.
int solve_from(int position, Grid& grid, const Targets& targets, SearchStats& stats);

// ------------------------------------------------------------ Every completion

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

}  // namespace sumgrid
