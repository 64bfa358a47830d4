// The play state, the page's own plain data (saved as JSON): the puzzle's
// fields as typed, the player's values and notes in the open cells, which
// values Solve filled in, whether it is played, whether the player's solve
// was announced, the time spent, and the undo history. It knows nothing
// about the puzzle's rules: every fact from the program (a completion, a
// hint's cells, whether the grid is right) is handed to the move that uses
// it.
//
// Every change is a move: a pure function from one game to the next (the
// game passed in is never changed), with no page and no program behind it.
// The page applies a move through the history: as a step of its own
// (`step`), which Undo takes back, or (`amend`) as a change of the present
// that Undo goes back past, as it does for Play pressed, the game's
// opening, the finish and the time.
import { cellCount, isZero, targetCount } from "./fields.js";

const fieldCount = targetCount + cellCount;
// Steps kept to undo; older ones are forgotten first.
const historyLimit = 100;

export function newGame(texts = []) {
  return {
    texts: Array.from({ length: fieldCount }, (_, i) => {
      const text = texts[i] ?? "";
      return i >= targetCount && isZero(text) ? "" : text;
    }),
    values: Array(cellCount).fill(""),  // "" or "1" to "9"
    notes: Array(cellCount).fill(0),    // bit d set: digit d noted
    solved: 0,                          // bit k set: cell k holds Solve's value
    elapsed: 0,                         // milliseconds spent playing
    hints: 0,                           // hints the player asked for on this puzzle
    finished: false,                    // the player's solve was announced; the grid is right
    playing: false,                     // played, its givens fixed; else the puzzle is edited
    past: [],
    future: [],
  };
}

// Whether field `i`'s text makes it a given cell, part of the puzzle.
export const isGiven = (game, i) => {
  const text = game.texts[i].trim();
  return text !== "" && !isZero(text);
};
// Whether cell k (0-15) is open: no given, so the player fills it.
export const isOpen = (game, k) => !isGiven(game, targetCount + k);
// Whether every open cell holds a value of the player's (or Solve's).
export const isFull = (game) => game.values.every((v, k) => v !== "" || !isOpen(game, k));

// The puzzle as the program reads it: its fields, open cells as "".
export function puzzleTexts(game) {
  return game.texts.map((t, i) => (i >= targetCount && !isGiven(game, i) ? "" : t.trim()));
}
export function puzzleLine(game) {
  return puzzleTexts(game).map((t, i) => (i >= targetCount && t === "" ? "0" : t)).join(" ");
}
// The grid as it stands while playing: the player's values count as given.
export function filledTexts(game) {
  return puzzleTexts(game).map((t, i) => (i >= targetCount && t === "" ? game.values[i - targetCount] : t));
}
export function filledLine(game) {
  return filledTexts(game).map((t, i) => (i >= targetCount && t === "" ? "0" : t)).join(" ");
}

// The notes of cell k as digits, in order.
export const noteDigits = (game, k) =>
  [1, 2, 3, 4, 5, 6, 7, 8, 9].filter((d) => game.notes[k] & (1 << d));

// ------------------------------------------------------------- Moves
// Each takes the game and what the move needs, and returns the next game;
// a move that does not apply (a digit for a given cell) returns the game
// as it was.

const put = (array, k, value) => array.map((x, j) => (j === k ? value : x));
const cleared = (game, k) => game.solved & ~(1 << k);
// Solve's values belong to the puzzle they completed: an edit of the
// puzzle takes them away, and leaves the player's own.
const edited = (game, texts) => ({
  ...game,
  texts,
  values: game.values.map((v, k) => (game.solved & (1 << k) ? "" : v)),
  solved: 0,
});

// The player's value `digit` ("1" to "9") in open cell k.
export const setValue = (game, k, digit) => (!isOpen(game, k) ? game
  : { ...game, values: put(game.values, k, digit), solved: cleared(game, k) });
// Note `digit` (1 to 9) of open cell k added, or taken away when noted.
export const toggleNote = (game, k, digit) => (!isOpen(game, k) ? game
  : { ...game, notes: put(game.notes, k, game.notes[k] ^ (1 << Number(digit))) });
// Erase in open cell k: its value, or when it has none, its notes.
export function erase(game, k) {
  if (!isOpen(game, k)) return game;
  if (game.values[k] !== "") return { ...game, values: put(game.values, k, ""), solved: cleared(game, k) };
  return { ...game, notes: put(game.notes, k, 0) };
}
// Field i (0-25) of the puzzle typed as `text`: another puzzle.
export const editField = (game, i, text) => edited(game, put(game.texts, i, text));
// Solve: `completion`, the 16 cells of a completion of the puzzle, fills
// the open cells as Solve's values, in place of the player's, and the
// puzzle is played.
export const solve = (game, completion) => ({
  ...game,
  playing: true,
  values: completion.map((v, k) => (isOpen(game, k) ? String(v) : "")),
  solved: game.values.reduce((mask, v, k) => (isOpen(game, k) ? mask | (1 << k) : mask), 0),
});
// A hint: each of `narrowed` ([{k, values}]) narrows cell k's notes to the
// values it is narrowed to, within the player's own: a cell without notes
// takes them all, one with notes keeps those among them, and one whose
// notes hold none of them keeps its notes (a hint never puts back a note
// the player took out). `placed` ({k, value}, or null) sets a value.
export function hint(game, narrowed, placed) {
  const notes = [...game.notes];
  for (const { k, values } of narrowed) {
    const found = values.reduce((m, v) => m | (1 << v), 0);
    const within = notes[k] === 0 ? found : notes[k] & found;
    if (within !== 0) notes[k] = within;
  }
  const next = { ...game, notes };
  return placed ? setValue(next, placed.k, String(placed.value)) : next;
}
// Fill notes: `candidates`, for the 16 cells row by row the values the
// rules still allow as a mask (bit d: digit d, as the notes keep them),
// become the notes of every open cell without a value, in place of the
// player's; a cell with a value keeps its notes under it.
export const fillNotes = (game, candidates) => ({
  ...game, notes: game.notes.map((n, k) => (isOpen(game, k) && game.values[k] === "" ? candidates[k] : n)),
});
// Restart: the player's values and notes go; the puzzle stays.
export const restart = (game) => ({
  ...game, values: Array(cellCount).fill(""), notes: Array(cellCount).fill(0), solved: 0,
});
// Clear: every field empty, to be edited.
export const clear = (game) => ({
  ...restart(game), texts: Array(fieldCount).fill(""), playing: false,
});
// Play pressed: the puzzle is played, or (`playing` false) edited; the
// player's values and notes wait, hidden, while it is edited.
export const setPlaying = (game, playing) => ({ ...game, playing });
// The game as the page opens it: played when `readable`, the program's
// word that every field can be read and the grid is not blank.
export const opened = (game, readable) => setPlaying(game, readable);
// Brings `finished` in line with `right`, the program's word on whether the
// grid as it now stands is complete and right: a grid the player completed
// (no value of Solve's in it) becomes finished, one that is no longer right
// is not. The page announces the solve when this turns it on, so a grid
// undone to right again is announced again.
export function settle(game, right) {
  if (!game.playing) return game;
  if (right && game.solved === 0 && !game.finished) return { ...game, finished: true };
  if (!right && game.finished) return { ...game, finished: false };
  return game;
}
// One more hint asked for on this puzzle: a count Undo leaves as it is.
export const hintUsed = (game) => ({ ...game, hints: game.hints + 1 });
// The time spent so far, `elapsed` milliseconds.
export const timed = (game, elapsed) => (elapsed === game.elapsed ? game : { ...game, elapsed });

// ----------------------------------------------------------- History

// What the history keeps of a game: what Undo brings back.
const snapshot = (game) => ({
  texts: [...game.texts], values: [...game.values], notes: [...game.notes], solved: game.solved,
  playing: game.playing,
});
const restore = (game, snap) => ({ ...game, ...snapshot(snap) });
const same = (a, b) => JSON.stringify(snapshot(a)) === JSON.stringify(snapshot(b));

// `next`, a move's result from `game`, as one step of the history; `game`
// itself when the move changes nothing Undo would bring back (no step).
export function step(game, next) {
  if (same(game, next)) return game;
  return { ...next, past: [...game.past, snapshot(game)].slice(-historyLimit), future: [] };
}
// `next` in place of the present, with no step of its own: `game`'s history
// stays, and Undo goes back past the change.
export const amend = (game, next) => ({ ...next, past: game.past, future: game.future });
// The step before, or `game` itself when there is none.
export function undo(game) {
  if (game.past.length === 0) return game;
  return { ...restore(game, game.past.at(-1)), past: game.past.slice(0, -1), future: [...game.future, snapshot(game)] };
}
// The step Undo took back last, or `game` itself when there is none.
export function redo(game) {
  if (game.future.length === 0) return game;
  return { ...restore(game, game.future.at(-1)), past: [...game.past, snapshot(game)], future: game.future.slice(0, -1) };
}

// A game read back from storage, or null when it is not one this page
// wrote: it is then ignored, never trusted.
export function saneGame(data) {
  const strings = (a, n, pattern) => Array.isArray(a) && a.length === n &&
    a.every((t) => typeof t === "string" && (!pattern || pattern.test(t)));
  const masks = (a) => Array.isArray(a) && a.length === cellCount &&
    a.every((m) => Number.isInteger(m) && m >= 0 && m < 1024);
  const saneSnap = (s) => s !== null && typeof s === "object" && strings(s.texts, fieldCount) &&
    strings(s.values, cellCount, /^[1-9]?$/) && masks(s.notes) && Number.isInteger(s.solved) &&
    typeof s.playing === "boolean";
  if (!saneSnap(data) || !Array.isArray(data.past) || !Array.isArray(data.future) ||
      !data.past.every(saneSnap) || !data.future.every(saneSnap) ||
      !Number.isFinite(data.elapsed) || data.elapsed < 0 || typeof data.finished !== "boolean" ||
      (data.hints !== undefined && !(Number.isInteger(data.hints) && data.hints >= 0))) {
    return null;
  }
  return {
    ...restore(newGame(), data),
    past: data.past.map(snapshot),
    future: data.future.map(snapshot),
    elapsed: data.elapsed,
    finished: data.finished,
    hints: data.hints ?? 0,  // a game kept before hints were counted had none counted
  };
}
