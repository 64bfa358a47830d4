// The player's record, plain data kept in the browser beside the progress:
// for each difficulty the puzzles solved without hints, with the best and
// the total time, and the days on which today's puzzle was solved. Each
// change is a pure function from one record to the next, as in game.js; the
// page supplies the facts (the puzzle's grade, the time, the hints, today's
// date). A puzzle counts once, however often its grid is finished again.
export const levels = ["easy", "medium", "hard", "expert", "beyond"];
// Puzzle lines remembered as counted; the oldest are let go first.
const linesKept = 500;
const dayPattern = /^\d{4}-\d{2}-\d{2}$/;

export const newRecord = () => ({ version: 1, levels: {}, days: [], lines: [] });

// The record after the player solved the puzzle `line` of grade `level` in
// `elapsed` milliseconds with `hints` hints; `day` ("YYYY-MM-DD") when it was
// that day's puzzle, solved on that day, else null. Solved with hints, it
// counts for the day alone; a line already counted changes nothing.
export function solved(record, { line, level, elapsed, hints, day }) {
  if (record.lines.includes(line)) return record;
  const next = { ...record, lines: [...record.lines, line].slice(-linesKept) };
  if (hints === 0 && levels.includes(level)) {
    const was = record.levels[level] ?? { solved: 0, best: elapsed, total: 0 };
    next.levels = {
      ...record.levels,
      [level]: { solved: was.solved + 1, best: Math.min(was.best, elapsed), total: was.total + elapsed },
    };
  }
  if (day && !record.days.includes(day)) next.days = [...record.days, day].sort();
  return next;
}

// The day before `day`, both "YYYY-MM-DD".
function dayBefore(day) {
  const [y, m, d] = day.split("-").map(Number);
  return new Date(Date.UTC(y, m - 1, d - 1)).toISOString().slice(0, 10);
}
// The streak on `today`: the days in a row, up to today, on which that day's
// puzzle was solved; a streak that reached yesterday still stands today.
export function streak(record, today) {
  let day = record.days.includes(today) ? today : dayBefore(today);
  let n = 0;
  while (record.days.includes(day)) { ++n; day = dayBefore(day); }
  return n;
}

// Each difficulty with a solve, in order: {level, solved, best, average}
// (milliseconds).
export const summary = (record) => levels.filter((l) => record.levels[l]).map((level) => {
  const { solved: n, best, total } = record.levels[level];
  return { level, solved: n, best, average: Math.round(total / n) };
});

// A record read back (from storage or a file), or null when it is not one
// this page wrote: it is then refused, never trusted.
export function saneRecord(data) {
  const count = (n) => Number.isInteger(n) && n >= 0;
  if (data === null || typeof data !== "object" || data.version !== 1) return null;
  const { levels: byLevel, days, lines } = data;
  if (byLevel === null || typeof byLevel !== "object" || Array.isArray(byLevel)) return null;
  for (const [level, entry] of Object.entries(byLevel)) {
    if (!levels.includes(level) || entry === null || typeof entry !== "object" ||
        !count(entry.solved) || entry.solved === 0 || !count(entry.best) || !count(entry.total) ||
        entry.best > entry.total) return null;  // the best is one of the times totalled
  }
  if (!Array.isArray(days) || !days.every((d) => typeof d === "string" && dayPattern.test(d))) return null;
  if (!Array.isArray(lines) || !lines.every((l) => typeof l === "string")) return null;
  return {
    version: 1,
    levels: Object.fromEntries(Object.entries(byLevel).map(([l, e]) => [l, { solved: e.solved, best: e.best, total: e.total }])),
    days: [...new Set(days)].sort(),
    lines: lines.slice(-linesKept),
  };
}
