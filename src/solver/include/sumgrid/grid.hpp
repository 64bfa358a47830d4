// The grid's geometry, each fact written once: the puzzle's state, the two
// ways to number its sixteen cells, its ten lines and the four groups of
// cells whose sums the targets imply, what each of them adds up to, the
// checks every grid of integers passes, and the words the program uses for a
// cell and a line. Every part of the program that needs one of these takes it
// from here. All of it reads only; nothing but the words allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sumgrid {

// The puzzle state. Cells are stored column by column: the cell in row r and
// column c (each 0..3) has the cell index c * 4 + r.
//
// A cell is fixed when its flag is 1 and open when it is 0; a flag never holds
// anything else, so the flags of a line add up to its number of fixed cells.
// The value of an open cell carries no meaning and is never read.
struct Grid {
  std::array<std::int32_t, 16> values{};
  std::array<std::int32_t, 16> fixed{};
};

// The ten line sums in input order: columns 0..3 (indices 0..3), the main
// diagonal r == c (4), the anti-diagonal r + c == 3 (5), rows 0..3 (6..9).
using Targets = std::array<std::int32_t, 10>;

// ------------------------------------------------------ Numbering the cells

// The cell index, where a cell lives in Grid::values and Grid::fixed.
constexpr int cell_index(int row, int column) { return column * 4 + row; }
constexpr int row_of(int cell) { return cell % 4; }
constexpr int column_of(int cell) { return cell / 4; }

// Search positions walk the grid row by row: position p is row p / 4 and
// column p % 4. Position 16 means every cell has been passed.
inline constexpr int kEndPosition = 16;
constexpr int cell_at(int position) { return cell_index(position / 4, position % 4); }
// cell_at() as a table, for the searches' inner loops.
inline constexpr std::array<int, kEndPosition> kCellAt = [] {
  std::array<int, kEndPosition> cell{};
  for (int p = 0; p < kEndPosition; ++p) cell[p] = cell_at(p);
  return cell;
}();

// ---------------------------------------------------------- Lines and groups

// The ten lines in Targets order (0..9), then the four groups of four cells
// whose sums follow from the targets by adding and subtracting lines
// (group_sums()). Searching, counting and grading all use these numbers.
inline constexpr int kTargetCount = 10;
inline constexpr int kMainDiagonal = 4;
inline constexpr int kAntiDiagonal = 5;
constexpr int column_target(int column) { return column; }
constexpr int row_target(int row) { return 6 + row; }
inline constexpr int kCentre = 10;              // rows 1..2 x columns 1..2
inline constexpr int kCorners = 11;             // (0,0) (0,3) (3,0) (3,3)
inline constexpr int kOuterRowMiddles = 12;     // (0,1) (0,2) (3,1) (3,2)
inline constexpr int kOuterColumnMiddles = 13;  // (1,0) (2,0) (1,3) (2,3)
inline constexpr int kLineCount = 14;
inline constexpr int kGroupCount = kLineCount - kCentre;

// The cell indices of each line and group. A line's cells go from row 0 to
// row 3 (a row's from column 0 to column 3), so that its first and last
// cells are its two ends.
inline constexpr std::array<std::array<int, 4>, kLineCount> kLineCells = [] {
  std::array<std::array<int, 4>, kLineCount> cells{};
  for (int k = 0; k < 4; ++k) {
    for (int other = 0; other < 4; ++other) {
      cells[column_target(k)][other] = cell_index(other, k);
      cells[row_target(k)][other] = cell_index(k, other);
    }
    cells[kMainDiagonal][k] = cell_index(k, k);
    cells[kAntiDiagonal][k] = cell_index(k, 3 - k);
  }
  cells[kCentre] = {cell_index(1, 1), cell_index(1, 2), cell_index(2, 1), cell_index(2, 2)};
  cells[kCorners] = {cell_index(0, 0), cell_index(0, 3), cell_index(3, 0), cell_index(3, 3)};
  cells[kOuterRowMiddles] = {cell_index(0, 1), cell_index(0, 2), cell_index(3, 1),
                             cell_index(3, 2)};
  cells[kOuterColumnMiddles] = {cell_index(1, 0), cell_index(2, 0), cell_index(1, 3),
                                cell_index(2, 3)};
  return cells;
}();

// The cell indices of line or group `line` (0..13; std::out_of_range past).
constexpr std::array<int, 4> line_cells(int line) {
  return kLineCells.at(static_cast<std::size_t>(line));
}

// The lines and groups through each cell, by cell index: bit l for line l.
// Every cell is on one row, one column and one group, and on at most one
// diagonal.
inline constexpr std::array<std::uint16_t, 16> kCellLines = [] {
  std::array<std::uint16_t, 16> lines{};
  for (int l = 0; l < kLineCount; ++l) {
    for (const int c : kLineCells[l]) lines[c] = static_cast<std::uint16_t>(lines[c] | (1U << l));
  }
  return lines;
}();

// 1 when the four cell values of every line add up to that line's target,
// otherwise 0. Reads the sixteen values only: flags, and the range of the
// values, play no part. Sums are exact for any 32-bit values.
constexpr int grid_is_solved(const Grid& grid, const Targets& targets) {
  for (int l = 0; l < kTargetCount; ++l) {
    std::int64_t sum = 0;
    for (const int c : kLineCells[l]) sum += grid.values[c];
    if (sum != targets[l]) return 0;
  }
  return 1;
}

// -------------------------------------------------- What the targets imply

// What the targets add up to. Each cell is on one row and one column, so the
// rows' and the columns' totals are both the sum of all sixteen cells; and
// rows 1-2, columns 1-2 and both diagonals cover the centre three times and
// every other cell once, so less all the cells they make twice the centre.
struct TargetTotals {
  std::int64_t rows = 0;
  std::int64_t columns = 0;
  std::int64_t twice_centre = 0;
};

constexpr TargetTotals target_totals(const Targets& targets) {
  const auto t = [&](int line) { return std::int64_t{targets[static_cast<std::size_t>(line)]}; };
  TargetTotals totals;
  totals.rows = t(row_target(0)) + t(row_target(1)) + t(row_target(2)) + t(row_target(3));
  totals.columns =
      t(column_target(0)) + t(column_target(1)) + t(column_target(2)) + t(column_target(3));
  totals.twice_centre = t(row_target(1)) + t(row_target(2)) + t(column_target(1)) +
                        t(column_target(2)) + t(kMainDiagonal) + t(kAntiDiagonal) - totals.rows;
  return totals;
}

// Whether the targets pass the two checks every grid of integers passes: rows
// and columns with the same total, and an even double of the centre. Without
// them no completion exists, and the groups have no sums. Constant time.
constexpr bool totals_agree(const Targets& targets) {
  const TargetTotals totals = target_totals(targets);
  return totals.rows == totals.columns && totals.twice_centre % 2 == 0;
}

// What the cells of each group add up to in every completion, by group
// (kCentre..kOuterColumnMiddles) less kCentre: the centre is half its double,
// the corners both diagonals less the centre, the outer rows' middles columns
// 1 and 2 less the centre, the outer columns' middles rows 1 and 2 less the
// centre. Pre: totals_agree(targets). Exact for any 32-bit targets.
constexpr std::array<std::int64_t, kGroupCount> group_sums(const Targets& targets) {
  const auto t = [&](int line) { return std::int64_t{targets[static_cast<std::size_t>(line)]}; };
  const std::int64_t centre = target_totals(targets).twice_centre / 2;
  return {centre, t(kMainDiagonal) + t(kAntiDiagonal) - centre,
          t(column_target(1)) + t(column_target(2)) - centre,
          t(row_target(1)) + t(row_target(2)) - centre};
}

// Where group `group` (kCentre..kOuterColumnMiddles) is in group_sums().
constexpr std::size_t group_slot(int group) { return static_cast<std::size_t>(group - kCentre); }

// What the cells of `line` (0..13) must add up to: the target for a line;
// for a group, its sum as group_sums() has it, or nothing when the targets
// allow no completion at all (!totals_agree(targets)).
constexpr std::optional<std::int64_t> line_sum(const Targets& targets, int line) {
  if (line < kTargetCount) return targets.at(static_cast<std::size_t>(line));
  if (!totals_agree(targets) || line >= kLineCount) return std::nullopt;
  return group_sums(targets)[group_slot(line)];
}

// ------------------------------------------------------------------ Words

// "row R, column C" for the cell with cell index `cell` (0..15), counted
// from 1.
std::string cell_name(int cell);

// A line (0..9) as a label: "column 1" .. "column 4", "main diagonal",
// "anti-diagonal", "row 1" .. "row 4".
std::string line_label(int line);

// A line or group (0..13) as a sentence names it: "column 2", "the main
// diagonal", "row 3"; for a group, its cells and where its sum comes from,
// "the corner cells (both diagonals less the centre)", in the plural.
std::string line_name(int line);

}  // namespace sumgrid
