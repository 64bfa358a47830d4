// The puzzle's 26 fields and its ten lines, in the program's input order:
// the ten targets, then the cells row by row. Their names and the cells of
// each line are the program's own (sumgrid_board() in bridge.cpp, bundled
// as "sumgrid-board" at the build). Each field knows where it sits in the
// 6 x 5 layout: cells in columns 1-4 and rows 0-3, and each target one step
// past the last cell of its line, which puts the rows' targets at their
// right, the columns' below and the diagonals' at the corners where they
// end. The board adds its elements to each.
import board from "sumgrid-board";

export const targetCount = board.lines.length;
export const cellCount = board.cells.length;

export const fields = [];
for (const line of board.lines) {
  const [before, last] = line.cells.slice(-2);
  fields.push({
    name: `${line.name} target`,
    line: line.name,  // the line's own name, "row 1"
    row: 2 * last.row - before.row - 1,
    column: 2 * last.column - before.column,
  });
}
const fieldOf = [];  // by row and column, from 0
board.cells.forEach((c, k) => {
  fields.push({ name: c.name, row: c.row - 1, column: c.column, cell: true });
  fieldOf[c.row - 1] ||= [];
  fieldOf[c.row - 1][c.column - 1] = targetCount + k;
});
export const cellField = (r, c) => fieldOf[r][c];

// The cells of each line, as field numbers, in target order.
export const lines = board.lines.map((line) => line.cells.map((c) => cellField(c.row - 1, c.column - 1)));

// A cell typed as 0 (or +0, 00) is open, as the program reads it.
export const isZero = (text) => /^\s*[+-]?0+\s*$/.test(text);

export function fieldAt(row, column) {
  return fields.find((f) => f.row === row && f.column === column);
}
