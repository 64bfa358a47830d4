// The solver's exact test of whether a partly filled grid can still be
// completed. Internal to the solver library.
#pragma once

#include <cstdint>

#include "sumgrid/solver.hpp"

namespace sumgrid::detail {

// Whether the targets pass the two checks every grid of integers passes:
// rows and columns with the same total, and an even sum of rows 1 and 2,
// columns 0 and 3 and both diagonals (which add up to twice the sum of the
// middle rows' cells in columns 0 and 3). Constant time; can_complete() asks
// it first.
bool totals_agree(const Targets& targets);

// Whether every open cell can take a value from 1 to 9 so that all ten lines
// meet their targets. Fixed cells count with their values, whatever they are;
// the values of open cells are not read. Exact, allocation-free, and at most a
// few hundred constant-time steps (each counted in `*probes` when given).
//
// How: write n_c for the sum of rows 1 and 2 in column c, and d for the sum
// of their two main-diagonal cells. The diagonals and the row and column
// targets fix n_0 + n_3 and n_1 + n_2, so (n_0, n_1, d) decides everything
// else. For each (n_0, n_1), the middle rows and the outer rows (0 and 3) are
// each a pair of rows whose every column sum is known; in such a pair the
// diagonals tie one cell's value to another's, and what is left is whether d
// can lie in two integer ranges at once, which is constant work.
bool can_complete(const Grid& grid, const Targets& targets, std::uint64_t* probes = nullptr);

}  // namespace sumgrid::detail
