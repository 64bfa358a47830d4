
// steps() and hintSteps() in the shape they have always had (sumgrid.d.ts),
// made from the values --explain --json and --hint --json write.
const stepData = ({ text, rule, cell, values, cells }) => ({ sentence: text, rule, cell, values, cells });
function withData(api) {
  const steps = (line) => {
    const { grade, steps, completion } = api.value("explain", line);
    const rows = completion && [0, 4, 8, 12].map((k) => completion.slice(k, k + 4));
    return { grade, steps: steps.map(stepData), completion: rows };
  };
  const hintSteps = (line) => {
    const { kind, text, steps, searched } = api.value("hint", line);
    // A grid filled but for lines that miss their targets was "filled" here.
    return { kind: kind === "misses" ? "filled" : kind, sentence: text, steps: steps.map(stepData),
             search: searched };
  };
  return { ...api, steps, hintSteps };
}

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
    current = { wasm, api: withData(sumgridApi(wasm)) };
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

// Each function the module offers: the api's method `name`, its arguments
// checked by `check`, answered, and the instance let go as settle() and
// failed() say. solve() and count() are a microsecond's work, so the call
// takes its arguments as they are, with no array made of them.
function offered(name, check) {
  return (first, second, third) => {
    check(first, second, third);
    const { wasm, api } = instance();
    try {
      return answered(api[name](first, second, third), wasm);
    } catch (error) {
      throw failed(error, wasm);
    }
  };
}
const byLine = (name) => offered(name, (line) => checkLine(name, line));

// The batch answers' names as the message lists them: "a", "b" or "c".
function listed(names) {
  const quoted = names.map((name) => JSON.stringify(name));
  return `${quoted.slice(0, -1).join(", ")} or ${quoted.at(-1)}`;
}

export const solve = byLine("solve");
export const count = byLine("count");
// A whole batch file in one call: the crossing into the WebAssembly and the
// making of a string are paid once for the file, not once a line.
export const batch = offered("batch", (text, mode) => {
  if (typeof text !== "string") {
    throw new TypeError(`sumgrid: batch(): text must be a string, not ${shown(text)}`);
  }
  const { answers } = instance().api;
  if (!answers.includes(mode)) {
    const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
    throw new TypeError(`sumgrid: batch(): mode must be ${listed(answers)}, not ${named}`);
  }
});
export const all = offered("all", (line, max) => {
  checkLine("all", line);
  if (max !== undefined) checkWhole("all", "max", max);
});
export const grade = byLine("grade");
export const explain = byLine("explain");
export const hint = byLine("hint");
export const steps = byLine("steps");
export const hintSteps = byLine("hintSteps");
export const spare = byLine("spare");
export const suggest = byLine("suggest");
export const generate = offered("generate", (n, seed, difficulty) => {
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
});
export { SumgridError };
