#include "completion.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "completion_lanes.hpp"
#include "completion_pairs.hpp"

namespace sumgrid::detail {
namespace {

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

// The test itself, on each cell's domain: what it may hold, with the pairs
// tried by `Pairs` (ScalarPairs, or Lanes when the numbers are small).
template <typename Pairs>
bool can_complete_within(const std::array<Span, 16>& domain, const Targets& targets,
                         std::uint64_t* probes) {
  const auto cell = [&](int row, int column) { return domain[cell_index(row, column)]; };
  const auto target = [&](int line) -> Wide { return targets[line]; };
  const Wide r0 = target(row_target(0));
  const Wide r1 = target(row_target(1));

  // The main diagonal plus the anti-diagonal hold the corners (columns 0 and
  // 3) and the middle of rows 1 and 2, which fixes n_0 + n_3 and n_1 + n_2.
  // Those are two of the groups whose sums the targets imply.
  if (!totals_agree(targets)) return false;
  const auto groups = group_sums(targets);
  const Wide n03 = groups[group_slot(kOuterColumnMiddles)];
  const Wide n12 = groups[group_slot(kCentre)];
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
  // Post: pairs' sides 0..inner_count hold each n_1 of n1_range in ascending
  // order; y1, y2, x1 and x2 are not empty for any of them. The range spans
  // at most 17 values, as a cell spans at most 9.
  Pairs pairs;  // NOLINT(cppcoreguidelines-pro-type-member-init): set by open() and set()
  pairs.open(static_cast<std::size_t>(std::max(n1_range.hi - n1_range.lo + 1, Wide{0})));
  std::size_t inner_count = 0;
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
    pairs.set(inner_count++, in);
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

    const int k = pairs.first(lo, hi, y12_is_one, y12.lo, main_rest);
    if (k >= 0) {
      count_pairs(n0 - n0_range.lo, static_cast<std::size_t>(k) + 1);
      return true;
    }
  }
  count_pairs(n0_range.hi - n0_range.lo + 1, 0);
  return false;
}

// can_complete_within() with the pairs that suit the numbers.
bool can_complete_within(const std::array<Span, 16>& domain, const Targets& targets, bool small,
                         std::uint64_t* probes) {
#if defined(__SSE2__)
  if (small) return can_complete_within<Lanes>(domain, targets, probes);
#else
  static_cast<void>(small);
#endif
  return can_complete_within<ScalarPairs>(domain, targets, probes);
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
