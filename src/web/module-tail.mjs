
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
function answered(value, wasm) {
  settle(wasm);
  return value;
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
  return new Error("sumgrid: the WebAssembly aborted, out of memory or on a fault; " +
                   "the next call starts a fresh instance", { cause: error });
}

// Arguments are checked before they reach the program, as JavaScript
// functions check theirs: the program reads text, and String() of an object
// or of undefined would be read as a puzzle. A whole number is a bigint, a
// number that is an integer, or decimal text; its value (0, -1, 2^64) is the
// program's to judge, in its own words.
function shown(value) {
  const type = typeof value;
  if (type === "number" || type === "bigint" || type === "boolean" || type === "undefined") {
    return String(value);
  }
  if (value === null) return "null";
  return type === "object" ? "an object" : `a ${type}`;
}
function checkLine(name, line) {
  if (typeof line !== "string") {
    throw new TypeError(`sumgrid: ${name}(): line must be a string, not ${shown(line)}`);
  }
}
function checkWhole(name, argument, value) {
  if (typeof value === "bigint" || typeof value === "string" || Number.isInteger(value)) return;
  throw new TypeError(`sumgrid: ${name}(): ${argument} must be a whole number ` +
                      `(an integer, a bigint or decimal text), not ${shown(value)}`);
}

// The calls on one puzzle line that are not run in a loop: the api's method
// `name` on `line`, checked, answered, and the instance let go as settle()
// and failed() say.
function byLine(name, line) {
  checkLine(name, line);
  const { wasm, api } = instance();
  try {
    return answered(api[name](line), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}

// solve() and count() spelled out: they are a microsecond's work, and a
// shared caller taking the method's name would be a good part of that.
export function solve(line) {
  checkLine("solve", line);
  const { wasm, api } = instance();
  try {
    return answered(api.solve(line), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}
export function count(line) {
  checkLine("count", line);
  const { wasm, api } = instance();
  try {
    return answered(api.count(line), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}
// A whole batch file in one call: the crossing into the WebAssembly and the
// making of a string are paid once for the file, not once a line.
const batchModes = new Map([["solve", 0], ["count", 1], ["grade", 2]]);
export function batch(text, mode) {
  if (typeof text !== "string") {
    throw new TypeError(`sumgrid: batch(): text must be a string, not ${shown(text)}`);
  }
  const kind = batchModes.get(mode);
  if (kind === undefined) {
    const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
    throw new TypeError(`sumgrid: batch(): mode must be "solve", "count" or "grade", not ${named}`);
  }
  const { wasm, api } = instance();
  try {
    return answered(api.batch(text, kind), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}
export function all(line, max) {
  checkLine("all", line);
  if (max !== undefined) checkWhole("all", "max", max);
  const { wasm, api } = instance();
  try {
    return answered(api.all(line, max), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}
export function grade(line) {
  return byLine("grade", line);
}
export function explain(line) {
  return byLine("explain", line);
}
export function hint(line) {
  return byLine("hint", line);
}
export function steps(line) {
  return byLine("steps", line);
}
export function hintSteps(line) {
  return byLine("hintSteps", line);
}
export function spare(line) {
  return byLine("spare", line);
}
export function suggest(line) {
  return byLine("suggest", line);
}
export function generate(n, seed, difficulty) {
  checkWhole("generate", "n", n);
  // A seed is exact or refused: a number past 2^53 or with a fraction is not
  // the seed the caller meant, and rounding it would run another.
  if (typeof seed === "number" && !Number.isSafeInteger(seed)) {
    throw new RangeError(`sumgrid: generate(): seed must be a safe integer or a bigint, not ${seed}`);
  }
  if (seed !== undefined) checkWhole("generate", "seed", seed);
  if (difficulty !== undefined && typeof difficulty !== "string") {
    throw new TypeError(`sumgrid: generate(): difficulty must be a string, not ${shown(difficulty)}`);
  }
  const { wasm, api } = instance();
  try {
    return answered(api.generate(n, seed, difficulty), wasm);
  } catch (error) {
    throw failed(error, wasm);
  }
}
export { SumgridError };
