// The rules of the plain walk, one cell at a time, for the test kit's plain
// search, which checks the solver against them (CONTRIBUTING.md, "The two
// searches"). Nothing in the library calls them.
#pragma once

#include <cstdint>

#include "sumgrid/grid.hpp"

namespace sumgrid {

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

}  // namespace sumgrid
