// The play state, the page's own plain data (saved as JSON): the puzzle's
// fields as typed, the player's values and notes in the open cells, which
// values Solve filled in, the time spent, and the undo history. It knows
// nothing about the puzzle's rules: every answer comes from the program.
import { cellCount, fields, isZero, targetCount } from "./fields.js";

// Steps kept to undo; older ones are forgotten first.
const historyLimit = 100;

export function newGame(texts = fields.map(() => "")) {
  return {
    texts: fields.map((f, i) => {
      const text = texts[i] ?? "";
      return f.cell && isZero(text) ? "" : text;
    }),
    values: Array(cellCount).fill(""),  // "" or "1" to "9"
    notes: Array(cellCount).fill(0),    // bit d set: digit d noted
    solved: 0,                          // bit k set: cell k holds Solve's value
    elapsed: 0,                         // milliseconds spent playing
    finished: false,                    // the grid was found complete and right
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

const snapshot = (game) => ({
  texts: [...game.texts], values: [...game.values], notes: [...game.notes], solved: game.solved,
  playing: game.playing,
});
function restore(game, snap) {
  game.playing = snap.playing;
  game.texts = [...snap.texts];
  game.values = [...snap.values];
  game.notes = [...snap.notes];
  game.solved = snap.solved;
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Applies `change` (a function of the game) as one step of the history;
// returns whether it changed the grid (a change that changes nothing is no
// step).
export function step(game, change) {
  const before = snapshot(game);
  change(game);
  if (same(before, snapshot(game))) return false;
  game.past.push(before);
  if (game.past.length > historyLimit) game.past.shift();
  game.future = [];
  return true;
}
export function undo(game) {
  if (game.past.length === 0) return false;
  game.future.push(snapshot(game));
  restore(game, game.past.pop());
  return true;
}
export function redo(game) {
  if (game.future.length === 0) return false;
  game.past.push(snapshot(game));
  restore(game, game.future.pop());
  return true;
}

// The notes of cell k as digits, in order.
export const noteDigits = (game, k) =>
  [1, 2, 3, 4, 5, 6, 7, 8, 9].filter((d) => game.notes[k] & (1 << d));

// A game read back from storage, or null when it is not one this page
// wrote: it is then ignored, never trusted.
export function saneGame(data) {
  const strings = (a, n, pattern) => Array.isArray(a) && a.length === n &&
    a.every((t) => typeof t === "string" && (!pattern || pattern.test(t)));
  const masks = (a) => Array.isArray(a) && a.length === cellCount &&
    a.every((m) => Number.isInteger(m) && m >= 0 && m < 1024);
  const saneSnap = (s) => s !== null && typeof s === "object" && strings(s.texts, fields.length) &&
    strings(s.values, cellCount, /^[1-9]?$/) && masks(s.notes) && Number.isInteger(s.solved) &&
    typeof s.playing === "boolean";
  if (!saneSnap(data) || !Array.isArray(data.past) || !Array.isArray(data.future) ||
      !data.past.every(saneSnap) || !data.future.every(saneSnap) ||
      !Number.isFinite(data.elapsed) || data.elapsed < 0 || typeof data.finished !== "boolean") {
    return null;
  }
  const game = newGame();
  restore(game, data);
  game.past = data.past.map((s) => ({ ...snapshot(s) }));
  game.future = data.future.map((s) => ({ ...snapshot(s) }));
  game.elapsed = data.elapsed;
  game.finished = data.finished;
  return game;
}
