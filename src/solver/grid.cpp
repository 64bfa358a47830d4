/*
 * Turns cell and line indices into English names that count from 1, with line_name wording the
 * groups of cells itself and leaving the rows, columns and diagonals to line_label.
 */
#include "sumgrid/grid.hpp"

#include <string>

namespace sumgrid {

std::string cell_name(int cell) {
  return "row " + std::to_string(row_of(cell) + 1) + ", column " +
         std::to_string(column_of(cell) + 1);
}

std::string line_label(int line) {
  // The diagonals are matched first because the comparison below only splits columns from rows and
  // would number a diagonal as one of them.
  if (line == kMainDiagonal) return "main diagonal";
  if (line == kAntiDiagonal) return "anti-diagonal";
  // Column indices lie below row_target(0), so row_target(0) + 2 gives "row 3"; a group's index
  // would also come out as a row here.
  return line < row_target(0) ? "column " + std::to_string(line - column_target(0) + 1)
                              : "row " + std::to_string(line - row_target(0) + 1);
}

std::string line_name(int line) {
  // The groups in the words of a person's count from 1 (docs/grading.md).
  switch (line) {
    case kMainDiagonal:
    case kAntiDiagonal:
      // Only the diagonals take an article; rows and columns read as bare labels, such as "row 3".
      return "the " + line_label(line);
    case kCentre:
      return "the centre cells (rows 2 and 3, columns 2 and 3 and both diagonals, less all four "
             "rows, halved)";
    case kCorners:
      return "the corner cells (both diagonals less the centre)";
    case kOuterRowMiddles:
      return "the middle cells of rows 1 and 4 (columns 2 and 3 less the centre)";
    case kOuterColumnMiddles:
      return "the middle cells of columns 1 and 4 (rows 2 and 3 less the centre)";
    default:
      return line_label(line);
  }
}

}  // namespace sumgrid
