// The plain search: the walk exactly as first designed, kept as the oracle
// that the solver's faster search, its counting and its enumeration are
// judged by. It decides each open cell with the library's own rule helpers
// (forced_value, lowest_candidate, highest_candidate) and prunes nothing
// else, so it is slow on purpose: tests, benchmarks and tools only.
#pragma once

#include <cstdint>
#include <functional>

#include "sumgrid/count.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid::plain {

// As sumgrid::solve_from, and adds to `calls` one for every call of the
// recursive search, including the first.
int solve_from(int position, Grid& grid, const Targets& targets, std::uint64_t& calls);

// The same walk continued after each completion: `visit` sees every
// completion in search order (the grid then has every cell fixed) and
// returns whether to go on. Returns how many completions were visited. The
// grid is left as solve_from leaves it after a failure: every cell that was
// open is open again.
std::uint64_t for_each_completion(Grid& grid, const Targets& targets,
                                  const std::function<bool(const Grid&)>& visit);

// The number of completions, by enumeration.
std::uint64_t count_completions(Grid grid, const Targets& targets);

}  // namespace sumgrid::plain
