/*
 * Depth-first search that fills the open cells of a 4 by 4 grid with 1 to 9 until rows, columns
 * and both diagonals meet their targets. search() takes the value forced() derives for a cell, or
 * else tries those from lowest() to highest(), and solved() checks the sums at the end. All levels
 * work on the caller's grid, whose `fixed` flags tell which values count.
 */
#include "support/reference_search.hpp"

#include <algorithm>

namespace sumgrid::reference {
namespace {

using Wide = std::int64_t;

struct Walk {
  Grid& grid;
  const Targets& targets;
  std::uint64_t& calls;

  // Stored column by column: row 1, column 2 is index 9.
  Wide value(int r, int c) const { return grid.values[c * 4 + r]; }
  int flag(int r, int c) const { return grid.fixed[c * 4 + r]; }

  // Targets 0 to 3 are the columns, 4 and 5 the diagonals, 6 to 9 the rows.
  int solved() const {
    for (int c = 0; c < 4; ++c) {
      if (value(0, c) + value(1, c) + value(2, c) + value(3, c) != targets[c]) return 0;
    }
    for (int r = 0; r < 4; ++r) {
      if (value(r, 0) + value(r, 1) + value(r, 2) + value(r, 3) != targets[6 + r]) return 0;
    }
    if (value(0, 0) + value(1, 1) + value(2, 2) + value(3, 3) != targets[4]) return 0;
    if (value(0, 3) + value(1, 2) + value(2, 1) + value(3, 0) != targets[5]) return 0;
    return 1;
  }

  // Expects an open cell, so that three flags set in a line are the other three cells. Returns 0
  // when no line settles it.
  Wide forced(int r, int c) const {
    if (flag(r, 0) + flag(r, 1) + flag(r, 2) + flag(r, 3) == 3) {
      return targets[6 + r] - value(r, (c + 1) % 4) - value(r, (c + 2) % 4) - value(r, (c + 3) % 4);
    }
    if (flag(0, c) + flag(1, c) + flag(2, c) + flag(3, c) == 3) {
      return targets[c] - value((r + 1) % 4, c) - value((r + 2) % 4, c) - value((r + 3) % 4, c);
    }
    if (r == c && flag(0, 0) + flag(1, 1) + flag(2, 2) + flag(3, 3) == 3) {
      Wide rest = targets[4];
      for (int k = 0; k < 4; ++k) {
        if (k != r) rest -= value(k, k);
      }
      return rest;
    }
    if (r + c == 3 && flag(0, 3) + flag(1, 2) + flag(2, 1) + flag(3, 0) == 3) {
      Wide rest = targets[5];
      for (int k = 0; k < 4; ++k) {
        if (k != r) rest -= value(k, 3 - k);
      }
      return rest;
    }
    return 0;
  }

  // Row and column sums with open cells counted as `open_as`.
  Wide row_sum(int r, Wide open_as) const {
    Wide s = 0;
    for (int c = 0; c < 4; ++c) s += flag(r, c) != 0 ? value(r, c) : open_as;
    return s;
  }
  Wide column_sum(int c, Wide open_as) const {
    Wide s = 0;
    for (int r = 0; r < 4; ++r) s += flag(r, c) != 0 ? value(r, c) : open_as;
    return s;
  }
  // The other open cells count as 9 each; adding 9 takes this cell back out of the sum. Row target
  // 30 with only a 5 fixed: 30 - 32 + 9 = 7.
  Wide lowest(int r, int c) const {
    return std::max(
        {Wide{1}, targets[6 + r] - row_sum(r, 9) + 9, targets[c] - column_sum(c, 9) + 9});
  }
  // The same with 1 for open cells: row target 10 with only a 5 fixed gives 10 - 8 + 1 = 3.
  Wide highest(int r, int c) const {
    return std::min(
        {Wide{9}, targets[6 + r] - row_sum(r, 1) + 1, targets[c] - column_sum(c, 1) + 1});
  }

  int search(int p) {
    ++calls;
    if (p == 16) return solved();
    const int r = p / 4;
    const int c = p % 4;
    const int i = c * 4 + r;
    if (grid.fixed[i] != 0) return search(p + 1);
    const Wide v = forced(r, c);
    if (v != 0) {
      if (v < 1 || v > 9) return 0;
      grid.values[i] = static_cast<std::int32_t>(v);
      grid.fixed[i] = 1;
      // Failure (0) reopens the cell and success (1) keeps it fixed.
      grid.fixed[i] = search(p + 1);
      return grid.fixed[i];
    }
    // Both bounds must be taken before the flag is set, as they count this cell as open. If lo
    // exceeds hi, nothing is tried.
    const Wide lo = lowest(r, c);
    const Wide hi = highest(r, c);
    grid.fixed[i] = 1;
    for (Wide x = lo; x <= hi; ++x) {
      grid.values[i] = static_cast<std::int32_t>(x);
      if (search(p + 1) != 0) return 1;
    }
    grid.fixed[i] = 0;
    return 0;
  }
};

}  // namespace

// Positions run row by row, so 6 is row 1, column 2. A failed search reopens the cells it filled
// but may leave changed values in them.
int solve_from(int position, Grid& grid, const Targets& targets, std::uint64_t& calls) {
  return Walk{grid, targets, calls}.search(position);
}

}  // namespace sumgrid::reference
