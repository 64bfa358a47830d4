// The walk-through: the program's explanation (its value, as --explain
// --json writes it) shown on the grid one step at a time. It paints the
// grid's fields itself and never touches the game: closing hands the grid
// back to the page's own render(), which shows the person's values and
// history as they were.
import { board } from "./board.js";
import { cellField, fields, targetCount } from "./fields.js";

const byId = (id) => document.getElementById(id);
const region = byId("walkthrough");
const sentence = byId("walk-sentence");
const position = byId("walk-position");
const previous = byId("walk-previous");
const next = byId("walk-next");
const marks = ["walk-cell", "walk-line"];

let shown = null;  // {explanation, givens, at, restore} while open
const fieldOf = (cell) => cellField(cell.row - 1, cell.column - 1);

// The grid as it stands before step `at` (after the last step when `at` is
// their number): the givens, the values placed by earlier steps and, in the
// notes, the values the earlier steps narrowed a cell to.
function paint() {
  const { explanation: e, givens, at } = shown;
  const { steps } = e;
  const last = at === steps.length;
  const placed = {};
  const narrowed = {};
  for (const s of steps.slice(0, at)) {
    if (!s.cell) continue;
    const i = fieldOf(s.cell);
    if (s.values.length === 1) placed[i] = String(s.values[0]); else narrowed[i] = s.values;
  }
  const step = last ? null : steps[at];
  fields.forEach((f, i) => {
    f.slot.classList.remove(...marks);
    if (!f.cell) return;
    const k = i - targetCount;
    let text = givens[k] ?? placed[i] ?? "";
    if (last && e.completion) text = givens[k] ?? String(e.completion[k]);
    f.input.value = text;
    f.input.readOnly = true;
    if (givens[k]) f.input.dataset.kind = "given";
    else if (text !== "") f.input.dataset.kind = "walk";
    else delete f.input.dataset.kind;
    const notes = text === "" ? narrowed[i] ?? [] : [];
    [...f.notes.children].forEach((place, d) => {
      place.textContent = notes.includes(d + 1) ? String(d + 1) : "";
    });
    f.noteWords.textContent = notes.length > 0 ? `notes: ${notes.join(" ")}` : "";
  });
  if (step) {
    for (const cell of step.cells) fields[fieldOf(cell)].slot.classList.add("walk-line");
    if (step.cell) fields[fieldOf(step.cell)].slot.classList.add("walk-cell");
  }
  position.textContent = last ? ": the end" : `: step ${at + 1} of ${steps.length}`;
  // The sentence as the program writes it, word for word.
  sentence.textContent = step ? step.text : ending(e);
  previous.disabled = at === 0;
  next.disabled = last;
}

// What the last view says: the completion and its grade, or why there is none.
function ending({ grade }) {
  if (grade === "none") return "No completion: the rules go as far as these steps.";
  if (grade === "several") return "More than one completion: the rules go as far as these steps.";
  if (grade === "beyond") return "The rules stop here; search finds the one completion shown: grade beyond.";
  return `The puzzle is complete: grade ${grade}.`;
}

function go(by) {
  if (!shown) return;
  const at = Math.min(Math.max(shown.at + by, 0), shown.explanation.steps.length);
  if (at === shown.at) return;
  shown.at = at;
  paint();
}

// Shows `explanation` for the puzzle whose cells are `cells` (16 texts, ""
// for an open cell); `restore` brings the grid back to the person's own.
export function openWalkthrough(explanation, cells, restore) {
  shown = { explanation, givens: cells.map((t) => (t === "" ? undefined : t)), at: 0, restore };
  board.classList.add("walking");
  region.hidden = false;
  paint();
  region.focus();
}

// Paints the walk-through again over a grid the page has just drawn.
export function repaint() {
  if (shown) paint();
}

export function closeWalkthrough() {
  if (!shown) return;
  const { restore } = shown;
  shown = null;
  region.hidden = true;
  board.classList.remove("walking");
  for (const f of fields) f.slot.classList.remove(...marks);
  restore();
}

previous.addEventListener("click", () => go(-1));
next.addEventListener("click", () => go(1));
byId("walk-close").addEventListener("click", () => {
  closeWalkthrough();
  byId("explain").focus();
});
const keys = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
region.addEventListener("keydown", (event) => {
  const by = keys[event.key];
  if (!by || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  event.preventDefault();
  go(by);
});
document.addEventListener("keydown", (event) => {
  if (event.key !== "Escape" || !shown) return;
  event.preventDefault();
  closeWalkthrough();
  byId("explain").focus();
});
