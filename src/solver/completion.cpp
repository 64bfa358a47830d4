#include "completion.hpp"

#include <algorithm>
#include <array>

namespace sumgrid::detail {
namespace {

// Every quantity below is a sum or difference of a few 32-bit values.
using Wide = std::int64_t;

// The integers lo..hi; empty when lo > hi.
struct Span {
  Wide lo;
  Wide hi;
  bool empty() const { return lo > hi; }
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

// A set of integers: a span, all of it or only the numbers of one parity.
struct Range {
  Span span;
  int parity;  // -1 for any, else 0 or 1
};

// The values x - y takes over integers x in `x`, y in `y` with x + y in `sum`.
// For a given k = x - y, y must lie in y, in x - k and in [(sum.lo - k) / 2,
// (sum.hi - k) / 2]; taking each lower bound against each upper bound gives
// linear bounds on k, and an even number between sum.lo - k and sum.hi - k,
// which a sum of one value only leaves for k of that value's parity.
// Post: exact: the k reached are all the integers of the span (only those of
// `parity` when it is not -1); the span is empty when no k is.
// (Inlined: the exact test calls it twice for each pair it tries.)
[[gnu::always_inline]] inline Range differences(Span x, Span y, Span sum) {
  if (x.empty() || y.empty() || sum.empty()) return {{1, 0}, -1};
  const Wide lo = std::max({x.lo - y.hi, 2 * x.lo - sum.hi, sum.lo - 2 * y.hi});
  const Wide hi = std::min({x.hi - y.lo, sum.hi - 2 * y.lo, 2 * x.hi - sum.lo});
  return {{lo, hi}, sum.lo == sum.hi ? parity(sum.lo) : -1};
}

// Whether some integer lies in `span` and has both parities asked for (each
// -1 when any will do).
bool has_integer(Span span, int parity_a, int parity_b) {
  if (span.empty()) return false;
  if (parity_a >= 0 && parity_b >= 0 && parity_a != parity_b) return false;
  const int wanted = std::max(parity_a, parity_b);
  return wanted < 0 || span.hi > span.lo || parity(span.lo) == wanted;
}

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
                         std::uint64_t* probes) {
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
  const Span n0_range = meet(cell(1, 0) + cell(2, 0), n03 - (cell(1, 3) + cell(2, 3)));
  const Span n1_range = meet(cell(1, 1) + cell(2, 1), n12 - (cell(1, 2) + cell(2, 2)));

  // What each n_1 leaves for the cells of columns 1 and 2, worked out once
  // for all n_0. The range spans at most 17 values, as a cell spans at most 9.
  struct Inner {
    Wide n2;
    Span y1;
    Span y2;
    Span x12;  // x1 + x2
  };
  // Post: inner[0..inner_count) holds exactly the n_1 for which y1, y2, x1
  // and x2 are not empty, in ascending order.
  std::array<Inner, 17> inner{};
  std::size_t inner_count = 0;
  for (Wide n1 = n1_range.lo; n1 <= n1_range.hi; ++n1) {
    const Wide n2 = n12 - n1;
    const Span y1 = meet(cell(1, 1), n1 - cell(2, 1));
    const Span y2 = meet(cell(1, 2), n2 - cell(2, 2));
    const Span x1 = meet(cell(0, 1), target(column_target(1)) - n1 - cell(3, 1));
    const Span x2 = meet(cell(0, 2), target(column_target(2)) - n2 - cell(3, 2));
    if (y1.empty() || y2.empty() || x1.empty() || x2.empty()) continue;
    inner[inner_count++] = {n2, y1, y2, x1 + x2};
  }

  // Every completion has one (n_0, n_1). Given it, the columns hold by
  // construction, and rows 2 and 3 and the anti-diagonal follow from rows 0
  // and 1 and the main diagonal, so the pair works exactly when the middle
  // and the outer rows admit one common d.
  for (Wide n0 = n0_range.lo; n0 <= n0_range.hi; ++n0) {
    const Wide n3 = n03 - n0;
    const Wide m0 = target(column_target(0)) - n0;
    const Wide m3 = target(column_target(3)) - n3;
    const Span y0 = meet(cell(1, 0), n0 - cell(2, 0));
    const Span y3 = meet(cell(1, 3), n3 - cell(2, 3));
    const Span x0 = meet(cell(0, 0), m0 - cell(3, 0));
    const Span x3 = meet(cell(0, 3), m3 - cell(3, 3));
    if (y0.empty() || y3.empty() || x0.empty() || x3.empty()) continue;
    // y1 + y2: every value is reached, as y0 and y3 lie on no diagonal.
    const Span y12 = r1 - (y0 + y3);
    const Wide main_rest = target(kMainDiagonal) - m3;

    for (std::size_t k = 0; k < inner_count; ++k) {
      if (probes != nullptr) ++*probes;
      const Inner& in = inner[k];
      // Middle rows: d = y1 + u2 = y1 - y2 + n2.
      const Range middle_pair = differences(in.y1, in.y2, y12);
      // Outer rows: the main diagonal x0 + d + b3 = x0 - x3 + m3 + d, so
      // d = target - m3 - (x0 - x3), with x0 + x3 = r0 - x1 - x2.
      const Range outer_pair = differences(x0, x3, r0 - in.x12);
      const Span d = meet(in.n2 + middle_pair.span, main_rest - outer_pair.span);
      const int middle_parity = middle_pair.parity < 0 ? -1 : parity(in.n2 + middle_pair.parity);
      const int outer_parity = outer_pair.parity < 0 ? -1 : parity(main_rest - outer_pair.parity);
      if (has_integer(d, middle_parity, outer_parity)) return true;
    }
  }
  return false;
}

}  // namespace

bool can_complete(const Grid& grid, const Targets& targets, std::uint64_t* probes) {
  std::array<Span, 16> domain{};
  for (int i = 0; i < 16; ++i) {
    domain[i] = grid.fixed[i] != 0 ? Span{grid.values[i], grid.values[i]} : Span{1, 9};
  }
  return can_complete_within(domain, targets, probes);
}

bool can_complete(const Grid& grid, const Targets& targets, const Bounds& bounds,
                  std::uint64_t* probes) {
  std::array<Span, 16> domain{};
  for (int i = 0; i < 16; ++i) {
    domain[i] = grid.fixed[i] != 0 ? Span{grid.values[i], grid.values[i]}
                                   : Span{bounds.lo[i], bounds.hi[i]};
  }
  return can_complete_within(domain, targets, probes);
}

}  // namespace sumgrid::detail
