// The method, why it is exact and what it costs: docs/counting.md.
#include "sumgrid/count.hpp"

#include <algorithm>
#include <array>

#include "sumgrid/grid.hpp"

namespace sumgrid {
namespace {

using Wide = std::int64_t;

// The integers low..high; empty when high < low.
struct Range {
  Wide low;
  Wide high;

  Wide size() const { return high >= low ? high - low + 1 : 0; }
  bool empty() const { return high < low; }
};

Range intersect(Range a, Range b) { return {std::max(a.low, b.low), std::min(a.high, b.high)}; }

// The t for which total - t lies in `range`.
Range reflect(Range range, Wide total) { return {total - range.high, total - range.low}; }

// The t for which t + offset lies in `range`.
Range unshift(Range range, Wide offset) { return {range.low - offset, range.high - offset}; }

// The values a cell may take: its own value when fixed, 1..9 when open.
Range range_of(const Grid& grid, int row, int column) {
  const int i = cell_index(row, column);
  if (grid.fixed[i] != 0) return {grid.values[i], grid.values[i]};
  return {1, 9};
}

// Four off-diagonal cells that meet two rows and two columns:
//
//   first  second    <- one row, whose two cells must add up to first_row_sum
//   third  fourth    <- another row, second_row_sum
//
// with first and third in one column (first_column_sum) and second and fourth
// in another, whose sum follows from the three others. With first = t the
// others are first_row_sum - t, first_column_sum - t and
// second_row_sum - first_column_sum + t.
struct Cycle {
  Range first;
  Range second;
  Range third;
  Range fourth;

  // How many t put all four cells in their ranges.
  Wide count(Wide first_row_sum, Wide second_row_sum, Wide first_column_sum) const {
    Range t = first;
    t = intersect(t, reflect(second, first_row_sum));
    t = intersect(t, reflect(third, first_column_sum));
    t = intersect(t, unshift(fourth, second_row_sum - first_column_sum));
    return t.size();
  }
};

// The corners (s = a00, u = a03) each take at most nine values, so their sum
// and difference each take at most seventeen.
constexpr int kMaxSpread = 17;

}  // namespace

std::uint64_t count_completions(const Grid& grid, const Targets& targets) {
  const auto target = [&](int line) { return Wide{targets[line]}; };
  const Wide row[4] = {target(row_target(0)), target(row_target(1)), target(row_target(2)),
                       target(row_target(3))};
  const Wide column[4] = {target(column_target(0)), target(column_target(1)),
                          target(column_target(2)), target(column_target(3))};
  const Wide main_diagonal = target(kMainDiagonal);
  const Wide anti_diagonal = target(kAntiDiagonal);

  // The rows' and the columns' totals, and the centre's double (grid.hpp).
  if (!totals_agree(targets)) return 0;
  const Wide centres = group_sums(targets)[group_slot(kCentre)];

  const Range top_left = range_of(grid, 0, 0);
  const Range top_right = range_of(grid, 0, 3);
  const Range bottom_left = range_of(grid, 3, 0);
  const Range bottom_right = range_of(grid, 3, 3);
  const Range centre_11 = range_of(grid, 1, 1);
  const Range centre_12 = range_of(grid, 1, 2);
  const Range centre_21 = range_of(grid, 2, 1);
  const Range centre_22 = range_of(grid, 2, 2);
  // Rows 0 and 3 with columns 1 and 2; rows 1 and 2 with columns 0 and 3.
  const Cycle outer_rows{range_of(grid, 0, 1), range_of(grid, 0, 2), range_of(grid, 3, 1),
                         range_of(grid, 3, 2)};
  const Cycle middle_rows{range_of(grid, 1, 0), range_of(grid, 1, 3), range_of(grid, 2, 0),
                          range_of(grid, 2, 3)};

  std::uint64_t total = 0;
  std::array<Wide, kMaxSpread> outer_count{};   // by s + u
  std::array<Wide, kMaxSpread> middle_count{};  // by s - u
  for (Wide a11 = centre_11.low; a11 <= centre_11.high; ++a11) {
    for (Wide a12 = centre_12.low; a12 <= centre_12.high; ++a12) {
      // a21 such that a22 = centres - a11 - a12 - a21 lies in its range.
      const Range a21_range = intersect(centre_21, reflect(centre_22, centres - a11 - a12));
      for (Wide a21 = a21_range.low; a21 <= a21_range.high; ++a21) {
        const Wide a22 = centres - a11 - a12 - a21;
        // The diagonals leave a00 + a33 = sigma and a03 + a30 = tau.
        const Wide sigma = main_diagonal - a11 - a22;
        const Wide tau = anti_diagonal - a12 - a21;
        const Range s_range = intersect(top_left, reflect(bottom_right, sigma));
        const Range u_range = intersect(top_right, reflect(bottom_left, tau));
        if (s_range.empty() || u_range.empty()) continue;

        // Rows 0 and 3 keep R0 - (s + u) and R3 - sigma - tau + (s + u).
        const Wide column_1 = column[1] - a11 - a21;
        const Wide sum_low = s_range.low + u_range.low;
        const Wide sum_high = s_range.high + u_range.high;
        for (Wide w = sum_low; w <= sum_high; ++w) {
          outer_count[w - sum_low] =
              outer_rows.count(row[0] - w, row[3] - sigma - tau + w, column_1);
        }
        // Column 0 keeps C0 - tau - (s - u); rows 1 and 2 do not depend on s, u.
        const Wide row_1 = row[1] - a11 - a12;
        const Wide row_2 = row[2] - a21 - a22;
        const Wide difference_low = s_range.low - u_range.high;
        const Wide difference_high = s_range.high - u_range.low;
        for (Wide z = difference_low; z <= difference_high; ++z) {
          middle_count[z - difference_low] = middle_rows.count(row_1, row_2, column[0] - tau - z);
        }

        Wide ways = 0;
        for (Wide s = s_range.low; s <= s_range.high; ++s) {
          for (Wide u = u_range.low; u <= u_range.high; ++u) {
            ways += outer_count[s + u - sum_low] * middle_count[s - u - difference_low];
          }
        }
        total += static_cast<std::uint64_t>(ways);
      }
    }
  }
  return total;
}

}  // namespace sumgrid
