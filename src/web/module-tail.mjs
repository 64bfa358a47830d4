
// The instance the calls go to: started at import, and again by the first
// call after one was let go (below). Its runtime's
// print and printErr (an abort's message) write nothing: a library does not
// talk on the console, and every failure reaches the caller as a throw.
let current = null;
function instance() {
  if (current === null) {
    // Compiled synchronously, the factory returns the instance ready; its
    // `ready` promise is settled, and a failed start has thrown already.
    const wasm = createSumgridWasm({ print() {}, printErr() {} });
    wasm.ready.catch(() => {});
    current = { wasm, api: sumgridApi(wasm) };
  }
  return current;
}
instance();

// Memory a WebAssembly instance has grown to is never given back; after a
// call that needed more than this (a line of millions of characters, an
// answer of millions of lines), the next call starts a fresh instance and
// the old one is left to the garbage collector.
const keptMemory = 64 << 20;
function settle(wasm) {
  if (current !== null && current.wasm === wasm && wasm.HEAPU8.length > keptMemory) current = null;
}

// What a call that threw throws. A SumgridError is the program's answer.
// Anything else came from outside the program's own paths: an abort (memory
// exhausted even at 4 GiB, or a fault), or an answer too long for a
// JavaScript string. After an abort the instance's memory is in no known
// state, so it is never used again: the next call starts a fresh one.
function failed(error, wasm) {
  if (error instanceof SumgridError) {
    settle(wasm);
    return error;
  }
  current = null;
  if (error instanceof Error && !(error instanceof WebAssembly.RuntimeError)) return error;
  return new Error("the WebAssembly aborted, out of memory or on a fault; " +
                   "the next call starts a fresh instance", { cause: error });
}

// `call(api)` on the current instance, which is let go as settle() and
// failed() say.
function engine(call) {
  const { wasm, api } = instance();
  try {
    const value = call(api);
    settle(wasm);
    return value;
  } catch (error) {
    throw failed(error, wasm);
  }
}

// A SumgridError says what was wrong and where, as the program's error
// value does; each field is null where it does not apply (an argument's
// value, a batch stream's line). The class is the page's too (api.js): the
// fields' defaults are set here, on its prototype.
for (const field of ["kind", "line", "position", "place", "found"]) {
  Object.defineProperty(SumgridError.prototype, field, { value: null, writable: true });
}
// The caller's error for what the program refused, from its error value
// ({"error": {...}}, the last of JSON Lines): its message without the
// program's name, its fields as they are. An error without one (the
// program's usage errors, which the checks below keep from happening) is
// passed on as it is.
function refused(error) {
  if (!(error instanceof SumgridError)) return error;
  const written = Array.isArray(error.value) ? error.value.at(-1) : error.value;
  const fields = written?.error;
  if (fields === undefined) return error;
  const made = new SumgridError(fields.message, error.status, "");
  for (const field of ["kind", "line", "position", "place", "found"]) made[field] = fields[field] ?? null;
  return made;
}
// Mode `name`'s value for the texts, through api.value().
const valueOf = (name, first, second, third) => {
  try {
    return engine((api) => api.value(name, first, second, third));
  } catch (error) {
    throw refused(error);
  }
};
// A bad argument's value, in the caller's words: status 2, as the
// program's for a bad option.
const badArgument = (message) => new SumgridError(message, 2, "");

// Arguments are checked before they reach the program, as JavaScript
// functions check theirs: the program reads text, and String() of an object
// or of undefined would be read as a puzzle.
function shown(value) {
  const type = typeof value;
  if (type === "number" || type === "bigint" || type === "boolean" || type === "undefined") {
    return String(value);
  }
  if (value === null) return "null";
  if (Array.isArray(value)) return `an array of ${value.length}`;
  return type === "object" ? "an object" : `a ${type}`;
}

// A number's decimal text, exact: String() writes 1e21 for 10^21, which the
// program would not read as the integer it is.
const decimal = (n) => (Number.isSafeInteger(n) ? String(n) : BigInt(n).toString());

// `list` as the program's text for `length` numbers: an array of exactly
// `length` integers (their range is the program's to judge, in its words).
function numbers(name, field, list, length) {
  if (!Array.isArray(list) || list.length !== length) {
    throw new TypeError(`${name}(): puzzle.${field} must be an array of ${length} integers, not ${shown(list)}`);
  }
  for (let k = 0; k < length; ++k) {
    if (!Number.isInteger(list[k])) {
      throw new TypeError(`${name}(): puzzle.${field}[${k}] must be an integer, not ${shown(list[k])}`);
    }
  }
  return list.map(decimal).join(" ");
}

// A puzzle as the program's text for one puzzle: text as it is, { targets,
// cells } as their numbers. Every mode that reads one puzzle reads it as
// api.read() does (as the program's single-puzzle modes read their standard
// input: comments and blank lines skipped, nothing read after the 26th
// number), so that every function reads a text by that one rule.
function puzzleText(name, puzzle) {
  if (typeof puzzle === "string") return puzzle;
  if (typeof puzzle !== "object" || puzzle === null || Array.isArray(puzzle)) {
    throw new TypeError(`${name}(): puzzle must be a string or { targets, cells }, not ${shown(puzzle)}`);
  }
  return `${numbers(name, "targets", puzzle.targets, 10)} ${numbers(name, "cells", puzzle.cells, 16)}`;
}

// The options object of a call: undefined for none, else a plain object.
// The options a function takes, each named in `known`: one it does not know
// is refused, not passed over, so that a misspelt or missing option (the
// command line's --symmetry and --givens are not offered here) is not a
// silently different answer.
function optionsOf(name, options, known) {
  if (options === undefined) return {};
  if (typeof options !== "object" || options === null || Array.isArray(options)) {
    throw new TypeError(`${name}(): options must be an object, not ${shown(options)}`);
  }
  for (const key of Object.keys(options)) {
    if (!known.includes(key)) {
      throw new TypeError(`${name}(): there is no option ${JSON.stringify(key)}; it takes ${listed(known)}`);
    }
  }
  return options;
}

// A count the caller gives (an offset, a maximum, a number of puzzles): a
// number that is an integer, exact (a safe integer: past 2^53 it is not the
// count the caller meant), of at least `least`; n of generate() may be a
// bigint too, as large as the program takes.
const largest = (1n << 64n) - 1n;
function checkCount(name, argument, value, least, bigints = false) {
  const isBig = bigints && typeof value === "bigint";
  if (!isBig && !Number.isInteger(value)) {
    const what = bigints ? "an integer or a bigint" : "an integer";
    throw new TypeError(`${name}(): ${argument} must be ${what}, not ${shown(value)}`);
  }
  if (!isBig && !Number.isSafeInteger(value)) {
    throw new RangeError(`${name}(): ${argument} must be a safe integer${bigints ? " or a bigint" : ""}, not ${value}`);
  }
  if (value < least) throw badArgument(`${argument} must be at least ${least}`);
  if (isBig && value > largest) throw badArgument(`${argument} must be at most ${largest}`);
}

function checkSignal(name, signal) {
  if (signal === undefined) return;
  if (!(signal instanceof AbortSignal)) {
    throw new TypeError(`${name}(): signal must be an AbortSignal, not ${shown(signal)}`);
  }
  // As the platform's own functions do: the signal's reason (an AbortError
  // unless the caller gave another, a TimeoutError for AbortSignal.timeout()).
  if (signal.aborted) throw signal.reason;
}

// A function on one puzzle: mode `name`'s value, shaped by `shape`.
const onPuzzle = (name, shape) => (puzzle) => shape(valueOf(name, puzzleText(name, puzzle)));

// The values of a step, a hint and spare givens are the program's JSON as it
// is, but for in_the_way, named as JavaScript names things.
export const solve = onPuzzle("solve", ({ completion }) => (completion === null ? null : { cells: completion }));
export const count = onPuzzle("count", ({ completions }) => completions);
export const grade = onPuzzle("grade", ({ grade }) => grade);
export const explain = onPuzzle("explain", ({ steps, completion, grade, text }) => ({ steps, completion, grade, text }));
export const hint = onPuzzle("hint", ({ kind, steps, placed, searched, in_the_way: inTheWay, text }) =>
  ({ kind, steps, placed, searched, inTheWay, text }));
export const spare = onPuzzle("spare", ({ completions, grade, spare, text }) => ({ completions, grade, spare, text }));
export const suggest = onPuzzle("suggest", ({ given, text }) => (given === null ? null : { ...given, text }));

// The completions come from the program's list mode in pages, each past the
// ones before it (the list passes over them without writing them): the
// first `firstPage`, then each page twice as long as the last, so that
// nothing is listed long before it is asked for and the calls stay few.
const firstPage = 64;
function* completions(text, offset, end) {
  for (let at = offset, size = firstPage; at < end; at += size, size *= 2) {
    size = Math.min(size, end - at);
    const page = valueOf("all", text, decimal(size), decimal(at));
    for (const { completion } of page) yield { cells: completion };
    if (page.length < size) return;
  }
}
// The puzzle is read at the call, so that a bad one throws here and not at
// the first next(), and the pages are asked for by its numbers.
export function all(puzzle, options) {
  let text = puzzleText("all", puzzle);
  const { offset = 0, max } = optionsOf("all", options, ["offset", "max"]);
  checkCount("all", "offset", offset, 0);
  if (max !== undefined) checkCount("all", "max", max, 1);
  try {
    const { targets, cells } = engine((api) => api.read(text));
    text = `${targets.join(" ")} ${cells.join(" ")}`;
  } catch (error) {
    throw refused(error);
  }
  return completions(text, offset, max === undefined ? Infinity : offset + max);
}

const difficulties = ["easy", "medium", "hard", "expert", "beyond"];
export function generate(n, seed, options) {
  checkCount("generate", "n", n, 1, true);
  if (seed !== undefined && typeof seed !== "bigint" && typeof seed !== "number") {
    throw new TypeError(`generate(): seed must be a bigint or a safe integer, not ${shown(seed)}`);
  }
  // A seed is exact or refused: a number past 2^53 or with a fraction is not
  // the seed the caller meant, and rounding it would run another.
  if (typeof seed === "number" && !Number.isSafeInteger(seed)) {
    throw new RangeError(`generate(): seed must be a safe integer or a bigint, not ${seed}`);
  }
  if (seed !== undefined && (seed < 0 || seed > largest)) {
    throw new RangeError(`generate(): seed must be from 0 to ${largest}, not ${seed}`);
  }
  const { difficulty, signal } = optionsOf("generate", options, ["difficulty", "signal"]);
  if (difficulty !== undefined && typeof difficulty !== "string") {
    throw new TypeError(`generate(): difficulty must be a string, not ${shown(difficulty)}`);
  }
  if (difficulty !== undefined && !difficulties.includes(difficulty)) {
    throw badArgument(`difficulty must be ${listed(difficulties)}, not ${JSON.stringify(difficulty)}`);
  }
  // The WebAssembly cannot be interrupted: here a signal is looked at once,
  // before the call (sumgrid/worker's generate() stops a running one).
  checkSignal("generate", signal);
  // What the program does for a run without --seed: a seed from the system.
  const used = seed === undefined ? crypto.getRandomValues(new BigUint64Array(1))[0] : BigInt(seed);
  const [, ...made] = valueOf("generate", String(n), used, difficulty ?? null);
  return { seed: used, difficulty: difficulty ?? null,
           puzzles: made.map(({ targets, cells }) => ({ targets, cells })) };
}

// The names as a message lists them: "a", "b" or "c".
function listed(names) {
  const quoted = names.map((name) => JSON.stringify(name));
  return `${quoted.slice(0, -1).join(", ")} or ${quoted.at(-1)}`;
}

// A whole batch file in one call, as text: the crossing into the
// WebAssembly and the making of a string are paid once for the file, not
// once a line.
export function batch(text, mode) {
  if (typeof text !== "string") throw new TypeError(`batch(): text must be a string, not ${shown(text)}`);
  const { answers } = instance().api;
  if (!answers.includes(mode)) {
    const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
    throw new TypeError(`batch(): mode must be ${listed(answers)}, not ${named}`);
  }
  return engine((api) => api.batch(text, mode));
}

// format(): a value back into the program's text. The sentences are the
// values' own `text`; the rest is worded here as the program words it.
const rows = (cells) =>
  [0, 4, 8, 12].map((k) => cells.slice(k, k + 4).map((v) => `${v} | `).join("") + "\n").join("");
const puzzleLine = ({ targets, cells }) => `${[...targets, ...cells].join(" ")}\n`;
const formats = {
  solve: (value) => (value === null ? "" : rows(value.cells)),
  count: (value) => `${value}\n`,
  all: (value) => [...value].map(({ cells }) => rows(cells)).join("\n"),
  grade: (value) => `${value}\n`,
  explain: ({ steps, completion, grade, text }) =>
    steps.map((step) => `${step.number}. ${step.text}\n`).join("") + (text === null ? "" : `${text}\n`) +
    (completion === null ? "" : rows(completion)) + `grade: ${grade}\n`,
  hint: ({ text }) => `${text}\n`,
  spare: ({ spare, text }) => (text === null ? "" : `${text}\n`) + spare.map((given) => `${given.text}\n`).join(""),
  suggest: (value) => {
    if (value === null) {
      throw new TypeError("format(): a suggestion of null has no text of its own: the program's words " +
                          "for it name the puzzle's completions (count() gives them)");
    }
    return `${value.text}\n`;
  },
  generate: ({ seed, difficulty, puzzles }) =>
    `# sumgrid --generate ${puzzles.length} --seed ${seed}` +
    (difficulty === null || difficulty === undefined ? "" : ` --difficulty ${difficulty}`) + "\n" +
    puzzles.map(puzzleLine).join(""),
};
const formatModes = Object.keys(formats);
export function format(mode, value) {
  if (!Object.hasOwn(formats, mode)) {
    const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
    throw new TypeError(`format(): mode must be ${listed(formatModes)}, not ${named}`);
  }
  try {
    return formats[mode](value);
  } catch (error) {
    if (!(error instanceof TypeError) || error.message.startsWith("format(): ")) throw error;
    throw new TypeError(`format(): value is not what ${mode}() returns`, { cause: error });
  }
}

export { SumgridError };
