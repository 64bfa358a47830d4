// A cell's candidates as a mask, bit v for value v (1..9), and what the
// grader works out from masks. Internal to the solver library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace sumgrid::detail {

using Mask = std::uint16_t;
inline constexpr Mask kAll = 0x3FE;  // values 1..9

inline int lowest(Mask m) { return std::countr_zero(m); }
inline int highest(Mask m) { return 15 - std::countl_zero(m); }
// Without a population-count instruction in the baseline x86-64 target,
// std::has_single_bit and std::popcount become library calls; these are not.
inline bool placed(Mask m) { return m != 0 && (m & (m - 1)) == 0; }
inline int count_values(Mask m) {
  unsigned x = m;
  x = x - ((x >> 1) & 0x5555U);
  x = (x & 0x3333U) + ((x >> 2) & 0x3333U);
  x = (x + (x >> 4)) & 0x0F0FU;
  return static_cast<int>((x + (x >> 8)) & 0x1FU);
}

// The values lo..hi within 1..9.
inline Mask value_range(std::int64_t lo, std::int64_t hi) {
  lo = std::max<std::int64_t>(lo, 1);
  hi = std::min<std::int64_t>(hi, 9);
  if (lo > hi) return 0;
  return static_cast<Mask>((2U << hi) - (1U << lo));
}

inline Mask value_bit(std::int64_t value) {
  return value >= 1 && value <= 9 ? static_cast<Mask>(1U << value) : Mask{0};
}

// The sums that cells with candidates `m` can make, bit s for sum s.
inline std::uint64_t add_cell(std::uint64_t sums, Mask m) {
  std::uint64_t out = 0;
  for (int v = 1; v <= 9; ++v) {
    if (((m >> v) & 1U) != 0) out |= sums << v;
  }
  return out;
}

}  // namespace sumgrid::detail
