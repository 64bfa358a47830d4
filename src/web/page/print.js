// Print: a sheet of new puzzles, six to a page with their targets, the
// answers (the program's first completion of each) on the last pages; or,
// printed from the browser, the puzzle on screen.
import { targetCount } from "./fields.js";

const perPage = 6;
const answersPerPage = 24;
const rules = "Fill each empty box with 1 to 9 so that every row, column and diagonal adds up " +
  "to its number: a row's at its right, a column's below it, a diagonal's at the corner where " +
  "it ends, its arrow pointing along it (↘ the main diagonal, ↙ the anti-diagonal).";

// `played`: the cells (0-15) that hold the player's values, not givens.
function miniGrid(numbers, withTargets, caption, played = []) {
  const figure = document.createElement("figure");
  const table = document.createElement("table");
  const cell = (text, className) => {
    const td = document.createElement("td");
    td.textContent = text;
    if (className) td.className = className;
    return td;
  };
  for (let r = 0; r < 4; ++r) {
    const tr = document.createElement("tr");
    if (withTargets) tr.append(cell("", "corner"));
    for (let c = 0; c < 4; ++c) {
      const v = numbers[targetCount + r * 4 + c];
      tr.append(cell(v === "0" ? "" : v, played.includes(r * 4 + c) ? "box played" : "box"));
    }
    if (withTargets) tr.append(cell(numbers[6 + r], "goal"));
    table.append(tr);
  }
  if (withTargets) {
    const tr = document.createElement("tr");
    // Each diagonal's target with the arrow the screen shows, pointing
    // along its diagonal from the grid's corner.
    tr.append(cell(`${numbers[5]} ↙`, "goal diagonal"));
    for (let c = 0; c < 4; ++c) tr.append(cell(numbers[c], "goal"));
    tr.append(cell(`↘ ${numbers[4]}`, "goal diagonal"));
    table.append(tr);
  }
  const label = document.createElement("figcaption");
  label.textContent = caption;
  figure.append(table, label);
  return figure;
}

function sheetPage(title, items, className) {
  const div = document.createElement("div");
  div.className = `sheet-page ${className}`;
  const h = document.createElement("h2");
  h.textContent = title;
  const grid = document.createElement("div");
  grid.className = "sheet-grids";
  grid.append(...items);
  div.append(h);
  if (className !== "answers") {
    const p = document.createElement("p");
    p.className = "rules";
    p.textContent = rules;
    div.append(p);
  }
  div.append(grid);
  return div;
}

// Fills the sheet with `made` (puzzles from `seed`, each its 26 numbers as
// texts, of `level` or any difficulty when it is empty), each solved by
// `solve` (its completion's 16 values); returns their number.
export function fillSheet(made, seed, level, solve) {
  const pages = [];
  for (let p = 0; p < made.length; p += perPage) {
    const chunk = made.slice(p, p + perPage).map((numbers, k) =>
      miniGrid(numbers, true, `Puzzle ${p + k + 1}`));
    const words = level === "" ? "" : `${level} `;
    pages.push(sheetPage(`sumgrid: ${words}puzzles from seed ${seed}`, chunk, "puzzles"));
  }
  const answers = made.map((numbers, k) =>
    miniGrid([...numbers.slice(0, targetCount), ...solve(numbers).map(String)], false, `${k + 1}`));
  // As few answer pages as hold them, filled evenly: 25 answers are 13 and
  // 12, not 24 and 1.
  const answerPages = Math.ceil(answers.length / answersPerPage);
  const onEach = Math.ceil(answers.length / Math.max(answerPages, 1));
  for (let p = 0; p < answers.length; p += onEach) {
    pages.push(sheetPage("Answers", answers.slice(p, p + onEach), "answers"));
  }
  document.getElementById("sheet").replaceChildren(...pages);
  return made.length;
}

// Fills the sheet with the one puzzle on screen: `numbers` its 26 fields
// (the cells with their givens and the player's values, "" when empty),
// `played` the cells holding the player's values.
export function fillScreenSheet(numbers, played) {
  const grid = miniGrid(numbers, true, "", played);
  document.getElementById("sheet").replaceChildren(sheetPage("sumgrid puzzle", [grid], "screen"));
}
