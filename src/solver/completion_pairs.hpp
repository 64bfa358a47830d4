// The pairs (n_0, n_1) of the exact test, one at a time: the n_1 side kept
// for each n_1, and each n_0 tried against them in order. Internal to the
// solver library; completion_lanes.hpp holds the same in SSE2 lanes, and
// completion.cpp the test that fills either (docs/completion-test.md).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace sumgrid::detail {

// Every quantity of the test is a sum or difference of a few 32-bit values.
using Wide = std::int64_t;

// Every value the pair test below works with is a sum of a few targets and
// cell bounds, at most 12 of them counted with their sign (see
// docs/completion-test.md, "Eight pairs at once"): when none of those lies
// outside -kSmall..kSmall, each of the test's values, and the lowest d it
// works out, fits in 16 bits with room to spare, which lets the test try
// eight pairs at once.
inline constexpr Wide kSmall = 2000;

// The pair test's terms (see can_complete_within()): each end of d is the
// max (or min) over j of the part of n_1 plus the part of n_0.
inline constexpr std::size_t kTerms = 6;
using Parts = std::array<Wide, kTerms>;
// The n_1 side of the pair test, for one n_1.
struct Inner {
  Parts lo;  // d >= max over j of lo[j] + (n_0's lo[j]); lo[3] is 0
  Parts hi;  // d <= min over j of hi[j] + (n_0's hi[j]); hi[3] is 0
  Wide n2;
  bool sum_is_one;  // x1 + x2 has one value, so the outer pair's k one parity
  Wide sum_parity;  // then the parity of r0 - (x1 + x2)
};
// The values of n_1 a test goes through: a range of at most 17, as a cell
// spans at most 9.
inline constexpr std::size_t kMostInner = 17;

// The n_1 sides of the pair test, kept as they are.
class ScalarPairs {
 public:
  // Readies set() of lanes 0..count-1 (count <= kMostInner) and first() to
  // try that many.
  void open(std::size_t count) { count_ = count; }
  // Sets the n_1 side k to `in`. Pre: open() of more than k.
  void set(std::size_t k, const Inner& in) { inner_[k] = in; }

  // The first k, in order, such that the pair (n_0, the n_1 of side k) admits
  // a d: one with the parity asked within d's bounds, each bound the sum of
  // n_0's part (`lo`, `hi`) and side k's. `y12_is_one`: rows 1 and 2 leave
  // y1 + y2 one value, y12_lo; `main_rest` what the main diagonal leaves.
  // -1 when none does.
  int first(const Parts& lo, const Parts& hi, bool y12_is_one, Wide y12_lo, Wide main_rest) const {
    for (std::size_t k = 0; k < count_; ++k) {
      const Inner& in = inner_[k];
      const Wide d_lo = std::max(std::max(std::max(in.lo[0], in.lo[1] + lo[1]), in.lo[2] + lo[2]),
                                 std::max(std::max(lo[3], in.lo[4] + lo[4]), in.lo[5] + lo[5]));
      const Wide d_hi = std::min(std::min(std::min(in.hi[0], in.hi[1] + hi[1]), in.hi[2] + hi[2]),
                                 std::min(std::min(hi[3], in.hi[4] + hi[4]), in.hi[5] + hi[5]));
      // The parities d must have: that of n2 + y12 from the middle rows, and
      // that of main_rest - (x0 + x3) from the outer rows, each only when
      // its sum is one value. An integer has both when they agree.
      const Wide middle_parity = (in.n2 + y12_lo) & 1;
      const Wide outer_parity = (main_rest - in.sum_parity) & 1;
      if (y12_is_one && in.sum_is_one && middle_parity != outer_parity) continue;
      const bool parity_asked = y12_is_one || in.sum_is_one;
      const Wide parity = y12_is_one ? middle_parity : outer_parity;
      // The lowest integer from d_lo up with the parity asked, if any.
      const Wide lowest = parity_asked ? d_lo + ((d_lo ^ parity) & 1) : d_lo;
      if (lowest <= d_hi) return static_cast<int>(k);
    }
    return -1;
  }

 private:
  std::size_t count_ = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): set() fills those in use
  std::array<Inner, kMostInner> inner_;
};

}  // namespace sumgrid::detail
