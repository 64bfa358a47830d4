// The working out behind each draw of the page: what the program says of
// the game as it stands (each field's check, the puzzle check's count,
// grade and spare givens, whether the grid is complete and right) and the
// line sums shown while playing. The program's answers are asked through a
// remembering engine, once for each field's text and each puzzle line, so
// that a draw after a move that leaves a line as it was asks nothing again.
// No page here: main.js draws what workOut() finds.
import { cellField, lines, targetCount } from "./fields.js";
import { filledLine, filledTexts, isFull, puzzleLine, puzzleTexts } from "./game.js";

// A count (a number, or its digits), with a comma between each group of
// three digits.
export const grouped = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ",");
const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

// A cell of the program's values, {row, column} from 1, to its field number.
export const cellOf = (cell) => cellField(cell.row - 1, cell.column - 1);

// What a failed call of `api` says to a person: the message of the error
// value the program wrote (for JSON Lines, on the last line), else the
// thrown error's own.
export const messageOf = (error) =>
  [error.value].flat().at(-1)?.error?.message ?? error.message;

// The puzzle check of `line`, every field of which can be read: {text,
// spare (field numbers), several}.
function lineCheck(api, line) {
  const answer = { text: "", spare: [], several: false };
  try {
    const n = api.value("count", line).completions;
    if (n === 0) {
      answer.text = "no completion";
    } else if (n === 1) {
      answer.text = `one completion, grade ${api.value("grade", line).grade}`;
      answer.spare = api.value("spare", line).spare.map(cellOf);
    } else {
      answer.text = `${grouped(n)} completions`;
      answer.several = true;
    }
  } catch (error) {
    answer.text = messageOf(error);
  }
  return answer;
}

// The program's answers that a draw needs, from `api` (sumgridApi()),
// each remembered for its question: the last `limit` of each kind are
// kept. An answer that throws is not kept.
export function rememberingEngine(api, limit = 200) {
  const kinds = new Map();
  const ask = (kind, key, work) => {
    if (!kinds.has(kind)) kinds.set(kind, new Map());
    const memory = kinds.get(kind);
    if (memory.has(key)) return memory.get(key);
    const answer = work();
    memory.set(key, answer);
    if (memory.size > limit) memory.delete(memory.keys().next().value);
    return answer;
  };
  return {
    // The message for field i (0-25) typed as `text`, "" when it can be read.
    fieldError: (i, text) => ask("field", `${i} ${text}`, () => api.fieldError(i + 1, text)),
    // The number of completions of `line`.
    count: (line) => ask("count", line, () => api.value("count", line).completions),
    check: (line) => ask("check", line, () => lineCheck(api, line)),
  };
}

// What the check says of the puzzle as typed while it is edited ({text,
// spare, several}); null while playing or before anything is typed.
// `errors` holds each field's message, "" when it can be read.
function puzzleCheck(engine, game, errors) {
  if (game.playing || game.texts.every((t) => t.trim() === "")) return null;
  const missing = game.texts.slice(0, targetCount).filter((t) => t.trim() === "").length;
  if (missing > 0) return { text: `${plural(missing, "target", "targets")} to type`, spare: [] };
  const wrong = errors.filter((m) => m !== "").length;
  if (wrong > 0) return { text: `${plural(wrong, "field", "fields")} to correct`, spare: [] };
  return engine.check(puzzleLine(game));
}

// Each line's sum so far against its target, in target order: "met" when
// complete and equal, "over" when past it, "short" when complete and below
// it, else "open".
export function lineStates(game) {
  const texts = filledTexts(game);
  return lines.map((cells, t) => {
    const values = cells.map((i) => (texts[i] === "" ? null : Number(texts[i])));
    const sum = values.reduce((s, v) => s + (v ?? 0), 0);
    const target = Number(game.texts[t].trim());
    const full = values.every((v) => v !== null);
    const state = full && sum === target ? "met" : sum > target ? "over"
                : full ? "short" : "open";
    return { sum, target, full, state };
  });
}

// Everything a draw of `game` shows that is worked out, or null before the
// program has started (`engine` null). A blank grid waits for a puzzle: its
// fields are not wrong until `asked` (an action that needs the puzzle).
//   errors    each field's message, "" when it can be read
//   readable  every field can be read, and the grid is not blank
//   check     the puzzle check while editing (puzzleCheck), or null
//   right     played, complete, and the program finds it right
//   sums      while playing, each line's state (lineStates), else []
export function workOut(engine, game, asked = false) {
  if (!engine) return null;
  const blank = !asked && game.texts.every((t) => t.trim() === "");
  const errors = puzzleTexts(game).map((text, i) =>
    (blank ? "" : engine.fieldError(i, i < targetCount ? game.texts[i] : text)));
  return {
    errors,
    readable: !blank && errors.every((m) => m === ""),
    check: puzzleCheck(engine, game, errors),
    right: game.playing && isFull(game) && engine.count(filledLine(game)) === 1,
    sums: game.playing ? lineStates(game) : [],
  };
}
