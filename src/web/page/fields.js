// The puzzle's 26 fields and its ten lines, in the program's input order:
// columns 1-4, the main diagonal, the anti-diagonal, rows 1-4 (the targets),
// then the cells row by row. Each field knows where it sits in the 6 x 5
// layout: cells in columns 1-4 and rows 0-3, row targets at their right,
// column targets below, the diagonals' targets at the corners where the
// diagonals end. The board adds its elements to each.
export const fields = [];
for (let c = 0; c < 4; ++c) fields.push({ name: `column ${c + 1} target`, row: 4, column: c + 1 });
fields.push({ name: "main diagonal target", row: 4, column: 5 });
fields.push({ name: "anti-diagonal target", row: 4, column: 0 });
for (let r = 0; r < 4; ++r) fields.push({ name: `row ${r + 1} target`, row: r, column: 5 });
for (let r = 0; r < 4; ++r) {
  for (let c = 0; c < 4; ++c) {
    fields.push({ name: `row ${r + 1}, column ${c + 1}`, row: r, column: c + 1, cell: true });
  }
}
export const targetCount = 10;
export const cellCount = 16;
export const cellField = (r, c) => targetCount + r * 4 + c;

// The cells of each line, as field numbers, in target order.
export const lines = [];
for (let c = 0; c < 4; ++c) lines.push([0, 1, 2, 3].map((r) => cellField(r, c)));
lines.push([0, 1, 2, 3].map((i) => cellField(i, i)));
lines.push([0, 1, 2, 3].map((i) => cellField(i, 3 - i)));
for (let r = 0; r < 4; ++r) lines.push([0, 1, 2, 3].map((c) => cellField(r, c)));

// A cell typed as 0 (or +0, 00) is open, as the program reads it.
export const isZero = (text) => /^\s*[+-]?0+\s*$/.test(text);

export function fieldAt(row, column) {
  return fields.find((f) => f.row === row && f.column === column);
}
