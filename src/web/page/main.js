// The page: draws the grid, reads keys and shows what the program answers.
// Every answer (solving, counting, listing, new puzzles, whether a number is
// one the program reads, whether a finished grid is right) comes from the
// compiled program through sumgridApi() (api.js, loaded before this script as
// sumgrid-page.js); the only arithmetic here is the line sums shown while
// playing.
import { board, drawBoard } from "./board.js";
import { cellField, fieldAt, fields, isZero, lines, targetCount } from "./fields.js";
import { fillSheet } from "./print.js";

drawBoard();
const status = document.getElementById("status");
const errorList = document.getElementById("field-errors");
const button = (id) => document.getElementById(id);

// ------------------------------------------------------------ The bridge

let api = null;  // sumgridApi() once the WebAssembly has started
const ready = createSumgridWasm().then((wasm) => {
  api = sumgridApi(wasm);
  document.documentElement.dataset.ready = "yes";
  window.sumgridReadyAt = performance.now();
  // A page opened blank waits for a puzzle; it is not wrong yet. Its
  // fields are marked once something is typed or asked of it.
  if (fields.some((f) => f.input.value.trim() !== "")) validate();
});

// ------------------------------------------------------------- State

// A cell is "given" (part of the puzzle), "solved" (filled by Solve) or
// "played" (typed while playing); only given cells belong to the puzzle.
let playing = false;
const say = (text) => { status.textContent = text; };

function puzzleTexts() {
  return fields.map((f) =>
    f.cell && f.input.dataset.kind !== "given" ? "" : f.input.value.trim());
}
// The puzzle as one line of the program's input; empty cells are open.
function puzzleLine(texts = puzzleTexts()) {
  return texts.map((t, i) => (i >= targetCount && t === "" ? "0" : t)).join(" ");
}
function setKind(f, kind) {
  if (kind) f.input.dataset.kind = kind; else delete f.input.dataset.kind;
}
function fillPuzzle(texts) {
  stopPlaying();
  clearHint();
  fields.forEach((f, i) => {
    const text = texts[i] ?? "";
    // A cell given as 0 is an open cell, shown empty.
    f.input.value = f.cell && isZero(text) ? "" : text;
    setKind(f, f.cell && f.input.value !== "" ? "given" : null);
  });
  hideCompletions();
  validate();
}

// Marks every field the program would not read, each with its message.
// Returns whether all can be read.
function validate() {
  if (!api) return false;
  errorList.replaceChildren();
  let good = true;
  fields.forEach((f, i) => {
    const text = f.cell && f.input.dataset.kind !== "given" ? "" : f.input.value;
    const message = api.fieldError(i + 1, text);
    f.slot.classList.toggle("bad", message !== "");
    f.input.setAttribute("aria-invalid", message !== "" ? "true" : "false");
    if (message === "") {
      if (playing && f.sum) f.input.setAttribute("aria-describedby", f.sum.id);
      else f.input.removeAttribute("aria-describedby");
      f.mark.textContent = "";
      return;
    }
    good = false;
    f.mark.textContent = "!";
    const item = document.createElement("li");
    item.id = `error-${i + 1}`;
    const link = document.createElement("a");
    link.href = `#${f.input.id}`;
    link.textContent = `${f.name[0].toUpperCase()}${f.name.slice(1)}`;
    link.addEventListener("click", (event) => { event.preventDefault(); f.input.focus(); });
    item.append(link, `: ${message[0].toUpperCase()}${message.slice(1)}.`);
    errorList.append(item);
    f.input.setAttribute("aria-describedby", item.id);
  });
  return good;
}

// Runs `action` on the puzzle line once every field can be read.
function withPuzzle(action) {
  if (!api) { say("Still starting; try again in a moment."); return; }
  if (!validate()) { say("Some fields cannot be read: see the marks and messages."); return; }
  try {
    action(puzzleLine());
  } catch (error) {
    say(error.message.replace(/^sumgrid: (line 1: )?/, ""));
  }
}

// --------------------------------------------------------- URL fragment

// The puzzle lives in the fragment, one field after another, so that a
// link shares it and Back and Forward step through its versions.
function fragment() {
  return "#" + puzzleTexts().map(encodeURIComponent).join(",");
}
let shownFragment = "";
function remember(replace) {
  const next = fragment();
  if (next === location.hash || next === shownFragment) return;
  shownFragment = next;
  if (replace) location.replace(next); else location.hash = next;
}
function loadFragment() {
  const hash = location.hash;
  if (hash === shownFragment) return;
  shownFragment = hash;
  const parts = hash.slice(1).split(",");
  if (parts.length !== fields.length) return;
  fillPuzzle(parts.map((p) => { try { return decodeURIComponent(p); } catch { return p; } }));
}
window.addEventListener("hashchange", loadFragment);

// ------------------------------------------------------------ Typing

const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
board.addEventListener("keydown", (event) => {
  const f = fields[Number(event.target.dataset.field)];
  if (!f) return;
  const move = moves[event.key];
  if (move && !event.altKey && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
    let row = f.row, column = f.column;
    for (;;) {
      row += move[0];
      column += move[1];
      if (row < 0 || row > 4 || column < 0 || column > 5) return;
      const next = fieldAt(row, column);
      if (next) { next.input.focus(); next.input.select(); return; }
    }
  }
  // While playing, a cell holds one digit: a digit replaces what is there.
  if (playing && f.input.dataset.kind !== "given" && f.cell && /^[1-9]$/.test(event.key) &&
      !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
    f.input.value = event.key;
    typed(f);
  }
});
board.addEventListener("input", (event) => {
  const f = fields[Number(event.target.dataset.field)];
  if (f) typed(f);
});
function typed(f) {
  clearHint();
  if (playing && f.cell && f.input.dataset.kind !== "given") {
    f.input.value = f.input.value.replace(/[^1-9]/g, "").slice(-1);
    setKind(f, f.input.value === "" ? null : "played");
    showSums();
    return;
  }
  // An empty cell is open, and so is one typed as 0.
  if (f.cell) setKind(f, f.input.value.trim() === "" || isZero(f.input.value) ? null : "given");
  hideCompletions();
  validate();
  remember(true);
}

// Pasting one puzzle line anywhere fills every field.
document.addEventListener("paste", (event) => {
  const text = event.clipboardData ? event.clipboardData.getData("text") : "";
  const parts = text.trim().split(/\s+/);
  if (parts.length !== fields.length) return;
  event.preventDefault();
  fillPuzzle(parts);
  remember(false);
  say("Puzzle pasted.");
});

// ------------------------------------------------------------- Actions

button("solve").addEventListener("click", () => withPuzzle((line) => {
  const answer = api.solve(line);
  if (answer === "none") { say("This puzzle has no completion."); return; }
  const values = answer.split(" ");
  stopPlaying();
  fields.forEach((f, i) => {
    if (!f.cell || f.input.dataset.kind === "given") return;
    f.input.value = values[i];
    setKind(f, "solved");
  });
  say("Solved: the open cells hold the first completion.");
}));

button("count").addEventListener("click", () => withPuzzle((line) => {
  const n = api.count(line);
  say(`${n} ${n === "1" ? "completion" : "completions"}.`);
}));

// All: the completions a page at a time, with their number.
const pageSize = 6;
let listing = null;  // {line, total, first}
function showCompletions() {
  const { line, total, first } = listing;
  const last = Math.min(first + pageSize, Number(total));
  const grids = Number(total) === 0 ? [] : api.all(line, last).split("\n\n").slice(first);
  const holder = document.getElementById("completions-grids");
  holder.replaceChildren(...grids.map((g, k) => {
    const pre = document.createElement("pre");
    pre.textContent = g;
    pre.setAttribute("aria-label", `completion ${first + k + 1}`);
    return pre;
  }));
  document.getElementById("completions-range").textContent = Number(total) === 0
    ? "This puzzle has no completion."
    : `Completions ${first + 1} to ${last} of ${total}.`;
  button("previous-page").disabled = first === 0;
  button("next-page").disabled = last >= Number(total);
  document.getElementById("completions").hidden = false;
}
function hideCompletions() {
  listing = null;
  document.getElementById("completions").hidden = true;
}
button("all").addEventListener("click", () => withPuzzle((line) => {
  listing = { line, total: api.count(line), first: 0 };
  showCompletions();
  say(`${listing.total} ${listing.total === "1" ? "completion" : "completions"}, listed below.`);
}));
button("previous-page").addEventListener("click", () => {
  if (!listing) return;
  listing.first = Math.max(0, listing.first - pageSize);
  showCompletions();
});
button("next-page").addEventListener("click", () => {
  if (!listing) return;
  listing.first += pageSize;
  showCompletions();
});

button("clear").addEventListener("click", () => {
  fillPuzzle(fields.map(() => ""));
  remember(false);
  say("Cleared.");
});

// ------------------------------------------------------------ New puzzles

const seedField = document.getElementById("seed");
let usedSeed = null;  // the seed of the last New or Print, while the field still shows it
// The seed typed in, or a new one when the field is empty or still shows
// the one used last.
function nextSeed() {
  const typed = seedField.value.trim();
  if (typed !== "" && typed !== usedSeed) return typed;
  return String(crypto.getRandomValues(new BigUint64Array(1))[0]);
}
const difficulty = document.getElementById("difficulty");
function generate(n) {
  const seed = nextSeed();
  const text = api.generate(String(n), seed, difficulty.value || undefined);
  seedField.value = seed;
  usedSeed = seed;
  return { seed, lines: text.split("\n").filter((l) => !l.startsWith("#")) };
}
button("new").addEventListener("click", () => {
  if (!api) return;
  try {
    const { seed, lines: made } = generate(1);
    fillPuzzle(made[0].split(" "));
    remember(false);
    startPlaying();
    const level = difficulty.value === "" ? "" : ` ${difficulty.value}`;
    say(`New${level} puzzle from seed ${seed}. Type your answers in the open cells.`);
  } catch (error) {
    say(error.message.replace(/^sumgrid: /, ""));
  }
});

// ------------------------------------------------------------- Playing

function startPlaying() {
  playing = true;
  button("play").setAttribute("aria-pressed", "true");
  board.classList.add("playing");
  for (const f of fields) {
    const fixed = !f.cell || f.input.dataset.kind === "given";
    f.input.readOnly = fixed;
    if (!fixed) { f.input.value = ""; setKind(f, null); }
  }
  showSums();
}
function stopPlaying() {
  if (!playing) return;
  playing = false;
  button("play").setAttribute("aria-pressed", "false");
  board.classList.remove("playing");
  for (const f of fields) {
    f.input.readOnly = false;
    if (f.input.dataset.kind === "played") { f.input.value = ""; setKind(f, null); }
    if (f.sum) {
      f.sum.textContent = "";
      f.slot.classList.remove("met", "over");
      f.input.removeAttribute("aria-describedby");
    }
  }
}
button("play").addEventListener("click", () => {
  if (playing) { stopPlaying(); say("Editing the puzzle."); return; }
  withPuzzle(() => {
    startPlaying();
    say("Playing: type 1 to 9 in the open cells.");
  });
});

// The value of a cell as a number, or null while it is open.
function cellValue(i) {
  const text = fields[i].input.value.trim();
  return text === "" ? null : Number(text);
}
// Each line's sum so far against its target: "met" when complete and
// equal, "over" when past it, "short" when complete and below it.
function lineStates() {
  return lines.map((cells, t) => {
    const values = cells.map(cellValue);
    const sum = values.reduce((s, v) => s + (v ?? 0), 0);
    const target = Number(fields[t].input.value.trim());
    const full = values.every((v) => v !== null);
    const state = full && sum === target ? "met" : sum > target ? "over"
                : full ? "short" : "open";
    return { sum, target, full, state };
  });
}
const stateWords = { met: "met ✓", over: "over ▲", short: "short ▼", open: "" };
function filledLine() {
  return fields.map((f) => (f.cell && f.input.value.trim() === "" ? "0" : f.input.value.trim()))
    .join(" ");
}
function showSums() {
  if (!playing) return;
  const states = lineStates();
  states.forEach((s, t) => {
    const f = fields[t];
    // Two short lines, so that the text fits under a column target.
    f.sum.textContent = `${s.sum} of ${s.target}${s.state === "open" ? "" : "\n" + stateWords[s.state]}`;
    f.input.setAttribute("aria-describedby", f.sum.id);  // read out with the target
    f.slot.classList.toggle("met", s.state === "met");
    f.slot.classList.toggle("over", s.state === "over" || s.state === "short");
  });
  const open = fields.some((f) => f.cell && f.input.value.trim() === "");
  if (!open && api.count(filledLine()) === "1") {
    say("Solved! Every line meets its target.");
    board.classList.add("finished");
  } else {
    board.classList.remove("finished");
  }
}

button("check").addEventListener("click", () => {
  if (!playing) { say("Check looks at your answers while playing: press Play or New first."); return; }
  const states = lineStates();
  const wrong = states.map((s, t) => (s.state === "over" || s.state === "short" ? fields[t].name.replace(/ target$/, "") : null))
    .filter((n) => n !== null);
  const open = fields.some((f) => f.cell && f.input.value.trim() === "");
  if (!open && api.count(filledLine()) === "1") { say("Solved! Every line meets its target."); return; }
  if (wrong.length > 0) { say(`Wrong: ${wrong.join(", ")}.`); return; }
  if (api.count(filledLine()) === "0") {
    say("No line is wrong yet, but these values cannot all stay: the puzzle has no completion with them.");
    return;
  }
  say(open ? "Nothing wrong so far." : "Every line meets its target.");
});

// ------------------------------------------------------------ Hint

// The program's next step for the grid as it stands (the person's values
// count while playing); its cell and its line are marked.
function clearHint() {
  for (const f of fields) f.slot.classList.remove("hinted");
}
button("hint").addEventListener("click", () => withPuzzle((line) => {
  clearHint();
  const text = api.hint(playing ? filledLine() : line);
  say(`Hint: ${text}`);
  const cell = /(?:, so |nothing fits |^if )row (\d), column (\d)/.exec(text);
  if (cell) fields[cellField(Number(cell[1]) - 1, Number(cell[2]) - 1)].slot.classList.add("hinted");
  const along = /^(row \d|column \d|the main diagonal|the anti-diagonal) adds up to/.exec(text);
  if (along) {
    const name = along[1].replace(/^the /, "") + " target";
    fields.find((f) => f.name === name).slot.classList.add("hinted");
  }
}));

// ------------------------------------------------------------ Print

function makeSheet() {
  const n = document.getElementById("sheet-count").value.trim();
  const { seed, lines: made } = generate(n);
  return fillSheet(made, seed, difficulty.value, api.solve);
}
button("print").addEventListener("click", () => {
  if (!api) return;
  try {
    const n = makeSheet();
    say(`A sheet of ${n} puzzles is ready to print.`);
    window.print();
  } catch (error) {
    say(error.message.replace(/^sumgrid: --generate: /, "Puzzles to print: "));
  }
});

// ------------------------------------------------------------- Start

ready.then(() => {
  if (location.hash.length > 1) loadFragment();
});
window.sumgridPage = { ready, makeSheet };
