// Progress kept in localStorage: the games of the last 50 puzzles played,
// each under its puzzle line, the most recent last. What is stored is read
// back with suspicion: anything that does not parse, or that an older page
// wrote, is ignored and replaced. When storage cannot be used at all (a
// private window, a full quota, a localStorage that throws), the page goes
// on without it and `onLost` is called once.
import { saneGame } from "./game.js";
import { newRecord, saneRecord } from "./record.js";

const storageKey = "sumgrid.progress";
const version = 1;
const kept = 50;

let onLost = () => {};
let lost = false;
function lose() {
  if (lost) return;
  lost = true;
  onLost();
}
export function whenLost(callback) { onLost = callback; }

// The stored entries, [{key, game}], oldest first; [] when there are none
// or they cannot be read.
function readAll() {
  let raw;
  try {
    raw = window.localStorage.getItem(storageKey);
  } catch {
    lose();
    return [];
  }
  try {
    const data = JSON.parse(raw);
    if (data?.version !== version || !Array.isArray(data.puzzles)) return [];
    return data.puzzles.filter((p) => typeof p?.key === "string" && saneGame(p.game) !== null);
  } catch {
    return [];
  }
}
function writeAll(puzzles) {
  if (lost) return;
  // A full quota: the oldest puzzles are let go until the rest fits.
  for (let first = 0; first < puzzles.length; first += Math.max(1, puzzles.length >> 2)) {
    try {
      window.localStorage.setItem(storageKey, JSON.stringify({ version, puzzles: puzzles.slice(first) }));
      return;
    } catch {
      // try again with fewer
    }
  }
  lose();
}

// The game stored for the puzzle `key`, or null.
export function load(key) {
  const found = readAll().find((p) => p.key === key);
  return found ? saneGame(found.game) : null;
}
// The puzzle played last, {key, game}, or null.
export function latest() {
  const all = readAll();
  const last = all.at(-1);
  return last ? { key: last.key, game: saneGame(last.game) } : null;
}
// Stores `game` as the progress on puzzle `key`, the most recent; `moved`,
// when given, is the key it was stored under before its puzzle was edited.
export function save(key, game, moved) {
  if (lost) return;
  const puzzles = readAll().filter((p) => p.key !== key && p.key !== moved);
  puzzles.push({ key, game });
  writeAll(puzzles.slice(-kept));
}

// The player's record (record.js), kept under a key of its own; a new
// record when none is stored or what is stored cannot be read.
const recordKey = "sumgrid.record";
export function loadRecord() {
  let raw = null;
  try {
    raw = window.localStorage.getItem(recordKey);
  } catch {
    lose();
  }
  try {
    return (raw !== null && saneRecord(JSON.parse(raw))) || newRecord();
  } catch {
    return newRecord();
  }
}
export function saveRecord(record) {
  if (lost) return;
  try {
    window.localStorage.setItem(recordKey, JSON.stringify(record));
  } catch {
    lose();
  }
}

// The page's settings, {markMistakes}, kept under a key of their own; the
// defaults (all off) when none are stored or they cannot be read.
const settingsKey = "sumgrid.settings";
export function loadSettings() {
  try {
    const data = JSON.parse(window.localStorage.getItem(settingsKey));
    return { markMistakes: data?.markMistakes === true };
  } catch {
    return { markMistakes: false };
  }
}
export function saveSettings(settings) {
  if (lost) return;
  try {
    window.localStorage.setItem(settingsKey, JSON.stringify(settings));
  } catch {
    lose();
  }
}
