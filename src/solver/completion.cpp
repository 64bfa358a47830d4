#include "completion.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sumgrid::detail {
namespace {

// Every quantity below is a sum or difference of a few 32-bit values.
using Wide = std::int64_t;

// The integers lo..hi; empty when lo > hi.
struct Span {
  Wide lo;
  Wide hi;
};

// Pre: neither span empty (an empty one could widen into a non-empty sum).
// Post: every integer of the result is a sum of one value from each.
Span operator+(Span a, Span b) { return {a.lo + b.lo, a.hi + b.hi}; }
// Shifting and mirroring keep an empty span empty.
Span operator+(Wide n, Span s) { return {n + s.lo, n + s.hi}; }
Span operator-(Wide n, Span s) { return {n - s.hi, n - s.lo}; }
Span meet(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// 0 or 1, negative n included.
int parity(Wide n) { return static_cast<int>(((n % 2) + 2) % 2); }

// Every value the pair test below works with is a sum of a few targets and
// cell bounds, at most 12 of them counted with their sign (see
// docs/completion-test.md, "Eight pairs at once"): when none of those lies
// outside -kSmall..kSmall, each of the test's values, and the lowest d it
// works out, fits in 16 bits with room to spare, which lets the test try
// eight pairs at once.
constexpr Wide kSmall = 2000;

// The pair test's terms (see can_complete_within()): each end of d is the
// max (or min) over j of the part of n_1 plus the part of n_0.
constexpr std::size_t kTerms = 6;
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
constexpr std::size_t kMostInner = 17;

#if defined(__SSE2__)
// SSE2 is part of every x86-64 processor; on other targets the test keeps to
// its pair loop.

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
  // admits a d, as the scalar loop in can_complete_within() decides it; -1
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
      // The parities as in the scalar loop: (n2 + y12.lo) & 1 and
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
#endif

}  // namespace

bool totals_agree(const Targets& targets) {
  const auto target = [&](int line) -> Wide { return targets[line]; };
  // Each cell is on one row and one column, so both sets of lines add up to
  // the sum of all sixteen cells.
  Wide columns = 0;
  Wide rows = 0;
  for (int k = 0; k < 4; ++k) {
    columns += target(column_target(k));
    rows += target(row_target(k));
  }
  const Wide middle = target(row_target(1)) + target(row_target(2));
  const Wide outside = target(column_target(0)) + target(column_target(3));
  const Wide diagonals = target(kMainDiagonal) + target(kAntiDiagonal);
  return columns == rows && parity(middle + outside - diagonals) == 0;
}

namespace {

// The test itself, on each cell's domain: what it may hold.
bool can_complete_within(const std::array<Span, 16>& domain, const Targets& targets,
                         [[maybe_unused]] bool small, std::uint64_t* probes) {
  const auto cell = [&](int row, int column) { return domain[cell_index(row, column)]; };
  const auto target = [&](int line) -> Wide { return targets[line]; };
  const Wide r0 = target(row_target(0));
  const Wide r1 = target(row_target(1));

  // The main diagonal plus the anti-diagonal hold the corners (columns 0 and
  // 3) and the middle of rows 1 and 2, which fixes n_0 + n_3 and n_1 + n_2.
  if (!totals_agree(targets)) return false;
  const Wide middle = r1 + target(row_target(2));
  const Wide outside = target(column_target(0)) + target(column_target(3));
  const Wide diagonals = target(kMainDiagonal) + target(kAntiDiagonal);
  const Wide n03 = (middle + outside - diagonals) / 2;
  const Wide n12 = (middle - outside + diagonals) / 2;
  // Post: every completion has n_0 + n_3 == n03 and n_1 + n_2 == n12.

  // y: row 1, u: row 2 (y_c + u_c = n_c); x: row 0, b: row 3 (x_c + b_c = m_c).
  // The n_0 (and n_1) for which each of the four columns' cells can make
  // their sums: y_0 + u_0 = n_0, y_3 + u_3 = n_3, x_0 + b_0 = m_0 and
  // x_3 + b_3 = m_3 (so for columns 1 and 2).
  const Wide c0 = target(column_target(0));
  const Wide c1 = target(column_target(1));
  const Wide c2 = target(column_target(2));
  const Wide c3 = target(column_target(3));
  const Span n0_range =
      meet(meet(cell(1, 0) + cell(2, 0), n03 - (cell(1, 3) + cell(2, 3))),
           meet(c0 - (cell(0, 0) + cell(3, 0)), (n03 - c3) + (cell(0, 3) + cell(3, 3))));
  const Span n1_range =
      meet(meet(cell(1, 1) + cell(2, 1), n12 - (cell(1, 2) + cell(2, 2))),
           meet(c1 - (cell(0, 1) + cell(3, 1)), (n12 - c2) + (cell(0, 2) + cell(3, 2))));

  // The test below asks, for each pair (n_0, n_1), whether one integer d lies
  // in both
  //   n_2 + differences(y1, y2, y12)   and   main_rest - differences(x0, x3, r0 - x12),
  // with differences(x, y, s) the values of x - y over x + y in s, as in
  // docs/completion-test.md. Each end of those two spans is the max (or min)
  // of three bounds, and each bound is a sum of one part that depends on n_1
  // only and one that depends on n_0 only. So the parts are worked out once
  // for each n_1 and once for each n_0, and a pair costs six sums, a max and a
  // min for each end of d, and its parity: a few dozen instructions.
  //
  // Post: inner[0..inner_count), or the lanes 0..inner_count when the
  // numbers are small, hold each n_1 of n1_range in ascending order; y1, y2,
  // x1 and x2 are not empty for any of them. The range spans at most 17
  // values, as a cell spans at most 9.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled below
  std::array<Inner, kMostInner> inner;
  std::size_t inner_count = 0;
#if defined(__SSE2__)
  // The same, in 16-bit lanes instead, when the values fit.
  const bool in_lanes = small;
  Lanes lanes;  // NOLINT(cppcoreguidelines-pro-type-member-init): set by open() and set()
  if (in_lanes)
    lanes.open(static_cast<std::size_t>(std::max(n1_range.hi - n1_range.lo + 1, Wide{0})));
#endif
  for (Wide n1 = n1_range.lo; n1 <= n1_range.hi; ++n1) {
    const Wide n2 = n12 - n1;
    const Span y1 = meet(cell(1, 1), n1 - cell(2, 1));
    const Span y2 = meet(cell(1, 2), n2 - cell(2, 2));
    const Span x1 = meet(cell(0, 1), c1 - n1 - cell(3, 1));
    const Span x2 = meet(cell(0, 2), c2 - n2 - cell(3, 2));
    const Span sum = r0 - (x1 + x2);  // x0 + x3
    // Middle rows, d = n2 + (y1 - y2) with y1 + y2 in y12: the bounds
    // y1.lo - y2.hi, 2 y1.lo - y12.hi, y12.lo - 2 y2.hi and their mirrors.
    // Outer rows, d = main_rest - (x0 - x3) with x0 + x3 in `sum`: the bounds
    // on x0 - x3 (x0.lo - x3.hi, 2 x0.lo - sum.hi, sum.lo - 2 x3.hi), each
    // taken from main_rest, bound d from the other side.
    const Inner in = {{n2 + y1.lo - y2.hi, n2 + (2 * y1.lo), n2 - (2 * y2.hi), 0, -sum.hi, sum.lo},
                      {n2 + y1.hi - y2.lo, n2 - (2 * y2.lo), n2 + (2 * y1.hi), 0, sum.hi, -sum.lo},
                      n2,
                      sum.lo == sum.hi,
                      sum.lo & 1};
#if defined(__SSE2__)
    if (in_lanes) {
      lanes.set(inner_count++, in);
      continue;
    }
#endif
    inner[inner_count++] = in;
  }

  // Adds to `*probes` the pairs of `whole_rows` values of n_0 and the first
  // `more` of the next: once, as the loop below returns, which keeps the
  // count out of the few dozen instructions of each pair.
  const auto count_pairs = [&](Wide whole_rows, std::size_t more) {
    if (probes == nullptr) return;
    *probes += static_cast<std::uint64_t>(std::max(whole_rows, Wide{0})) * inner_count + more;
  };

  // Every completion has one (n_0, n_1). Given it, the columns hold by
  // construction, and rows 2 and 3 and the anti-diagonal follow from rows 0
  // and 1 and the main diagonal, so the pair works exactly when the middle
  // and the outer rows admit one common d.
  for (Wide n0 = n0_range.lo; n0 <= n0_range.hi; ++n0) {
    const Wide n3 = n03 - n0;
    const Wide m0 = c0 - n0;
    const Wide m3 = c3 - n3;
    const Span y0 = meet(cell(1, 0), n0 - cell(2, 0));
    const Span y3 = meet(cell(1, 3), n3 - cell(2, 3));
    const Span x0 = meet(cell(0, 0), m0 - cell(3, 0));
    const Span x3 = meet(cell(0, 3), m3 - cell(3, 3));
    // y1 + y2: every value is reached, as y0 and y3 lie on no diagonal.
    const Span y12 = r1 - (y0 + y3);
    // The main diagonal x0 + d + b3 = x0 - x3 + m3 + d.
    const Wide main_rest = target(kMainDiagonal) - m3;
    const Parts lo = {0,
                      -y12.hi,
                      y12.lo,
                      main_rest - x0.hi + x3.lo,
                      main_rest + (2 * x3.lo),
                      main_rest - (2 * x0.hi)};
    const Parts hi = {0,
                      y12.hi,
                      -y12.lo,
                      main_rest - x0.lo + x3.hi,
                      main_rest - (2 * x0.lo),
                      main_rest + (2 * x3.hi)};
    // When y12 is one value, y1 - y2 has its parity, and so d that of n2 + y12.
    const bool y12_is_one = y12.lo == y12.hi;

#if defined(__SSE2__)
    if (in_lanes) {
      const int k = lanes.first(lo, hi, y12_is_one, y12.lo, main_rest);
      if (k >= 0) {
        count_pairs(n0 - n0_range.lo, static_cast<std::size_t>(k) + 1);
        return true;
      }
      continue;
    }
#endif

    for (std::size_t k = 0; k < inner_count; ++k) {
      const Inner& in = inner[k];
      const Wide d_lo = std::max(std::max(std::max(in.lo[0], in.lo[1] + lo[1]), in.lo[2] + lo[2]),
                                 std::max(std::max(lo[3], in.lo[4] + lo[4]), in.lo[5] + lo[5]));
      const Wide d_hi = std::min(std::min(std::min(in.hi[0], in.hi[1] + hi[1]), in.hi[2] + hi[2]),
                                 std::min(std::min(hi[3], in.hi[4] + hi[4]), in.hi[5] + hi[5]));
      // The parities d must have: that of n2 + y12 from the middle rows, and
      // that of main_rest - (x0 + x3) from the outer rows, each only when
      // its sum is one value. An integer has both when they agree.
      const Wide middle_parity = (in.n2 + y12.lo) & 1;
      const Wide outer_parity = (main_rest - in.sum_parity) & 1;
      if (y12_is_one && in.sum_is_one && middle_parity != outer_parity) continue;
      const bool parity_asked = y12_is_one || in.sum_is_one;
      const Wide parity = y12_is_one ? middle_parity : outer_parity;
      // The lowest integer from d_lo up with the parity asked, if any.
      const Wide lowest = parity_asked ? d_lo + ((d_lo ^ parity) & 1) : d_lo;
      if (lowest <= d_hi) {
        count_pairs(n0 - n0_range.lo, k + 1);
        return true;
      }
    }
  }
  count_pairs(n0_range.hi - n0_range.lo + 1, 0);
  return false;
}

}  // namespace

bool small_numbers(const Grid& grid, const Targets& targets) {
  const auto small = [](Wide n) { return n >= -kSmall && n <= kSmall; };
  bool all_small = true;
  for (const std::int32_t target : targets) all_small &= small(target);
  for (int i = 0; i < 16; ++i) all_small &= grid.fixed[i] == 0 || small(grid.values[i]);
  return all_small;
}

bool can_complete(const Grid& grid, const Targets& targets, bool small, std::uint64_t* probes) {
  std::array<Span, 16> domain{};
  for (int i = 0; i < 16; ++i) {
    domain[i] = grid.fixed[i] != 0 ? Span{grid.values[i], grid.values[i]} : Span{1, 9};
  }
  return can_complete_within(domain, targets, small, probes);
}

bool can_complete(const Grid& grid, const Targets& targets, const Bounds& bounds, bool small,
                  std::uint64_t* probes) {
  std::array<Span, 16> domain{};
  for (int i = 0; i < 16; ++i) {
    domain[i] = grid.fixed[i] != 0 ? Span{grid.values[i], grid.values[i]}
                                   : Span{bounds.lo[i], bounds.hi[i]};
  }
  return can_complete_within(domain, targets, small, probes);
}

}  // namespace sumgrid::detail
