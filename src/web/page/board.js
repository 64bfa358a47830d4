// The board's elements: an input for each field, drawn in reading order so
// that Tab walks the grid row by row, with a mark for bad input and, under
// each target, the line's sum while playing, in each cell its notes and
// the setter's spare mark.
import { fields } from "./fields.js";

export const board = document.getElementById("board");

export function drawBoard() {
  // The grid's frame and lines: a block behind the cells, seen in the gaps
  // between them.
  const frame = document.createElement("div");
  frame.className = "frame";
  board.append(frame);
  const order = fields.map((f, i) => i).sort((a, b) =>
    fields[a].row - fields[b].row || fields[a].column - fields[b].column);
  for (const i of order) {
    const f = fields[i];
    const slot = document.createElement("div");
    // A target's class names its kind of line, which places it and, for a
    // diagonal, draws the arrow along it.
    const line = i < 4 ? "column" : i === 4 ? "main-diagonal" : i === 5 ? "anti-diagonal" : "row";
    slot.className = f.cell ? "slot cell" : `slot target ${line}`;
    slot.style.gridRow = String(f.row + 1);
    slot.style.gridColumn = String(f.column + 1);
    const input = document.createElement("input");
    input.type = "text";
    input.inputMode = "numeric";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.setAttribute("aria-label", f.name);
    input.dataset.field = String(i);
    input.id = `field-${i + 1}`;
    // An empty target says what belongs in it.
    if (!f.cell) input.placeholder = "sum";
    slot.append(input);
    const mark = document.createElement("span");
    mark.className = "mark";
    mark.setAttribute("aria-hidden", "true");
    slot.append(mark);
    if (f.cell) {
      // Notes: nine quiet places laid out as a phone's keys (1 2 3 on top),
      // a digit always in its own; read out through the hidden words.
      const notes = document.createElement("span");
      notes.className = "notes";
      notes.setAttribute("aria-hidden", "true");
      for (let d = 1; d <= 9; ++d) notes.append(document.createElement("span"));
      const words = document.createElement("span");
      words.className = "visually-hidden";
      words.id = `notes-${i + 1}`;
      // The setter's mark for a given the puzzle could do without; its
      // word is the field's description while shown.
      const spare = document.createElement("span");
      spare.className = "spare-mark";
      spare.id = `spare-${i + 1}`;
      spare.setAttribute("aria-hidden", "true");
      spare.textContent = "spare";
      slot.append(notes, words, spare);
      f.spareMark = spare;
      f.notes = notes;
      f.noteWords = words;
    } else {
      const sum = document.createElement("output");
      sum.className = "sum";
      sum.id = `sum-${i + 1}`;
      slot.append(sum);
      f.sum = sum;
    }
    f.input = input;
    f.mark = mark;
    f.slot = slot;
    board.append(slot);
  }
}
