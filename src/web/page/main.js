// The page: draws the grid, reads keys and shows what the program answers.
// Every answer (solving, counting, listing, hints, explanations, new puzzles, whether a
// number is one the program reads, whether a finished grid is right) comes
// from the compiled program through sumgridApi() (api.js, loaded before this
// script as sumgrid-page.js), worked out for each draw in workings.js. What
// the person does is kept in the game (game.js), plain data changed only by
// its moves, that storage.js writes to localStorage at every change.
import { board, drawBoard } from "./board.js";
import { clockText, createClock } from "./clock.js";
import { cellField, fieldAt, fields, lines, targetCount } from "./fields.js";
import * as moves from "./game.js";
import {
  amend, filledLine, filledTexts, isFull, isGiven, newGame, noteDigits, puzzleLine, puzzleTexts, redo,
  step, undo,
} from "./game.js";
import { fillScreenSheet, fillSheet } from "./print.js";
import * as records from "./record.js";
import { showCheck, suggestion } from "./setter.js";
import * as storage from "./storage.js";
import { closeWalkthrough, openWalkthrough, repaint } from "./walkthrough.js";
import { taskRunner } from "./worker.js";
import { grouped, lineStates, messageOf, rememberingEngine, workOut } from "./workings.js";

drawBoard();
const status = document.getElementById("status");
const errorList = document.getElementById("field-errors");
const button = (id) => document.getElementById(id);
const say = (text) => { status.textContent = text; };
const capital = (text) => text[0].toUpperCase() + text.slice(1);
// A puzzle as the program's values give it ({targets, cells}), as the
// texts of the page's 26 fields.
const puzzleFields = ({ targets, cells }) => [...targets, ...cells].map(String);
// "N completions" as the page says it: "no completion", "1 completion".
const completionWords = (n) => `${grouped(n)} ${n === 1 ? "completion" : "completions"}`;

// ------------------------------------------------------------ The bridge

let api = null;     // sumgridApi() once the WebAssembly has started
let engine = null;  // its answers for the draws, remembered (workings.js)
let runner = null;  // the long calls, run off the main thread (worker.js)
const ready = createSumgridWasm().then((wasm) => {
  api = sumgridApi(wasm);
  engine = rememberingEngine(api);
  runner = taskRunner(api, sumgridWasmBytes);
});

// The long call under way, {id, token, label}: its button (by id) shows it
// is working, named Stop, and pressed again stops it. One at a time: a new
// one stops the last.
let working = null;
let workTokens = 0;
function endWork() {
  if (!working) return;
  const b = button(working.id);
  b.removeAttribute("aria-busy");
  b.textContent = working.label;
  delete document.documentElement.dataset.working;
  working = null;
}
function stopWork() {
  if (!working) return;
  runner.stop();
  endWork();
}
// Runs runner's `task` on `args` for the button `id`, the status saying
// `words` meanwhile; a promise of its value, which the status's earlier
// words come back for. A failure is said in the status, and the promise,
// like that of a call stopped, never settles.
function work(id, words, task, args) {
  stopWork();
  const token = ++workTokens;
  const b = button(id);
  working = { id, token, label: b.textContent };
  b.setAttribute("aria-busy", "true");
  b.textContent = "Stop";
  document.documentElement.dataset.working = id;
  const before = status.textContent;
  say(words);
  return new Promise((resolve) => {
    runner.run(task, ...args).then((value) => {
      if (working?.token !== token) return;
      endWork();
      say(before);
      resolve(value);
    }, (error) => {
      if (working?.token !== token) return;
      endWork();
      say(messageOf(error));
    });
  });
}

// ------------------------------------------------------------- State

// All the page holds: the game, which only its moves change, and what the
// page keeps beside it.
const state = {
  game: newGame(),
  notesMode: false,    // a digit typed toggles a note instead of setting the value
  selected: null,      // the field number of the cell the digit pad acts on
  storedKey: null,     // the puzzle line the game was last stored under
  shownFragment: "",   // the URL fragment the page last showed or read
  listing: null,       // All's list, {line, total, first}, while shown
  used: { seed: null, difficulty: null },  // the seed and difficulty of the last New or Print
  sheetMade: false,    // Print made the sheet, to be printed once
  hint: null,          // the hint begun on the grid as it stands, {line, hint, presses}
  paused: false,       // play paused: the clock stopped, the grid hidden
  // Editing, the fields whose messages are shown: those left since the
  // puzzle was opened or cleared, or all once an action asked for the whole
  // puzzle (or it was opened whole), so that a field not yet reached is not
  // called wrong.
  reached: new Set(),
  allChecked: false,
  settings: storage.loadSettings(),  // {markMistakes}, kept in storage
  completion: null,    // the puzzle's one completion, {line, values}, once asked (null values: not one)
  record: null,        // the player's record (record.js), read once storage is watched
  today: null,         // today's puzzle, {date, line}, once made
};

const clockOutput = document.getElementById("clock-time");
const clock = createClock((ms) => { clockOutput.textContent = clockText(ms); });

storage.whenLost(() => {
  const note = document.getElementById("storage-note");
  note.textContent = "Your progress is not being kept: this browser does not let the page " +
    "store it, so it is lost when the page is closed.";
  note.hidden = false;
});
state.record = storage.loadRecord();

// Writes the game to storage as the progress on its puzzle. An edit of the
// puzzle moves its progress to the new puzzle line.
function keep() {
  if (!api) return;
  state.game = amend(state.game, moves.timed(state.game, clock.elapsed()));
  const { game, storedKey } = state;
  const key = puzzleLine(game);
  storage.save(key, game, storedKey !== key ? storedKey : undefined);
  state.storedKey = key;
}

// Brings the fields, marks, sums, notes, buttons and clock in line with the
// game and the mode; returns whether the grid is complete and right.
function render() {
  const work = workOut(engine, state.game);
  draw(work);
  return work?.right ?? false;
}
// Draws the game as worked out in `work` (workOut's, null before the
// program has started).
// The open cells (0-15) whose values differ from the one completion of the
// puzzle's givens, while Mark mistakes is on; none when off, not playing,
// or the puzzle has not exactly one completion.
function mistakes() {
  const { game } = state;
  if (!state.settings.markMistakes || !game.playing || !api) return [];
  const line = puzzleLine(game);
  if (state.completion?.line !== line) {
    let values = null;
    try {
      if (engine.count(line) === 1) values = api.value("solve", line).completion.map(String);
    } catch {
      values = null;
    }
    state.completion = { line, values };
  }
  const { values } = state.completion;
  return values ? game.values.map((v, k) => (v !== "" && v !== values[k] ? k : -1)).filter((k) => k >= 0) : [];
}
function draw(work) {
  const { game, selected, notesMode } = state;
  const mistaken = work ? mistakes() : [];
  fields.forEach((f, i) => {
    const k = i - targetCount;
    let text = game.texts[i];
    let kind = null;
    if (f.cell) {
      const given = isGiven(game, i);
      if (given) kind = "given";
      else if (game.playing) {
        text = game.values[k];
        if (text !== "") kind = game.solved & (1 << k) ? "solved" : "played";
      }
      const notes = game.playing && !given && text === "" ? noteDigits(game, k) : [];
      [...f.notes.children].forEach((place, d) => {
        place.textContent = notes.includes(d + 1) ? String(d + 1) : "";
      });
      f.noteWords.textContent = notes.length > 0 ? `notes: ${notes.join(" ")}` : "";
      f.slot.classList.toggle("selected", game.playing && selected === i && button("walkthrough").hidden);
      f.slot.classList.toggle("mistake", mistaken.includes(k));
    }
    // While playing, only the open cells take input, and Tab passes over
    // the rest.
    f.input.readOnly = game.playing && (!f.cell || isGiven(game, i));
    f.input.tabIndex = f.input.readOnly ? -1 : 0;
    // A tap on a cell in play selects it for the pad: no on-screen
    // keyboard to cover the pad, while a hardware keyboard still types.
    f.input.inputMode = game.playing ? "none" : "numeric";
    if (f.input.value !== text) f.input.value = text;
    if (kind) f.input.dataset.kind = kind; else delete f.input.dataset.kind;
  });
  board.classList.toggle("playing", game.playing);
  button("play").setAttribute("aria-pressed", String(game.playing));
  button("notes").setAttribute("aria-pressed", String(notesMode));
  button("undo").disabled = game.past.length === 0;
  button("redo").disabled = game.future.length === 0;
  for (const id of ["notes", "fill-notes", "clock"]) button(id).hidden = !game.playing;
  button("digit-pad").hidden = !game.playing || state.paused;
  button("pause").setAttribute("aria-pressed", String(state.paused));
  board.classList.toggle("paused", state.paused);
  const walking = !button("walkthrough").hidden;
  if (work) drawChecks(work);
  showSums(work?.sums ?? []);
  const right = work?.right ?? false;
  board.classList.toggle("finished", right);
  // The time runs only while the grid is played and seen: not paused, not
  // under the Explanation, not in a hidden page.
  clock.run(game.playing && right === false && !state.paused && !walking && document.visibilityState === "visible");
  repaint();
}

// Marks every field the program would not read, each with its message, and
// describes each field: a bad one by its message, a target while playing
// by its line's sum, a cell by its notes; then the setter's check follows
// the puzzle as typed.
function drawChecks({ errors, check }) {
  const { game } = state;
  errorList.replaceChildren();
  errors.forEach((found, i) => {
    const f = fields[i];
    const message = state.allChecked || state.reached.has(i) ? found : "";
    f.slot.classList.toggle("bad", message !== "");
    const mistaken = f.slot.classList.contains("mistake");
    f.input.setAttribute("aria-invalid", message !== "" || mistaken ? "true" : "false");
    let describedBy = null;
    if (message === "") {
      f.mark.textContent = "";
      if (game.playing && f.sum) describedBy = f.sum.id;
      if (f.cell && f.noteWords.textContent !== "") describedBy = f.noteWords.id;
    } else {
      f.mark.textContent = "!";
      const item = document.createElement("li");
      item.id = `error-${i + 1}`;
      const link = document.createElement("a");
      link.href = `#${f.input.id}`;
      link.textContent = capital(f.name);
      link.addEventListener("click", (event) => { event.preventDefault(); f.input.focus(); });
      item.append(link, `: ${capital(message)}.`);
      errorList.append(item);
      describedBy = item.id;
    }
    if (describedBy) f.input.setAttribute("aria-describedby", describedBy);
    else f.input.removeAttribute("aria-describedby");
  });
  showCheck(check, game.playing);
}
// Marks the fields as the program reads them, a blank grid too when
// `asked`; returns whether every field can be read.
function validate(asked = false) {
  const work = workOut(engine, state.game, asked);
  if (!work) return false;
  if (asked) state.allChecked = true;
  drawChecks(work);
  return work.readable;
}

// Runs `action` on the puzzle line once every field can be read.
function withPuzzle(action) {
  if (!api) { say("Still starting; try again in a moment."); return; }
  if (!validate(true)) { say("Some fields cannot be read: see the marks and messages."); return; }
  try {
    action(puzzleLine(state.game));
  } catch (error) {
    say(messageOf(error));
  }
}

// Takes `next`, a move's result from the game, as one step of its history
// and shows it; returns whether it was a step (a move that changes nothing
// is none). The status then says `words`, or "Solved in 3:12" when this
// step finished the grid while playing, or nothing: it always speaks of the
// grid as it is.
function change(next, words) {
  closeWalkthrough();
  clearHint();
  const stepped = step(state.game, next);
  if (stepped === state.game) return false;
  state.game = stepped;
  afterChange(words);
  return true;
}
function afterChange(words) {
  hideCompletions();
  const right = render();
  const wasFinished = state.game.finished;
  state.game = amend(state.game, moves.settle(state.game, right));
  if (state.game.finished && !wasFinished) {
    clock.run(false);
    addToRecord();
    words = `Solved in ${clockText(clock.elapsed())}${hintSpoken(state.game.hints)}. Every line meets its target.`;
  }
  // What was said (a hint, a check, "Solved") was about the grid before.
  say(words ?? "");
  keep();
  remember(true);
}

// Starts `next` as the game on the page: a new history, played when its
// puzzle can be read.
function begin(next, words) {
  closeWalkthrough();
  state.paused = false;
  state.game = next;
  clearHint();
  hideCompletions();
  state.selected = null;
  state.reached = new Set();
  state.allChecked = next.texts.some((t) => t.trim() !== "");
  clock.use(next.elapsed);
  state.game = amend(next, moves.opened(next, validate()));
  const right = render();
  const { game } = state;
  state.storedKey = puzzleLine(game);
  keep();
  say(words ?? (game.playing && right && game.finished
    ? `Solved in ${clockText(clock.elapsed())}${hintSpoken(game.hints)}.` : ""));
  focusFirstOpen();
}
// Puts the focus, and so the pad's selection, on the first empty open cell
// of a puzzle being played (none when all are filled), with the play view
// scrolled into sight.
function focusFirstOpen() {
  if (!state.game.playing) return;
  const first = fields.find((f, i) => f.cell && !isGiven(state.game, i) && state.game.values[i - targetCount] === "");
  if (!first) return;
  first.input.focus({ preventScroll: true });
  window.scrollTo(0, 0);
}
// Opens the puzzle with fields `texts`, with its own progress if it was
// played before.
function openPuzzle(texts, words) {
  const opened = newGame(texts);
  begin(storage.load(puzzleLine(opened)) ?? opened, words);
}

// --------------------------------------------------------- URL fragment

// The puzzle lives in the fragment, one field after another, so that a
// link shares it and Back and Forward step through its versions.
function fragment() {
  return "#" + puzzleTexts(state.game).map(encodeURIComponent).join(",");
}
// Each history entry keeps the New fields as they were for its puzzle, so
// that Back and Forward bring them back with it.
function remember(replace) {
  const next = fragment();
  if (next !== location.hash && next !== state.shownFragment) {
    state.shownFragment = next;
    if (replace) location.replace(next); else location.hash = next;
  }
  history.replaceState(makerState(), "");
}
function loadFragment() {
  const hash = location.hash;
  if (hash === state.shownFragment) return;
  state.shownFragment = hash;
  const parts = hash.slice(1).split(",");
  if (parts.length !== fields.length) return;
  setMakerState(history.state);
  openPuzzle(parts.map((p) => { try { return decodeURIComponent(p); } catch { return p; } }));
}
window.addEventListener("hashchange", loadFragment);

// ------------------------------------------------------------ Typing

const digitOf = (event) => {
  const code = /^(?:Digit|Numpad)([1-9])$/.exec(event.code ?? "");
  if (code) return code[1];
  return /^[1-9]$/.test(event.key) ? event.key : null;
};
const openCell = (i) => i !== null && fields[i].cell && !isGiven(state.game, i);

// A digit for the open cell `i` while playing: its value, or with notes
// on (or Shift held) a note added or taken away.
function enterDigit(i, digit, asNote) {
  if (!openCell(i) || state.paused) return;
  const k = i - targetCount;
  change((asNote ? moves.toggleNote : moves.setValue)(state.game, k, digit));
}
// Erase: the cell's value, or when it has none, its notes.
function erase(i) {
  if (!openCell(i) || state.paused) return;
  change(moves.erase(state.game, i - targetCount));
}

const arrows = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
// While playing, an arrow goes to the next open cell its way: left and
// right in reading order, up and down column by column, on into the next
// row or column; at the grid's first or last open cell it stays.
function moveAmongOpen(f, [down, right]) {
  const place = right !== 0 ? (g) => g.row * 6 + g.column : (g) => g.column * 5 + g.row;
  const forward = down + right > 0;
  const here = place(f);
  let best = null;
  fields.forEach((g, j) => {
    if (!openCell(j) || place(g) === here || (place(g) > here) !== forward) return;
    if (!best || (forward ? place(g) < place(best) : place(g) > place(best))) best = g;
  });
  if (best) { best.input.focus(); best.input.select(); }
}
board.addEventListener("keydown", (event) => {
  const i = Number(event.target.dataset.field);
  const f = fields[i];
  if (!f) return;
  const move = arrows[event.key];
  if (move && !event.altKey && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
    if (state.game.playing) { moveAmongOpen(f, move); return; }
    let row = f.row, column = f.column;
    for (;;) {
      row += move[0];
      column += move[1];
      if (row < 0 || row > 4 || column < 0 || column > 5) return;
      const next = fieldAt(row, column);
      if (next) { next.input.focus(); next.input.select(); return; }
    }
  }
  // While playing, an open cell holds one digit: a digit replaces what is
  // there, or toggles a note; Backspace and Delete erase.
  if (!state.game.playing || !openCell(i) || event.ctrlKey || event.metaKey || event.altKey) return;
  const digit = digitOf(event);
  if (digit) {
    event.preventDefault();
    enterDigit(i, digit, state.notesMode || event.shiftKey);
  } else if (event.key === "Backspace" || event.key === "Delete") {
    event.preventDefault();
    erase(i);
  }
});
// What a phone's keyboard types arrives as input, without a key to read.
board.addEventListener("input", (event) => {
  const i = Number(event.target.dataset.field);
  const f = fields[i];
  if (!f) return;
  if (state.game.playing && openCell(i)) {
    const digit = f.input.value.replace(/[^1-9]/g, "").slice(-1);
    if (digit === "") erase(i); else enterDigit(i, digit, state.notesMode);
    render();
    return;
  }
  // An edit makes another puzzle: the completion Solve filled in belongs
  // to the old one and goes; the player's own values stay.
  change(moves.editField(state.game, i, f.input.value));
});
// Editing, a field left is checked.
board.addEventListener("focusout", (event) => {
  const i = Number(event.target.dataset.field);
  if (!fields[i] || state.game.playing || state.reached.has(i)) return;
  state.reached.add(i);
  render();
});
board.addEventListener("focusin", (event) => {
  const i = Number(event.target.dataset.field);
  if (!fields[i]?.cell) return;
  state.selected = i;
  if (state.game.playing) render();
});

// Undo and Redo: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (Cmd on a Mac), but for
// the text fields outside the grid, which keep their own.
function undoOrRedo(back) {
  closeWalkthrough();
  clearHint();
  const next = (back ? undo : redo)(state.game);
  if (next === state.game) return;
  state.game = next;
  afterChange(undefined);
}
button("undo").addEventListener("click", () => undoOrRedo(true));
button("redo").addEventListener("click", () => undoOrRedo(false));
document.addEventListener("keydown", (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  if (key !== "z" && key !== "y") return;
  if (event.target instanceof HTMLInputElement && !board.contains(event.target)) return;
  event.preventDefault();
  undoOrRedo(key === "z" && !event.shiftKey);
});

// The fields of the first puzzle in pasted text, read as the program reads
// a puzzle (api.read), with commas separating as spaces do, as in the
// page's links. Null when the text does not start with a puzzle.
function pastedPuzzle(text) {
  try {
    return puzzleFields(api.read(text.replaceAll(",", " ")));
  } catch {
    return null;
  }
}

// Pasting a puzzle anywhere opens it.
document.addEventListener("paste", (event) => {
  const text = event.clipboardData ? event.clipboardData.getData("text") : "";
  const parts = api && pastedPuzzle(text);
  if (!parts) return;
  event.preventDefault();
  // A pasted puzzle comes from no seed here.
  seedField.value = "";
  showSeedHint();
  openPuzzle(parts, "Puzzle pasted.");
  remember(false);
});

// ------------------------------------------------------ Notes and the pad

// Mark mistakes, a setting kept with the page's storage.
const markBox = button("mark-mistakes");
markBox.checked = state.settings.markMistakes;
markBox.addEventListener("change", () => {
  state.settings = { ...state.settings, markMistakes: markBox.checked };
  storage.saveSettings(state.settings);
  render();
});
const toggleNotes = () => {
  state.notesMode = !state.notesMode;
  render();
};
button("notes").addEventListener("click", toggleNotes);
// Pause: the clock stops and the grid is hidden until Pause is pressed
// again (or another puzzle is opened).
function togglePause() {
  if (!state.game.playing) return;
  closeWalkthrough();
  state.paused = !state.paused;
  keep();
  render();
  say(state.paused ? "Paused. Pause again goes on." : "");
}
button("pause").addEventListener("click", togglePause);
const keyList = button("key-list");
const showKeys = () => { if (!keyList.open) keyList.showModal(); };
button("show-keys").addEventListener("click", showKeys);
button("key-list-close").addEventListener("click", () => keyList.close());
// Keys for the whole page while playing: ? the key list, N Notes, P pause;
// not while a text field outside the grid has the focus.
document.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey || keyList.open) return;
  const target = event.target;
  if ((target instanceof HTMLInputElement && !board.contains(target)) || target instanceof HTMLSelectElement) return;
  const key = event.key.toLowerCase();
  if (event.key === "?") showKeys();
  else if (key === "n" && state.game.playing) toggleNotes();
  else if (key === "p" && state.game.playing) togglePause();
  else return;
  event.preventDefault();
});
const pad = button("digit-pad");
// The pad leaves the focus where it is, in the selected cell.
pad.addEventListener("mousedown", (event) => event.preventDefault());
pad.addEventListener("click", (event) => {
  const key = event.target.closest("button")?.dataset.digit;
  if (key === undefined) return;
  const { selected } = state;
  if (!openCell(selected)) { say("Select an open cell first, then a digit."); return; }
  if (key === "erase") erase(selected); else enterDigit(selected, key, state.notesMode);
});

button("restart").addEventListener("click", () => {
  change(moves.restart(state.game), "Restarted: your values and notes are cleared; Undo brings them back.");
  focusFirstOpen();
});

// ------------------------------------------------------------- Actions

button("solve").addEventListener("click", () => withPuzzle((line) => {
  const { completion } = api.value("solve", line);
  if (!completion) { say("This puzzle has no completion."); return; }
  const values = completion.map(String);
  const total = engine.count(line);
  const first = total === 1 ? "its only completion"
    : `the first of its ${grouped(total)} completions (All lists them)`;
  const { game } = state;
  const had = game.values.some((v, k) => v !== "" && !isGiven(game, targetCount + k));
  // Solve changes nothing when the grid is already played and solved so.
  const changed = change(moves.solve(game, values),
    had ? `Solved: the open cells hold ${first}. Your values were replaced; Undo brings them back.`
        : `Solved: the open cells hold ${first}.`);
  if (!changed) render();
}));

button("count").addEventListener("click", () => withPuzzle((line) => {
  say(`${completionWords(engine.count(line))}.`);
}));

// All: the completions a page at a time, with their number.
const pageSize = 6;
const pageField = document.getElementById("page-number");
const pageError = document.getElementById("page-error");
function showPageError(text) {
  pageError.textContent = text;
  pageField.setAttribute("aria-invalid", String(text !== ""));
}
// A completion (16 values row by row) drawn as a small 4 x 4 grid.
function smallGrid(values, label) {
  const table = document.createElement("table");
  table.className = "small-grid";
  table.setAttribute("aria-label", label);
  for (let r = 0; r < 16; r += 4) {
    const tr = table.insertRow();
    for (const value of values.slice(r, r + 4)) tr.insertCell().textContent = value;
  }
  return table;
}
function showCompletions(grids) {
  const { total, first } = state.listing;
  const last = Math.min(first + pageSize, total);
  const holder = document.getElementById("completions-grids");
  holder.replaceChildren(...grids.map((g) => smallGrid(g.completion, `completion ${g.number}`)));
  document.getElementById("completions-range").textContent = total === 0
    ? "This puzzle has no completion."
    : `Completions ${grouped(first + 1)} to ${grouped(last)} of ${grouped(total)}.`;
  button("previous-page").disabled = first === 0;
  button("next-page").disabled = last >= total;
  pageField.value = total === 0 ? "" : String(first / pageSize + 1);
  showPageError("");
  document.getElementById("completions").hidden = false;
}
// Lists the page of `line`'s completions from number first + 1, off the
// main thread: a far page of a puzzle with millions passes over all before
// it. Then `done(total)`.
function listPage(line, first, done = () => {}) {
  work("all", "Listing the completions… (Stop ends it)", "listing", [line, first, pageSize])
    .then(({ total, grids }) => {
      state.listing = { line, total, first };
      showCompletions(grids);
      done(total);
    });
}
function hideCompletions() {
  if (working?.id === "all") stopWork();
  state.listing = null;
  document.getElementById("completions").hidden = true;
}
button("all").addEventListener("click", () => {
  if (working?.id === "all") { stopWork(); say("Listing stopped."); return; }
  withPuzzle((line) => listPage(line, 0, (total) => say(`${completionWords(total)}, listed below.`)));
});
button("previous-page").addEventListener("click", () => {
  if (!state.listing) return;
  listPage(state.listing.line, Math.max(0, state.listing.first - pageSize));
});
button("next-page").addEventListener("click", () => {
  if (!state.listing) return;
  listPage(state.listing.line, state.listing.first + pageSize);
});
// The page typed in the Page field, by Go or Enter. Listing a far page
// passes over every completion before it, off the main thread.
function goToPage() {
  if (!state.listing) return;
  const pages = Math.ceil(state.listing.total / pageSize);
  const typed = pageField.value.trim();
  const n = /^\d+$/.test(typed) ? Number(typed) : NaN;
  if (!(n >= 1 && n <= pages)) {
    const range = pages === 1 ? "there is only page 1" : `type 1 to ${grouped(pages)}`;
    showPageError(typed === "" ? `Page: ${range}.` : `Page ${typed} is not in the list: ${range}.`);
    return;
  }
  listPage(state.listing.line, (n - 1) * pageSize);
}
button("go-page").addEventListener("click", goToPage);
pageField.addEventListener("keydown", (event) => {
  if (event.key !== "Enter") return;
  event.preventDefault();
  goToPage();
});

button("clear").addEventListener("click", () => {
  state.reached = new Set();
  state.allChecked = false;
  change(moves.clear(state.game), "Cleared; Undo brings the puzzle back.");
  render();
});

// ------------------------------------------------------------ New puzzles

const seedField = document.getElementById("seed");
const seedHint = document.getElementById("seed-hint");
const difficulty = document.getElementById("difficulty");
// state.used, the seed and difficulty of the last New or Print: pressed
// again with both unchanged, New would repeat its puzzle, so it draws a
// fresh seed instead.
// The seed field is the person's: New uses the seed as shown, unless the
// field is empty or New would only repeat the last puzzle.
function freshSeedNeeded() {
  const typed = seedField.value.trim();
  return typed === "" || (typed === state.used.seed && difficulty.value === state.used.difficulty);
}
function showSeedHint() {
  seedHint.textContent = freshSeedNeeded() ? "New draws a fresh seed."
    : `New uses seed ${seedField.value.trim()}.`;
}
seedField.addEventListener("input", showSeedHint);
difficulty.addEventListener("change", showSeedHint);
function nextSeed() {
  if (!freshSeedNeeded()) return seedField.value.trim();
  return String(crypto.getRandomValues(new BigUint64Array(1))[0]);
}
// What the program would refuse in the seed typed, named by its field, as
// Print names its count; "" when New and Print can go ahead.
function seedProblem() {
  const problem = freshSeedNeeded() ? "" : api.numberError(seedField.value.trim(), 0);
  return problem === "" ? "" : `Seed: ${problem}`;
}
// The puzzles among generate's values (the first tells what was asked), as
// their fields' texts.
const madePuzzles = (values) => values.filter((v) => v.cells).map(puzzleFields);
function generate(n) {
  const seed = nextSeed();
  const made = madePuzzles(api.value("generate", String(n), seed, difficulty.value || undefined));
  seedField.value = seed;
  state.used = { seed, difficulty: difficulty.value };
  showSeedHint();
  return { seed, made };
}
function makerState() {
  return { seed: seedField.value, difficulty: difficulty.value, used: state.used };
}
// The New fields as a history entry kept them; cleared for an entry
// that kept none (a puzzle opened from a link).
function setMakerState(kept) {
  seedField.value = typeof kept?.seed === "string" ? kept.seed : "";
  const level = typeof kept?.difficulty === "string" ? kept.difficulty : "";
  difficulty.value = [...difficulty.options].some((o) => o.value === level) ? level : "";
  state.used = kept?.used && typeof kept.used === "object" ? kept.used : { seed: null, difficulty: null };
  showSeedHint();
}
// Today's puzzle: the program's puzzle for the seed YYYYMMDD of the
// browser's local date at one level for every day, whatever the Difficulty
// menu says, so that everyone solving today's puzzle solves the same one.
// The New fields are left as they are.
const todayLevel = "medium";
// The browser's local date, "YYYY-MM-DD".
const localDate = () => {
  const now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate()]
    .map((n, k) => String(n).padStart(k === 0 ? 4 : 2, "0")).join("-");
};
// Today's {date, line, texts}, made once a day; throws as the program's
// generate() does.
function todayPuzzle() {
  const date = localDate();
  if (state.today?.date !== date) {
    const [texts] = madePuzzles(api.value("generate", "1", date.replaceAll("-", ""), todayLevel));
    state.today = { date, line: puzzleLine(newGame(texts)), texts };
  }
  return state.today;
}
button("today").addEventListener("click", () => {
  if (!api) return;
  const date = localDate();
  try {
    const { texts } = todayPuzzle();
    begin(newGame(texts), `Today's puzzle for ${date}, ${todayLevel}. Type your answers in the open cells.`);
    remember(false);
  } catch (error) {
    // A day's seed may, rarely, make no puzzle of the level.
    say(error.status === 3 ? `No ${todayLevel} puzzle for ${date}: the day's seed makes none.`
      : messageOf(error));
  }
});

// ------------------------------------------------------------- Record

// The solve just announced, into the record: its grade, time and hints,
// and the day when it is today's puzzle.
function addToRecord() {
  const line = puzzleLine(state.game);
  let level = null, day = null;
  try {
    level = api.value("grade", line).grade;
    if (todayPuzzle().line === line) day = state.today.date;
  } catch {
    // No grade or no puzzle today: the solve counts for what is known.
  }
  const next = records.solved(state.record, { line, level, elapsed: Math.round(clock.elapsed()), hints: state.game.hints, day });
  if (next === state.record) return;
  state.record = next;
  storage.saveRecord(next);
  showRecord();
}
function showRecord() {
  const { record } = state;
  const rows = records.summary(record).map((r) => {
    const tr = document.createElement("tr");
    for (const text of [r.level, String(r.solved), clockText(r.best), clockText(r.average)]) {
      tr.insertCell().textContent = text;
    }
    return tr;
  });
  button("record").tBodies[0].replaceChildren(...rows);
  // An empty table reads as a page left unfinished: it shows from the first solve.
  button("record").hidden = rows.length === 0;
  const today = localDate();
  const done = record.days.includes(today);
  const n = records.streak(record, today);
  button("streak").textContent = `Today's puzzle: ${done ? "solved ✓" : "not solved yet"}. Streak: ${n}.`;
  button("today").textContent = `Today's puzzle (${todayLevel})${done ? " ✓" : ""}`;
}
button("export-record").addEventListener("click", () => {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([JSON.stringify(state.record, null, 1)], { type: "application/json" }));
  link.download = "sumgrid-record.json";
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
button("import-record").addEventListener("change", async (event) => {
  const file = event.target.files?.[0];
  if (!file) return;
  let read = null;
  try { read = records.saneRecord(JSON.parse(await file.text())); } catch { read = null; }
  event.target.value = "";
  if (!read) { say(`${file.name} is not a sumgrid record.`); return; }
  state.record = read;
  storage.saveRecord(read);
  showRecord();
  say(`Record imported from ${file.name}.`);
});
showRecord();

// ------------------------------------------------------------- Sharing

// The line a share says of the puzzle on the page, as "sumgrid 2026-12-15
// medium: solved in 3:12, no hints" for today's puzzle.
function shareLine() {
  const { game } = state;
  const line = puzzleLine(game);
  let level = "", day = "";
  try {
    level = ` ${api.value("grade", line).grade}`;
    if (todayPuzzle().line === line) day = ` ${state.today.date}`;
  } catch {
    // Nothing more to say of it than its link.
  }
  const hints = game.hints === 0 ? "no hints" : `${game.hints} ${game.hints === 1 ? "hint" : "hints"}`;
  return `sumgrid${day}${level}: ` + (game.finished ? `solved in ${clockText(clock.elapsed())}, ${hints}` : "can you solve it?");
}
// `text` to the clipboard; says `done` then, or shows the text to copy by
// hand where the browser keeps the clipboard from the page.
async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    say(done);
  } catch {
    say(`Copy this: ${text}`);
  }
}
button("copy-link").addEventListener("click", () => { remember(true); copy(location.href, "Link copied."); });
// Share: the system's share sheet where the browser has one, else the
// clipboard, with the line and the link.
button("share").addEventListener("click", async () => {
  if (!api) return;
  remember(true);
  const text = shareLine();
  if (navigator.share) {
    try {
      await navigator.share({ title: "sumgrid", text, url: location.href });
      return;
    } catch (error) {
      if (error?.name === "AbortError") return;  // the player closed the sheet
    }
  }
  copy(`${text} ${location.href}`, "Copied to share: the line and the link.");
});

button("new").addEventListener("click", () => {
  if (!api) return;
  const problem = seedProblem();
  if (problem !== "") { say(problem); return; }
  try {
    const { seed, made } = generate(1);
    const level = difficulty.value === "" ? "" : ` ${difficulty.value}`;
    begin(newGame(made[0]),
          `New${level} puzzle from seed ${seed}. Type your answers in the open cells.`);
    remember(false);
  } catch (error) {
    say(messageOf(error));
  }
});

// ------------------------------------------------------------- Playing

// Play, pressed again, leaves the puzzle to be edited; the player's values
// and notes wait, hidden, for the next Play.
const setPlaying = (playing) => {
  state.game = amend(state.game, moves.setPlaying(state.game, playing));
  render();
};
button("play").addEventListener("click", () => {
  if (state.game.playing) {
    setPlaying(false);
    say("Editing the puzzle: what you type now is part of it. Press Play to play it.");
    return;
  }
  withPuzzle(() => {
    setPlaying(true);
    say("Playing: type 1 to 9 in the open cells.");
  });
});

const stateWords = { met: "met ✓", over: "over ▲", short: "short ▼", open: "" };
// Shows each line's sum against its target, `states` from lineStates(),
// or none when `states` is empty.
function showSums(states) {
  fields.slice(0, targetCount).forEach((f, t) => {
    const s = states[t];
    // Two short lines, so that the text fits under a column target.
    f.sum.textContent = s ? `${s.sum} of ${s.target}${s.state === "open" ? "" : "\n" + stateWords[s.state]}` : "";
    f.slot.classList.toggle("met", s?.state === "met");
    f.slot.classList.toggle("over", s?.state === "over" || s?.state === "short");
  });
}

button("check").addEventListener("click", () => {
  const { game } = state;
  if (!api) return;
  if (!game.playing) {
    // Editing, Check checks every field, reached or not.
    say(validate(true) ? "Every field can be read." : "Some fields cannot be read: see the marks and messages.");
    return;
  }
  if (workOut(engine, game).right) { say("Solved! Every line meets its target."); return; }
  const wrong = lineStates(game).map((s, t) => (s.state === "over" || s.state === "short" ? fields[t].line : null))
    .filter((n) => n !== null);
  if (wrong.length > 0) { say(`Wrong: ${wrong.join(", ")}.`); return; }
  const open = !isFull(game);
  if (engine.count(filledLine(game)) === 0) {
    say("No line is wrong yet, but these values cannot all stay: the puzzle has no completion with them.");
    return;
  }
  say(open ? "Nothing wrong so far." : "Every line meets its target.");
});

// --------------------------------------------------------- Setting

// Suggest a given: the program's given for a puzzle with several
// completions, added as one step that Undo takes back.
button("suggest").addEventListener("click", () => withPuzzle(() => {
  const { given, text } = suggestion(api, state.game);
  if (!given) { say(`${capital(text)}.`); return; }
  change(moves.editField(state.game, fieldOf(given), String(given.value)), `Suggested: ${text}. Undo takes it back.`);
}));

// ------------------------------------------------------------ Hint

// The program's next step for the grid as it stands (the person's values
// count while playing), read from the module's hint data. While playing a
// hint nudges before it tells, pressed again on the same grid: first where
// to look (the step's cell and the line or group it uses, framed, no
// value), then the rule in one sentence, then the move itself as one step
// that Undo takes back: the value placed, or the cells it narrows noted
// within the player's notes. Where the rules only narrow and the notes
// already hold what they find, the value the module found by search for
// the puzzle's one completion goes in instead, so that Hint pressed again
// and again finishes any such puzzle. Each hint begun counts, said with
// the time at the finish. Editing, it says the step and marks it at once.
const hintMarks = ["hinted", "narrowed", "wrong"];
const wrongButton = button("show-wrong");
function clearHint() {
  for (const f of fields) f.slot.classList.remove(...hintMarks);
  wrongButton.hidden = true;
}
const fieldOf = (cell) => cellField(cell.row - 1, cell.column - 1);
const sameCells = (a, b) => a.length === b.length && a.every((i) => b.includes(i));
// Marks `step`'s cell with `mark`, and its line: the line's target, or for a
// group of cells that has none, its cells. Returns the line's words.
function markStep(step, mark) {
  if (step.cell) fields[fieldOf(step.cell)].slot.classList.add(mark);
  const cells = step.cells.map(fieldOf);
  const target = lines.findIndex((l) => sameCells(l, cells));
  for (const i of target >= 0 ? [target] : cells) fields[i].slot.classList.add(mark);
  return target >= 0 ? fields[target].line : "the framed group of cells";
}
// The cell at `cell` ({row, column}) as a cell number, 0-15.
const cellOf = (cell) => fieldOf(cell) - targetCount;
// A cell as the board names it ("row 2, column 3").
const cellWords = (cell) => fields[fieldOf(cell)].name;
// Each rule in one sentence, as the second press of a hint says it.
const ruleWords = {
  "last cell": "A line's last open cell is what its target lacks.",
  "bounds": "What the line's other cells can add up to bounds this cell.",
  "combinations": "Few sets of values make what the line lacks.",
  "hidden lines": "Some groups of cells have sums the targets fix: lines too.",
  "one trial": "A value tried here leaves another cell nothing: it cannot be.",
};
const hintSpoken = (hints) => (hints === 0 ? "" : ` with ${hints} ${hints === 1 ? "hint" : "hints"}`);
function playHint() {
  const now = filledLine(state.game);
  if (state.hint?.line !== now) state.hint = { line: now, hint: api.value("hint", now), presses: 0 };
  const h = state.hint;
  const { hint } = h;
  if (hint.kind === "none") {
    clearHint();
    if (hint.steps[0]) markStep(hint.steps[0], "hinted");
    say(`Hint: ${hint.text}. Show wrong values marks where yours differ from the completion.`);
    wrongButton.hidden = false;
    return;
  }
  if (hint.kind !== "value" && hint.kind !== "narrows") { say(`Hint: ${hint.text}.`); return; }
  h.presses = h.presses % 3 + 1;
  if (h.presses === 1) state.game = amend(state.game, moves.hintUsed(state.game));
  const placed = hint.kind === "value" ? hint.steps.at(-1) : null;
  const narrowing = hint.steps.filter((s) => s.cell && s.values.length > 1);
  const shown = placed ?? narrowing[0] ?? null;
  if (h.presses < 3 && shown) {
    clearHint();
    const line = placed ? markStep(placed, "hinted")
      : (narrowing.forEach((s) => fields[fieldOf(s.cell)].slot.classList.add("narrowed")), "");
    if (h.presses === 1) {
      say(placed ? `Hint: look at ${cellWords(placed.cell)}, and at ${line}.`
        : "Hint: look at the framed cells: the rules narrow what they can hold.");
    } else {
      say(`Hint: ${ruleWords[shown.rule] ?? ""} Hint again ${placed ? "places the value" : "notes what the rules leave"};` +
        " Explain walks through every step.");
    }
    return;
  }
  // The third press: the move itself.
  state.hint = null;
  const noted = change(moves.hint(state.game, narrowing.map((s) => ({ k: cellOf(s.cell), values: s.values })),
                                  placed && { k: cellOf(placed.cell), value: placed.values[0] }));
  let words = placed ? `Hint: ${cellWords(placed.cell)} is ${placed.values[0]}.` : "";
  let searched = null;
  if (!placed && noted) {
    words = "Hint: the marked cells' notes hold what the rules leave them; Hint again goes on.";
  } else if (!placed && hint.searched) {
    if (change(moves.setValue(state.game, cellOf(hint.searched), String(hint.searched.value)))) searched = hint.searched;
    words = `Hint: the rules go no further; by search the one completion has ${hint.searched.value}` +
      ` in ${cellWords(hint.searched)}.`;
  } else if (!placed) {
    words = `Hint: ${hint.text}.`;
  }
  if (!state.game.finished) say(words);
  if (searched) fields[fieldOf(searched)].slot.classList.add("hinted");
  else if (placed) fields[fieldOf(placed.cell)].slot.classList.add("hinted");
  else for (const s of narrowing) fields[fieldOf(s.cell)].slot.classList.add("narrowed");
}
// Fill notes: the rules' values for the grid as it stands (the player's
// values count as given), as one step.
button("fill-notes").addEventListener("click", () => withPuzzle(() => {
  const found = api.candidates(filledLine(state.game));
  if (!found) say("As the grid stands, a line cannot be met.");
  else change(moves.fillNotes(state.game, found), "Notes filled: what the rules still allow.");
}));
button("hint").addEventListener("click", () => withPuzzle((line) => {
  if (state.game.playing) { playHint(); return; }
  clearHint();
  const hint = api.value("hint", line);
  say(`Hint: ${hint.text}`);
  if (hint.steps[0]) markStep(hint.steps[0], "hinted");
}));
// Marks the player's values that differ from the completion of the
// puzzle's own givens, as the module solves it.
wrongButton.addEventListener("click", () => withPuzzle((line) => {
  const { completion } = api.value("solve", line);
  if (!completion) { say("The puzzle itself has no completion."); return; }
  const values = completion.map(String);
  const wrong = state.game.values.map((v, k) => (v !== "" && v !== values[k] ? k : -1)).filter((k) => k >= 0);
  for (const k of wrong) fields[targetCount + k].slot.classList.add("wrong");
  say(wrong.length === 0 ? "None of your values is wrong."
    : `Struck through: ${wrong.map((k) => fields[targetCount + k].name).join("; ")}.`);
  wrongButton.hidden = true;
}));

// ---------------------------------------------------------- Explanation

button("explain").addEventListener("click", () => withPuzzle((line) => {
  clearHint();
  openWalkthrough(api.value("explain", line), puzzleTexts(state.game).slice(targetCount), render);
  render();  // the clock stops, and the selection is not drawn, while it is open
  keep();
  say("");
}));

// ------------------------------------------------------------ Print

const sheetCount = () => document.getElementById("sheet-count").value.trim();
// A promise of the number of puzzles on the sheet, made off the main
// thread: n puzzles, maybe of a difficulty, and each one's answer.
function makeSheet(n = sheetCount()) {
  const seed = nextSeed();
  const level = difficulty.value;
  return work("print", `Making ${n} puzzles… (Stop ends it)`, "sheet",
              [String(n), seed, level || undefined])
    .then(({ values, completions }) => {
      const made = madePuzzles(values);
      seedField.value = seed;
      state.used = { seed, difficulty: level };
      showSeedHint();
      return fillSheet(made, seed, level, (numbers) => completions[made.indexOf(numbers)]);
    });
}
// The sheet Print made is printed once; any other printing (Ctrl+P, the
// browser's menu) prints the puzzle on screen, the player's values too.
window.addEventListener("beforeprint", () => {
  if (state.sheetMade) return;
  const { game } = state;
  const texts = game.playing ? filledTexts(game) : puzzleTexts(game);
  const played = game.playing
    ? game.values.map((v, k) => (v !== "" && !isGiven(game, targetCount + k) ? k : -1)).filter((k) => k >= 0)
    : [];
  fillScreenSheet(texts, played);
});
window.addEventListener("afterprint", () => { state.sheetMade = false; });
button("print").addEventListener("click", () => {
  if (!api) return;
  if (working?.id === "print") { stopWork(); say("Printing stopped."); return; }
  const count = sheetCount();
  // A count the program refuses, in its words, named by the field.
  const problem = api.numberError(count, 1);
  if (problem !== "") { say(`Puzzles to print: ${problem}`); return; }
  if (seedProblem() !== "") { say(seedProblem()); return; }
  makeSheet(count).then((n) => {
    state.sheetMade = true;
    say(`A sheet of ${n} puzzles is ready to print.`);
    window.print();
  });
});

// ------------------------------------------------------------- Start

// The time counts only while the page is seen; leaving it writes the
// progress down.
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") { clock.run(false); keep(); } else render();
});
window.addEventListener("pagehide", keep);

ready.then(() => {
  if (location.hash.length > 1) {
    loadFragment();
  } else {
    // A page opened without a puzzle goes on with the one played last.
    const last = storage.latest();
    if (last) {
      begin(last.game);
      remember(true);
    } else {
      render();
    }
  }
  showSeedHint();
  // The app to install keeps the page offline (sw.js); a page opened from
  // its file has no service worker and works as it is.
  if (/^https?:$/.test(location.protocol)) navigator.serviceWorker?.register("sw.js");
  document.documentElement.dataset.ready = "yes";
  window.sumgridReadyAt = performance.now();
});
window.sumgridPage = { ready, makeSheet, elapsed: () => clock.elapsed(), runsOn: () => runner?.where() };
