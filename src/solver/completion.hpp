// The solver's exact test of whether a partly filled grid can still be
// completed. Internal to the solver library.
#pragma once

#include <array>
#include <cstdint>

#include "sumgrid/grid.hpp"

namespace sumgrid::detail {

// Whether every target and every fixed cell's value lies within
// -2000..2000, as in any puzzle a person sets; open cells are not read.
// Then the exact test can work in 16 bits, and tries eight pairs at once
// where the processor has SSE2. Costs some 50 steps: a caller that tests one
// grid many times, fixing only values 1..9 between, asks once.
bool small_numbers(const Grid& grid, const Targets& targets);

// Whether every open cell can take a value from 1 to 9 so that all ten lines
// meet their targets. Fixed cells count with their values, whatever they are;
// the values of open cells are not read. Exact and allocation-free; it tries
// at most 17 x 17 pairs (n_0, n_1), each in constant time, and adds one
// to `*probes`, when given, for each pair it gets as far as the final check.
//
// How: the targets fix n_0 + n_3 and n_1 + n_2 (n_c: rows 1 and 2 of column c); for each
// (n_0, n_1), rows 1-2 and rows 0/3 each confine the sum of cells (1,1) and (2,2) to a range,
// and a completion exists exactly when the two meet. Derived in docs/completion-test.md.
// `small`: small_numbers(grid, targets), or false, which is always allowed
// and makes the test try one pair at a time.
bool can_complete(const Grid& grid, const Targets& targets, bool small,
                  std::uint64_t* probes = nullptr);

// Bounds on the values of the open cells, by cell index: lo[i]..hi[i], each
// within 1..9.
struct Bounds {
  std::array<std::int32_t, 16> lo;
  std::array<std::int32_t, 16> hi;
};

// As above, with each open cell held within `bounds` instead of 1..9: whether
// some completion has every open cell within its bounds. Exact as above, and
// quicker the narrower the bounds: the pairs tried are those the bounds leave.
bool can_complete(const Grid& grid, const Targets& targets, const Bounds& bounds, bool small,
                  std::uint64_t* probes = nullptr);

}  // namespace sumgrid::detail
