// The pairs (n_0, n_1) of the exact test eight at a time, in SSE2's 16-bit
// lanes: the twin of ScalarPairs (completion_pairs.hpp), for numbers within
// -kSmall..kSmall (docs/completion-test.md, "Eight pairs at once"). SSE2 is
// part of every x86-64 processor; on other targets the test keeps to
// ScalarPairs. Internal to the solver library.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "completion_pairs.hpp"

namespace sumgrid::detail {

// The n_1 side of the pair test in 16-bit lanes, eight values of n_1 to a
// block, so that one n_0 is tried against eight of them at once.
class Lanes {
 public:
  // Sets lane k to `in`. Pre: open() of more than k, and `in` worked out
  // from targets and domains within -kSmall..kSmall.
  void set(std::size_t k, const Inner& in) {
    for (std::size_t t = 0; t < kLaneTerms; ++t) {
      lo_[t][k] = static_cast<std::int16_t>(in.lo[kTermOf[t]]);
      hi_[t][k] = static_cast<std::int16_t>(in.hi[kTermOf[t]]);
    }
    n2_parity_[k] = static_cast<std::int16_t>(in.n2 & 1);
    sum_is_one_[k] = in.sum_is_one ? -1 : 0;
    sum_parity_[k] = static_cast<std::int16_t>(in.sum_parity);
  }
  // Readies the lanes for set() of lanes 0..count-1 (count <= kMostInner),
  // and first() to try that many: the lanes past them admit no d (at least
  // kPast, at most -kPast).
  void open(std::size_t count) {
    blocks_ = (count + kWidth - 1) / kWidth;
    if (blocks_ == 0) return;
    const std::size_t last = (blocks_ - 1) * kWidth;
    const auto fill = [&](Row& row, std::int16_t value) {
      _mm_store_si128(reinterpret_cast<__m128i*>(row.data() + last), _mm_set1_epi16(value));
    };
    for (std::size_t t = 0; t < kLaneTerms; ++t) {
      fill(lo_[t], t == 0 ? kPast : 0);
      fill(hi_[t], t == 0 ? -kPast : 0);
    }
    fill(n2_parity_, 0);
    fill(sum_is_one_, 0);
    fill(sum_parity_, 0);
  }

  // The first k, in order, such that the pair (n_0, the n_1 of inner[k])
  // admits a d, as ScalarPairs::first() decides it; -1
  // when none does. `lo` and `hi` are n_0's parts, the others as there.
  int first(const Parts& lo, const Parts& hi, bool y12_is_one, Wide y12_lo, Wide main_rest) const {
    const auto all = [](Wide n) { return _mm_set1_epi16(static_cast<std::int16_t>(n)); };
    const __m128i one = all(1);
    const __m128i y12_parity = all(y12_lo & 1);
    const __m128i main_parity = all(main_rest & 1);
    for (std::size_t b = 0; b < blocks_; ++b) {
      const auto at = [&](const Row& row) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(row.data() + (b * kWidth)));
      };
      const __m128i d_lo = _mm_max_epi16(
          _mm_max_epi16(_mm_max_epi16(at(lo_[0]), _mm_add_epi16(at(lo_[1]), all(lo[1]))),
                        _mm_add_epi16(at(lo_[2]), all(lo[2]))),
          _mm_max_epi16(_mm_max_epi16(all(lo[3]), _mm_add_epi16(at(lo_[3]), all(lo[4]))),
                        _mm_add_epi16(at(lo_[4]), all(lo[5]))));
      const __m128i d_hi = _mm_min_epi16(
          _mm_min_epi16(_mm_min_epi16(at(hi_[0]), _mm_add_epi16(at(hi_[1]), all(hi[1]))),
                        _mm_add_epi16(at(hi_[2]), all(hi[2]))),
          _mm_min_epi16(_mm_min_epi16(all(hi[3]), _mm_add_epi16(at(hi_[3]), all(hi[4]))),
                        _mm_add_epi16(at(hi_[4]), all(hi[5]))));
      // The parities as in ScalarPairs::first(): (n2 + y12.lo) & 1 and
      // (main_rest - sum_parity) & 1, each an exclusive or of parities.
      const __m128i middle = _mm_and_si128(_mm_xor_si128(at(n2_parity_), y12_parity), one);
      const __m128i outer = _mm_and_si128(_mm_xor_si128(at(sum_parity_), main_parity), one);
      const __m128i sum_is_one = at(sum_is_one_);
      const __m128i parity = y12_is_one ? middle : outer;
      const __m128i asked = y12_is_one ? all(-1) : sum_is_one;
      const __m128i clash = y12_is_one
                                ? _mm_andnot_si128(_mm_cmpeq_epi16(middle, outer), sum_is_one)
                                : _mm_setzero_si128();
      const __m128i lowest = _mm_add_epi16(
          d_lo, _mm_and_si128(_mm_and_si128(_mm_xor_si128(d_lo, parity), one), asked));
      const __m128i fails = _mm_or_si128(_mm_cmpgt_epi16(lowest, d_hi), clash);
      const auto admits = static_cast<unsigned>(~_mm_movemask_epi8(fails)) & 0xFFFFU;
      // Two bits of the mask to a lane.
      if (admits != 0) return static_cast<int>((b * kWidth) + (std::countr_zero(admits) / 2));
    }
    return -1;
  }

 private:
  static constexpr std::size_t kWidth = 8;
  static constexpr std::size_t kLanes = 24;  // kMostInner, rounded up to a block
  // The terms with a part of n_1 (term 3 has none).
  static constexpr std::size_t kLaneTerms = 5;
  static constexpr std::array<std::size_t, kLaneTerms> kTermOf = {0, 1, 2, 4, 5};
  // Beyond any end of d of a real lane (at most 12 kSmall), with room to
  // add 1.
  static constexpr std::int16_t kPast = 16 * kSmall;
  using Row = std::array<std::int16_t, kLanes>;

  // Every lane of the blocks in use is set by open() and set().
  std::size_t blocks_ = 0;
  alignas(16) std::array<Row, kLaneTerms> lo_;
  alignas(16) std::array<Row, kLaneTerms> hi_;
  alignas(16) Row n2_parity_;
  alignas(16) Row sum_is_one_;
  alignas(16) Row sum_parity_;
};

}  // namespace sumgrid::detail

#endif
