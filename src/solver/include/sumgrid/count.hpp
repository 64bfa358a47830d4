// Counting a puzzle's completions without enumerating them. Defined in
// count.cpp; the method, why it is exact and what it costs: docs/counting.md.
#pragma once

#include <cstdint>

#include "sumgrid/grid.hpp"

namespace sumgrid {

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
