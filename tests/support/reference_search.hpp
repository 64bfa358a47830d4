// The search exactly as first specified, kept as the oracle for the
// product's faster one: the same walk, the same helpers, no pruning beyond
// forced values and row and column candidate ranges. Arithmetic is 64-bit so
// that it is exact for any 32-bit input. Slow on purpose; tests only.
#pragma once

#include <cstdint>

#include "sumgrid/solver.hpp"

namespace sumgrid::reference {

// As sumgrid::solve_from, and adds to `calls` one for every call of the
// recursive search, including the first.
int solve_from(int position, Grid& grid, const Targets& targets, std::uint64_t& calls);

}  // namespace sumgrid::reference
